// Keeps the stand-in library non-empty.
namespace quib_standin { int Anchor() { return 0; } }
