// GLF fonts without a window: the reader on files the tests build byte by byte (the two error
// messages, hostile records), string bounds worked out by hand, the font set's slots, and the
// fonts our converter wrote into the game directory.
#include "render/font_set.h"
#include "render/glf_font.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace va::test {
namespace {

// The reader writes this one message for every kind of malformed file: a wrong magic, a cut-short
// file, an index out of range or a coordinate that is not finite. The tests compare the whole
// message stream to it, so the reader must write it exactly once and nothing else.
constexpr char kFormatError[] = "Error reading font file: incorrect file format\n";
// A code that appears twice gets this message instead of the format error, so the two failures can
// be told apart.
constexpr char kDuplicateError[] = "Error reading font file: encountered symbols in font\n";

// One symbol record as the tests write it; its three counts go into the file as single bytes.
struct Record {
    uint8_t code;
    std::vector<GlfVertex> vertices;
    std::vector<std::array<uint8_t, 3>> facets;
    std::vector<uint8_t> contourEnds;
};

// Little-endian, low byte first: 0x01020304 is written as the bytes 04 03 02 01.
void put32(std::string& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += char(v >> shift & 0xff);
}

// Record layout: code, vertex count, facet count and contour-end count (4 bytes), then 8 bytes per
// vertex (the bit patterns of x and y), 3 index bytes per facet and 1 byte per contour end. A box
// comes to 4 + 4*8 + 2*3 + 1 = 43 bytes.
std::string recordBytes(const Record& r) {
    std::string out;
    out += char(r.code);
    out += char(r.vertices.size());
    out += char(r.facets.size());
    out += char(r.contourEnds.size());
    for (const GlfVertex& v : r.vertices) {
        put32(out, std::bit_cast<uint32_t>(v.x));
        put32(out, std::bit_cast<uint32_t>(v.y));
    }
    for (const auto& facet : r.facets) out.append(facet.begin(), facet.end());
    out.append(r.contourEnds.begin(), r.contourEnds.end());
    return out;
}

// A file with the records as given; count defaults to the number of records.
std::string glfFile(const std::vector<std::string>& records, std::optional<uint8_t> count = {},
                    const std::string& magic = "GLF") {
    // Header: 3-byte magic, 96-byte name, 1 count byte and 28 zero bytes, which is 128 bytes
    // before the first record.
    std::string file = magic;
    std::string name = "test font";
    // The zero padding ends the name, so the reader gives back "test font" and not the padding.
    name.resize(96, '\0');
    file += name;
    // An explicit count lets a test claim more records than follow it.
    file += char(count.value_or(uint8_t(records.size())));
    file.append(28, '\0');
    for (const std::string& record : records) file += record;
    return file;
}

// A rectangle as two triangles and one contour.
Record box(uint8_t code, float minX, float minY, float maxX, float maxY) {
    // Vertices run round the box from its bottom-left corner. The two triangles share the diagonal
    // 0-2, and the one contour end, 3, is the index of the last vertex.
    return {code,
            {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}},
            {{0, 1, 2}, {0, 2, 3}},
            {3}};
}

// 'H' covers x -0.5..0.5, y -0.7..0.7; 'i' covers x -0.1..0.1, y -0.7..0.9.
Record letterH() { return box('H', -0.5f, -0.7f, 0.5f, 0.7f); }
// 'i' is narrower than 'H' but reaches higher, so the maximum y of "Hi" comes from 'i' while its
// minimum x comes from 'H'.
Record letterI() { return box('i', -0.1f, -0.7f, 0.1f, 0.9f); }

// Reading this file succeeds with no message; the hostile cases cut it short or swap single
// records in their place.
std::string twoLetterFile() { return glfFile({recordBytes(letterH()), recordBytes(letterI())}); }

bool readBytes(GlfFont& font, const std::string& bytes, std::ostream& messages) {
    return font.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), messages);
}

