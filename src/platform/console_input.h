// Console lines typed into a terminal or written into a pipe on standard input, read without
// blocking: a dedicated server's operator types the same lines a server.cfg holds. A service's
// standard input (/dev/null), a regular file or a closed descriptor is not read. At the end of the
// input the server goes on without it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace va {

class ConsoleInput {
public:
    // The longest line taken; a longer one is dropped whole (and said so by the caller).
    static constexpr size_t kMaxLine = 4096;
    // Bytes read at most per call, so that a flood on the pipe leaves the server its frames.
    static constexpr size_t kMaxReadPerCall = 65536;

    // Watches standard input when it is a terminal or a pipe. What the mode prompt read ahead
    // through std::cin and did not use comes first.
    void open();
    // The descriptor to wait on, or -1 when nothing is watched (any more).
    int descriptor() const { return m_open ? 0 : -1; }
    // The whole lines that have arrived; dropped counts lines that were too long.
    std::vector<std::string> takeLines(size_t& dropped);

private:
    // Splits what was read into whole lines, keeping the rest for later.
    void splitLines(std::vector<std::string>& lines, size_t& dropped);

    bool m_open = false;
    bool m_overlong = false;  // the partial line passed kMaxLine: it is dropped at its end
    std::string m_partial;
};

}  // namespace va
