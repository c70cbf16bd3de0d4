#pragma once
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class Component;

// One layer of a group as the group lists it: the name its navigator's
// arrangements use, the component, and the view that draws it.
struct SceneLayer {
    SceneLayer(QString name, Component* component, QString view = {}, QVariantMap properties = {})
        : name(std::move(name)), component(component), view(std::move(view)), properties(std::move(properties)) {}

    QString name;
    Component* component = nullptr;
    // The view's file in the app's QML module, without ".qml" ("HomeView");
    // empty for a layer drawn by another layer's view.
    QString view;
    // The view's properties besides `logic` (the component), e.g. an objectName.
    QVariantMap properties;
};

// How a screen group ("scene") is put together:
//  - a SceneGroup subclass is the group's layout and root layer: its
//    constructor creates the group's components as its children (screens,
//    dialogs, the navigator), sets their fields, the way a layout would, and
//    lists its layers (SetLayers): name, component, view;
//  - each component is plain C++ logic with Q_PROPERTYs, signals and
//    Q_INVOKABLEs;
//  - one QML file draws every group (qml/SceneView.qml): a view per listed
//    layer, in the order the input router stacks them (`layers`), each view
//    only binding and forwarding events (see qml/LayerView.qml for
//    visibility, inertness, focus);
//  - AppShell loads a group by name (SceneNavigation's loader) into the one
//    window's Loader, replacing the previous group whole. App-wide parts
//    (AppManager, SystemCanvas, the console) belong to AppShell and survive.
// Adding a screen: docs/architecture.md, "Adding a screen".
class SceneGroup : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString sceneName READ SceneName CONSTANT)
    // The views to make, bottom first: {name, view (address), properties (logic included)}.
    Q_PROPERTY(QVariantList layers READ LayerViews CONSTANT)

public:
    static constexpr const char* VIEW_PREFIX = "qrc:/qt/qml/Quib/";

    SceneGroup(const QString& sceneName, QObject* parent = nullptr);

    QString SceneName() const { return _sceneName; }
    // The group now shown: the newest one not on its way out; null when none.
    static SceneGroup* Current();
    // The group's QML file in the app's resources (the one for every group).
    virtual QUrl ViewUrl() const;

    // The layers in the order the group listed them.
    const std::vector<SceneLayer>& Layers() const { return _layers; }
    // The layers that have a view, in stacking order: by kind (screens,
    // overlays, dialogs, ...), then in tree order (a later sibling above an
    // earlier one, a child above its parent), as the input router stacks them.
    std::vector<const SceneLayer*> StackingOrder() const;
    QVariantList LayerViews() const;

protected:
    // Called once, in the subclass's constructor, before the view reads it.
    void SetLayers(std::vector<SceneLayer> layers) { _layers = std::move(layers); }

private:
    QString _sceneName;
    std::vector<SceneLayer> _layers;
};

}  // namespace com::fendo::quib::tv
