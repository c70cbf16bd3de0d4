#pragma once
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

// Keeps a layout node only on chosen platforms. Once its flags are set (at
// the end of its creation in a layout, or by Apply() from code), the node
// stays active only when the flag of the running platform is set; otherwise
// it is deactivated. The node is `target` when given, else the parent
// component. A component node is deactivated with SetActive(false); any other
// object (a view item) gets visible and enabled false.
//
// The desktop build behaves as the Android build: IsAndroid() is true there,
// so nodes marked for Android are kept and iOS- or tvOS-only nodes go.
class EnableOnPlatforms : public Component, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool android MEMBER _android NOTIFY flagsChanged)
    Q_PROPERTY(bool iOS MEMBER _iOS NOTIFY flagsChanged)
    Q_PROPERTY(bool tvOS MEMBER _tvOS NOTIFY flagsChanged)
    Q_PROPERTY(QObject* target MEMBER _target NOTIFY flagsChanged)

public:
    explicit EnableOnPlatforms(QObject* parent = nullptr);

    static bool IsAndroid() { return true; }
    static bool IsIOS() { return false; }
    static bool IsTvOS() { return false; }

    void SetFlags(bool android, bool iOS, bool tvOS);
    void SetTarget(QObject* target) { _target = target; }
    // Whether the node stays on the running platform.
    bool ShouldStayActive() const;
    // Deactivates the node unless it stays. Returns whether it stays.
    bool Apply();

    void classBegin() override {}
    void componentComplete() override { Apply(); }

Q_SIGNALS:
    void flagsChanged();

private:
    bool _android = false;
    bool _iOS = false;
    bool _tvOS = false;
    QPointer<QObject> _target;
};

}  // namespace com::fendo::quib::tv
