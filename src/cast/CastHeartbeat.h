#pragma once

namespace com::fendo::quib::tv {

// The keep-alive rule of a cast connection, apart from its timer: on each
// tick a PING goes out; a tick that finds the previous PING unanswered
// counts a miss, and the connection is dead after `limit` misses in a row.
// Any PONG answers the outstanding PING.
class CastHeartbeat {
public:
    enum class Action { SendPing, Dead };

    explicit CastHeartbeat(int limit = 3) : _limit(limit) {}
    Action Tick();
    void OnPong() { _awaiting = false, _missed = 0; }
    void Reset() { _awaiting = false, _missed = 0; }
    int Missed() const { return _missed; }

private:
    int _limit;
    int _missed = 0;
    bool _awaiting = false;
};

}  // namespace com::fendo::quib::tv
