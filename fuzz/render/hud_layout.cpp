// The HUD layout reader on any text: whatever it is given, the layout it returns has finite
// positions, scales the drawing can use, colours within 0..1 and a font slot within 0..10.
#include "render/hud_layout.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const va::HudVariable& variable : va::hudVariables()) {
        const va::HudLayout layout = va::parseHudLayout(text, va::defaultHudLayout(variable.name));
        const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
        const auto scale = [](float v) {
            return std::isfinite(v) && v != 0.0f && std::fabs(v) <= va::kHudMaxScale;
        };
        if (!std::isfinite(layout.x) || !std::isfinite(layout.y) || !scale(layout.sx) ||
            !scale(layout.sy) || !unit(layout.color.r) || !unit(layout.color.g) ||
            !unit(layout.color.b) || layout.font < 0 || layout.font > 10)
            __builtin_trap();
    }
    return 0;
}
