// Keeps the feed library non-empty while its folder has no other sources.
namespace com::fendo::quib::tv::feed_module {
int Anchor() { return 0; }
}  // namespace com::fendo::quib::tv::feed_module
