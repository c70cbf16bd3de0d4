#pragma once
#include <optional>

namespace com::fendo::quib::tv {

// Whether the app runs on a TV device. Decided once per process from the
// device's declared system features; a failed detection counts as not a TV
// and is not retried.
class TvChecker {
public:
    static bool IsTv();
    // Whether the platform reports a handheld device (phone, tablet); false when it cannot say.
    static bool IsHandheld();
    // Forgets the answer (tests).
    static void ResetForTests();

private:
    static std::optional<bool> _isTv;
};

}  // namespace com::fendo::quib::tv
