// The client application: the window's frame (frame.cpp), the connection and the snapshots it
// receives (connection.cpp), the input it sends and the prediction that places the own ball
// (prediction.cpp), keys and the mouse (input.cpp) and the client's commands (commands.cpp).
// frame() runs the steps of a frame that draw nothing, which is also how the tests drive it
// without a window.
#pragma once

#include "net/demo_file.h"
#include "client/editor_host.h"
#include "client/key_names.h"
#include "client/menus.h"
#include "client/server_browser.h"
#include "console/builtins.h"
#include "console/console.h"
#include "console/var_store.h"
#include "editor/editor.h"
#include "game/game_state.h"
#include "net/snapshot_client.h"
#include "net/transport.h"
#include "window/gl_app.h"
#include "platform/stopwatch.h"
#include "render/camera.h"
#include "render/overlay_renderer.h"
#include "render/scene_renderer.h"
#include "sound/sound_system.h"
#include "world/world.h"

#include <array>
#include <deque>
#include <memory>
#include <sstream>
#include <string>

namespace va {

class FileSystem;
class Game;

// The name a new player has until the server gives them one.
inline constexpr const char* kDefaultPlayerName = "Player";

// The start-up line that runs the configuration saved at the last quit, when there is one.
inline constexpr const char* kRunSavedConfig = "exec vaconfig.cfg";

// The fire bit of a weapon number (1 rail, 2 rocket, 3 shaft); 0 for any other number.
uint32_t fireBitOfWeapon(int weapon);

class ClientApp : public NetClientHandler, public SnapshotHooks, public GlApp {
public:
    enum ConnectionState { kDisconnected = 0, kConnected = 1, kPlayback = 2 };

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

    // The window's side (frame.cpp, input.cpp).
    void onFrame(uint32_t elapsedMillis) override;
    void onIdle() override;
    uint32_t minFrameMillis() override;
    void onKey(int key, int unicode, int modifiers, bool pressed) override;
    void onMouseMotion(int x, int y, int dx, int dy) override;

    std::string errorText() const { return m_error.str(); }
    Console& console() { return m_console; }
    VarStore& vars() { return m_vars; }

    // Connection (connection.cpp).
    void setClientState(int state);
    int getClientState() const { return m_state; }
    void connect(const std::string& address);
    void pump();
    bool handleDatagram(const uint8_t* data, int32_t length) override;
    void showBigMessage(const std::string& text);

    // What the frame and the renderer read.
    bool haveState() const { return m_snapshots.haveState(); }
    bool good2go() const { return m_good2go; }
    int localId() const { return m_localId; }
    const GameState& state() const { return *reinterpret_cast<const GameState*>(m_snapshots.state().data()); }
    const World& world() const { return m_world; }
    Vec3 errorVector() const { return m_errorVec; }
    Vec3 renderPos() const { return m_renderPos; }
    uint16_t renderYaw() const { return m_renderYaw; }
    uint16_t renderPitch() const { return m_renderPitch; }
    int followedSlot() const { return m_followed; }
    float fraction() const { return m_fraction; }
    uint32_t gameTime() const { return m_frameTime; }
    const std::string& bigMessage() const { return m_bigMessage; }
    uint32_t bigMessageEnd() const { return m_bigMessageEnd; }
    const std::deque<InputCmd>& sentCommands() const { return m_c2sList; }
    const SnapshotHeader& lastSnapshotHeader() const { return m_snapshots.lastHeader(); }

    // The outgoing command: the held buttons and the view (set by the input layer).
    InputCmd& outgoing() { return m_input; }

    // Input state (input.cpp, commands.cpp).
    const std::string& binding(int code) const { return m_binds[size_t(canonicalKey(code))]; }
    bool promptOpen() const { return m_prompt; }
    bool scoresHeld() const { return m_scoresHeld; }
    double notifyLevel() const { return m_notifyLevel; }
    // quit ran: the window's loop ends after this frame.
    bool quitRequested() const { return m_quitRequested; }
    // The overlay step that looks for another player under the crosshair, and the player whose
    // name it shows for a second after, or -1.
    void traceCrosshairName();
    int crosshairTarget() const;
    // x_mycoords and the x_curpoly variables, set each frame the world is drawn.
    void updateEditorReadouts();
    // The map editor (debugedit non-zero), its host on the world, and its overlay.
    const Editor& editor() const { return m_editor; }
    bool editing() const;
    void updateEditor();

    // Where the 3D pass looks from: the render position and angles, fov, and the depth range
    // (debugznear and debugzfar replace 16 and 65536 when non-zero).
    CameraView cameraView() const;

    // Prediction (prediction.cpp).
    void sendInput();
    bool inputDue() const;
    void sendInputWhenDue();
    void settleLatchedInputs();
    Vec3 predictMovement(const GameState& state, uint32_t from, uint32_t to, uint32_t step, int fullsteps);
    void computeRenderPos();
    uint32_t frameInterval() const;

