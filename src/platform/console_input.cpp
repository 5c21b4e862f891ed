#include "platform/console_input.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace va {

void ConsoleInput::open() {
    struct stat info {};
    if (fstat(0, &info) != 0) return;
    if (!isatty(0) && !S_ISFIFO(info.st_mode)) return;
    m_open = true;
    std::streambuf* buffered = std::cin.rdbuf();
    for (std::streamsize n = buffered->in_avail(); n > 0; n = buffered->in_avail()) {
        char chunk[512];
        const std::streamsize got = buffered->sgetn(chunk, std::min<std::streamsize>(n, 512));
        if (got <= 0) break;
        m_partial.append(chunk, size_t(got));
    }
}

// Reads only what poll says is there, so that a terminal's input (shared with the shell that
// started the server) never has to be made non-blocking.
std::vector<std::string> ConsoleInput::takeLines(size_t& dropped) {
    std::vector<std::string> lines;
    dropped = 0;
    if (!m_open) return lines;
    splitLines(lines, dropped);  // what the mode prompt read ahead
    char chunk[4096];
    for (size_t read = 0; read < kMaxReadPerCall;) {
        pollfd entry{0, POLLIN, 0};
        if (::poll(&entry, 1, 0) <= 0) break;
        const ssize_t got = ::read(0, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got > 0) {
            m_partial.append(chunk, size_t(got));
            read += size_t(got);
            splitLines(lines, dropped);
            continue;
        }
        // The end of the input, or an error: a last line without its newline still counts.
        if (!m_partial.empty() && !m_overlong) lines.push_back(m_partial);
        m_partial.clear();
        m_open = false;
        break;
    }
    return lines;
}

void ConsoleInput::splitLines(std::vector<std::string>& lines, size_t& dropped) {
    size_t start = 0;
    for (size_t end = m_partial.find('\n'); end != std::string::npos;
         end = m_partial.find('\n', start)) {
        std::string line = m_partial.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (m_overlong || line.size() > kMaxLine) {
            ++dropped;
            m_overlong = false;
        } else {
            lines.push_back(std::move(line));
        }
    }
    m_partial.erase(0, start);
    if (m_partial.size() > kMaxLine) {  // dropped at its end, whenever that comes
        m_overlong = true;
        m_partial.clear();
    }
}

}  // namespace va
