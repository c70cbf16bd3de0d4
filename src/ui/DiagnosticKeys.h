#pragma once
#include <QString>
#include <memory>

namespace com::fendo::quib::tv {

// What the diagnostics screens read of the keyboard, with the codes of
// KeyCodes. The console reads keys while it has made the rest of the app
// inert, so these queries are the raw key state, not the gated actions;
// the key log, part of that inert rest, checks IsInputEnabled() first.
// The app's implementation forwards to the input layer; tests install their own.
class DiagnosticKeys {
public:
    virtual ~DiagnosticKeys() = default;
    virtual bool AnyKeyDown() const = 0;
    virtual bool GetKeyDown(int keyCode) const = 0;  // went down this frame
    virtual bool GetKey(int keyCode) const = 0;      // held now
    virtual QString InputString() const = 0;         // characters typed this frame
    virtual bool IsInputEnabled() const = 0;         // false while the app is inert
    virtual void DisableInput() = 0;
    virtual void EnableInput() = 0;

    static DiagnosticKeys& Current();
    // Replaces the source (tests); null restores the input layer's.
    static void Install(std::shared_ptr<DiagnosticKeys> keys);
};

}  // namespace com::fendo::quib::tv
