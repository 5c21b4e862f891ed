#include "client/mouse_pointer.h"

#include "client/menus.h"
#include "client/player_input.h"

namespace va {

void MousePointer::motion(const ScreenArea& area, int x, int y, int dx, int dy) {
    if (m_debugMotion.on())
        m_console.out() << "x:" << x << " y:" << y << " dx:" << dx << " dy:" << dy << std::flush;
    // An open menu has the pointer: it points at entries instead of turning the view.
    if (m_menuDown.on() && !m_consoleDown.on()) {
        m_x = x;
        m_y = y;
        m_seen = true;
        m_menu.pointerMoved(m_overlay.menuEntryAt(area, x, y));
        return;
    }
    m_input.look(dx, dy);
}

bool MousePointer::follow(const ScreenArea& area) {
    const bool menuOpen = m_menuDown.on();
    if (!menuOpen) m_seen = false;
    m_menu.setUnderPointer(m_seen ? m_overlay.menuEntryAt(area, m_x, m_y) : kMenuNothing);
    return menuOpen;
}

}  // namespace va
