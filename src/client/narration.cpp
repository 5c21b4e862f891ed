/*
 * Keeps the recent narration lines in a capped queue, each with the clock time until which it is
 * still being read. add and hold both clean the text and drop the oldest line past kMaxLines, and
 * shown then filters the queue against the clock.
 */
#include "client/narration.h"

#include "console/printable_text.h"

namespace va {

// For example, a 10 character line reads for 1000 + 60 × 10 = 1600 ms.
uint32_t Narration::readingMillis(size_t characters) {
    return kReadBaseMillis + kReadMillisPerChar * uint32_t(characters);
}

std::string Narration::cleanLine(std::string_view text) {
    std::string line = printableText(text, false);
    if (line.size() > kMaxLineLength) {
        // Finds the last blank at or before index 400. A blank at index 0, or no blank at all,
        // would leave nothing or nothing to cut at, so the line is cut at exactly kMaxLineLength
        // instead.
        const size_t blank = line.rfind(' ', kMaxLineLength);
        line.resize(blank != std::string::npos && blank > 0 ? blank : kMaxLineLength);
    }
    return line;
}

void Narration::add(std::string_view text, uint32_t now) {
    std::string line = cleanLine(text);
    // A line that is empty or only blanks after cleaning is dropped, so it never replaces the
    // newest line.
    if (line.find_first_not_of(' ') == std::string::npos) return;
    const uint32_t until = now + readingMillis(line.size());
    m_lines.push_back({std::move(line), until, false});
    while (m_lines.size() > kMaxLines) m_lines.pop_front();
}

void Narration::hold(std::string_view text) {
    m_lines.push_back({cleanLine(text), 0, true});
    while (m_lines.size() > kMaxLines) m_lines.pop_front();
}

std::vector<std::string> Narration::shown(uint32_t now) const {
    std::vector<std::string> texts;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        // The newest line stays until the next one comes, however long it has been read.
        const bool newest = i + 1 == m_lines.size();
        // The signed difference keeps the comparison right when the millisecond clock wraps. Held
        // lines carry until 0 and are shown by their flag alone.
        if (line.held || newest || int32_t(now - line.until) < 0) texts.push_back(line.text);
    }
    return texts;
}

}  // namespace va
