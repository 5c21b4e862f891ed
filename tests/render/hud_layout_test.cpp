// HUD layouts as users write them: ten numbers, or fewer, or text, NaN and absurd scales, each
// ending with numbers the drawing can use.
#include "render/hud_layout.h"
#include "render/hud_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace va::test {
namespace {

// The fields in the order a layout text gives them: position, scale, colour, font, alignment,
// filled.
struct Expected {
    float x, y, sx, sy, r, g, b;
    int font, align;
    bool filled;
};

void expectLayout(const HudLayout& got, const Expected& want, const std::string& text) {
    EXPECT_FLOAT_EQ(got.x, want.x) << text;
    EXPECT_FLOAT_EQ(got.y, want.y) << text;
    EXPECT_FLOAT_EQ(got.sx, want.sx) << text;
    EXPECT_FLOAT_EQ(got.sy, want.sy) << text;
    EXPECT_FLOAT_EQ(got.color.r, want.r) << text;
    EXPECT_FLOAT_EQ(got.color.g, want.g) << text;
    EXPECT_FLOAT_EQ(got.color.b, want.b) << text;
    EXPECT_EQ(got.font, want.font) << text;
    EXPECT_EQ(got.align, want.align) << text;
    EXPECT_EQ(got.filled, want.filled) << text;
}

TEST(HudLayout, ReadsTenNumbersAndKeepsTheFallbackForWhatIsMissingOrUnusable) {
    // The fallback is hud_health's default.
    const HudLayout fallback = defaultHudLayout("hud_health");
    // hud_health's default. A case keeps each field it cannot read from this.
    const Expected health{0.5f, -7, 0.125f, 0.125f, 0.5f, 0.5f, 1.0f, 6, 0, true};
    const struct {
        const char* text;
        Expected want;
    } cases[] = {
        {"16 15 0.0625 0.0625 1 0.5 0 1 1 1", {16, 15, 0.0625f, 0.0625f, 1, 0.5f, 0, 1, 1, true}},
        {"  -3\t4  0.5 0.25 0 0 0 10 2 0  ", {-3, 4, 0.5f, 0.25f, 0, 0, 0, 10, 2, false}},
        {"1 2 0.1 0.1 1 1 1 3 1 1 extra words", {1, 2, 0.1f, 0.1f, 1, 1, 1, 3, 1, true}},
        {"", health},
        {"rubbish", health},
        {"1 2", {1, 2, 0.125f, 0.125f, 0.5f, 0.5f, 1.0f, 6, 0, true}},
        // The first word that is no number ends the reading.
        {"1 2 abc 0.5 0 0 0 1 1 1", {1, 2, 0.125f, 0.125f, 0.5f, 0.5f, 1.0f, 6, 0, true}},
        {"nan 2 0.1 0.1 1 1 1 1 1 1", health},
        {"1 inf 0.1 0.1 1 1 1 1 1 1", {1, -7, 0.125f, 0.125f, 0.5f, 0.5f, 1.0f, 6, 0, true}},
        {"0x10 2", health},
        // Scales that draw nothing readable keep the fallback's; the rest is still read.
        {"1 2 1e30 0 0 0 0 2 1 0", {1, 2, 0.125f, 0.125f, 0, 0, 0, 2, 1, false}},
        {"1 2 -0.5 0.5 1 1 1 2 1 1", {1, 2, -0.5f, 0.5f, 1, 1, 1, 2, 1, true}},
        {"1e9 2", {0.5f, 2, 0.125f, 0.125f, 0.5f, 0.5f, 1.0f, 6, 0, true}},
        // Colours clamp to 0..1, fonts to 0..10; other alignments mean "own origin".
        {"0 0 0.1 0.1 -2 7 0.5 -3 9 1", {0, 0, 0.1f, 0.1f, 0, 1, 0.5f, 0, 3, true}},
        {"0 0 0.1 0.1 1 1 1 99 -5 1", {0, 0, 0.1f, 0.1f, 1, 1, 1, 10, -1, true}},
        {"0 0 0.1 0.1 1 1 1 2.9 1.5 0.5", {0, 0, 0.1f, 0.1f, 1, 1, 1, 2, 1, false}},
        {"0 0 0.1 0.1 1 1 1 1e300 1e300 1e300", {0, 0, 0.1f, 0.1f, 1, 1, 1, 10, 3, true}},
    };
    // The cases below show these rules. A value that is not finite, or too large a position, is
    // skipped but reading goes on ("1 inf" keeps y -7). "nan" or "0x10" as the first word leaves
    // every field at the fallback. Font 2.9 becomes 2, and filled 0.5 counts as false. Alignment
    // is clamped to -1..3: 9 becomes 3 and -5 becomes -1.
    for (const auto& c : cases) expectLayout(parseHudLayout(c.text, fallback), c.want, c.text);
}

TEST(HudLayout, EveryVariableHasItsDefault) {
    // The count pins the variable list, so adding or removing a variable means updating this test.
    ASSERT_EQ(hudVariables().size(), 25u);
    expectLayout(defaultHudLayout("hud_menu"), {-24, 8, 0.04f, 0.04f, 1, 1, 1, 1, 0, true},
                 "hud_menu");
    expectLayout(defaultHudLayout("hud_crosshairnames"),
                 {0, -8, 0.03125f, 0.03125f, 1, 1, 1, 1, 2, true}, "hud_crosshairnames");
    expectLayout(defaultHudLayout("hud_netgraph"),
                 {24.5f, -17.5f, 0.04f, 0.04f, 0.7f, 0.7f, 0.7f, 1, 1, true}, "hud_netgraph");
    // No default scale is zero or negative, so every default draws something.
    for (const HudVariable& variable : hudVariables()) {
        const HudLayout layout = defaultHudLayout(variable.name);
        EXPECT_GT(layout.sx, 0.0f) << variable.name;
        EXPECT_GT(layout.sy, 0.0f) << variable.name;
    }
}

TEST(HudLayout, AlignmentsPlaceTheTextAgainstX) {
    const GlfBounds bounds{-1, 0, 5, 2};  // min x -1, max x 5
    // Start shifts by -minX = 1 so the text begins at x. End shifts by -maxX = -5, and centre by
    // -(minX + maxX) / 2 = -2. Any other alignment gets 0, which draws the text from its own
    // origin.
    EXPECT_FLOAT_EQ(alignmentOffset(bounds, kAlignStart), 1);
    EXPECT_FLOAT_EQ(alignmentOffset(bounds, kAlignEnd), -5);
    EXPECT_FLOAT_EQ(alignmentOffset(bounds, kAlignCentre), -2);
    EXPECT_FLOAT_EQ(alignmentOffset(bounds, 3), 0);
    EXPECT_FLOAT_EQ(alignmentOffset(bounds, -1), 0);
}

}  // namespace
}  // namespace va::test
