/*
 * Answers whether a single trigger has fired by asking the source that its kind belongs to. Raw
 * keys and typed text come from DiagnosticKeys; keys and actions come from AppInputWrapper, with
 * ActionFired mapping each action to its query.
 */
#include "ui/ScreenInput.h"

#include "input/AppInputWrapper.h"
#include "ui/DiagnosticKeys.h"

namespace com::fendo::quib::tv {

namespace {
bool ActionFired(const AppInputWrapper& input, UiAction action) {
    switch (action) {
        case UiAction::Left:
            return input.LeftArrow();
        case UiAction::Right:
            return input.RightArrow();
        case UiAction::Up:
            return input.UpArrow();
        case UiAction::Down:
            return input.DownArrow();
        case UiAction::Submit:
            return input.SubmitDown();
        case UiAction::SubmitUp:
            return input.SubmitUp();
        case UiAction::Back:
            return input.Back();
        case UiAction::Menu:
            return input.Menu();
        case UiAction::Red:
            return input.IsProgRedPressed();
        case UiAction::Digits:
            return !AppInputWrapper::GetNumberKeyDown().isEmpty();
    }
    // Reached when the number cast to UiAction matches none of the cases; such a trigger never
    // fires.
    return false;
}
}  // namespace

bool ScreenInput::Fired(const Trigger& trigger) const {
    switch (trigger.kind) {
        case Trigger::Kind::RawKey:
            return DiagnosticKeys::Current().GetKeyDown(trigger.code);
        case Trigger::Kind::Text:
            return !DiagnosticKeys::Current().InputString().isEmpty();
        case Trigger::Kind::Key:
        case Trigger::Kind::Action:
            break;
    }
    // Fetched after the switch, so raw keys and text are still answered when there is no wrapper
    // instance.
    AppInputWrapper* input = AppInputWrapper::Instance();
    if (!input) return false;
    if (trigger.kind == Trigger::Kind::Key) return input->GetKeyDown(trigger.code);
    // The meaning of `code` depends on the kind: a key code for Key, a UiAction value for Action.
    return ActionFired(*input, static_cast<UiAction>(trigger.code));
}

void ScreenInput::SetAllowExitToHome(bool value) { AppInputWrapper::SetAllowExitToHome(value); }

}  // namespace com::fendo::quib::tv
