#pragma once
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "device/Singleton.h"
#include "engine/Component.h"
#include "shell/LayerArrangements.h"
#include "ui/MainNavigator.h"

namespace com::fendo::quib::tv {

// The navigator of the sign-in group: one of the sign-in, create-account and
// welcome screens at a time (the rows of Arrangements()). Every Back inside
// the group leads to sign-in. The group's layout (AuthScene) creates the
// screens and hands them over by name.
class AuthNavigation : public Component, public Singleton<AuthNavigation>, public AuthNavigator {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")

public:
    explicit AuthNavigation(QObject* parent = nullptr);

    static const std::vector<Arrangement>& Arrangements();

    void SetLayers(std::vector<SceneLayer> layers) { _arrangements.SetLayers(std::move(layers)); }
    const std::vector<SceneLayer>& Layers() const { return _arrangements.Layers(); }
    template <typename T>
    T* Screen() const {
        return _arrangements.Find<T>();
    }

    // Runs the named row of the table; false for a name it does not hold.
    Q_INVOKABLE bool Arrange(const QString& name) override { return _arrangements.Apply(name); }
    Q_INVOKABLE void ClearAll();
    Q_INVOKABLE void OpenSignInPanel() override;
    Q_INVOKABLE void OpenCreateAccountPanel() override;
    Q_INVOKABLE void OpenWelcomePanel() override;

    // "SignIn", "CreateAccount", "Welcome" or "" (diagnostics and tests).
    QString CurrentScreen() const;

protected:
    void OnDestroy() override { Retire(); }

private:
    LayerArrangements _arrangements;
};

}  // namespace com::fendo::quib::tv
