#pragma once
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

// Hides the mouse pointer over full-screen video once it has not moved for
// HIDE_AFTER seconds; a movement shows it again. Owned by the screens that
// show video (player, home preview): shown with them, the pointer starts
// visible and its wait starts; hidden with them, the pointer is back.
class PointerIdle : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(bool pointerHidden READ IsPointerHidden NOTIFY pointerHiddenChanged)

public:
    static constexpr double HIDE_AFTER = 3.0;

    explicit PointerIdle(QObject* parent = nullptr);

    // The pointer moved over the video.
    Q_INVOKABLE void OnPointerMoved();
    bool IsPointerHidden() const { return _hidden; }

Q_SIGNALS:
    void pointerHiddenChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetHidden(bool hidden);
    void Wait();

    bool _hidden = false;
};

}  // namespace com::fendo::quib::tv