TEST(GlfFont, ReadsSymbolsTheirBoxesAndTheName) {
    GlfFont font;
    std::ostringstream messages;
    // A good read leaves the message stream empty, as the next check shows.
    ASSERT_TRUE(readBytes(font, twoLetterFile(), messages));
    EXPECT_EQ(messages.str(), "");
    EXPECT_EQ(font.name(), "test font");
    EXPECT_EQ(font.symbolCount(), 2u);
    const GlfSymbol* h = font.symbol('H');
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->vertices.size(), 4u);
    EXPECT_EQ(h->facets.size(), 2u);
    // The box's single contour end is kept as it was read.
    EXPECT_EQ(h->contourEnds, std::vector<uint8_t>{3});
    // Each symbol's box is worked out from its vertices; it is not stored in the file.
    EXPECT_FLOAT_EQ(h->minX, -0.5f);
    EXPECT_FLOAT_EQ(h->maxX, 0.5f);
    EXPECT_FLOAT_EQ(h->minY, -0.7f);
    EXPECT_FLOAT_EQ(h->maxY, 0.7f);
    // A code with no record has no symbol, not an empty one.
    EXPECT_EQ(font.symbol('x'), nullptr);
}

TEST(GlfFont, NameOfAllNinetySixBytesHasNoTerminator) {
    std::string file = twoLetterFile();
    // Bytes 3 to 98 are the whole name field, so no zero byte is left in it. The reader must stop
    // at 96 bytes instead of running on into the count byte.
    file.replace(3, 96, std::string(96, 'n'));
    GlfFont font;
    std::ostringstream messages;
    ASSERT_TRUE(readBytes(font, file, messages));
    EXPECT_EQ(font.name(), std::string(96, 'n'));
}

struct BoundsCase {
    const char* text;
    GlfBounds expected;
};

// Worked out from the boxes of letterH and letterI, spacing 0.2 and space width 1.0.
const BoundsCase kBoundsCases[] = {
    // min x of 'H'; widths 1.0 + 0.2 and 0.2 + 0.2.
    {"Hi", {-0.5f, -0.7f, 1.1f, 0.9f}},
    // Blanks advance the space width each and have no box.
    {"   ", {0.0f, 10.0f, 3.0f, -10.0f}},
    // A code without a symbol counts as a blank, but a symbol after it still sets y.
    {"?H", {0.0f, -0.7f, 2.2f, 0.7f}},
    {"H i", {-0.5f, -0.7f, 2.1f, 0.9f}},
    {"", {0.0f, 10.0f, 0.0f, -10.0f}},
};

// Traced for "H i": -0.5 (min x of 'H'), + 1.2 ('H' width and spacing), + 1.0 (blank), + 0.4 ('i'
// width and spacing) = 2.1. Strings with no symbol keep min y 10 above max y -10, so their y
// bounds stay inverted.
TEST(GlfFont, StringBoundsFollowTheSymbolBoxes) {
    GlfFont font;
    std::ostringstream messages;
    ASSERT_TRUE(readBytes(font, twoLetterFile(), messages));
    for (const BoundsCase& c : kBoundsCases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        const GlfBounds b = font.stringBounds(c.text);
        // The sums such as 0.2 + 0.2 are not exact in float, hence a tolerance and not exact
        // equality.
        EXPECT_NEAR(b.minX, c.expected.minX, 1e-5);
        EXPECT_NEAR(b.minY, c.expected.minY, 1e-5);
        EXPECT_NEAR(b.maxX, c.expected.maxX, 1e-5);
        EXPECT_NEAR(b.maxY, c.expected.maxY, 1e-5);
    }
}

TEST(GlfFont, WrongMagicIsRefusedWithItsMessage) {
    GlfFont font;
    std::ostringstream messages;
    // With the magic wrong the load fails and reads no record at all.
    EXPECT_FALSE(readBytes(font, glfFile({recordBytes(letterH())}, {}, "GLX"), messages));
    EXPECT_EQ(messages.str(), kFormatError);
    EXPECT_EQ(font.symbol('H'), nullptr);
}

