#pragma once
#include "ui/InputRouter.h"

namespace com::fendo::quib::tv {

// The app's source of a frame's triggers: the one-frame actions of the input
// layer (AppInputWrapper) with their gating, and the raw keys and typed text
// the diagnostics read (DiagnosticKeys).
class ScreenInput final : public InputSource {
public:
    bool Fired(const Trigger& trigger) const override;

    static void SetAllowExitToHome(bool value);
};

}  // namespace com::fendo::quib::tv
