/*
 * Supplies one process-wide source of diagnostic keys: the installed one or, without it, a
 * fallback that reports no key and ignores enabling and disabling.
 */
#include "screens/DiagnosticKeys.h"

#include "input/AppInputWrapper.h"

namespace com::fendo::quib::tv {

namespace {
class InputLayerKeys final : public DiagnosticKeys {
public:
    bool AnyKeyDown() const override { return false; }
    bool GetKeyDown(int) const override { return false; }
    bool GetKey(int) const override { return false; }
    QString InputString() const override { return {}; }
    void DisableInput() override {}
    void EnableInput() override {}
};

std::shared_ptr<DiagnosticKeys>& Installed() {
    static std::shared_ptr<DiagnosticKeys> keys;
    return keys;
}
}  // namespace

DiagnosticKeys& DiagnosticKeys::Current() {
    static InputLayerKeys inputLayer;
    auto& installed = Installed();
    return installed ? *installed : static_cast<DiagnosticKeys&>(inputLayer);
}

// Installing null brings the fallback back. A reference from Current may outlive the replaced
// object, so fetch it again after this call.
void DiagnosticKeys::Install(std::shared_ptr<DiagnosticKeys> keys) { Installed() = std::move(keys); }

}  // namespace com::fendo::quib::tv
