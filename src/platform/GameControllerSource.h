#pragma once
#include "platform/GamepadState.h"

namespace com::fendo::quib::tv {

// Game controllers as the input layer sees them: polled once per frame on the
// main thread, all attached controllers merged into one state.
class GameControllerSource {
public:
    virtual ~GameControllerSource() = default;
    // Reads what the controllers did since the last call.
    virtual void Poll() = 0;
    // Merged state of all controllers after the last Poll().
    virtual const GamepadState& State() const = 0;
    // True when a controller is attached and was used in the last poll (a
    // control changed or is held off its rest position).
    virtual bool IsActive() const = 0;
    virtual int ConnectedCount() const = 0;
};

}  // namespace com::fendo::quib::tv
