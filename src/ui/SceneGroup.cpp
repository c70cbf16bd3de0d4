/*
 * Keeps a registry of the screen groups and turns a group's listed layers into the ordered views
 * that QML creates. StackingOrder sorts the layers by kind and tree position, and LayerViews packs
 * the result. The order is worked out at each call but `layers` has no change signal, so the
 * components and SetLayers must be in place before the view reads it.
 */
#include "ui/SceneGroup.h"

#include <QPointer>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

namespace {
// The pointers turn null when a group is destroyed, so no group has to sign itself off; the
// constructor sweeps out the null entries.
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

QUrl SceneGroup::ViewUrl() const { return QUrl(QString::fromLatin1(VIEW_PREFIX) + QStringLiteral("SceneView.qml")); }

namespace {
// Numbers parents before children: a root gets 0, its first child 1, that child's own child 2, and
// the root's second child 3.
void NumberTree(const QObject* object, std::unordered_map<const QObject*, int>& order) {
    order.emplace(object, static_cast<int>(order.size()));
    for (const QObject* child : object->children()) NumberTree(child, order);
}

// A component that is not a UiLayer has no kind of its own and sorts with the screens.
int KindOf(const Component* component) {
    const auto* layer = qobject_cast<const UiLayer*>(component);
    return static_cast<int>(layer ? layer->Kind() : UiLayer::LayerKind::Screen);
}
}  // namespace

std::vector<const SceneLayer*> SceneGroup::StackingOrder() const {
    std::unordered_map<const QObject*, int> order;
    NumberTree(this, order);
    const auto position = [&order](const Component* c) {
        const auto it = order.find(c);
        return it == order.end() ? -1 : it->second;  // none (or outside the group): at the bottom of its kind
    };
    std::vector<const SceneLayer*> layers;
    for (const SceneLayer& layer : _layers)
        if (!layer.view.isEmpty()) layers.push_back(&layer);
    // Stable, so layers with equal kind and position, such as two that share a component, keep
    // their listed order.
    std::stable_sort(layers.begin(), layers.end(), [&](const SceneLayer* a, const SceneLayer* b) {
        const int kindA = KindOf(a->component), kindB = KindOf(b->component);
        return kindA != kindB ? kindA < kindB : position(a->component) < position(b->component);
    });
    return layers;
}

QVariantList SceneGroup::LayerViews() const {
    QVariantList views;
    for (const SceneLayer* layer : StackingOrder()) {
        QVariantMap properties = layer->properties;
        // Inserted last, into a copy, so it replaces any "logic" entry among the layer's own
        // properties.
        properties.insert(QStringLiteral("logic"), QVariant::fromValue<QObject*>(layer->component));
        views.append(QVariantMap{
            {QStringLiteral("name"), layer->name},
            {QStringLiteral("view"), QString::fromLatin1(VIEW_PREFIX) + layer->view + QStringLiteral(".qml")},
            {QStringLiteral("properties"), properties}});
    }
    return views;
}

}  // namespace com::fendo::quib::tv
