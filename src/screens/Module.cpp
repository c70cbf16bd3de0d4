// Keeps the screens library non-empty while its folder has no other sources.
namespace com::fendo::quib::tv::screens_module {
int Anchor() { return 0; }
}  // namespace com::fendo::quib::tv::screens_module
