/*
 * Gives input tests a shown window, a controller whose state they write by hand and a clock they
 * step, all wired to one AppInputWrapper. Key and Tap send synthetic Qt key events to the window,
 * and Frame moves the manual time on. Results are read from the wrapper, from the quits counter or
 * from the keys a KeyRecorder has stored. The constructor registers its window with the single
 * EventSystem and the destructor takes it away, so two fixtures must not be alive together.
 */
#pragma once
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>
#include <memory>
#include <vector>

#include "TestEnv.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "platform/GameControllerSource.h"

namespace com::fendo::quib::tv::test {

// A controller source the test sets directly.
class FakeControllerSource : public GameControllerSource {
public:
    void Poll() override {}
    const GamepadState& State() const override { return state; }
    bool IsActive() const override { return active; }
    int ConnectedCount() const override { return active ? 1 : 0; }
    GamepadState state;
    bool active = false;
};

// An item that records the keys delivered to it.
class KeyRecorder : public QQuickItem {
public:
    using QQuickItem::QQuickItem;
    std::vector<int> pressed;
    void keyPressEvent(QKeyEvent* e) override {
        pressed.push_back(e->key());
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override { e->accept(); }
};

// A shown offscreen window, a fresh input wrapper with a fake controller,
// and manual frame time.
class InputFixture {
public:
    InputFixture() {
        window = std::make_unique<QQuickWindow>();
        window->resize(800, 600);
        window->show();
        window->requestActivate();
        QCoreApplication::processEvents();
        EventSystem::Instance().SetWindow(window.get());
        input = std::make_unique<AppInputWrapper>();
        // The wrapper gets the address of a member, so pad has to outlive input.
        input->SetControllerSource(&pad);
        input->SetQuitHandler([this] { ++quits; });
        input->SetLoadingOverlayQuery([this] { return loadingOverlay; });
        // These two settings are static and outlast a fixture, so each test starts by putting them
        // back.
        AppInputWrapper::SetAllowExitToHome(false);
        AppInputWrapper::SetTouchSupported(false);
        time.Frame();
    }
    ~InputFixture() {
        AppInputWrapper::SetAllowExitToHome(false);
        // The wrapper goes first: its handlers capture this and its controller source is pad.
        // EventSystem then lets go of the window before the members are destroyed.
        input.reset();
        EventSystem::Instance().SetWindow(nullptr);
    }

    void Key(int qtKey, bool press, const QString& text = {}, bool autoRepeat = false,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, mods, text, autoRepeat);
        QCoreApplication::sendEvent(window.get(), &e);
    }
    void Tap(int qtKey, const QString& text = {}) {
        Key(qtKey, true, text);
        Key(qtKey, false, text);
    }
    void Frame() { time.Frame(); }

    ManualTime time;
    FakeControllerSource pad;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<AppInputWrapper> input;
    int quits = 0;
    bool loadingOverlay = false;
};

}  // namespace com::fendo::quib::tv::test
