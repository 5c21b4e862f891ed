// One client frame, in its fixed order: pump, clocks and statistics, input, deferred commands,
// server queries, the render position, then the 3D pass, sound and the 2D overlays. Between
// frames and during the swap, the idle loop pumps and sends input when it is due.
#include "client/client_app.h"

#include "console/file_system.h"
#include "platform/clock.h"
#include "render/image_writer.h"
#include "render/screenshot.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace va {

void ClientApp::onFrame(uint32_t) {
    checkStateOwner();
    if (!m_screenSizesKnown) {  // the display answers once the window is open
        std::vector<VideoMode> modes;
        for (const ScreenSize& size : screenSizes()) modes.push_back({size.width, size.height});
        m_menu.setVideoModes(std::move(modes));
        m_screenSizesKnown = true;
    }
    clearFrame();
    frame();
    followPointer();  // after the frame's commands, which may open or close the menu
    drawScene();
    if (m_sound.started()) {
        const bool held = m_connection.state() != kDisconnected && m_connection.haveState();
        m_sound.update(held ? &m_connection.gameState() : nullptr, held && m_connection.good2go(),
                       m_prediction.followedSlot(), m_prediction.renderPos(),
                       m_prediction.renderYaw(), m_prediction.renderPitch());
    }
    const ScreenArea area = screenArea();
    beginOverlay(area.viewport);
    m_overlay.draw(area);
    endOverlay();
    takePendingScreenshot();
}

void ClientApp::frame() {
    // debugconsole copies the console to standard error, for logs and tests.
    m_console.setMirror(m_mirrorConsole.on() ? &std::cerr : nullptr);
    m_connection.netStats().beginFrame();
    pump();
    if (m_demos.timedemoScreenshotDue()) m_pendingScreenshot = kTimedemoScreenshot;
    m_connection.loadPendingMap();
    m_connection.leaveSilentServer();
    m_frameMillis = m_frameClock.elapsed();
    m_frameClock.start();
    updateFrameStats();
    m_connection.setFrameTime(m_connection.state() == kPlayback ? m_demos.demoTime()
                                                                : m_connection.gameClock());
    m_input.followServer();
    m_prediction.sendInputWhenDue();
    runDeferredCommands();
    m_localGame.step(nowMillis());
    pollServerQueries();
    m_prediction.computeFraction();
    m_prediction.computeRenderPos();
}

// The demo being played, or the connection.
void ClientApp::pump() {
    if (m_connection.state() == kPlayback) m_demos.playbackStep();
    m_connection.pump();
}

void ClientApp::updateFrameStats() {
    m_fps.set(int(sampleFps()));
    m_overlay.updateNotifyLevel(m_frameMillis);
}

void ClientApp::runDeferredCommands() {
    while (!m_deferred.empty()) {
        const std::string line = m_deferred.front();
        m_deferred.pop_front();
        // vaconfig.cfg is written at the first quit: before that there is nothing to run, and no
        // error to show a new player.
        if (line == kRunSavedConfig && m_files->openRead("vaconfig.cfg")->fail()) continue;
        m_console.execute(line, true);
    }
    // cl_connect from the command line, once the start-up configurations set name and colours.
    if (!m_startupAddress.empty()) {
        const std::string address = m_startupAddress;
        m_startupAddress.clear();
        m_connection.connect(address);
        if (m_connection.state() == kConnected && !m_startupConfig.empty())
            m_console.execute("exec \"" + m_startupConfig + "\"", true);
    }
    if (!m_startupGame.empty()) m_localGame.startFromCommandLine(std::exchange(m_startupGame, ""));
}

void ClientApp::pollServerQueries() {
    m_browser.step(nowMillis(), uint32_t(std::max(m_connectTimeout.get(), 0)), m_queryRate.get(),
                   m_console.out());
}

CameraView ClientApp::cameraView() const {
    CameraView view;
    view.viewport[0] = viewportX();
    view.viewport[1] = viewportY();
    view.viewport[2] = viewportWidth();
    view.viewport[3] = viewportHeight();
    view.fovDegrees = float(m_fov.get());
    const double zNear = m_zNear.get(), zFar = m_zFar.get();
    view.zNear = zNear != 0.0 ? float(zNear) : 16.0f;
    view.zFar = zFar != 0.0 ? float(zFar) : 65536.0f;
    const Vec3 eye = m_prediction.renderPos();
    view.position[0] = eye.x;
    view.position[1] = eye.y;
    view.position[2] = eye.z;
    view.yaw = m_prediction.renderYaw();
    view.pitch = m_prediction.renderPitch();
    return view;
}

