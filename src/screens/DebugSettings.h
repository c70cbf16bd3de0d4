#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class KeyLog;

// The diagnostics settings of the main group: one switch for the key log.
// Shown and hidden through MainNavigation::ShowDebugSettings; Back or its
// close button hides it again.
class DebugSettings : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString keyLogValue READ KeyLogValue NOTIFY keyLogValueChanged)
    Q_PROPERTY(bool keyLogEnabled READ IsKeyLogEnabled NOTIFY keyLogValueChanged)

public:
    static constexpr const char* FIRST_CONTROL = "keyLogSwitch";

    DebugSettings(KeyLog* keyLog, QObject* parent = nullptr);

    Q_INVOKABLE void OnKeyLogClick();
    Q_INVOKABLE void OnCloseClick();
    QString KeyLogValue() const;
    bool IsKeyLogEnabled() const { return _isKeyLogEnabled; }

Q_SIGNALS:
    void keyLogValueChanged();

protected:
    void OnEnable() override;

private:
    KeyLog* _keyLog;
    bool _isKeyLogEnabled = false;
};

}  // namespace com::fendo::quib::tv
