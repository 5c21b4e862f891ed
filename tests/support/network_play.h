// A game over an impaired link: the real server on a small closed arena, the netsim relay in
// front of it, our client without a window connected through the relay, and a second player on
// loopback (a scripted client) for the client to watch and to shoot at.
#pragma once

#include "netsim/relay.h"
#include "support/map_builder.h"
#include "support/rooted_files.h"
#include "support/scripted_client.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

#include "client/client_app.h"
#include "game/game.h"

#include <memory>
#include <sstream>

namespace va::test {

// The round trips the measurements and the tests play at: each figure applies to each direction
// (a "120 ms round trip" is 60 ms each way).
struct LinkProfile {
    const char* name;
    netsim::LinkSettings link;
};
LinkProfile loopbackProfile();
LinkProfile profile60ms();
LinkProfile profile120msJitterLoss();   // 120 ms +- 20 ms, 2% loss each way
LinkProfile profile200msJitterMessy();  // 200 ms +- 40 ms, 5% loss, 1% duplicated and reordered

class NetworkPlay {
public:
    static constexpr int kFrameMs = 10;

    // Starts the server and the relay; clientSettings are the client's start-up variables.
    NetworkPlay(const netsim::LinkSettings& link, uint64_t seed = 1,
                const VarStore& clientSettings = VarStore());
    ~NetworkPlay();

    // Connects the client through the relay and the watched player directly; true once the
    // client predicts (good2go) and sees the other player.
    bool connect();
    // One client frame, kFrameMs after the one before; the other player sends its input too.
    void frame();
    // Frames for about ms, or until the condition holds.
    bool frames(int ms, const std::function<bool()>& until = nullptr);

    ClientApp& client() { return m_client; }
    ScriptedClient& other() { return *m_other; }
    netsim::Relay& relay() { return m_relay; }
    ServerProcess& server() { return *m_server; }
    int ownSlot() const { return m_client.parts().connection.localId(); }
    int otherSlot() const;
    // The other player's input, sent each frame.
    void setOtherInput(uint32_t flags, uint16_t yaw) {
        m_otherFlags = flags;
        m_otherYaw = yaw;
    }
    // Aims the client's ball at the other player as the client sees it.
    void aimAtOther();
    // Where the client draws the other player now (prev_pos towards pos by the fraction).
    Vec3 otherDrawnAt() const;
    const std::string& setupError() const { return m_error; }

private:
    TempDir m_dir;
    RootedFiles m_files{m_dir.path()};
    std::ostringstream m_log, m_messages;
    std::unique_ptr<ServerProcess> m_server;
    netsim::Relay m_relay;
    std::unique_ptr<ClientTransport> m_net;
    std::unique_ptr<Game> m_game;
    std::unique_ptr<ScriptedClient> m_other;
    uint32_t m_otherFlags = 0;
    uint16_t m_otherYaw = 0;
    std::chrono::steady_clock::time_point m_nextFrame;
    std::string m_error;

public:
    ClientApp m_client;  // last: it goes before what it uses
};

}  // namespace va::test
