// The GLF reader on any bytes: it never crashes, and whatever it accepts stays inside its
// symbols, measures without trouble and survives writing and reading back unchanged.
#include "render/glf_font.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    va::GlfFont font;
    std::ostringstream messages;
    if (!font.read(data, size, messages)) return 0;

    std::array<const va::GlfSymbol*, 256> symbols{};
    std::string text;
    for (int code = 0; code < 256; ++code) {
        symbols[code] = font.symbol(uint8_t(code));
        if (symbols[code] && !va::glfSymbolFits(*symbols[code])) __builtin_trap();
        text += char(code);
    }
    font.stringBounds(text);

    std::vector<uint8_t> file;
    if (!va::encodeGlf(font.name(), symbols, file)) __builtin_trap();
    va::GlfFont again;
    if (!again.read(file.data(), file.size(), messages)) __builtin_trap();
    for (int code = 0; code < 256; ++code) {
        const va::GlfSymbol* a = symbols[code];
        const va::GlfSymbol* b = again.symbol(uint8_t(code));
        if (!a != !b) __builtin_trap();
        if (a && (a->vertices.size() != b->vertices.size() || a->facets != b->facets ||
                  a->contourEnds != b->contourEnds))
            __builtin_trap();
    }
    return 0;
}