TEST(GlfFont, SecondSymbolForACodeIsRefusedWithItsMessage) {
    GlfFont font;
    std::ostringstream messages;
    // The repeated 'H' comes after two valid records.
    const std::string file =
        glfFile({recordBytes(letterH()), recordBytes(letterI()), recordBytes(letterH())});
    EXPECT_FALSE(readBytes(font, file, messages));
    EXPECT_EQ(messages.str(), kDuplicateError);
    // Even 'i', read before the repeated code, is gone: the load keeps all the symbols or none of
    // them.
    EXPECT_EQ(font.symbol('H'), nullptr);
    EXPECT_EQ(font.symbol('i'), nullptr);
    EXPECT_EQ(font.symbolCount(), 0u);
}

struct HostileCase {
    const char* what;
    std::string file;
};

std::vector<HostileCase> hostileCases() {
    const std::string good = twoLetterFile();
    // 43 bytes, as traced at recordBytes.
    const size_t recordSize = recordBytes(letterH()).size();  // 4 + 32 + 6 + 1
    const size_t firstRecord = 128;
    // The first bytes of the good two-letter file; the cut points below stop one byte short of the
    // header, the record head (3 of 4 bytes), the vertices (31 of 32), the facets (5 of 6) and the
    // contour ends.
    auto cutAt = [&](size_t size) { return good.substr(0, size); };
    Record farFacet = letterH();
    // Index 4 names a fifth vertex of four.
    farFacet.facets[1][2] = 4;
    Record farContour = letterH();
    // The last vertex index is 3.
    farContour.contourEnds = {4};
    Record descending = letterH();
    // Contour ends must strictly rise: neither this falling pair nor the repeated one below is
    // accepted.
    descending.contourEnds = {2, 1};
    Record repeatedEnd = letterH();
    repeatedEnd.contourEnds = {1, 1};
    Record notANumber = letterH();
    notANumber.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
    Record infinite = letterH();
    infinite.vertices[0].x = -std::numeric_limits<float>::infinity();
    return {
        {"empty file", ""},
        {"header cut short", cutAt(127)},
        {"record head cut short", cutAt(firstRecord + 3)},
        {"vertices cut short", cutAt(firstRecord + 4 + 31)},
        {"facets cut short", cutAt(firstRecord + 4 + 32 + 5)},
        {"contour ends cut short", cutAt(firstRecord + recordSize - 1)},
        {"fewer records than counted", glfFile({recordBytes(letterH())}, 2)},
        {"facet index past the vertices", glfFile({recordBytes(farFacet)})},
        {"contour end past the vertices", glfFile({recordBytes(farContour)})},
        {"contour ends descending", glfFile({recordBytes(descending)})},
        {"contour end repeated", glfFile({recordBytes(repeatedEnd)})},
        {"coordinate not a number", glfFile({recordBytes(notANumber)})},
        {"coordinate infinite", glfFile({recordBytes(infinite)})},
    };
}

TEST(GlfFont, BrokenRecordsFailTheWholeLoad) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.what);
        GlfFont font;
        std::ostringstream messages;
        // Every case gives the same message, and the name from the header is dropped along with
        // the symbols.
        EXPECT_FALSE(readBytes(font, c.file, messages));
        EXPECT_EQ(messages.str(), kFormatError);
        EXPECT_EQ(font.symbol('H'), nullptr);
        EXPECT_EQ(font.name(), "");
    }
}

TEST(GlfFont, ALoadThatFailsEmptiesAFontThatWasRead) {
    GlfFont font;
    std::ostringstream messages;
    ASSERT_TRUE(readBytes(font, twoLetterFile(), messages));
    // A count of 1 with no record after it fails, and the symbols from the earlier good read are
    // cleared rather than kept.
    EXPECT_FALSE(readBytes(font, glfFile({}, 1), messages));
    EXPECT_EQ(font.symbol('H'), nullptr);
    EXPECT_EQ(font.symbolCount(), 0u);
}

