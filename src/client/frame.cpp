// One client frame, in its fixed order: pump, clocks and statistics, input, deferred commands,
// server queries, the render position, then the 3D pass, sound and the 2D overlays.
#include "client/client_app.h"

#include "console/file_system.h"
#include "console/number_text.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "render/crosshair.h"
#include "render/screenshot.h"
#include "world/collision.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace va {
namespace {

constexpr float kCrosshairRange = 100000.0f;
constexpr uint32_t kCrosshairNameMillis = 1000;

}  // namespace

void ClientApp::onFrame(uint32_t) {
    clearFrame();
    frame();
    drawScene();
    if (m_soundStarted) updateSound();
    drawOverlays();
    takePendingScreenshot();
}

void ClientApp::frame() {
    // debugconsole copies the console to standard error, for logs and tests.
    m_console.setMirror(m_vars.getInt("debugconsole") != 0 ? &std::cerr : nullptr);
    pump();
    loadPendingMap();
    leaveSilentServer();
    m_frameMillis = m_frameClock.elapsed();
    m_frameClock.start();
    updateFrameStats();
    m_frameTime = m_state == kPlayback ? m_demoTime : m_gameClock.elapsed();
    bookkeepInput();
    sendInputWhenDue();
    runDeferredCommands();
    pollServerQueries();
    computeFraction();
    computeRenderPos();
}

// Input goes out at net_inputrate, whatever the frame rate (0 or less counts as 1 a second).
bool ClientApp::inputDue() const {
    const int rate = m_vars.getInt("net_inputrate");
    return m_inputClock.elapsed() >= 1000u / uint32_t(rate > 0 ? rate : 1);
}

void ClientApp::sendInputWhenDue() {
    if (!inputDue()) return;
    m_inputClock.start();
    sendInput();
}

void ClientApp::updateFrameStats() {
    m_vars.setInt("fps", int(sampleFps()));
    raiseNotifyLevel();
    if (m_notifyLevel > 0.0) {
        m_notifyLevel -= double(m_frameMillis) / 3000.0;  // one line per 3 seconds
        if (m_notifyLevel > 4.0) m_notifyLevel = 4.0;
    }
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
        connect(address);
        if (m_state == kConnected && !m_startupConfig.empty())
            m_console.execute("exec \"" + m_startupConfig + "\"", true);
    }
}

void ClientApp::pollServerQueries() {
    m_browser.step(nowMillis(), uint32_t(std::max(m_vars.getInt("net_timeout"), 0)),
                   m_vars.getInt("net_queryrate"), m_console.out());
}

// refresh: the whole list from the master, or one server.
void ClientApp::cmdRefresh(const Tokens& tokens) {
    if (tokens.size() > 1) {
        m_browser.refreshServer(tokens[1]);
        return;
    }
    m_browser.queryMaster(m_vars.get("net_master"), nowMillis(),
                          uint32_t(std::max(m_vars.getInt("net_timeout"), 0)), m_console.out());
}

// How far this frame is past the held state, in server frames: other players are drawn that far
// between their last two positions.
void ClientApp::computeFraction() {
    if (!haveState()) return;
    const float interval = float(frameInterval());
    const uint32_t ahead = m_frameTime - state().game_time;
    m_fraction = m_vars.getInt("debugnoffc") != 0 ? float(ahead) / interval
                                                   : std::min(float(int32_t(ahead)) / interval, 1.0f);
    if (m_vars.getInt("debugff") != 0) m_console.out() << "ff:" << m_fraction << std::flush;
}

CameraView ClientApp::cameraView() const {
    CameraView view;
    view.viewport[0] = viewportX();
    view.viewport[1] = viewportY();
    view.viewport[2] = viewportWidth();
    view.viewport[3] = viewportHeight();
    view.fovDegrees = float(m_vars.getFloat("fov"));
    const double zNear = m_vars.getFloat("debugznear"), zFar = m_vars.getFloat("debugzfar");
    view.zNear = zNear != 0.0 ? float(zNear) : 16.0f;
    view.zFar = zFar != 0.0 ? float(zFar) : 65536.0f;
    view.position[0] = m_renderPos.x;
    view.position[1] = m_renderPos.y;
    view.position[2] = m_renderPos.z;
    view.yaw = m_renderYaw;
    view.pitch = m_renderPitch;
    return view;
}

