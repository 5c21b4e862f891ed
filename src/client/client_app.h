// The client application: the window's frame, calling the client's components in a fixed
// order. Each component owns its state, its variables and its commands:
//   Connection     the state machine, server messages, the held state, world and game clock
//   PlayerInput    the outgoing command: held inputs, the mouse view, the quick-press latch
//   Prediction     sent commands, the predicted own ball, the error vector, the render position
//   Bindings       the bind table, bind capture, the chat prompt, where each key goes
//   Menu           the menu tree and its cursor
//   OverlayFilling what the 2D overlay shows: console, menu, HUD, names, scores, crosshair
//   EditorBridge   the map editor on the connection's world, its read-outs and map files
//   DemoPlayback   record, demo and timedemo; a demo's narration for its panel
//   Question       a yes-or-no question and its answer in the prompt
//   ClientSound    the sound layer's settings and view
//   LocalGame      a game on this machine: the server it runs as a child, and its admin login
//   Favourites     the player's favourite and recent servers, their commands and their file
// frame() runs the steps of a frame that draw nothing, which is also how the tests drive the
// client without a window. The window's worker thread pumps only during the buffer swap; every
// entry checks that it runs on the thread that owns the client's state (checkStateOwner).
#pragma once

#include "client/bindings.h"
#include "client/client_sound.h"
#include "client/connection.h"
#include "client/demo_playback.h"
#include "client/editor_bridge.h"
#include "client/favourites.h"
#include "client/local_game.h"
#include "client/menus.h"
#include "client/overlay_filling.h"
#include "client/player_input.h"
#include "client/prediction.h"
#include "client/scene_settings.h"
#include "client/server_browser.h"
#include "console/builtins.h"
#include "render/camera.h"
#include "render/scene_renderer.h"
#include "window/gl_app.h"

#include <deque>
#include <memory>
#include <sstream>
#include <string>

namespace va {

class FileSystem;
class Game;

// The start-up line that runs the configuration saved at the last quit, when there is one.
inline constexpr const char* kRunSavedConfig = "exec vaconfig.cfg";

class ClientApp : public NetClientHandler, public GlApp, private ConnectionEvents {
public:
    using enum ConnectionState;

    ClientApp();
    ~ClientApp() override;

    // The program entry's start: start-up, then the window's loop until the window closes or
    // quit runs. A closed window leaves the server at once.
    using GlApp::run;
    bool run(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings);
    // Start-up without a window: settings, stopwatches, variables, commands, queued configs.
    void start(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings);
    // The steps of a frame that draw nothing: pump, frame time, fps, notify level, input,
    // deferred commands, server queries, interpolation fraction and render position.
    void frame();

    // The window's side.
    void onFrame(uint32_t elapsedMillis) override;
    void onIdle() override;
    uint32_t minFrameMillis() override;
    void onKey(int key, int unicode, int modifiers, bool pressed) override;
    void onMouseMotion(int x, int y, int dx, int dy) override;
    bool handleDatagram(const uint8_t* data, int32_t length) override;

    std::string errorText() const { return m_error.str(); }
    Console& console() { return m_console; }
    VarStore& vars() { return m_vars; }

    // What the tests, the frame and the renderer read, from the components that own it.
    int getClientState() const { return m_connection.state(); }
    void connect(const std::string& address) { m_connection.connect(address); }
    bool haveState() const { return m_connection.haveState(); }
    bool good2go() const { return m_connection.good2go(); }
    int localId() const { return m_connection.localId(); }
    const GameState& state() const { return m_connection.gameState(); }
    const World& world() const { return m_connection.world(); }
    uint32_t gameTime() const { return m_connection.frameTime(); }
    const SnapshotHeader& lastSnapshotHeader() const {
        return m_connection.snapshots().lastHeader();
    }
    Vec3 errorVector() const { return m_prediction.errorVector(); }
    const NetStats& netStats() const { return m_connection.netStats(); }
    // How far other players are drawn from their last position towards their newest (as the
    // scene blends prev_pos and pos; past 1 while a snapshot is late).
    float drawFraction() const { return m_prediction.drawFraction(); }
    Vec3 renderPos() const { return m_prediction.renderPos(); }
    int followedSlot() const { return m_prediction.followedSlot(); }
    const std::deque<InputCmd>& sentCommands() const { return m_prediction.sentCommands(); }
    Vec3 predictMovement(const GameState& state, uint32_t from, uint32_t to, uint32_t step,
                         int fullsteps) {
        return m_prediction.predictMovement(state, from, to, step, fullsteps);
    }
    InputCmd& outgoing() { return m_input.command(); }
    const std::string& binding(int code) const { return m_bindings.binding(code); }
    bool promptOpen() const { return m_bindings.promptOpen(); }
    const MenuItem& menuRoot() const { return m_menu.root(); }
    const MenuCursor& menuCursor() const { return m_menu.cursor(); }
    bool scoresHeld() const { return m_overlay.scoresHeld(); }
    double notifyLevel() const { return m_overlay.notifyLevel(); }
    const std::string& bigMessage() const { return m_overlay.bigMessage(); }
    void traceCrosshairName() { m_overlay.traceCrosshairName(); }
    int crosshairTarget() const { return m_overlay.crosshairTarget(); }
    void fillOverlayView(OverlayView& view) const { m_overlay.fill(view, screenArea()); }
    const Editor& editor() const { return m_editorBridge.editor(); }
    void updateEditorReadouts();
    bool recording() const { return m_demos.recording(); }
    uint32_t demoTime() const { return m_demos.demoTime(); }
    const ServerBrowser& browser() const { return m_browser; }
    const LocalGame& localGame() const { return m_localGame; }
    ServerBrowser& browser() { return m_browser; }
    // quit ran: the window's loop ends after this frame.
    bool quitRequested() const { return m_quitRequested; }

