/*
 * Gives the diagnostics screens one place to read keys: Current() returns the installed source, or
 * else a built-in one that forwards to the input layer.
 */
#include "ui/DiagnosticKeys.h"

#include "input/AppInputWrapper.h"

namespace com::fendo::quib::tv {

namespace {
// The input layer's raw (not gated) key state.
class InputLayerKeys final : public DiagnosticKeys {
public:
    bool AnyKeyDown() const override { return Input() && Input()->RawAnyKeyDown(); }
    bool GetKeyDown(int keyCode) const override { return Input() && Input()->RawKeyDown(keyCode); }
    bool GetKey(int keyCode) const override { return Input() && Input()->RawKey(keyCode); }
    QString InputString() const override { return Input() ? Input()->InputString() : QString(); }
    // Without an input layer, input counts as enabled although no key ever reads as down.
    bool IsInputEnabled() const override { return !Input() || Input()->IsInputEnabled(); }
    void DisableInput() override {
        if (Input()) Input()->DisableInput();
    }
    void EnableInput() override {
        if (Input()) Input()->EnableInput();
    }

private:
    // Looked up on each call, so the layer may be created after this object.
    static AppInputWrapper* Input() { return AppInputWrapper::Instance(); }
};

std::shared_ptr<DiagnosticKeys>& Installed() {
    static std::shared_ptr<DiagnosticKeys> keys;
    return keys;
}
}  // namespace

DiagnosticKeys& DiagnosticKeys::Current() {
    static InputLayerKeys inputLayer;
    auto& installed = Installed();
    // The reference does not keep an installed source alive; fetch it again after Install().
    return installed ? *installed : static_cast<DiagnosticKeys&>(inputLayer);
}

void DiagnosticKeys::Install(std::shared_ptr<DiagnosticKeys> keys) { Installed() = std::move(keys); }

}  // namespace com::fendo::quib::tv