void ClientApp::drawScene() {
    beginScene(cameraView());
    // The editor picks and marks its polygons before the world is drawn; its overlay goes on top.
    updateEditor();
    if (!m_world.loaded() || m_state == kDisconnected || !haveState() ||
        m_vars.getInt("norender") != 0) {
        if (editing()) m_editor.draw();
        return;
    }
    SceneView view;
    view.state = &state();
    view.previous = previousState();
    view.world = &m_world;
    view.clock = m_frameTime;
    view.fraction = m_fraction;
    view.eye = m_renderPos;
    view.yaw = m_renderYaw;
    view.pitch = m_renderPitch;
    view.followedSlot = m_followed;
    view.localSlot = m_localId;
    view.vars = &m_vars;
    if (!m_scene) m_scene = std::make_unique<SceneRenderer>();
    m_scene->draw(view, m_worldGeneration);
    if (editing()) m_editor.draw();
    updateEditorReadouts();
}

bool ClientApp::editing() const { return m_world.loaded() && m_vars.getInt("debugedit") != 0; }

// While the editor is on, its pick follows the camera and its hidden and selected polygons are
// marked for the world drawing; once it is off, every polygon is drawn plainly again (the marks
// are cleared once, not walked every frame).
void ClientApp::updateEditor() {
    if (editing()) {
        m_editorHost.setCamera(m_renderPos, lookDirection(m_renderYaw, m_renderPitch));
        markEditorPolygons(m_world, &m_editor);  // the pick looks through hidden polygons
        m_editor.update();
        markEditorPolygons(m_world, &m_editor);
        m_editorMarked = true;
    } else if (m_editorMarked) {
        markEditorPolygons(m_world, nullptr);
        m_editorMarked = false;
    }
    if (m_editorHost.takeChanged() && m_scene) m_scene->invalidateWorld();
}

// Where the player is and which polygon the crosshair rests on, for the map editor's commands.
void ClientApp::updateEditorReadouts() {
    if (m_localId < 0 || m_localId >= kMaxPlayers || state().ent[m_localId].head.type == kEntFree) return;
    const Vec3 me = state().ent[m_localId].pl.pos;
    m_vars.set("x_mycoords", formatFloat(me.x) + " " + formatFloat(me.y) + " " + formatFloat(me.z));
    const Vector origin = m_renderPos;
    const Vector direction = lookDirection(m_renderYaw, m_renderPitch);
    const std::vector<Polygon>& polygons = m_world.polygons();
    float nearest = kCrosshairRange;
    int under = -1;
    for (size_t i = 0; i < polygons.size(); ++i) {
        Contact hit;
        if (polygons[i].valid && ray_polygon_front(polygons[i], origin, direction, nearest, hit)) {
            nearest = hit.t;
            under = int(i);
        }
    }
    if (under < 0) return;
    const Polygon& polygon = polygons[size_t(under)];
    m_vars.setInt("x_curpoly", under);
    m_vars.set("x_curpolytexname", polygon.texname);
    m_vars.setFloat("x_curpolytexscale", polygon.texscale);
    m_vars.setFloat("x_curpolytexscales", polygon.texscales);
    m_vars.setFloat("x_curpolytexscalet", polygon.texscalet);
    m_vars.setFloat("x_curpolytexangle", polygon.texangle);
}

void ClientApp::drawOverlays() {
    const int viewport[4] = {viewportX(), viewportY(), viewportWidth(), viewportHeight()};
    beginOverlay(viewport);
    if (m_vars.getInt("ui_condown") == 0) {
        CrosshairStyle crosshair;
        crosshair.color = m_vars.getInt("crosshair_color");
        crosshair.size = float(m_vars.getFloat("crosshair_size"));
        crosshair.width = float(m_vars.getFloat("crosshair_width"));
        crosshair.style = m_vars.getInt("crosshair_style");
        drawCrosshair(crosshair, centerX(), centerY());
    }
    drawOverlayLayers();  // console, notify lines, menu, HUD, names and scoreboard
    endOverlay();
}

