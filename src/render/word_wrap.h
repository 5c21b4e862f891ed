// Breaks a text into rows no wider than a width at its blanks, for text that must be read whole
// (the tutorials' narration). A word is never split: one wider than a row stands alone on its
// row, and the drawing squeezes it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace va {

// width measures a piece of text in the same units as maxWidth. Runs of blanks between words
// become one blank; blanks at the ends of rows are dropped. An empty or blank text has no rows.
std::vector<std::string> wrapAtBlanks(std::string_view text, float maxWidth,
                                      const std::function<float(std::string_view)>& width);

}  // namespace va