    // Where the 3D pass looks from: the render position and angles, fov, and the depth range
    // (debugznear and debugzfar replace 16 and 65536 when non-zero).
    CameraView cameraView() const;

private:
    // ConnectionEvents: the components' share of what the connection heard.
    void leftGame() override;
    void serverText(const std::string& text, const std::string& info) override;
    void stateReplaced(const uint8_t* state) override;
    void snapshotApplied() override;
    void connecting(const std::string& address) override;
    std::string knownPassword(const std::string& address) const override;
    void joinedServer(const std::string& address) override;
    void disconnectedByPlayer() override;

    // Aborts when called on a thread that does not own the client's state now.
    void checkStateOwner() const;
    void registerVars();
    void registerCommands(FileSystem& files);
    // ui_condown, ui_menudown and vid_mapcolors.
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue,
                             const std::string& newValue);
    ScreenArea screenArea() const;

    // Frame steps (frame.cpp).
    void followPointer();
    void pump();
    void updateFrameStats();
    void runDeferredCommands();
    void pollServerQueries();
    void drawScene();
    void takePendingScreenshot();

    // The application's own commands (commands.cpp).
    void cmdQuit(const Tokens& tokens);
    void cmdRefresh(const Tokens& tokens);
    void cmdScreenshot(const Tokens& tokens);
    void cmdWriteCfg(const Tokens& tokens);
    bool writeConfig(const std::string& name);
    void leftOut(const std::string& what);

    VarStore m_vars;
    Console m_console;
    std::ostringstream m_error;
    FileSystem* m_files = nullptr;

    // The components, in the order they are built: each takes the ones before it (and the
    // input takes the connection and the editor, which it reaches only once all are built).
    ServerBrowser m_browser;
    Menu m_menu{m_console, m_browser};
    bool m_screenSizesKnown = false;
    struct Pointer {
        int x = 0, y = 0;   // window pixels from the top left
        bool seen = false;  // moved since the menu opened
    } m_pointer;
    Bindings m_bindings{m_console, m_menu};
    PlayerInput m_input{m_console, m_connection, m_editorBridge};
    Connection m_connection{m_console, m_vars, m_input.command(), *this};
    EditorBridge m_editorBridge{m_console, m_connection};
    Prediction m_prediction{m_console, m_connection, m_input};
    Narration m_narration;
    Question m_question{m_console};
    DemoPlayback m_demos{m_console, m_connection, m_narration, m_question};
    ClientSound m_sound{m_console};
    LocalGame m_localGame{m_console, m_connection};
    Favourites m_favourites{m_console, m_browser};
    OverlayFilling m_overlay{
        m_console,
        m_vars,
        {m_connection, m_prediction, m_input, m_bindings, m_menu, m_narration, m_question}};

    // Frame bookkeeping.
    Stopwatch m_frameClock, m_queryClock;
    uint32_t m_frameMillis = 0;
    std::deque<std::string> m_deferred;
    std::string m_startupAddress;  // cl_connect from the command line, until the first frame
    std::string m_startupConfig;   // cl_connectcfg: run once that connection is made
    std::string m_startupGame;     // cl_startgame: a local game started at start
    bool m_quitRequested = false;
    std::string m_pendingScreenshot;         // written from the next drawn frame
    std::unique_ptr<SceneRenderer> m_scene;  // made at the first frame that draws the world
    SceneSettings m_sceneSettings;

