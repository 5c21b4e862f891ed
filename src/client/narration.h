// A demo's narration as the player reads it: each line stays on screen for the time it takes to
// read it (a second and 60 ms a character), and the newest one at least until the next arrives;
// a line that comes while others are still being read is shown under them. The demo playback
// adds lines, the overlay shows them on its narration panel. Demo text is hostile: only
// printable characters are kept, and each line and the number kept at once are capped.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace va {

class Narration {
public:
    static constexpr size_t kMaxLineLength = 400;  // characters; the rest is cut at a blank
    static constexpr size_t kMaxLines = 4;         // on screen at once, the oldest goes first
    static constexpr uint32_t kReadBaseMillis = 1000, kReadMillisPerChar = 60;

    // A line arriving at now (milliseconds of the client's clock).
    void add(std::string_view text, uint32_t now);
    // A line that stays until cleared (the offer at the end of a tutorial).
    void hold(std::string_view text);
    void clear() { m_lines.clear(); }

    // The lines on screen at now, oldest first.
    std::vector<std::string> shown(uint32_t now) const;
    static uint32_t readingMillis(size_t characters);
    // Printable characters only, at most kMaxLineLength of them, cut at a blank where it can be.
    static std::string cleanLine(std::string_view text);

private:
    struct Line {
        std::string text;
        uint32_t until;
        bool held;
    };
    std::deque<Line> m_lines;
};

}  // namespace va
