// Keeps the device library non-empty while its folder has no other sources.
namespace com::fendo::quib::tv::device_module {
int Anchor() { return 0; }
}  // namespace com::fendo::quib::tv::device_module
