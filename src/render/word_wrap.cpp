/*
 * Builds rows word by word: a word joins the current row while the joined text measures within
 * maxWidth, otherwise it starts the next row.
 */
#include "render/word_wrap.h"

namespace va {

std::vector<std::string> wrapAtBlanks(std::string_view text, float maxWidth,
                                      const std::function<float(std::string_view)>& width) {
    std::vector<std::string> rows;
    std::string row;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        at = end;
        // A row's first word is taken unmeasured, so a word wider than maxWidth still gets a row
        // of its own.
        if (row.empty()) {
            row = word;
            continue;
        }
        const std::string longer = row + ' ' + std::string(word);
        if (width(longer) <= maxWidth) {
            row = longer;
        } else {
            rows.push_back(std::move(row));
            row = word;
        }
    }
    // The loop never closes the last row; it is added here.
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace va
