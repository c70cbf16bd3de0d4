/*
 * Draws a framed tile with centred block text and encodes it as a PNG in memory. MakeTilePng fills
 * a raw RGBA buffer in the row layout PNG expects, paints the glyphs over it, compresses the
 * buffer with zlib and wraps the result in chunks. ColourFor supplies a repeatable colour for a
 * number.
 */
#include "standin/Png.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace quib_standin {

namespace {

// 5x7 block glyphs, one byte per row, bit 4 = leftmost column.
struct Glyph {
    char c;
    uint8_t rows[7];
};
const Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Returns nullptr for characters outside the font, lower-case letters among them; the caller then
// leaves that cell blank.
const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    return nullptr;
}

// Most significant byte first, as PNG requires whatever the machine's byte order: 258 becomes 00
// 00 01 02.
void PutU32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the checksum covers type and data, which is why those
// two are joined first. The type must have four characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    PutU32(out, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

// Wraps after the ten colours, so 0 and 10 give the same one.
Rgba ColourFor(uint32_t n) {
    static const Rgba palette[] = {{31, 111, 235, 255}, {209, 73, 91, 255}, {42, 157, 143, 255},  {233, 160, 59, 255},
                                   {106, 76, 147, 255}, {61, 90, 128, 255}, {138, 177, 125, 255}, {188, 71, 73, 255},
                                   {0, 119, 182, 255},  {231, 111, 81, 255}};
    return palette[n % std::size(palette)];
}

std::string MakeTilePng(int width, int height, Rgba background, Rgba frame, Rgba ink, const std::string& text) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Four bytes per pixel plus the filter byte that starts each row: a width of 2 needs 9 bytes.
    // Pixel offsets therefore add 1.
    const size_t stride = static_cast<size_t>(width) * 4 + 1;
    std::vector<uint8_t> raw(stride * static_cast<size_t>(height));
    // A 24th of the shorter side, but at least one pixel: 240 by 120 gives 5.
    const int border = std::max(1, std::min(width, height) / 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = raw.data() + stride * static_cast<size_t>(y);
        row[0] = 0;  // no filter
        for (int x = 0; x < width; ++x) {
            const bool edge = x < border || y < border || x >= width - border || y >= height - border;
            const Rgba c = edge ? frame : background;
            uint8_t* p = row + 1 + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    // Text: block glyphs 6 cells wide (5 + spacing), scaled to fit.
    const int cells = static_cast<int>(text.size()) * 6 - 1;
    if (cells > 0) {
        // The tighter direction decides. For "CH 12" on 240 by 120, 29 cells allow 220 / 29 = 7
        // and the height 100 / 7 = 14, so the scale is 7 and the text starts at x 18, y 35.
        const int scale = std::max(1, std::min((width - 4 * border) / cells, (height - 4 * border) / 7));
        const int x0 = (width - cells * scale) / 2, y0 = (height - 7 * scale) / 2;
        for (size_t i = 0; i < text.size(); ++i) {
            const Glyph* g = FindGlyph(text[i]);
            if (!g) continue;
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx) {
                    // The mask moves from bit 4 to bit 0 as gx goes from 0 to 4, left to right.
                    if (!(g->rows[gy] & (0x10 >> gx))) continue;
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) {
                            const int x = x0 + (static_cast<int>(i) * 6 + gx) * scale + sx;
                            const int y = y0 + gy * scale + sy;
                            // The scale never drops below 1, so long text can be wider than the
                            // tile and x0 negative. This test clips it and keeps the writes inside
                            // the buffer.
                            if (x < 0 || y < 0 || x >= width || y >= height) continue;
                            uint8_t* p = raw.data() + stride * static_cast<size_t>(y) + 1 + x * 4;
                            p[0] = ink.r, p[1] = ink.g, p[2] = ink.b, p[3] = ink.a;
                        }
                }
        }
    }
    // The bound is the worst case for this input. compress2 replaces packedSize with the real
    // length, and the resize then drops the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    // The explicit length is needed because the text contains zero bytes, at the first of which a
    // plain conversion would stop. With width and height this makes the 13 bytes of an IHDR.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    // PNG requires IHDR first and IEND last.
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace quib_standin
