// An output stream whose every flush hands the text written since the last flush to a function:
// the console's output (which prints it) and the server's broadcast stream (which sends it).
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace va {

class TextStream : public std::ostream {
public:
    using Sink = std::function<void(const std::string&)>;
    explicit TextStream(Sink sink) : std::ostream(&m_buffer), m_buffer(std::move(sink)) {}

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(Sink sink) : m_sink(std::move(sink)) {}

    protected:
        int_type overflow(int_type c) override {
            if (c != traits_type::eof()) m_text += char(c);
            return traits_type::not_eof(c);
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            m_text.append(s, size_t(n));
            return n;
        }
        int sync() override {
            std::string text;
            text.swap(m_text);  // the sink may write to the stream again
            m_sink(text);
            return 0;
        }

    private:
        Sink m_sink;
        std::string m_text;
    };

    Buffer m_buffer;
};

}  // namespace va
