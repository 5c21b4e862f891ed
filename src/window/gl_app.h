// The window: one SDL 1.2 window with an OpenGL context, its frame loop and its event pump. The
// client fills in what a frame draws and what keys and the mouse do; this layer owns everything
// SDL- and GL-specific about the window itself.
//
// Each pass of the loop: call onFrame, then swap buffers while a worker thread calls onIdle in a
// tight loop (it pumps the connection, so datagrams are read even when the swap blocks on the
// display), stop and join the worker, hand every pending event to onKey / onMouseMotion, then
// wait out the rest of minFrameMillis calling onIdle. The worker and the main thread never run
// application code at the same time. While the window is hidden (minimised) frames still run but
// draw nothing and are not swapped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace va {

// Modifier bits given to onKey.
namespace modifiers {
constexpr int kShift = 1, kControl = 2, kAlt = 4;
}

class GlApp {
public:
    GlApp();
    virtual ~GlApp();
    GlApp(const GlApp&) = delete;
    GlApp& operator=(const GlApp&) = delete;

    // Opens the window and runs the loop until the window is closed or requestQuit is called.
    virtual void run(const char* caption, int width, int height, bool fullscreen, bool grab);
    // Default: escape ends the program.
    virtual void onKey(int key, int unicode, int modifiers, bool pressed);
    virtual void onMouseMotion(int x, int y, int dx, int dy);
    // Default: clears to opaque black and enables the depth test.
    virtual void onFrame(uint32_t elapsedMillis);
    // Called in a loop by the worker thread during the swap, and by the main thread while it
    // waits out minFrameMillis: it blocks briefly (idleSleep, a wait on a socket) so that neither
    // loop spins. Default: idleSleep(1).
    virtual void onIdle();
    // Sleeps up to millis. The worker wakes as soon as the swap ends, so that the next frame
    // never waits for the rest of its sleep.
    void idleSleep(uint32_t millis);
    // The shortest time from one frame's start to the next. 0: no limit.
    virtual uint32_t minFrameMillis() { return 0; }

    // True on the thread that may touch the application's state now: the worker while it idles
    // during the swap, the loop's own thread at every other time (and any thread before the
    // loop runs, as tests drive the application without one).
    bool ownsAppState() const;

    // A window opened with its input grabbed lets the pointer go while it is free (a menu is
    // open), and shows it; grabs it back and hides it when it is not.
    void setPointerFree(bool free);

    // Ends the loop after the current frame's events.
    void requestQuit() { m_quit = true; }

    // Whether the window is on screen (not minimised) and has the keyboard focus, as of the last
    // events; both true until the window system says otherwise.
    bool windowShown() const { return m_shown; }
    bool windowFocused() const { return m_focused; }

    // The viewport as GL reports it, and its centre.
    int viewportX() const { return m_viewport[0]; }
    int viewportY() const { return m_viewport[1]; }
    int viewportWidth() const { return m_viewport[2]; }
    int viewportHeight() const { return m_viewport[3]; }
    int centerX() const { return m_centerX; }
    int centerY() const { return m_centerY; }

    // Takes an fps sample when a full second has accumulated; returns the current fps.
    uint32_t sampleFps();

    // The full-screen sizes the display offers, largest first; common sizes when it takes any.
    struct ScreenSize {
        int width, height;
    };
    static std::vector<ScreenSize> screenSizes();

private:
    bool openWindow(const char* caption, int width, int height, bool fullscreen, bool grab);
    bool runFrame(uint32_t& last);
    bool swapWhileIdling();  // false when the worker could not start
    bool dispatchEvents();   // false on quit
    void readAppState();
    static int workerMain(void* app);

    int m_viewport[4] = {0, 0, 0, 0};
    int m_centerX = 0, m_centerY = 0;
    uint8_t m_fullscreen = 0, m_grab = 0;
    bool m_pointerFree = false;
    uint32_t m_statMillis = 0, m_statFrames = 0, m_fps = 0;
    std::atomic<int32_t> m_workerStop{0};     // 0 while the worker may run, -1 when it must stop
    std::mutex m_swapMutex;                   // guards m_swapEnded
    std::condition_variable m_swapEndedWake;  // wakes the worker's idleSleep
    bool m_swapEnded = false;                 // from the swap's end until the worker was joined
    std::atomic<bool> m_workerIdling{false};  // from the worker's start until it was joined
    std::thread::id m_loopThread;             // the thread in run(), once the loop runs
    bool m_quit = false;
    bool m_shown = true, m_focused = true;
    bool m_skipWarp = false;  // the first motion after grabbing is SDL's warp to the centre
};

}  // namespace va
