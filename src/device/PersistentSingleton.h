#pragma once
#include <algorithm>
#include <vector>

#include "device/Singleton.h"

namespace com::fendo::quib::tv {

// The one live object of an app-wide manager class, for the whole run:
//   class AppManager : public Component, public PersistentSingleton<AppManager> { ... };
// The object is created once, outside the screen groups, so that switching
// groups keeps it. Once an object of T has been destroyed the app is taken
// to be quitting: Instance() then warns and answers nothing instead of
// looking again. Otherwise as Singleton<T>.
template <typename T>
class PersistentSingleton {
public:
    PersistentSingleton(const PersistentSingleton&) = delete;
    PersistentSingleton& operator=(const PersistentSingleton&) = delete;

    static T* Instance() {
        if (_applicationIsQuitting) {
            Log::Warning(
                singleton_detail::FullClassName<T>() +
                QStringLiteral(": Already destroyed on application quit. Won't create again - returning null."));
            return nullptr;
        }
        if (!_instance) _instance = singleton_detail::FindTheOne<T>(_live);
        return static_cast<T*>(_instance);
    }

    // This class outlives the screen groups.
    static constexpr bool SurvivesSceneSwitch() { return true; }

    // Forgets that an object of T was destroyed (tests that create the manager again).
    static void ResetQuittingForTests() { _applicationIsQuitting = false; }

protected:
    PersistentSingleton() { _live.push_back(this); }
    ~PersistentSingleton() {
        _live.erase(std::remove(_live.begin(), _live.end(), this), _live.end());
        if (_instance == this) _instance = nullptr;
        _applicationIsQuitting = true;
    }

private:
    static inline PersistentSingleton* _instance = nullptr;  // the object of T, as its base
    static inline bool _applicationIsQuitting = false;
    static inline std::vector<PersistentSingleton*> _live;
};

}  // namespace com::fendo::quib::tv
