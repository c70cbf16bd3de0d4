/*
 * Answers the screens' key queries through one gate: a shared helper first checks for an open web
 * page, then puts the query to the current input wrapper. The exit permission does not pass the
 * gate, so it can be changed while a web page is open.
 */
#include "screens/ScreenInput.h"

#include "input/AppInputWrapper.h"
#include "screens/WebPageInput.h"

namespace com::fendo::quib::tv {

namespace {
template <typename F>
bool Ask(F query) {
    if (WebPageInput::IsPageOpen()) return false;  // an open web page has the keys
    AppInputWrapper* input = AppInputWrapper::Instance();
    // With no wrapper yet the answer is false, so a screen that polls early sees no key pressed.
    return input && query(*input);
}
}  // namespace

bool ScreenInput::LeftArrow() {
    return Ask([](const AppInputWrapper& i) { return i.LeftArrow(); });
}
bool ScreenInput::RightArrow() {
    return Ask([](const AppInputWrapper& i) { return i.RightArrow(); });
}
bool ScreenInput::UpArrow() {
    return Ask([](const AppInputWrapper& i) { return i.UpArrow(); });
}
bool ScreenInput::DownArrow() {
    return Ask([](const AppInputWrapper& i) { return i.DownArrow(); });
}
bool ScreenInput::SubmitDown() {
    return Ask([](const AppInputWrapper& i) { return i.SubmitDown(); });
}
bool ScreenInput::SubmitUp() {
    return Ask([](const AppInputWrapper& i) { return i.SubmitUp(); });
}
bool ScreenInput::Back() {
    return Ask([](const AppInputWrapper& i) { return i.Back(); });
}
bool ScreenInput::Menu() {
    return Ask([](const AppInputWrapper& i) { return i.Menu(); });
}
void ScreenInput::SetAllowExitToHome(bool value) { AppInputWrapper::SetAllowExitToHome(value); }

}  // namespace com::fendo::quib::tv
