#include "ui/SceneGroup.h"

#include <QPointer>
#include <vector>

namespace com::fendo::quib::tv {

namespace {
std::vector<QPointer<SceneGroup>>& Groups() {
    static std::vector<QPointer<SceneGroup>> groups;
    return groups;
}
}  // namespace

SceneGroup::SceneGroup(const QString& sceneName, QObject* parent) : UiLayer(parent), _sceneName(sceneName) {
    setObjectName(sceneName);
    std::erase_if(Groups(), [](const QPointer<SceneGroup>& g) { return g.isNull(); });
    Groups().emplace_back(this);
}

SceneGroup* SceneGroup::Current() {
    const auto& groups = Groups();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (*it && (*it)->IsActiveInHierarchy()) return *it;
    }
    return nullptr;
}

}  // namespace com::fendo::quib::tv
