// Word wrapping for the narration panel: rows break at blanks only, never inside a word.
#include "render/word_wrap.h"

#include <gtest/gtest.h>

namespace va::test {
namespace {

using Rows = std::vector<std::string>;

// One unit a character, blanks included: the widths are easy to follow.
float characters(std::string_view text) { return float(text.size()); }

TEST(WordWrap, RowsBreakAtBlanksAndFitTheWidth) {
    const struct {
        const char* text;
        float width;
        Rows rows;
    } cases[] = {
        {"", 10, {}},
        {"   ", 10, {}},
        {"armour", 10, {"armour"}},
        {"take the armour", 15, {"take the armour"}},
        {"take the armour", 14, {"take the", "armour"}},           // not "take the armou" / "r"
        {"take the armour", 8, {"take the", "armour"}},            // exactly the width
        {"take the armour", 7, {"take", "the", "armour"}},         //
        {"  take   the  armour ", 9, {"take the", "armour"}},      // runs of blanks become one
        {"unbreakableword here", 5, {"unbreakableword", "here"}},  // alone on its row, whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapAtBlanks(c.text, c.width, characters), c.rows) << c.text;
}

TEST(WordWrap, EveryRowOfALongLineFitsAndTheWordsAreKept) {
    const std::string line =
        "This is the railgun: 75 damage a shot, one shot every 0.5 s. The slug goes through "
        "everyone on its line up to the first wall.";
    for (float width = 12; width <= 60; width += 7) {
        const Rows rows = wrapAtBlanks(line, width, characters);
        std::string joined;
        for (const std::string& row : rows) {
            EXPECT_LE(float(row.size()), width) << row;
            joined += (joined.empty() ? "" : " ") + row;
        }
        EXPECT_EQ(joined, line) << width;
    }
}

}  // namespace
}  // namespace va::test