    // The menu tree and the cursor the menu keys move (menus.cpp).
    const MenuItem& menuRoot() const { return m_menuRoot; }
    const MenuCursor& menuCursor() const { return m_menuCursor; }
    // What the 2D overlay draws this frame (overlay_filling.cpp).
    void fillOverlayView(OverlayView& view) const;
    std::string warmupHint(const GameState& gs) const;

    // The servers found by the last refresh (server_browser.cpp).
    const ServerBrowser& browser() const { return m_browser; }
    ServerBrowser& browser() { return m_browser; }

    // Sound (sound_hooks.cpp): started with the window, updated after the 3D pass.
    bool startSound();
    void updateSound();
    void queueChatBeep();
    SoundSettings soundSettings() const;

    // Demos (demo_playback.cpp): the playback step runs in the pump while a demo plays.
    void playbackStep();
    bool recording() const;
    uint32_t demoTime() const { return m_demoTime; }

    // SnapshotHooks: what follows an applied snapshot.
    void stateReplaced(const uint8_t* state) override;
    void synchronizeClock(const uint8_t* state) override;
    void updatePrediction(const uint8_t* state) override;

    using Handler = void (ClientApp::*)(const Tokens&);

private:
    void registerVars();
    void registerCommands(FileSystem& files);
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue, const std::string& newValue);
    void releaseHeldInputs();
    void moveFireBit();

    // Frame steps (frame.cpp).
    void updateFrameStats();
    void runDeferredCommands();
    void pollServerQueries();
    void computeFraction();
    void drawScene();
    void drawOverlays();

    // Input (input.cpp).
    bool routeKey(int code, const std::string& name, int unicode, bool pressed);
    void typeIntoPrompt(int code, int unicode, bool pressed);

    // Commands (commands.cpp).
    void registerClientCommands();
    bool requireConnected(const Tokens& tokens);
    void sendJoined(int type, const char* key, const Tokens& tokens);
    void cmdSendLine(const Tokens& tokens);  // admin, rc, spec, play
    void cmdBind(const Tokens& tokens);
    void cmdConnect(const Tokens& tokens);
    void cmdRecord(const Tokens& tokens);
    void cmdDemo(const Tokens& tokens);
    void cmdStop(const Tokens& tokens);
    void cmdDisconnect(const Tokens& tokens);
    void cmdKeys(const Tokens& tokens);
    void cmdListKeys(const Tokens& tokens);
    void cmdListPlayers(const Tokens& tokens);
    void cmdMsgMode(const Tokens& tokens);
    void cmdNotReady(const Tokens& tokens);
    void cmdQuit(const Tokens& tokens);
    void cmdReady(const Tokens& tokens);
    void cmdReconnect(const Tokens& tokens);
    void cmdSay(const Tokens& tokens);
    void cmdUnbindAll(const Tokens& tokens);
    void cmdWriteMap(const Tokens& tokens);
    void cmdNewMap(const Tokens& tokens);
    void cmdEdit(const Tokens& tokens, bool down);
    void cmdWriteCfg(const Tokens& tokens);
    void cmdRefresh(const Tokens& tokens);
    void cmdVote(const Tokens& tokens);
    void cmdCaptureBind(const Tokens& tokens);
    void cmdShowBinds(const Tokens& tokens);
    void cmdScreenshot(const Tokens& tokens);
    // The held-input commands act on press and release.
    void holdInput(const Tokens& tokens, bool down);
    void holdScores(const Tokens& tokens, bool down);
    bool writeConfig(const std::string& name);
    void leftOut(const std::string& what);
    bool refusedOutside(const std::string& name, const std::string& failure);
    // The map editor's mouse buttons 0 to 2 (fire1 to fire3 while debugedit is set).
    void editorButton(int button, bool down);
    // The menu's keys: back, enter, up and down.
    void menuKey(int code);
    void activateMenuEntry();
    // The overlay layers after the crosshair (overlay_filling.cpp).
    void drawOverlayLayers();
    void raiseNotifyLevel();
    void takePendingScreenshot();

    // Demos (demo_playback.cpp).
    bool readDemoHeader();
    bool readDueDemoRecords(bool timed);
    bool queueDemoState(const DemoRecord& record);
    void applyDueDemoStates();
    void printDemoMessages(uint32_t until);
    void finishDemo();
    void verificationFailed(const std::string& expression);
    void recordState(const uint8_t* state);
    void recordMessage(const std::string& text);
    void stopFailedRecording();
    void printServerText(const std::string& text);

