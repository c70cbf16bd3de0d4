/*
 * Answers device-type questions from the platform's facts and turns an exception into a logged
 * "no". IsTv keeps its first answer, even one that came from a failure, in a static optional.
 * IsHandheld stores nothing and asks the platform on each call.
 */
#include "device/TvChecker.h"

#include <exception>

#include "engine/Log.h"
#include "platform/DeviceFacts.h"

namespace com::fendo::quib::tv {

// Empty means not asked yet, as opposed to false, which means asked and not a TV.
std::optional<bool> TvChecker::_isTv;

bool TvChecker::IsTv() {
    if (_isTv.has_value()) return *_isTv;
    bool isTv = false;
    try {
        DeviceFacts& facts = DeviceFacts::Current();
        isTv = facts.HasSystemFeature(QString::fromLatin1(DeviceFacts::FEATURE_LEANBACK));
        // Either feature is enough, so the second is queried only when the first is absent.
        if (!isTv) isTv = facts.HasSystemFeature(QString::fromLatin1(DeviceFacts::FEATURE_TELEVISION));
    } catch (const std::exception& e) {
        Log::Error(QStringLiteral("Couldn't Retrieve IsAndroidOrFireTv") + QString::fromUtf8(e.what()));
        isTv = false;
    } catch (...) {
        Log::Error(QStringLiteral("Couldn't Retrieve IsAndroidOrFireTv") + QStringLiteral("unknown error"));
        isTv = false;
    }
    _isTv = isTv;
    return isTv;
}

bool TvChecker::IsHandheld() {
    try {
        return DeviceFacts::Current().IsHandheld();
    } catch (const std::exception& e) {
        Log::Warning(QStringLiteral("Device type unknown: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Log::Warning(QStringLiteral("Device type unknown"));
    }
    return false;
}

void TvChecker::ResetForTests() { _isTv.reset(); }

}  // namespace com::fendo::quib::tv
