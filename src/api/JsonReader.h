#pragma once
#include <QByteArray>
#include <cstddef>

namespace com::fendo::quib::tv {

// Helpers for handing JSON bytes to the simdjson reader without a copy.
class JsonReader {
public:
    // Bytes of spare capacity simdjson needs after the text.
    static std::size_t Padding();
    // Makes sure `bytes` has that spare capacity (reallocates at most once).
    static void EnsurePadding(QByteArray& bytes);
};

}  // namespace com::fendo::quib::tv
