// One client frame: what arrived is read, the components step in their order, then the 3D pass,
// sound and the 2D overlay are drawn and a screenshot asked for is taken. Between frames and
// during the swap, the idle loop reads what arrives and sends input when it is due.
#include "client/client_app.h"

#include "platform/clock.h"
#include "render/camera.h"

#include <utility>

namespace va {

void ClientApp::onFrame(uint32_t) {
    checkStateOwner();
    if (!m_screenSizesKnown) {  // the display answers once the window is open
        std::vector<VideoMode> modes;
        for (const ScreenSize& size : screenSizes()) modes.push_back({size.width, size.height});
        m_parts.menu.setVideoModes(std::move(modes));
        m_screenSizesKnown = true;
    }
    clearFrame();
    frame();
    const ScreenArea area = screenArea();
    // After the frame's commands, which may open or close the menu.
    setPointerFree(m_parts.pointer.follow(area));
    m_parts.scene.draw(area.viewport);
    m_parts.sound.followView();
    beginOverlay(area.viewport);
    m_parts.overlay.draw(area);
    endOverlay();
    m_parts.screenshots.takePending(area.viewport);
}

void ClientApp::frame() {
    FrameStep step;
    step.frameMillis = m_frameClock.elapsed();
    m_frameClock.start();
    step.fps = sampleFps();
    m_parts.frame(step);
}

// Between frames and during the swap: read what has arrived, and send input when it is due, so
// that a client drawing few frames (minimised, unfocused) still plays at its input rate.
void ClientApp::onIdle() {
    checkStateOwner();
    switch (m_parts.connection.state()) {
    case kConnected:
        m_parts.readAndSendInput();
        return;
    case kPlayback:
        // timedemo steps once per frame, from the frame alone.
        if (!m_parts.demos.timedemo()) m_parts.pump();
        idleSleep(1);
        return;
    case kDisconnected:
        break;
    }
    // Connected to nothing, there is nothing to read: sleep until the next frame is due rather
    // than waking every millisecond (but for one at least, so that the caller's loop never spins).
    const uint32_t budget = minFrameMillis(), spent = m_frameClock.elapsed();
    idleSleep(budget > spent + 1 ? budget - spent : 1);
}

// Nobody watches a client in the title menu (while the server list is not refreshing: its pings
// are read by the frames), an unfocused one or a minimised one closely.
uint32_t ClientApp::minFrameMillis() {
    const ConnectionState state = m_parts.connection.state();
    WindowActivity now;
    now.unlimited = state == kPlayback && m_parts.demos.timedemo();
    now.inTitle =
        state == kDisconnected && !m_parts.editorBridge.editing() && !m_parts.browser.refreshing();
    now.focused = windowFocused();
    now.shown = windowShown();
    return m_parts.window.frameMillis(now);
}

void ClientApp::onKey(int key, int unicode, int, bool pressed) {
    checkStateOwner();
    m_parts.bindings.onKey(key, unicode, pressed);
}

void ClientApp::onMouseMotion(int x, int y, int dx, int dy) {
    checkStateOwner();
    m_parts.pointer.motion(screenArea(), x, y, dx, dy);
}

}  // namespace va
