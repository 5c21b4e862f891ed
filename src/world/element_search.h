// The element search of the map file: plain text search for "<name>" and the first "</name>"
// after the start of what is left, no nesting of equal names, no attributes or escapes.
// Every search is a forward scan over text views, so a file is read in linear time whatever
// its tags repeat.
#pragma once

#include <cstddef>
#include <string_view>

namespace va {

// The opening and closing tag of one element name, built once.
class Tag {
public:
    static constexpr size_t kMaxName = 16;

    constexpr explicit Tag(std::string_view name) : m_size(name.size()) {
        m_open[0] = '<';
        m_close[0] = '<';
        m_close[1] = '/';
        for (size_t i = 0; i < m_size; ++i) m_open[1 + i] = m_close[2 + i] = name[i];
        m_open[1 + m_size] = '>';
        m_close[2 + m_size] = '>';
    }
    constexpr std::string_view open() const { return {m_open, m_size + 2}; }
    constexpr std::string_view close() const { return {m_close, m_size + 3}; }

private:
    size_t m_size;
    char m_open[kMaxName + 2] = {};
    char m_close[kMaxName + 3] = {};
};

// Calls visit(content) for each element of the tag in text, in order, while visit returns true.
// Returns false when an opening tag has no closing tag after it (the first closing tag of what is
// left comes before it, or there is none: the file is malformed) or when visit returned false.
template <class Visit>
bool forEachElement(std::string_view text, const Tag& tag, Visit&& visit) {
    const std::string_view open = tag.open(), close = tag.close();
    for (;;) {
        const size_t start = text.find(open);
        if (start == std::string_view::npos) return true;
        const size_t end = text.find(close);
        const size_t contentStart = start + open.size();
        if (end == std::string_view::npos || end < contentStart) return false;
        if (!visit(text.substr(contentStart, end - contentStart))) return false;
        text.remove_prefix(end + close.size());
    }
}

// The content of the first element of the tag, if there is one; every later element is still
// checked for its closing tag. Returns false when the text is malformed.
inline bool firstElement(std::string_view text, const Tag& tag, std::string_view& content,
                         bool& present) {
    present = false;
    return forEachElement(text, tag, [&](std::string_view found) {
        if (!present) content = found;
        present = true;
        return true;
    });
}

}  // namespace va
