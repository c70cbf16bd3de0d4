#pragma once
#include <map>

#include "platform/GameControllerSource.h"

union SDL_Event;
struct _SDL_GameController;

namespace com::fendo::quib::tv {

// Game controllers through SDL's game-controller API. Initialise() sets the
// hints that keep SDL away from the process's signals and lets controllers
// report while the window is not focused, then starts only the controller
// subsystem. Works with no controller attached; without SDL support every
// call is a no-op.
class SdlGameControllerSource final : public GameControllerSource {
public:
    SdlGameControllerSource() = default;
    ~SdlGameControllerSource() override;
    SdlGameControllerSource(const SdlGameControllerSource&) = delete;
    SdlGameControllerSource& operator=(const SdlGameControllerSource&) = delete;

    // The process-wide source, initialised on first use.
    static SdlGameControllerSource& Shared();

    bool Initialise();
    bool IsInitialised() const { return _initialised; }

    void Poll() override;
    const GamepadState& State() const override { return _merged; }
    bool IsActive() const override { return _active; }
    int ConnectedCount() const override { return static_cast<int>(_controllers.size()); }

    // Applies one SDL event to the per-controller states (device added and
    // removed, button and axis motion). Poll() feeds it; tests construct events.
    void HandleEvent(const SDL_Event& event);
    // Merges the per-controller states and works out IsActive for this poll.
    void FinishPoll();

    static float NormaliseAxis(int value);

private:
    struct Pad {
        _SDL_GameController* handle = nullptr;
        GamepadState state;
    };
    void Shutdown();

    bool _initialised = false;
    bool _changed = false;
    bool _active = false;
    std::map<int, Pad> _controllers;  // by joystick instance id
    GamepadState _merged;
};

}  // namespace com::fendo::quib::tv
