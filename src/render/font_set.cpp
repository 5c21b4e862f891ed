/*
 * Loads every slot's font lazily on the first font lookup, then measures and draws with the
 * current slot's font. select only switches to a slot whose file loaded.
 */
#include "render/font_set.h"

#include <utility>

namespace va {

FontSet::FontSet(GameFolders folders, std::ostream& messages)
    : m_folders(std::move(folders)), m_messages(&messages) {}

void FontSet::loadOnce() {
    if (m_loaded) return;
    // Set before the loop, so a set whose files all fail is still read only once, and later
    // lookups just find empty slots.
    m_loaded = true;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        GlfFont font;
        if (font.load(FileSystem::pathForReading(m_folders, kFileNames[slot]), *m_messages))
            m_fonts[slot] = std::move(font);
    }
}

const GlfFont* FontSet::font(int slot) {
    loadOnce();
    if (slot < 0 || slot >= kSlotCount || !m_fonts[slot]) return nullptr;
    return &*m_fonts[slot];
}

void FontSet::select(int slot) {
    if (font(slot)) m_current = slot;
}

GlfBounds FontSet::stringBounds(std::string_view text) const {
    if (m_current < 0) return GlfBounds{0, 10, 0, -10};
    return m_fonts[m_current]->stringBounds(text);
}

void FontSet::drawString(std::string_view text, bool filled) const {
    if (m_current >= 0) m_fonts[m_current]->drawString(text, filled);
}

}  // namespace va
