// The client application. This part is its network core: the connection, the snapshots it
// receives, the input it sends and the prediction that places the own ball. The window, drawing,
// input devices, sound, menus and the editor attach to it; until the window exists, frame()
// runs the frame's network steps on its own, which is also how the tests drive it.
#pragma once

#include "console/builtins.h"
#include "console/console.h"
#include "console/var_store.h"
#include "game/game_state.h"
#include "net/snapshot_client.h"
#include "net/transport.h"
#include "platform/stopwatch.h"
#include "world/world.h"

#include <deque>
#include <memory>
#include <sstream>
#include <string>

namespace va {

class FileSystem;
class Game;

class ClientApp : public NetClientHandler, public SnapshotHooks {
public:
    enum ConnectionState { kDisconnected = 0, kConnected = 1, kPlayback = 2 };

    ClientApp();
    ~ClientApp() override;

    // The program entry's start: start-up, then the window's loop (until it exists: nothing).
    bool run(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings);
    // Start-up without a window: settings, stopwatches, variables, commands, queued configs.
    void start(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings);
    // The network steps of one frame: pump, input, deferred commands, render position.
    void frame();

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

    // Prediction (prediction.cpp).
    void sendInput();
    Vec3 predictMovement(const GameState& state, uint32_t from, uint32_t to, uint32_t step, int fullsteps);
    void computeRenderPos();
    uint32_t frameInterval() const;

    // SnapshotHooks: what follows an applied snapshot.
    void stateReplaced(const uint8_t* state) override;
    void synchronizeClock(const uint8_t* state) override;
    void updatePrediction(const uint8_t* state) override;

private:
    void registerVars();
    void registerCommands(FileSystem& files);
    void onWatchedVarChanged(const std::string& name, const std::string& oldValue, const std::string& newValue);
    void cmdConnect(const Tokens& tokens, bool down);
    void cmdDisconnect(const Tokens& tokens, bool down);
    void cmdReconnect(const Tokens& tokens, bool down);

    void reset();
    bool loadWorld(const std::string& name);
    void handleInit(const uint8_t* data, int32_t length);
    void handleDrop(const uint8_t* data, int32_t length);
    void handleText(const uint8_t* data, int32_t length);
    void handleMapChange(const uint8_t* data, int32_t length);
    void sendParams(int type, const VarStore& params);
    // The first slot from cl_follow upwards whose player is playing (the last tried when none).
    int nextPlayingSlot() const;
    void bookkeepInput();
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
    World m_world;
    std::string m_worldName;
    std::ostringstream m_log;  // transport and snapshot diagnostics that belong to no console
    InputCmd m_input{};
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

    std::unique_ptr<ExecCommand> m_exec;
    HelpCommand m_help{clientHelpTable()};
    MemberVarListener<ClientApp> m_watch{this, &ClientApp::onWatchedVarChanged};
    AppCommand<ClientApp> m_connect{this, &ClientApp::cmdConnect}, m_disconnect{this, &ClientApp::cmdDisconnect},
        m_reconnect{this, &ClientApp::cmdReconnect};
};

}  // namespace va
