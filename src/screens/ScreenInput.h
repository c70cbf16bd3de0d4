#pragma once

namespace com::fendo::quib::tv {

// The input actions that the shell's screens poll each frame, in one place:
// each forwards to AppInputWrapper (the one input layer).
class ScreenInput {
public:
    static bool LeftArrow();
    static bool RightArrow();
    static bool UpArrow();
    static bool DownArrow();
    static bool SubmitDown();
    static bool SubmitUp();
    static bool Back();
    static bool Menu();
    static void SetAllowExitToHome(bool value);
};

}  // namespace com::fendo::quib::tv
