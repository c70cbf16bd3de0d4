#include "screens/ScreenInput.h"

#include "input/AppInputWrapper.h"

namespace com::fendo::quib::tv {

bool ScreenInput::LeftArrow() { return false; }
bool ScreenInput::RightArrow() { return false; }
bool ScreenInput::UpArrow() { return false; }
bool ScreenInput::DownArrow() { return false; }
bool ScreenInput::SubmitDown() { return false; }
bool ScreenInput::Back() { return false; }
bool ScreenInput::Menu() { return false; }
void ScreenInput::SetAllowExitToHome(bool) {}

}  // namespace com::fendo::quib::tv
