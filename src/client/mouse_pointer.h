// Where the mouse goes: while the menu is open (and the console closed) the pointer is free and
// points at menu entries; otherwise the mouse turns the view. debugmotion prints every motion.
#pragma once

#include "client/client_component.h"
#include "client/overlay_filling.h"
#include "console/var_table.h"

namespace va {

class Menu;
class PlayerInput;

class MousePointer : public ClientComponent {
public:
    MousePointer(Console& console, Menu& menu, OverlayFilling& overlay, PlayerInput& input)
        : m_console(console), m_menu(menu), m_overlay(overlay), m_input(input) {}

    VarTable* varTable() override { return &m_table; }

    void motion(const ScreenArea& area, int x, int y, int dx, int dy);
    // Once a frame: what lies under the pointer is found again, as a click or a key may have
    // changed the menu since it last moved. True while the pointer is free.
    bool follow(const ScreenArea& area);

private:
    Console& m_console;
    Menu& m_menu;
    OverlayFilling& m_overlay;
    PlayerInput& m_input;
    int m_x = 0, m_y = 0;  // window pixels from the top left
    bool m_seen = false;   // moved since the menu opened
    VarTable m_table;
    const IntVar& m_debugMotion = m_table.add<IntVar>(
        {"debugmotion", "0", var_flags::kNotSaved, "1: prints every mouse motion."});
    const IntVar& m_consoleDown = m_table.use<IntVar>("ui_condown");
    const IntVar& m_menuDown = m_table.use<IntVar>("ui_menudown");
};

}  // namespace va
