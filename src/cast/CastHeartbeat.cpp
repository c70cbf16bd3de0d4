/*
 * Decides what each timer tick does: with limit 3 and no PONG, three ticks send a PING and the
 * fourth returns Dead.
 */
#include "cast/CastHeartbeat.h"

namespace com::fendo::quib::tv {

CastHeartbeat::Action CastHeartbeat::Tick() {
    if (_awaiting && ++_missed >= _limit) return Action::Dead;
    _awaiting = true;
    return Action::SendPing;
}

}  // namespace com::fendo::quib::tv
