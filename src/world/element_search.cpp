#include "world/element_search.h"

namespace va {

// Per tag, the rule of forEachElement as events in text order: an opening tag seen while looking
// starts an element that the next closing tag ends (later openings before it belong to the
// content); a closing tag seen while looking means that any later opening tag is malformed.
bool FirstElements::scan(std::string_view text, std::initializer_list<const Tag*> tags) {
    m_count = 0;
    for (const Tag* tag : tags) {
        if (m_count == kMaxTags) break;
        m_state[m_count++] = {tag, Phase::kLooking, false, 0, {}};
    }
    const char* s = text.data();
    const size_t size = text.size();
    for (size_t i = 0; i + 2 < size; ++i) {
        if (s[i] != '<') continue;
        const bool closing = s[i + 1] == '/';
        const char first = closing ? s[i + 2] : s[i + 1];
        for (size_t k = 0; k < m_count; ++k) {
            TagState& state = m_state[k];
            const std::string_view tag = closing ? state.tag->close() : state.tag->open();
            const size_t nameAt = closing ? 2 : 1;
            if (tag[nameAt] != first || text.compare(i, tag.size(), tag) != 0) continue;
            if (!(closing ? closed(state, text, i) : opened(state, i + tag.size()))) return false;
            break;
        }
    }
    for (size_t k = 0; k < m_count; ++k)
        if (m_state[k].phase == Phase::kOpen) return false;
    return true;
}

bool FirstElements::opened(TagState& state, size_t contentStart) {
    switch (state.phase) {
    case Phase::kLooking:
        state.phase = Phase::kOpen;
        state.openEnd = contentStart;
        return true;
    case Phase::kClosedFirst:
        return false;  // its closing tag came first
    case Phase::kOpen:
        return true;  // part of the pending element's content
    }
    return true;
}

bool FirstElements::closed(TagState& state, std::string_view text, size_t at) {
    switch (state.phase) {
    case Phase::kLooking:
        state.phase = Phase::kClosedFirst;
        break;
    case Phase::kClosedFirst:
        break;
    case Phase::kOpen:
        if (!state.found) state.first = text.substr(state.openEnd, at - state.openEnd);
        state.found = true;
        state.phase = Phase::kLooking;
        break;
    }
    return true;
}

}  // namespace va
