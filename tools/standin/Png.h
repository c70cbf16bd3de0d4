#pragma once
// Pictures made in memory: PNG tiles with a number drawn in a block font.
#include <cstdint>
#include <string>

namespace quib_standin {

struct Rgba {
    uint8_t r, g, b, a;
};

// A width x height RGBA PNG filled with `background`, a frame of `frame`
// and `text` (digits, upper-case letters, space, '-') centred in `ink`.
std::string MakeTilePng(int width, int height, Rgba background, Rgba frame, Rgba ink, const std::string& text);
// A colour derived from a number, pleasant on dark and light backgrounds.
Rgba ColourFor(uint32_t n);

}  // namespace quib_standin