    std::unique_ptr<ExecCommand> m_exec;
    HelpCommand m_help{clientHelpTable()};
    MemberVarListener<ClientApp> m_watch{this, &ClientApp::onWatchedVarChanged};
    VarTable m_table{&m_watch};
    const IntVar& m_consoleDown = m_table.add<IntVar>(
        {"ui_condown", "0", var_flags::kWatched | var_flags::kNotSaved, "1: the console is open."});
    const IntVar& m_menuDown = m_table.add<IntVar>(
        {"ui_menudown", "1", var_flags::kWatched | var_flags::kNotSaved, "1: the menu is open."});
    const TextVar& m_mapColours = m_table.add<TextVar>(
        {"vid_mapcolors", "0.2 0.2 0.2 0.4 0.4 0.4", var_flags::kWatched,
         "The range of the walls' flat colours: lowest red green blue, then highest."});
    const FloatVar& m_fov =
        m_table.add<FloatVar>({"fov", "90.0", 0, "The field of view, in degrees."});
    const IntVar& m_queryRate = m_table.add<IntVar>(
        {"net_queryrate", "1", 0, "Servers the browser asks per frame while it refreshes."});
    const TextVar& m_master = m_table.add<TextVar>(
        {"net_master", "localhost", 0, "The master server that lists the game's servers."});
    const IntVar& m_localPort = m_table.add<IntVar>(
        {"net_localport", "15050", 0,
         "The server list also asks this port on this machine (1 to 65535; 0: it does not)."});
    const IntVar& m_searchLan = m_table.add<IntVar>(
        {"net_lan", "1", 0,
         "1: the server list also looks for servers on the local networks (a broadcast to ports "
         "15050 to 15059)."});
    const IntVar& m_width =
        m_table.add<IntVar>({"vid_width", "1024", 0, "The window's width in pixels."});
    const IntVar& m_height =
        m_table.add<IntVar>({"vid_height", "768", 0, "The window's height in pixels."});
    const IntVar& m_fullscreen =
        m_table.add<IntVar>({"vid_fullscreen", "1", 0, "1: the game fills the screen."});
    const IntVar& m_autoConfig = m_table.add<IntVar>(
        {"ui_autocfg", "1", 0,
         "1: settings are saved to vaconfig.cfg at quit and read back at start."});
    const IntVar& m_maxFps =
        m_table.add<IntVar>({"vid_maxfps", "125", 0, "Frames per second at most; 0 for no limit."});
    // Lower caps while nobody watches: in the title menu, without the focus, minimised.
    const IntVar& m_maxFpsIdle =
        m_table.add<IntVar>({"vid_maxfps_idle", "20", 0,
                             "Frames per second at most in the title menu; 0 for no own limit."});
    const IntVar& m_maxFpsUnfocused =
        m_table.add<IntVar>({"vid_maxfps_unfocused", "20", 0,
                             "Frames per second at most while another window has the focus."});
    const IntVar& m_maxFpsMinimized =
        m_table.add<IntVar>({"vid_maxfps_minimized", "10", 0,
                             "Frames per second at most while the window is minimised."});
    // An address given on the command line: connected to once the start-up configurations ran,
    // and a configuration run once that connection is made (a local game's admin login). Both
    // are cleared at start-up (registerVars), so a saved configuration never connects by itself.
    const TextVar& m_connect = m_table.add<TextVar>(
        {"cl_connect", "", 0, "A server to connect to at start (given on the command line)."});
    const TextVar& m_connectConfig = m_table.add<TextVar>(
        {"cl_connectcfg", "", 0, "A configuration run once that connection is made."});
    const IntVar& m_fps =
        m_table.add<IntVar>({"fps", "0", var_flags::kNotSaved, "The frame rate (a read-out)."});
    const IntVar& m_mirrorConsole =
        m_table.add<IntVar>({"debugconsole", "0", var_flags::kNotSaved,
                             "1: console lines are copied to standard error."});
    const IntVar& m_noRender = m_table.add<IntVar>(
        {"norender", "0", var_flags::kNotSaved, "1: the world and its players are not drawn."});
    const FloatVar& m_zNear = m_table.add<FloatVar>(
        {"debugznear", "0", var_flags::kNotSaved, "The near clipping distance; 0 for 16."});
    const FloatVar& m_zFar = m_table.add<FloatVar>(
        {"debugzfar", "0", var_flags::kNotSaved, "The far clipping distance; 0 for 65536."});
    const IntVar& m_debugMotion = m_table.add<IntVar>(
        {"debugmotion", "0", var_flags::kNotSaved, "1: prints every mouse motion."});
    const IntVar& m_connectTimeout = m_table.use<IntVar>("net_timeout");
    CommandSet m_commands;
};

}  // namespace va
