// Reading, measuring and drawing GLF fonts (the file layout is drawn in glf_font.h). Font files
// are data like maps: a broken or hostile one fails its load, it never reaches the drawing code.
#include "render/glf_font.h"

#include "console/byte_reader.h"
#include "console/byte_writer.h"
#include "console/file_system.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

namespace va {

namespace {

constexpr char kFormatError[] = "Error reading font file: incorrect file format\n";
constexpr char kDuplicateError[] = "Error reading font file: encountered symbols in font\n";

// Reads the vertex, facet and contour arrays that follow a symbol head, widening the symbol's box
// with each vertex. The reader's error state catches a truncated record, and glfSymbolFits rejects
// out-of-range indices or non-finite coordinates before any drawing code can index with them.
bool readSymbolBody(ByteReader& in, const GlfSymbolHead& head, GlfSymbol& symbol) {
    symbol.vertices.resize(head.vertexCount);
    for (GlfVertex& v : symbol.vertices) {
        // Coordinates are stored as the raw bits of a 32-bit float, so bit_cast restores them
        // exactly, including infinities and NaNs, which glfSymbolFits then turns away.
        v.x = std::bit_cast<float>(in.u32());
        v.y = std::bit_cast<float>(in.u32());
        symbol.widenBox(v);
    }
    symbol.facets.resize(head.facetCount);
    for (std::array<uint8_t, 3>& facet : symbol.facets) in.bytes(facet.data(), facet.size());
    symbol.contourEnds.resize(head.contourCount);
    for (uint8_t& end : symbol.contourEnds) end = in.u8();
    return in.ok() && glfSymbolFits(symbol);
}

// Bytes one symbol record takes: 4 head bytes, 8 per vertex, 3 per facet and 1 per contour end.
// With 10 vertices, 8 facets and 2 contours that is 4 + 80 + 24 + 2 = 110.
size_t encodedSize(const GlfSymbol& symbol) {
    return sizeof(GlfSymbolHead) + symbol.vertices.size() * 8 + symbol.facets.size() * 3 +
           symbol.contourEnds.size();
}

}  // namespace

void GlfSymbol::widenBox(GlfVertex v) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
}

