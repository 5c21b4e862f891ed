// The element search of the map file: plain text search for "<name>" and the first "</name>"
// after the start of what is left, no nesting of equal names, no attributes or escapes.
// Every search is a forward scan over text views, so a file is read in linear time whatever
// its tags repeat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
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

// The first place of tag in text, or npos. Map text is dense with "<", so this compares the
// first three bytes in place before calling memcmp: a library find stops at every "<".
inline size_t findTag(std::string_view text, std::string_view tag) {
    const size_t n = tag.size();  // at least "<x>"
    if (text.size() < n) return std::string_view::npos;
    const char* s = text.data();
    const char c0 = tag[0], c1 = tag[1], c2 = tag[2];
    const size_t last = text.size() - n;
    for (size_t i = 0; i <= last; ++i)
        if (s[i] == c0 && s[i + 1] == c1 && s[i + 2] == c2 &&
            std::memcmp(s + i + 3, tag.data() + 3, n - 3) == 0)
            return i;
    return std::string_view::npos;
}

// Calls visit(content) for each element of the tag in text, in order, while visit returns true.
// Returns false when an opening tag has no closing tag after it (the first closing tag of what is
// left comes before it, or there is none: the file is malformed) or when visit returned false.
template <class Visit> bool forEachElement(std::string_view text, const Tag& tag, Visit&& visit) {
    const std::string_view open = tag.open(), close = tag.close();
    for (;;) {
        const size_t start = findTag(text, open);
        if (start == std::string_view::npos) return true;
        const size_t end = findTag(text, close);
        const size_t contentStart = start + open.size();
        if (end == std::string_view::npos || end < contentStart) return false;
        if (!visit(text.substr(contentStart, end - contentStart))) return false;
        text.remove_prefix(end + close.size());
    }
}

// The first element of each of a few tags in one pass over a text, with the answer
// forEachElement would give for each tag: malformed when any of its opening tags lacks a closing
// tag after it. Fields are read this way, so a point or a polygon is read in one pass whatever
// it holds.
class FirstElements {
public:
    static constexpr size_t kMaxTags = 10;

    // False when the text is malformed for any of the tags.
    bool scan(std::string_view text, std::initializer_list<const Tag*> tags);
    // After a successful scan: whether the k-th tag had an element, and the first one's content.
    bool present(size_t k) const { return m_state[k].found; }
    std::string_view content(size_t k) const { return m_state[k].first; }

private:
    enum class Phase : uint8_t { kLooking, kClosedFirst, kOpen };
    struct TagState {
        const Tag* tag;
        Phase phase;
        bool found;
        size_t openEnd;  // where the content of the pending element starts
        std::string_view first;
    };

    bool opened(TagState& state, size_t contentStart);
    bool closed(TagState& state, std::string_view text, size_t at);

    TagState m_state[kMaxTags];
    size_t m_count = 0;
};

}  // namespace va
