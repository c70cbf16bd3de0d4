#pragma once
#include <QString>
#include <QUrl>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class Component;

// One layer of a group as the group lists it: the name its navigator's
// arrangements use and the component.
struct SceneLayer {
    QString name;
    Component* component = nullptr;
};

// How a screen group ("scene") is put together:
//  - a SceneGroup subclass is the group's layout and root layer: its
//    constructor creates the group's components as its children (screens,
//    dialogs, the navigator) and sets their fields, the way a layout would;
//  - each component is plain C++ logic with Q_PROPERTYs, signals and
//    Q_INVOKABLEs; the group exposes its components as properties;
//  - one QML file per group (ViewUrl) draws it, reading the group through
//    `Shell.scene`, with one view per component that only binds and forwards
//    events (see qml/LayerView.qml for visibility, inertness, focus);
//  - AppShell loads a group by name (SceneNavigation's loader) into the one
//    window's Loader, replacing the previous group whole. App-wide parts
//    (AppManager, SystemCanvas, the console) belong to AppShell and survive.
// Adding a screen: write the component (one class per file, in its folder),
// create it in the group's constructor and expose it as a property, write
// its view (qml/...View.qml) and place it in the group's QML file.
class SceneGroup : public UiLayer {
    Q_OBJECT
    Q_PROPERTY(QString sceneName READ SceneName CONSTANT)

public:
    SceneGroup(const QString& sceneName, QObject* parent = nullptr);

    QString SceneName() const { return _sceneName; }
    // The group now shown: the newest one not on its way out; null when none.
    static SceneGroup* Current();
    // The group's QML file in the app's resources.
    virtual QUrl ViewUrl() const = 0;

private:
    QString _sceneName;
};

}  // namespace com::fendo::quib::tv
