// va_fontgen <game directory>: converts the outline faces of font_faces.cpp into the GLF fonts
// of the font slots, and copies each face's Debian copyright file beside them as
// fonts/LICENSE-<package>.txt. Fails (and with it the build) when a face is missing.
#include "fontgen/font_faces.h"
#include "fontgen/glyph_outline.h"
#include "fontgen/glyph_tessellator.h"
#include "render/glf_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace {

using va::GlfSymbol;

// Every symbol of a font, descender to ascender and accents included, fits a band this tall
// centred on y = 0: HUD rows 1.5 units apart never touch, and text drawn at y sits centred on y.
constexpr double kBandHeight = 1.3;
// Capital letters are this tall in every font whose band allows it, so that all fonts look alike
// in size whatever their design's em square; faces with tall accents or bars come out a little
// smaller.
constexpr double kCapHeight = 0.8;

// Finest first; a glyph takes the first one whose symbol fits the GLF limits.
constexpr va::OutlineDetail kDetails[] = {
    {8, 0.002f}, {6, 0.004f}, {5, 0.008f}, {4, 0.012f}, {3, 0.02f},
    {2, 0.03f},  {2, 0.05f},  {1, 0.08f},  {1, 0.12f},  {1, 0.2f},
};

struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

bool loadOutline(FT_Face face, unsigned code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    return index != 0 &&
           FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
               0 &&
           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0;
}

// Printable ASCII must all be there (a blank has no symbol: it is drawn as the space width);
// Latin-1 letters are taken where the face has them.
bool requiredCode(unsigned code) { return code >= 33 && code < 127; }
bool wantedCode(unsigned code) { return requiredCode(code) || (code >= 192 && code < 256); }

// The lowest and highest point of all the face's symbols we convert, in font units.
bool faceBand(FT_Face face, double& low, double& high) {
    low = 0;
    high = 0;
    for (unsigned code = 0; code < 256; ++code) {
        if (!wantedCode(code) || !loadOutline(face, code)) continue;
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        low = std::min(low, double(box.yMin));
        high = std::max(high, double(box.yMax));
    }
    return high > low;
}

// The transform that makes the face's 'H' kCapHeight units tall, or less where its band would
// not fit kBandHeight, with the band centred on y = 0.
bool faceTransform(FT_Face face, va::GlyphTransform& transform) {
    double low = 0, high = 0;
    if (!faceBand(face, low, high) || !loadOutline(face, 'H')) return false;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    if (box.yMax <= 0) return false;
    transform.scale = std::min(kCapHeight / double(box.yMax), kBandHeight / (high - low));
    transform.offsetY = -(high + low) / 2 * transform.scale;
    return true;
}

// Moves the symbol so that its box is centred on x = 0. A blank after a symbol advances from the
// symbol's origin, not from its right edge, so centred symbols keep the gap of a blank even.
void centre(GlfSymbol& symbol) {
    const float middle = (symbol.minX + symbol.maxX) / 2;
    GlfSymbol centred = symbol;
    centred.minX = 10;
    centred.maxX = -10;
    centred.minY = 10;
    centred.maxY = -10;
    for (va::GlfVertex& v : centred.vertices) {
        v.x -= middle;
        centred.widenBox(v);
    }
    symbol = std::move(centred);
}

// The symbol at the finest detail that fits; false when even the coarsest does not.
bool convertGlyph(FT_Face face, const va::GlyphTransform& transform, GlfSymbol& symbol) {
    FT_Outline& outline = face->glyph->outline;
    const bool evenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    for (const va::OutlineDetail& detail : kDetails) {
        const std::vector<va::Contour> contours = va::flattenOutline(outline, transform, detail);
        if (!contours.empty() && va::tessellateGlyph(contours, evenOdd, symbol) &&
            !symbol.facets.empty() && va::glfSymbolFits(symbol)) {
            centre(symbol);
            return true;
        }
    }
    return false;
}

bool convertFace(FT_Library library, const va::FontFace& face, std::vector<uint8_t>& file) {
    FT_Face opened = nullptr;
    if (FT_New_Face(library, face.facePath, 0, &opened) != 0) {
        std::cerr << "va_fontgen: cannot read " << face.facePath << "\n";
        return false;
    }
    FacePtr owner(opened);
    va::GlyphTransform transform;
    if (FT_Select_Charmap(opened, FT_ENCODING_UNICODE) != 0 || !faceTransform(opened, transform)) {
        std::cerr << "va_fontgen: " << face.facePath << " has no Unicode 'H'\n";
        return false;
    }
    std::vector<GlfSymbol> symbols(256);
    std::array<const GlfSymbol*, 256> byCode{};
    for (unsigned code = 0; code < 256; ++code) {
        if (!wantedCode(code)) continue;
        if (!loadOutline(opened, code)) {
            if (!requiredCode(code)) continue;
            std::cerr << "va_fontgen: " << face.facePath << " has no outline for '" << char(code)
                      << "'\n";
            return false;
        }
        if (!convertGlyph(opened, transform, symbols[code])) {
            std::cerr << "va_fontgen: " << face.facePath << ": character " << code
                      << " does not fit a GLF symbol\n";
            return false;
        }
        byCode[code] = &symbols[code];
    }
    const std::string name = std::string(opened->family_name ? opened->family_name : "") + " " +
                             (opened->style_name ? opened->style_name : "");
    return va::encodeGlf(name, byCode, file);
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) std::cerr << "va_fontgen: couldn't write " << path << "\n";
    return bool(out);
}

bool copyLicense(const std::filesystem::path& gameDir, const std::string& package) {
    const std::filesystem::path source = "/usr/share/doc/" + package + "/copyright";
    std::error_code error;
    std::filesystem::copy_file(source, gameDir / ("fonts/LICENSE-" + package + ".txt"),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        std::cerr << "va_fontgen: couldn't copy " << source << ": " << error.message() << "\n";
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " <game directory>\n";
        return 1;
    }
    const std::filesystem::path gameDir = argv[1];
    bool missing = false;
    for (const va::FontFace& face : va::fontFaces()) {
        if (!std::filesystem::exists(face.facePath)) {
            std::cerr << "va_fontgen: the face of " << face.fileName << ", " << face.facePath
                      << ", is missing: install the Debian package " << face.package << "\n";
            missing = true;
        }
    }
    if (missing) return 1;
    std::error_code error;
    std::filesystem::create_directories(gameDir / "fonts", error);

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cerr << "va_fontgen: FreeType failed to start\n";
        return 1;
    }
    bool ok = true;
    std::set<std::string> packages;
    for (const va::FontFace& face : va::fontFaces()) {
        std::vector<uint8_t> file;
        ok = ok && convertFace(library, face, file) && writeFile(gameDir / face.fileName, file);
        packages.insert(face.package);
    }
    FT_Done_FreeType(library);
    for (const std::string& package : packages) ok = ok && copyLicense(gameDir, package);
    return ok ? 0 : 1;
}
