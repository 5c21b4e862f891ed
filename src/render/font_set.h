// The client's vector fonts: the shipped GLF files in fixed slots, read on first use. HUD
// layouts, menus and the scoreboard name their font by slot; the client owns one set.
#pragma once

#include "console/file_system.h"
#include "render/glf_font.h"

#include <array>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace va {

class FontSet {
public:
    static constexpr int kSlotCount = 11;
    // The file of each slot, relative to the game directory.
    static constexpr std::array<const char*, kSlotCount> kFileNames = {
        "fonts/penta1.glf",    "fonts/courier1.glf",   "fonts/crystal1.glf",  "fonts/techno0.glf",
        "fonts/techno1.glf",   "fonts/times_new1.glf", "fonts/broadway1.glf", "fonts/cricket1.glf",
        "fonts/garamond1.glf", "fonts/gothic1.glf",    "fonts/arial1.glf"};

    // Files are read from the game folders (none: the working directory, the game directory);
    // their load errors are printed to messages, which must outlive the set.
    explicit FontSet(GameFolders folders = {}, std::ostream& messages = std::cout);
    // Files are read below directory alone.
    FontSet(std::string directory, std::ostream& messages)
        : FontSet(GameFolders{std::move(directory)}, messages) {}

    // Reads every slot's file the first time it is called; a file that fails leaves its slot
    // empty, and text in that slot is not drawn.
    void loadOnce();
    // The slot's font (loading the set first), or nullptr for an empty or unknown slot.
    const GlfFont* font(int slot);
    // Makes the slot's font current; an empty or unknown slot keeps the current font.
    void select(int slot);
    // The current slot, -1 before a font was selected.
    int current() const { return m_current; }

    // The text's bounds in the current font; empty bounds (min 0/10, max 0/-10) without one.
    GlfBounds stringBounds(std::string_view text) const;
    // Draws in the current font (nothing without one); see GlfFont::drawString.
    void drawString(std::string_view text, bool filled) const;

private:
    GameFolders m_folders;
    std::ostream* m_messages;
    bool m_loaded = false;
    int m_current = -1;
    std::array<std::optional<GlfFont>, kSlotCount> m_fonts;
};

}  // namespace va