TEST(GlfFont, LoadsFilesByNativeNameAndMissingFilesSilently) {
    TempDir dir;
    dir.write("font.glf", twoLetterFile());
    std::string backslashed = dir.file("font.glf");
    // The path is spelled with backslashes, and it must still open.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    GlfFont font;
    std::ostringstream messages;
    EXPECT_TRUE(font.load(backslashed, messages));
    EXPECT_NE(font.symbol('i'), nullptr);
    // A missing file fails silently: no message, but the previous symbols are cleared all the
    // same.
    EXPECT_FALSE(font.load(dir.file("absent.glf"), messages));
    EXPECT_EQ(font.symbol('i'), nullptr);
    EXPECT_EQ(messages.str(), "");
}

// The count bytes cap vertices at 255, so 256 are refused. A facet index of 3 among three vertices
// is refused too.
TEST(GlfFont, EncoderRefusesSymbolsTheFormatCannotHold) {
    std::array<const GlfSymbol*, 256> symbols{};
    GlfSymbol tooMany;
    tooMany.vertices.resize(256, GlfVertex{0, 0});
    symbols['a'] = &tooMany;
    std::vector<uint8_t> file;
    EXPECT_FALSE(encodeGlf("x", symbols, file));
    GlfSymbol farIndex;
    farIndex.vertices.resize(3, GlfVertex{0, 0});
    farIndex.facets = {{0, 1, 3}};
    symbols['a'] = &farIndex;
    EXPECT_FALSE(encodeGlf("x", symbols, file));
}

// The set reads its files from the directory on first use, never before and never again.
TEST(FontSet, LoadsOnceOnFirstUseAndKeepsTheFontForEmptySlots) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("fonts"));
    std::ostringstream messages;
    // The constructor reads nothing: the files below are written after it and are still found on
    // first use.
    FontSet fonts(dir.path(), messages);
    dir.write("fonts/courier1.glf", twoLetterFile());
    dir.write("fonts/arial1.glf", glfFile({recordBytes(letterH())}, {}, "XYZ"));

    EXPECT_EQ(fonts.current(), -1);
    // The first select loads every file: slot 0's file has the wrong magic, which writes the one
    // format error, and missing files add no message.
    fonts.select(0);  // empty: nothing becomes current
    EXPECT_EQ(fonts.current(), -1);
    EXPECT_EQ(messages.str(), kFormatError);
    fonts.select(1);
    EXPECT_EQ(fonts.current(), 1);
    // A slot with no font, or one out of range, leaves the current font as it was.
    for (int slot : {0, 10, 11, -1}) {
        fonts.select(slot);
        EXPECT_EQ(fonts.current(), 1) << "slot " << slot;
    }
    // Bounds come from the current font, the two-letter one in slot 1.
    EXPECT_NEAR(fonts.stringBounds("Hi").maxX, 1.1f, 1e-5);

    // A file that appears after the first load is never read: slot 0 stays empty.
    dir.write("fonts/penta1.glf", twoLetterFile());
    fonts.select(0);
    EXPECT_EQ(fonts.current(), 1);
    EXPECT_EQ(fonts.font(0), nullptr);
}

// The fonts our converter made, read back by our reader.
class ShippedFonts : public ::testing::Test {
protected:
    // VARENA_GAME_DIR is supplied at build time.
    static std::string path(const char* name) { return std::string(VARENA_GAME_DIR) + "/" + name; }
};

TEST_F(ShippedFonts, EveryFontHoldsAllPrintableCharactersWithinTheFormat) {
    for (const char* name : FontSet::kFileNames) {
        SCOPED_TRACE(name);
        GlfFont font;
        std::ostringstream messages;
        ASSERT_TRUE(font.load(path(name), messages)) << messages.str();
        EXPECT_EQ(messages.str(), "");
        EXPECT_FALSE(font.name().empty());
        // The space has no symbol; it advances by the space width as a blank.
        EXPECT_EQ(font.symbol(' '), nullptr);
        for (int code = 33; code < 127; ++code) {
            const GlfSymbol* symbol = font.symbol(uint8_t(code));
            ASSERT_NE(symbol, nullptr) << "code " << code;
            EXPECT_FALSE(symbol->facets.empty()) << "code " << code;
            EXPECT_FALSE(symbol->contourEnds.empty()) << "code " << code;
        }
        // All 256 codes are scanned, so symbols beyond ASCII must keep the same rules.
        for (int code = 0; code < 256; ++code) {
            const GlfSymbol* symbol = font.symbol(uint8_t(code));
            if (!symbol) continue;
            const size_t count = symbol->vertices.size();
            for (const auto& facet : symbol->facets)
                for (uint8_t index : facet) ASSERT_LT(index, count) << "code " << code;
            for (uint8_t end : symbol->contourEnds) ASSERT_LT(end, count) << "code " << code;
            // Glyph units as the HUD layouts expect them: a symbol within a few units of 0.
            EXPECT_GT(symbol->minX, -2.0f);
            EXPECT_LT(symbol->maxX, 2.0f);
            EXPECT_GT(symbol->minY, -2.0f);
            EXPECT_LT(symbol->maxY, 2.0f);
        }
    }
}