    void reset();
    bool loadWorld(const std::string& name);
    void handleInit(const uint8_t* data, int32_t length);
    void handleDrop(const uint8_t* data, int32_t length);
    void handleText(const uint8_t* data, int32_t length);
    void handleMapChange(const uint8_t* data, int32_t length);
    void loadPendingMap();
    void leaveSilentServer();
    void sendParams(int type, const VarStore& params);
    // The first slot from cl_follow upwards whose player is playing (the last tried when none).
    int nextPlayingSlot() const;
    void bookkeepInput();
    void followServerTurn(const GameState& gs);
    void adoptServerName(const GameState& gs);
    bool stateWasReset(const GameState& held) const;
    const GameState* previousState() const;
    // The sent command with this cmdseq, or the end of the list.
    std::deque<InputCmd>::iterator findCommand(uint32_t cmdseq);
    void followOtherPlayer(const GameState& held);

    VarStore m_vars;
    Console m_console;
    std::ostringstream m_error;
    Game* m_game = nullptr;
    FileSystem* m_files = nullptr;
    ClientTransport* m_net = nullptr;

    int m_state = kDisconnected;
    int m_localId = -1;
    bool m_good2go = false;
    uint32_t m_connectDeadline = 0;
    uint32_t m_lastHeard = 0;  // the last message from the server
    int m_pumpMessages = 0;    // messages read by the current pump
    uint32_t m_pumpStart = 0;
    std::string m_pendingMap;  // the last map change of this frame, loaded by the next frame
    bool m_mapChangePending = false;
    World m_world;
    std::string m_worldName;
    std::ostringstream m_log;  // transport and snapshot diagnostics that belong to no console
    InputCmd m_input{};
    uint32_t m_unsentPresses = 0;  // held-input bits pressed and not yet sent long enough
    uint32_t m_lateReleases = 0;   // of those, the ones already released: cleared after the send
    uint32_t m_lastPressTime = 0;  // the game clock at the newest of those presses
    SnapshotReceiver m_snapshots;
    std::deque<InputCmd> m_c2sList;
    Vec3 m_errorVec{0, 0, 0};  // the prediction error still to be faded out
    Vec3 m_renderPos{0, 0, 0};
    uint16_t m_renderYaw = 0, m_renderPitch = 0;
    int m_followed = 0;
    float m_fraction = 0.0f;
    Stopwatch m_gameClock, m_inputClock;
    uint32_t m_frameTime = 0;  // the game clock, read once per frame
    std::string m_bigMessage;
    uint32_t m_bigMessageEnd = 0;
    std::deque<std::string> m_deferred;
    bool m_editorMarked = false;  // polygons carry the editor's hidden and highlighted marks
    std::string m_startupAddress;  // cl_connect from the command line, until the first frame
    std::string m_startupConfig;   // cl_connectcfg: run once that connection is made

    // Frame bookkeeping.
    Stopwatch m_frameClock, m_queryClock;
    uint32_t m_frameMillis = 0;
    double m_notifyLevel = 0.0;  // notify lines shown; decays by one line per 3 seconds
    int m_crosshairSlot = -1;
    uint32_t m_crosshairUntil = 0;
    bool m_soundStarted = false;
    SoundSystem m_sound;
    bool m_quitRequested = false;
    std::string m_pendingScreenshot;  // written from the next drawn frame
    std::unique_ptr<SceneRenderer> m_scene;  // made at the first frame that draws the world
    uint64_t m_worldGeneration = 0;          // counts loaded worlds

    ServerBrowser m_browser;

    // The map editor works on m_world for the client's lifetime.
    ClientEditorHost m_editorHost{m_world};
    Editor m_editor{m_editorHost, m_console};

    // Demos: the recording, and the playback's clock, reference state and queues.
    DemoRecorder m_recorder;
    std::string m_recordName;
    DemoReader m_demoReader;
    Stopwatch m_demoClock;
    uint32_t m_demoTime = 0;
    StateBytes m_demoReference{};
    struct DemoState {
        uint32_t time;
        StateBytes state;
    };
    std::deque<DemoState> m_demoStates;
    std::deque<std::pair<uint32_t, std::string>> m_demoMessages;
    uint32_t m_timedemoFrames = 0, m_timedemoStart = 0;

    // Keys: the bind table by canonical code, bind capture, the msgmode prompt.
    std::array<std::string, kKeyCount> m_binds;
    bool m_capturing = false;
    std::string m_pendingBind;
    bool m_prompt = false;
    bool m_scoresHeld = false;

    // The menu, and the overlay that draws it, the console and the HUD.
    MenuItem m_menuRoot;
    MenuCursor m_menuCursor{&m_menuRoot};
    std::unique_ptr<OverlayRenderer> m_overlay;  // made at the first drawn frame
    double m_consoleRowsSeen = 0.0;              // the console's rows when the notify level last rose

    std::unique_ptr<ExecCommand> m_exec;
    HelpCommand m_help{clientHelpTable()};
    MemberVarListener<ClientApp> m_watch{this, &ClientApp::onWatchedVarChanged};
    std::vector<std::unique_ptr<Command>> m_commands;
};

}  // namespace va
