// The window's settings: its size and whether it fills the screen, the frame caps (lower ones
// while nobody watches: in the title menu, without the focus, minimised) and the fps read-out.
#pragma once

#include "client/client_component.h"
#include "console/var_table.h"

namespace va {

// What the window does now, for the caps that apply.
struct WindowActivity {
    bool unlimited = false;  // a timedemo: as fast as it draws
    bool inTitle = false;    // nothing played, edited or refreshed
    bool focused = true;
    bool shown = true;
};

class WindowSettings : public ClientComponent {
public:
    VarTable* varTable() override { return &m_table; }
    void frame(const FrameStep& step) override { m_fps.set(int(step.fps)); }

    int width() const { return m_width.get(); }
    int height() const { return m_height.get(); }
    bool fullscreen() const { return m_fullscreen.on(); }
    // The shortest time between frames' starts; 0 for no limit.
    uint32_t frameMillis(const WindowActivity& now) const;

private:
    VarTable m_table;
    const IntVar& m_width =
        m_table.add<IntVar>({"vid_width", "1024", 0, "The window's width in pixels."});
    const IntVar& m_height =
        m_table.add<IntVar>({"vid_height", "768", 0, "The window's height in pixels."});
    const IntVar& m_fullscreen =
        m_table.add<IntVar>({"vid_fullscreen", "1", 0, "1: the game fills the screen."});
    const IntVar& m_maxFps =
        m_table.add<IntVar>({"vid_maxfps", "125", 0, "Frames per second at most; 0 for no limit."});
    const IntVar& m_maxFpsIdle =
        m_table.add<IntVar>({"vid_maxfps_idle", "20", 0,
                             "Frames per second at most in the title menu; 0 for no own limit."});
    const IntVar& m_maxFpsUnfocused =
        m_table.add<IntVar>({"vid_maxfps_unfocused", "20", 0,
                             "Frames per second at most while another window has the focus."});
    const IntVar& m_maxFpsMinimized =
        m_table.add<IntVar>({"vid_maxfps_minimized", "10", 0,
                             "Frames per second at most while the window is minimised."});
    const IntVar& m_fps =
        m_table.add<IntVar>({"fps", "0", var_flags::kNotSaved, "The frame rate (a read-out)."});
};

}  // namespace va
