/*
 * Runs a text console that F1 steps from invisible to interactable, then to visible, then back to
 * invisible. Each step rebuilds the keymap, so the editing keys are bound only while the console
 * is interactable, and input elsewhere is disabled through DiagnosticKeys for that same span.
 * Edits end in SetText, while the Backspace repeat and the layout changes after Return or Delete
 * run as routines over several frames.
 */
#include "screens/ConsolePanel.h"

#include <memory>

#include "input/KeyCodes.h"
#include "ui/DiagnosticKeys.h"

namespace com::fendo::quib::tv {

namespace {
const QString kBackspaceRepeat = QStringLiteral("backspace-repeat");
const QString kResize = QStringLiteral("resize");
}  // namespace

ConsolePanel::ConsolePanel(QObject* parent) : UiLayer(parent) {
    setObjectName(QStringLiteral("ConsolePanel"));
    SetLayerKind(LayerKind::Console);
    UpdateKeymap();
}

// Raw keys: the console reads them while the rest of the app is inert.
void ConsolePanel::UpdateKeymap() {
    // F1 stays bound in every state, since it is the key that moves the console on to the next
    // one.
    Keymap keymap{{Trigger::RawKey(KeyCodes::F1), [this] { NextState(); }}};
    if (_consoleState == ConsoleState::Interactable) {
        keymap.push_back({Trigger::RawKey(KeyCodes::Backspace), [this] { OnBackspace(); }});
        keymap.push_back({Trigger::RawKey(KeyCodes::Return), [this] {
                              SetText(_consoleText + QStringLiteral("\n\r"));
                              StartResize();
                          }});
        keymap.push_back({Trigger::RawKey(KeyCodes::Delete), [this] {
                              SetText(QString());
                              StartResize();
                          }});
        keymap.push_back({Trigger::RawKey(KeyCodes::Tab), [this] { SetText(_consoleText + QStringLiteral("    ")); }});
        keymap.push_back(
            {Trigger::Text(), [this] { SetText(_consoleText + DiagnosticKeys::Current().InputString()); }});
    }
    SetKeymap(std::move(keymap));
}

QColor ConsolePanel::BackgroundColor() const {
    return _consoleState == ConsoleState::Interactable ? _colorInteractable : _colorDisabled;
}

void ConsolePanel::SetColors(const QColor& interactable, const QColor& disabled) {
    _colorInteractable = interactable;
    _colorDisabled = disabled;
    // BackgroundColor depends on these two colours as well as on the state, so the state signal
    // goes out although the state itself is unchanged.
    Q_EMIT consoleStateChanged();
}

void ConsolePanel::SetText(const QString& text) {
    if (text == _consoleText) return;
    _consoleText = text;
    Q_EMIT consoleTextChanged();
}

void ConsolePanel::NextState() {
    DiagnosticKeys& keys = DiagnosticKeys::Current();
    switch (_consoleState) {
        case ConsoleState::Invisible:
            keys.DisableInput();
            _consoleState = ConsoleState::Interactable;
            break;
        case ConsoleState::Interactable:
            keys.EnableInput();
            // The repeat routine checks only the key, not the console state, so without this stop
            // a Backspace still held would go on erasing text after editing has ended.
            StopRoutine(kBackspaceRepeat);
            _consoleState = ConsoleState::Visible;
            break;
        case ConsoleState::Visible:
            _consoleState = ConsoleState::Invisible;
            break;
    }
    // Must follow the switch, because UpdateKeymap picks the bindings from the new state.
    UpdateKeymap();
    Q_EMIT consoleStateChanged();
}

void ConsolePanel::RemoveLastCharacter() {
    if (!_consoleText.isEmpty()) SetText(_consoleText.chopped(1));
}

void ConsolePanel::OnBackspace() {
    RemoveLastCharacter();
    // Held on: one more character every 0.05 s after the first 0.5 s.
    // The hold counts from the frame after the press.
    auto held = std::make_shared<double>(-1.0);
    auto nextRemoval = std::make_shared<double>(BACKSPACE_REPEAT_DELAY);
    StartRoutine(
        kBackspaceRepeat,
        [this, held, nextRemoval](double dt) {
            // Releasing the key ends the repeat.
            if (!DiagnosticKeys::Current().GetKey(KeyCodes::Backspace)) return true;
            if (*held < 0) {
                *held = 0;
                return false;
            }
            *held += dt;
            // A long frame catches up on every removal that fell due: with 0.61 s held and the
            // first due at 0.5 s, three characters go (0.5, 0.55, 0.6) and the next is due at 0.65
            // s. The small tolerance keeps rounding in the summed frame times from pushing a
            // removal into the next frame.
            while (*held + 1e-9 >= *nextRemoval) {
                RemoveLastCharacter();
                *nextRemoval += BACKSPACE_REPEAT_INTERVAL;
            }
            return false;
        },
        true);
}

void ConsolePanel::StartResize() {
    // End of the next frame: the text shrinks; end of the frame after: the background.
    auto frame = std::make_shared<int>(0);
    StartRoutine(
        kResize,
        [this, frame](double) {
            // Counts calls, one per frame: the second sets the text adjustment to -1, the third
            // puts it back to 0 and sets the background's to -1, and the zero-length delay then
            // clears that too. Both adjustments finish at 0, so the sizes change only in passing,
            // and each step signals so that the intermediate values are seen.
            ++*frame;
            if (*frame == 1) return false;  // the frame of the key press
            if (*frame == 2) {
                AtEndOfFrame([this] {
                    _textHeightAdjust = -1;
                    Q_EMIT layoutAdjustChanged();
                });
                return false;
            }
            AtEndOfFrame([this] {
                _textHeightAdjust = 0;
                _backgroundHeightAdjust = -1;
                Q_EMIT layoutAdjustChanged();
            });
            Delay(QStringLiteral("resize-settle"), 0.0, [this] {
                _backgroundHeightAdjust = 0;
                Q_EMIT layoutAdjustChanged();
            });
            return true;
        },
        true);
}

}  // namespace com::fendo::quib::tv
