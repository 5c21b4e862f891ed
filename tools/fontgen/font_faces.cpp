/*
 * Holds the fixed table of font slots, pairing each GLF file written into the game directory with
 * the outline face it is converted from and the Debian package that ships that face; fontFaces
 * hands the table out as a read-only span.
 */
#include "fontgen/font_faces.h"

namespace va {

namespace {

// Several slots share one package, so whoever collects packages from this table must expect
// repeats; slots are visited in this order.
constexpr FontFace kFaces[] = {
    {"fonts/penta1.glf", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
     "fonts-comfortaa"},
    {"fonts/courier1.glf", "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
     "fonts-liberation2"},
    {"fonts/crystal1.glf", "/usr/share/fonts/truetype/okolaks/okolaksRegular.ttf", "fonts-okolaks"},
    {"fonts/techno0.glf", "/usr/share/fonts/truetype/ocr-a/OCRA.ttf", "fonts-ocr-a"},
    {"fonts/techno1.glf", "/usr/share/fonts/truetype/play/Play-Bold.ttf", "fonts-play"},
    {"fonts/times_new1.glf", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
     "fonts-liberation2"},
    {"fonts/broadway1.glf", "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf",
     "fonts-cherrybomb"},
    {"fonts/cricket1.glf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     "fonts-dejavu-core"},
    {"fonts/garamond1.glf", "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf",
     "fonts-ebgaramond"},
    {"fonts/gothic1.glf", "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf",
     "fonts-urw-base35"},
    {"fonts/arial1.glf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
     "fonts-liberation2"},
};

}  // namespace

std::span<const FontFace> fontFaces() { return kFaces; }

}  // namespace va
