// GLF vector fonts: the HUD, menu and scoreboard text. A font file holds one flat symbol per
// character code (triangles to fill it, closed contours to outline it) in glyph units; the font
// set reads the shipped files and the font converter (tools/fontgen) writes them.
//
// File layout, little-endian:
//
//   0       3                    99      100           128
//   +-------+--------------------+-------+-------------+---------------------------
//   | "GLF" | font name (96)     | count | reserved 28 | count symbol records ...
//   +-------+--------------------+-------+-------------+---------------------------
//
// Symbol record (V vertices, F facets, L contours, each at most 255):
//
//   0      1   2   3   4                     4+8V                     4+8V+3F        4+8V+3F+L
//   +------+---+---+---+---------------------+------------------------+--------------+
//   | code | V | F | L | V x (x f32, y f32)  | F x (i0, i1, i2) u8    | L x end u8   |
//   +------+---+---+---+---------------------+------------------------+--------------+
//
// Facets are triangles by vertex index; each contour end is the index of the last vertex of a
// closed contour, the next contour starting right after it. The name need not end in NUL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace va {

struct GlfHeader {
    char magic[3];
    char name[96];
    uint8_t symbolCount;
    uint8_t reserved[28];
};
static_assert(sizeof(GlfHeader) == 128);
static_assert(offsetof(GlfHeader, magic) == 0);
static_assert(offsetof(GlfHeader, name) == 3);
static_assert(offsetof(GlfHeader, symbolCount) == 99);
static_assert(offsetof(GlfHeader, reserved) == 100);

struct GlfSymbolHead {
    uint8_t code;
    uint8_t vertexCount;
    uint8_t facetCount;
    uint8_t contourCount;
};
static_assert(sizeof(GlfSymbolHead) == 4);
static_assert(offsetof(GlfSymbolHead, code) == 0);
static_assert(offsetof(GlfSymbolHead, vertexCount) == 1);
static_assert(offsetof(GlfSymbolHead, facetCount) == 2);
static_assert(offsetof(GlfSymbolHead, contourCount) == 3);

// At most this many vertices, facets and contours in a symbol, and symbols in a font.
constexpr size_t kGlfMaxElements = 255;
// The largest well-formed file: every symbol record at its largest.
constexpr size_t kGlfMaxFileSize =
    sizeof(GlfHeader) + kGlfMaxElements * (sizeof(GlfSymbolHead) + kGlfMaxElements * (8 + 3 + 1));

// Drawing parameters, in glyph units: the gap after every symbol, and the advance of a blank or
// of a character the font has no symbol for. Our fonts' capitals are 0.8 units high and their
// symbols centred on x 0: a blank after a letter leaves about 0.6 units between the two words.
constexpr float kGlfSymbolSpacing = 0.2f;
constexpr float kGlfSpaceWidth = 1.0f;

struct GlfVertex {
    float x, y;
};
// Symbols hand their arrays to GL as they are: packed floats and packed byte triples.
static_assert(sizeof(GlfVertex) == 8);
static_assert(sizeof(std::array<uint8_t, 3>) == 3);

struct GlfSymbol {
    std::vector<GlfVertex> vertices;
    std::vector<std::array<uint8_t, 3>> facets;
    std::vector<uint8_t> contourEnds;
    // Starts empty (min 10, max -10) and is widened by every vertex.
    float minX = 10, maxX = -10, minY = 10, maxY = -10;

    void widenBox(GlfVertex v);
};

struct GlfBounds {
    float minX, minY, maxX, maxY;
};

class GlfFont {
public:
    // Reads a whole font file. On failure the font stays empty and the reason is printed to
    // messages: "Error reading font file: incorrect file format" for a wrong magic or a broken
    // record, "Error reading font file: encountered symbols in font" for a second symbol with
    // the same code.
    bool read(const uint8_t* data, size_t size, std::ostream& messages = std::cout);
    // Reads the named file (relative to the working directory, '\' allowed). A file that cannot
    // be opened fails without a message.
    bool load(const std::string& name, std::ostream& messages = std::cout);

    const std::string& name() const { return m_name; }
    size_t symbolCount() const { return m_symbolCount; }
    // nullptr when the font has no symbol for the code.
    const GlfSymbol* symbol(uint8_t code) const { return m_symbols[code].get(); }

    // The box the text covers when drawn, in glyph units from the first symbol's origin.
    GlfBounds stringBounds(std::string_view text) const;
    // Draws the text at the current model-view transform in the current colour, in one draw:
    // filled triangles, or the outline of every contour. Needs a current GL context.
    void drawString(std::string_view text, bool filled) const;

private:
    void clear();
    float advanceAfter(std::string_view text, size_t at) const;
    void appendSymbol(const GlfSymbol& symbol, float x, bool filled) const;

    std::string m_name;
    size_t m_symbolCount = 0;
    std::array<std::unique_ptr<GlfSymbol>, 256> m_symbols;
    mutable std::vector<GlfVertex> m_batch;  // drawString's vertices, kept for the next string
};

// Checks a symbol against the file format: at most 255 vertices, facets and contours, every
// facet index inside the vertex list, contour ends inside it and ascending, finite coordinates.
bool glfSymbolFits(const GlfSymbol& symbol);
// The file image of a font with the given symbols (indexed by code, nullptr for none; the name
// is cut to 95 bytes). False when a symbol does not fit the format or there are over 255.
bool encodeGlf(const std::string& name, const std::array<const GlfSymbol*, 256>& symbols,
               std::vector<uint8_t>& file);

}  // namespace va