// HUD rows are 1.5 units apart: letters, digits, bars and accents of every font keep within
// about 1.3 units, centred on the y the text is drawn at, so that rows never touch.
TEST_F(ShippedFonts, EveryLineFitsItsBandCentredOnItsY) {
    // The small addition only absorbs rounding in the font data.
    constexpr float kBand = 1.3f + 1e-3f;
    const char* lines[] = {"Ag|9jy", "0123456789", "Hdgy[]{}()",
                           "\xc0\xc5\xc7\xc9\xd1\xdc\xe7\xff"};
    for (const char* name : FontSet::kFileNames) {
        SCOPED_TRACE(name);
        GlfFont font;
        std::ostringstream messages;
        ASSERT_TRUE(font.load(path(name), messages));
        for (const char* line : lines) {
            SCOPED_TRACE(line);
            const GlfBounds bounds = font.stringBounds(line);
            EXPECT_LE(bounds.maxY - bounds.minY, kBand);
            // Half the band either side of y 0, the line's middle.
            EXPECT_LE(bounds.maxY, kBand / 2);
            EXPECT_GE(bounds.minY, -kBand / 2);
        }
        for (int code = 0; code < 256; ++code) {
            const GlfSymbol* symbol = font.symbol(uint8_t(code));
            if (!symbol) continue;
            EXPECT_LE(symbol->maxY, kBand / 2) << "code " << code;
            EXPECT_GE(symbol->minY, -kBand / 2) << "code " << code;
        }
        // Capitals and digits stand around the line's middle: neither hangs below nor floats
        // above the y the text is drawn at.
        const GlfBounds capitals = font.stringBounds("H0");
        EXPECT_GT(capitals.maxY, 0.2f);
        EXPECT_LT(capitals.minY, -0.2f);
    }
}

// Every font looks about as big as the others: capitals of comparable height, whatever the
// face's design.
TEST_F(ShippedFonts, CapitalsAreOfComparableHeightInEveryFont) {
    // The starting values sit outside any real capital height, so the first font sets both of
    // them.
    float lowest = 100, highest = 0;
    for (const char* name : FontSet::kFileNames) {
        SCOPED_TRACE(name);
        GlfFont font;
        std::ostringstream messages;
        ASSERT_TRUE(font.load(path(name), messages));
        const GlfSymbol* h = font.symbol('H');
        ASSERT_NE(h, nullptr);
        const float capital = h->maxY - h->minY;
        lowest = std::min(lowest, capital);
        highest = std::max(highest, capital);
    }
    EXPECT_GT(lowest, 0.6f);
    EXPECT_LT(highest, 0.9f);
    // The tallest capital may be at most 25% taller than the shortest.
    EXPECT_LT(highest / lowest, 1.25f);
}

TEST_F(ShippedFonts, TheSetFillsAllElevenSlotsFromTheGameDirectory) {
    std::ostringstream messages;
    FontSet fonts(VARENA_GAME_DIR, messages);
    for (int slot = 0; slot < FontSet::kSlotCount; ++slot)
        EXPECT_NE(fonts.font(slot), nullptr) << FontSet::kFileNames[slot];
    EXPECT_EQ(messages.str(), "");
}

}  // namespace
}  // namespace va::test
