/*
 * Tests forEachElement, which passes each element's content for a tag to a callback in text order
 * and reports whether the text is well formed. Also tests FirstElements::scan, which reads several
 * tags in one pass. The first test fixes the rule on hand-written cases. The second builds random
 * texts from tag fragments and checks that scan agrees with calling forEachElement once per tag.
 */
#include "world/element_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace va {
namespace {

// kXy begins with kX's name, so a search for <x must not match <xy>.
constexpr Tag kX{"x"}, kXy{"xy"};

// The rule itself, tag by tag: what one-pass field reading must agree with.
bool firstByRule(std::string_view text, const Tag& tag, bool& present, std::string_view& first) {
    // present starts false and only the first content is kept, so first is left untouched when the
    // tag never appears.
    present = false;
    return forEachElement(text, tag, [&](std::string_view content) {
        if (!present) first = content;
        present = true;
        return true;
    });
}

TEST(ElementSearch, ElementsInOrderAndMalformedTexts) {
    const struct {
        const char* text;
        bool wellFormed;
        std::vector<std::string> contents;
    } cases[] = {
        {"", true, {}},
        {"<x>1</x> <x>2</x>", true, {"1", "2"}},
        {"<x><x>1</x>", true, {"<x>1"}},  // a second opening tag belongs to the content
        {"<x>1</x></x>", true, {"1"}},    // a stray closing tag at the end is ignored
        {"</x><x>1</x>", false, {}},      // the first closing tag comes before the opening one
        {"<x>1</x></x><x>2</x>", false, {"1"}},
        {"<x>1", false, {}},
        {"<xy>1</xy><x>2</x>", true, {"2"}},
        {"<<x>>1</x>", true, {">1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> contents;
        const bool ok = forEachElement(c.text, kX, [&](std::string_view content) {
            contents.emplace_back(content);
            return true;
        });
        EXPECT_EQ(ok, c.wellFormed) << c.text;
        EXPECT_EQ(contents, c.contents) << c.text;
    }
}

TEST(ElementSearch, OnePassAgreesWithTheRuleOnTagSoup) {
    const char* pieces[] = {"<x>", "</x>", "<xy>", "</xy>", "a", "<", "/", ">", "x"};
    // A fixed seed gives the same 20000 texts on every run, so a failure can be reproduced from
    // the printed text.
    std::mt19937 random(7);
    FirstElements fields;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Each text has up to 11 pieces, drawn from lone characters as well as whole tags, so
        // partial and nested tags turn up often.
        const int length = int(random() % 12);
        for (int k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
        bool presentX, presentXy;
        std::string_view firstX, firstXy;
        // scan must succeed only when both tags are well formed. The && skips the second rule
        // check once the first fails, so the present flags are compared only when ok.
        const bool ok =
            firstByRule(text, kX, presentX, firstX) && firstByRule(text, kXy, presentXy, firstXy);
        // One FirstElements object is reused for every text, so scan must not carry over results
        // from the previous text.
        ASSERT_EQ(fields.scan(text, {&kX, &kXy}), ok) << text;
        if (!ok) continue;
        ASSERT_EQ(fields.present(0), presentX) << text;
        ASSERT_EQ(fields.present(1), presentXy) << text;
        if (presentX) ASSERT_EQ(fields.content(0), firstX) << text;
        if (presentXy) ASSERT_EQ(fields.content(1), firstXy) << text;
    }
}

}  // namespace
}  // namespace va