void ClientApp::drawScene() {
    beginScene(cameraView());
    // The editor picks and marks its polygons before the world is drawn; its overlay goes on top.
    const bool worldChanged = m_editorBridge.update(
        m_prediction.renderPos(), m_prediction.renderYaw(), m_prediction.renderPitch());
    if (worldChanged && m_scene) m_scene->invalidateWorld();
    const bool editing = m_editorBridge.editing();
    if (!m_connection.world().loaded() || m_connection.state() == kDisconnected ||
        !m_connection.haveState() || m_noRender.on()) {
        if (editing) m_editorBridge.draw();
        return;
    }
    SceneView view;
    view.state = &m_connection.gameState();
    view.previous = m_connection.previousState();
    view.world = &m_connection.world();
    view.clock = m_connection.frameTime();
    view.fraction = m_prediction.drawFraction();
    view.eye = m_prediction.renderPos();
    view.yaw = m_prediction.renderYaw();
    view.pitch = m_prediction.renderPitch();
    view.followedSlot = m_prediction.followedSlot();
    view.localSlot = m_connection.localId();
    m_sceneSettings.fill(view);
    if (!m_scene) m_scene = std::make_unique<SceneRenderer>(m_files->folders());
    m_sceneSettings.show(m_scene->draw(view, m_connection.worldGeneration()));
    if (editing) m_editorBridge.draw();
    updateEditorReadouts();
}

void ClientApp::takePendingScreenshot() {
    if (m_pendingScreenshot.empty()) return;
    const std::string name = m_pendingScreenshot;
    m_pendingScreenshot.clear();
    const Image image =
        readFramePixels(viewportX(), viewportY(), viewportWidth(), viewportHeight());
    std::string error;
    if (writeImageFile(m_files->writePath(name), image, error))
        m_console.out() << "Wrote screenshot to '" << name << "'." << std::flush;
    else
        m_console.out() << "error: couldn't write screenshot '" << name << "': " << error
                        << std::flush;
}

// Between frames and during the swap: read what has arrived, and send input when it is due, so
// that a client drawing few frames (minimised, unfocused) still plays at its input rate.
void ClientApp::onIdle() {
    checkStateOwner();
    const ConnectionState state = m_connection.state();
    if (state == kConnected) {
        m_connection.pump();  // waits briefly on the socket, so this loop does not spin
        if (m_connection.state() == kConnected && m_prediction.inputDue()) {
            m_connection.setFrameTime(
                m_connection.gameClock());  // the command carries the clock it leaves at
            m_input.followServer();
            m_prediction.sendInputWhenDue();
        }
        return;
    }
    if (state == kPlayback) {
        // timedemo steps once per frame, from the frame alone.
        if (!m_demos.timedemo()) pump();
        idleSleep(1);
        return;
    }
    // Connected to nothing, there is nothing to read: sleep until the next frame is due rather
    // than waking every millisecond (but for one at least, so that the caller's loop never spins).
    const uint32_t budget = minFrameMillis(), spent = m_frameClock.elapsed();
    idleSleep(budget > spent + 1 ? budget - spent : 1);
}

// The lowest of the frame caps that apply now; each is in frames per second, 0 for none. Nobody
// watches a client in the title menu, an unfocused one or a minimised one closely: fewer frames
// leave the processor to others, while input and the connection keep their own pace in onIdle.
uint32_t ClientApp::minFrameMillis() {
    const ConnectionState state = m_connection.state();
    if (state == kPlayback && m_demos.timedemo()) return 0;  // as fast as it draws
    struct Cap {
        const IntVar& fps;
        bool applies;
    };
    const Cap caps[] = {
        // Not while the server list refreshes: its pings are read by the frames.
        {m_maxFpsIdle,
         state == kDisconnected && !m_editorBridge.editing() && !m_browser.refreshing()},
        {m_maxFpsUnfocused, !windowFocused()},
        {m_maxFpsMinimized, !windowShown()},
    };
    int maxFps = m_maxFps.get();
    for (const Cap& cap : caps) {
        const int fps = cap.fps.get();
        if (cap.applies && fps > 0 && (maxFps <= 0 || fps < maxFps)) maxFps = fps;
    }
    return maxFps > 0 ? uint32_t(1000 / std::min(maxFps, 1000)) : 0;
}

void ClientApp::onKey(int key, int unicode, int, bool pressed) {
    checkStateOwner();
    m_bindings.onKey(key, unicode, pressed);
}

void ClientApp::onMouseMotion(int x, int y, int dx, int dy) {
    checkStateOwner();
    if (m_debugMotion.on())
        m_console.out() << "x:" << x << " y:" << y << " dx:" << dx << " dy:" << dy << std::flush;
    // An open menu has the pointer: it points at entries instead of turning the view.
    if (m_menuDown.on() && !m_consoleDown.on()) {
        m_pointer = {x, y, true};
        m_menu.pointerMoved(m_overlay.menuEntryAt(screenArea(), x, y));
        return;
    }
    m_input.look(dx, dy);
}

// The pointer is free while the menu is open. What lies under it is found again each frame, as
// a click or a key may have changed the menu since it last moved.
void ClientApp::followPointer() {
    const bool menuOpen = m_menuDown.on();
    setPointerFree(menuOpen);
    if (!menuOpen) m_pointer.seen = false;
    m_menu.setUnderPointer(m_pointer.seen
                               ? m_overlay.menuEntryAt(screenArea(), m_pointer.x, m_pointer.y)
                               : kMenuNothing);
}

}  // namespace va