// The nearest other player the view ray meets before the world does: its name is shown for a
// second.
void ClientApp::traceCrosshairName() {
    const GameState& gs = state();
    const Vector origin = m_renderPos;
    const Vector direction = lookDirection(m_renderYaw, m_renderPitch);
    Contact wall;
    float nearest = trace_ray_world(m_world, origin, direction, kCrosshairRange, wall) ? wall.t
                                                                                        : kCrosshairRange;
    int target = -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (slot == m_localId || gs.ent[slot].head.type != kEntPlayer) continue;
        Contact hit;
        const Sphere ball{gs.ent[slot].pl.pos, float(gs.vars.g_player_radius)};
        // A spectator or a demo looks out of the followed ball: that one is never the target.
        if (lengthSquared(gs.ent[slot].pl.pos - m_renderPos) <= ball.radius * ball.radius) continue;
        if (ray_sphere(origin, direction, ball, nearest, hit) && hit.t < nearest) {
            nearest = hit.t;
            target = slot;
        }
    }
    if (target >= 0) {
        m_crosshairSlot = target;
        m_crosshairUntil = nowMillis() + kCrosshairNameMillis;
    }
}

int ClientApp::crosshairTarget() const {
    if (m_crosshairSlot < 0 || int32_t(nowMillis() - m_crosshairUntil) >= 0) return -1;
    return state().ent[m_crosshairSlot].head.type == kEntPlayer ? m_crosshairSlot : -1;
}

void ClientApp::takePendingScreenshot() {
    if (m_pendingScreenshot.empty()) return;
    const std::string name = m_pendingScreenshot;
    m_pendingScreenshot.clear();
    const RgbImage image = readFramePixels(viewportX(), viewportY(), viewportWidth(), viewportHeight());
    std::string error;
    if (writeScreenshot(FileSystem::nativeName(name), image, error))
        m_console.out() << "Wrote screenshot to '" << name << "'." << std::flush;
    else
        m_console.out() << "error: couldn't write screenshot '" << name << "': " << error << std::flush;
}

// Between frames and during the swap: read what has arrived, and send input when it is due, so
// that a client drawing few frames (minimised, unfocused) still plays at its input rate.
void ClientApp::onIdle() {
    if (m_state == kConnected) {
        pump();  // waits briefly on the socket, so this loop does not spin
        if (m_state == kConnected && inputDue()) {
            m_frameTime = m_gameClock.elapsed();  // the command carries the clock it leaves at
            bookkeepInput();
            sendInputWhenDue();
        }
        return;
    }
    if (m_state == kPlayback) {
        // timedemo steps once per frame, from the frame alone.
        if (m_vars.getInt("timedemo") == 0) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // Connected to nothing, there is nothing to read: sleep until the next frame is due rather
    // than waking every millisecond (but for one at least, so that the caller's loop never spins).
    const uint32_t budget = minFrameMillis(), spent = m_frameClock.elapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(budget > spent + 1 ? budget - spent : 1));
}

// The lowest of the frame caps that apply now; each is in frames per second, 0 for none. Nobody
// watches a client in the title menu, an unfocused one or a minimised one closely: fewer frames
// leave the processor to others, while input and the connection keep their own pace in onIdle.
uint32_t ClientApp::minFrameMillis() {
    if (m_state == kPlayback && m_vars.getInt("timedemo") != 0) return 0;  // as fast as it draws
    struct Cap {
        const char* name;
        bool applies;
    };
    const Cap caps[] = {
        // Not while the server list refreshes: its pings are read by the frames.
        {"vid_maxfps_idle", m_state == kDisconnected && !editing() && !m_browser.refreshing()},
        {"vid_maxfps_unfocused", !windowFocused()},
        {"vid_maxfps_minimized", !windowShown()},
    };
    int maxFps = m_vars.getInt("vid_maxfps");
    for (const Cap& cap : caps) {
        const int fps = m_vars.getInt(cap.name);
        if (cap.applies && fps > 0 && (maxFps <= 0 || fps < maxFps)) maxFps = fps;
    }
    return maxFps > 0 ? uint32_t(1000 / std::min(maxFps, 1000)) : 0;
}

}  // namespace va
