#pragma once
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// The blocking loading overlay of the system layer. Each time it is shown it
// takes the UI focus onto its own focusable control ("selectable" in its
// view), so no control behind it can be reached with the remote.
class LoadingOverlay : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    static constexpr const char* SELECTABLE = "selectable";
    explicit LoadingOverlay(QObject* parent = nullptr);

protected:
    void OnEnable() override;
};

}  // namespace com::fendo::quib::tv
