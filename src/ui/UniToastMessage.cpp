/*
 * Runs a toast as a chain of named routines: it fades in until 0.5 s, starts fading out at 3.0 s
 * and is deactivated at 3.5 s.
 */
#include "ui/UniToastMessage.h"

#include "ui/LayerFade.h"

namespace com::fendo::quib::tv {

namespace {
const QString kFade = QStringLiteral("toast-fade");
const QString kFadeOut = QStringLiteral("toast-fade-out");
const QString kHide = QStringLiteral("toast-hide");
}  // namespace

UniToastMessage::UniToastMessage(QObject* parent) : UiLayer(parent) {
    SetActive(false);
    SetOpacity(0.0);
}

void UniToastMessage::StopSequence() {
    StopRoutine(kFade);
    StopRoutine(kFadeOut);
    StopRoutine(kHide);
}

void UniToastMessage::Show(const QString& message) {
    // A hide still pending from a message shown under 3.5 s ago would otherwise deactivate the
    // layer during the new one.
    StopSequence();
    SetOpacity(0.0);
    SetActive(true);
    StartRoutine(kFade, LayerFade::Step(this, TRANSITION_DURATION, false), true);
    // Repeating the same text emits no signal, yet the fade and the full time start again.
    if (_text != message) {
        _text = message;
        Q_EMIT textChanged();
    }
    // The stay counts from the start of the fade-in.
    Delay(
        kFadeOut, TOAST_DURATION,
        [this] {
            StartRoutine(kFade, LayerFade::Step(this, TRANSITION_DURATION, true), true);
            Delay(
                kHide, TRANSITION_DURATION, [this] { SetActive(false); }, true);
        },
        true);
}

}  // namespace com::fendo::quib::tv