bool glfSymbolFits(const GlfSymbol& symbol) {
    const size_t count = symbol.vertices.size();
    // Counts are written as single bytes, so anything above 255 could not be stored.
    if (count > kGlfMaxElements || symbol.facets.size() > kGlfMaxElements ||
        symbol.contourEnds.size() > kGlfMaxElements)
        return false;
    for (const GlfVertex& v : symbol.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    for (const std::array<uint8_t, 3>& facet : symbol.facets)
        for (uint8_t index : facet)
            if (index >= count) return false;
    // Starting at -1 lets the first contour end at vertex 0. Ends must rise strictly: {3, 7} on 8
    // vertices passes, {3, 3} fails, and an end of 8 fails.
    int previousEnd = -1;
    for (uint8_t end : symbol.contourEnds) {
        if (end >= count || end <= previousEnd) return false;
        previousEnd = end;
    }
    return true;
}

bool encodeGlf(const std::string& name, const std::array<const GlfSymbol*, 256>& symbols,
               std::vector<uint8_t>& file) {
    // A first pass checks every symbol and totals the size, so a failing font returns before file
    // is touched and the buffer is sized exactly once.
    size_t size = sizeof(GlfHeader), count = 0;
    for (const GlfSymbol* symbol : symbols) {
        if (!symbol) continue;
        if (!glfSymbolFits(*symbol)) return false;
        size += encodedSize(*symbol);
        ++count;
    }
    if (count > kGlfMaxElements) return false;
    file.assign(size, 0);
    ByteWriter out(file.data(), file.size());
    out.bytes(reinterpret_cast<const uint8_t*>("GLF"), 3);
    uint8_t nameField[sizeof(GlfHeader::name)] = {};
    // At most 95 name bytes are copied into the zeroed 96-byte field, so a zero always ends the
    // stored name.
    std::memcpy(nameField, name.data(), std::min(name.size(), sizeof(nameField) - 1));
    out.bytes(nameField, sizeof(nameField));
    out.u8(uint8_t(count));
    out.zeros(sizeof(GlfHeader::reserved));
    for (size_t code = 0; code < symbols.size(); ++code) {
        const GlfSymbol* symbol = symbols[code];
        if (!symbol) continue;
        out.u8(uint8_t(code));
        out.u8(uint8_t(symbol->vertices.size()));
        out.u8(uint8_t(symbol->facets.size()));
        out.u8(uint8_t(symbol->contourEnds.size()));
        for (const GlfVertex& v : symbol->vertices) {
            out.u32(std::bit_cast<uint32_t>(v.x));
            out.u32(std::bit_cast<uint32_t>(v.y));
        }
        for (const std::array<uint8_t, 3>& facet : symbol->facets) out.bytes(facet.data(), 3);
        out.bytes(symbol->contourEnds.data(), symbol->contourEnds.size());
    }
    // The writer must have filled exactly the precomputed size, which holds only if encodedSize
    // agrees with what the loop wrote.
    return out.ok() && out.size() == file.size();
}

void GlfFont::clear() {
    m_name.clear();
    m_symbolCount = 0;
    for (std::unique_ptr<GlfSymbol>& symbol : m_symbols) symbol.reset();
}

bool GlfFont::read(const uint8_t* data, size_t size, std::ostream& messages) {
    // Clearing first means every failure path below leaves an empty font.
    clear();
    ByteReader in(data, size);
    const uint8_t* magic = in.take(sizeof(GlfHeader::magic));
    const uint8_t* name = in.take(sizeof(GlfHeader::name));
    const uint8_t count = in.u8();
    in.skip(sizeof(GlfHeader::reserved));
    // The magic is compared only after in.ok() confirms the whole header was there.
    bool ok = in.ok() && std::memcmp(magic, "GLF", 3) == 0;
    for (unsigned i = 0; ok && i < count; ++i) {
        GlfSymbolHead head;
        head.code = in.u8();
        head.vertexCount = in.u8();
        head.facetCount = in.u8();
        head.contourCount = in.u8();
        // A head that ran past the data skips this test and ends as a format error instead.
        if (in.ok() && m_symbols[head.code]) {
            messages << kDuplicateError;
            clear();
            return false;
        }
        auto symbol = std::make_unique<GlfSymbol>();
        ok = in.ok() && readSymbolBody(in, head, *symbol);
        // Any code byte is a valid index into the 256 slots. A symbol whose body failed is stored
        // too, but the clear below discards it.
        m_symbols[head.code] = std::move(symbol);
    }
    if (!ok) {
        messages << kFormatError;
        clear();
        return false;
    }
    // The name ends at its first zero byte, or at the field's 96th byte when none is present.
    const uint8_t* nameEnd = std::find(name, name + sizeof(GlfHeader::name), uint8_t(0));
    m_name.assign(reinterpret_cast<const char*>(name), size_t(nameEnd - name));
    m_symbolCount = count;
    return true;
}

bool GlfFont::load(const std::string& name, std::ostream& messages) {
    clear();
    std::ifstream file(FileSystem::nativeName(name), std::ios::binary);
    if (!file) return false;
    // Every record of a well-formed file lies within the first kGlfMaxFileSize bytes, so a huge
    // or endless file (a device) costs no more than that.
    std::vector<uint8_t> bytes(kGlfMaxFileSize);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // gcount shrinks the buffer to what was actually read. Bytes past kGlfMaxFileSize are never
    // read, and read ignores bytes after the last record.
    bytes.resize(size_t(file.gcount()));
    return read(bytes.data(), bytes.size(), messages);
}

GlfBounds GlfFont::stringBounds(std::string_view text) const {
    // The vertical range starts empty and only real symbols widen it. minX stays 0 unless the
    // first character has a symbol.
    GlfBounds bounds{0, 10, 0, -10};
    if (text.empty()) return bounds;
    if (const GlfSymbol* first = symbol(uint8_t(text[0]))) bounds.minX = first->minX;
    float width = 0;
    for (char c : text) {
        const GlfSymbol* s = symbol(uint8_t(c));
        if (c == ' ' || !s) {
            width += kGlfSpaceWidth;
            continue;
        }
        // A symbol spanning -0.4 to 0.4 adds 0.8 + 0.2 = 1.0. So "A B" with two such symbols
        // measures 3.0, and from a minX of -0.4 gives maxX 2.6, including the trailing gap.
        width += s->maxX - s->minX + kGlfSymbolSpacing;
        bounds.minY = std::min(bounds.minY, s->minY);
        bounds.maxY = std::max(bounds.maxY, s->maxY);
    }
    bounds.maxX = bounds.minX + width;
    return bounds;
}

// The step from character at to the next: symbols sit one spacing apart edge to edge, a blank
// or an unknown character takes the space width.
float GlfFont::advanceAfter(std::string_view text, size_t at) const {
    // Reads text[at + 1], so at must be before the last character. drawString calls it only then.
    const GlfSymbol* current = symbol(uint8_t(text[at]));
    if (text[at] == ' ' || !current) return kGlfSpaceWidth;
    const GlfSymbol* next = symbol(uint8_t(text[at + 1]));
    if (text[at + 1] == ' ' || !next) return kGlfSymbolSpacing;
    // Current maxX 0.4 and next minX -0.4 give 0.4 + 0.4 + 0.2 = 1.0. The origins are then 1.0
    // apart and the edges 0.2 apart.
    return current->maxX - next->minX + kGlfSymbolSpacing;
}

// The text goes to GL as one draw: every symbol's triangles (or, for outlines, each contour's
// edges as line pairs) moved along the line into one array. The rasteriser pays per draw, and a
// draw per symbol made the HUD's text cost more than its pixels.
void GlfFont::appendSymbol(const GlfSymbol& symbol, float x, bool filled) const {
    const auto place = [x](GlfVertex v) { return GlfVertex{v.x + x, v.y}; };
    if (filled) {
        for (const std::array<uint8_t, 3>& facet : symbol.facets)
            for (uint8_t index : facet) m_batch.push_back(place(symbol.vertices[index]));
        return;
    }
    // Each contour's vertices first..end become line pairs, the last joined back to first. Ends
    // {3} give 0-1, 1-2, 2-3 and 3-0, which is 8 vertices.
    size_t first = 0;
    for (uint8_t end : symbol.contourEnds) {
        for (size_t i = first; i <= end; ++i) {
            m_batch.push_back(place(symbol.vertices[i]));
            m_batch.push_back(place(symbol.vertices[i < end ? i + 1 : first]));
        }
        first = size_t(end) + 1;
    }
}

void GlfFont::drawString(std::string_view text, bool filled) const {
    // The buffer is cleared but keeps its capacity, so repeated strings stop allocating.
    m_batch.clear();
    float x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const GlfSymbol* s = symbol(uint8_t(text[i]));
        if (text[i] != ' ' && s) appendSymbol(*s, x, filled);
        // The advance is taken only between characters, so the last one never looks past the end.
        if (i + 1 < text.size()) x += advanceAfter(text, i);
    }
    // A string of only blanks or unknown characters issues no GL call.
    if (m_batch.empty()) return;
    // The client vertex-array state and pointer are saved and restored, so the caller's array
    // setup survives the draw.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(GlfVertex), m_batch.data());
    glDrawArrays(filled ? GL_TRIANGLES : GL_LINES, 0, GLsizei(m_batch.size()));
    glPopClientAttrib();
}

}  // namespace va
