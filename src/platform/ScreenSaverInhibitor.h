#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// Keeps the desktop's screen saver and display sleep off while held, through
// the freedesktop ScreenSaver interface on the session bus
// (org.freedesktop.ScreenSaver: Inhibit / UnInhibit). The calls never block
// the main thread; without a session bus or a screen-saver service holding
// it does nothing. Released when set off and when destroyed (the service
// also drops the inhibition of a client that leaves the bus).
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    static constexpr const char* SERVICE = "org.freedesktop.ScreenSaver";
    static constexpr const char* PATH = "/org/freedesktop/ScreenSaver";

    explicit ScreenSaverInhibitor(const QString& reason, QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void SetHeld(bool held);
    bool IsHeld() const { return _held; }
    // The service's cookie for the current inhibition; 0 while none is in place.
    quint32 Cookie() const { return _cookie; }

Q_SIGNALS:
    void cookieChanged();

private:
    void Release();

    QString _reason;
    bool _held = false;
    bool _pending = false;  // an Inhibit call is under way
    quint32 _cookie = 0;
};

}  // namespace com::fendo::quib::tv
