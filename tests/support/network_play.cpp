/*
 * Sets up an impaired-link game for tests. The constructor writes the arena map, starts the server
 * on it, puts the netsim relay in front of the server's port and starts the client app. connect()
 * first lets a scripted player join the server directly, then points the client at the relay.
 * After that every step goes through frame(), which spaces client frames kFrameMs apart in
 * wall-clock time and lets the other player send and receive in the same pass. The remaining
 * helpers read the client's held game state to find the other player, aim at it, or place it as
 * drawn.
 */
#include "support/network_play.h"

#include "support/aim.h"

#include <thread>

namespace va::test {
namespace {

// A closed room with four spawns facing its middle: everyone sees everyone.
MapBuilder closedArena() {
    MapBuilder map;
    map.room({-2000, 0, -2000}, {2000, 2000, 2000});
    map.spawn({-1000, 201, -1000}, 45).spawn({1000, 201, 1000}, -135);
    map.spawn({-1000, 201, 1000}, 135).spawn({1000, 201, -1000}, -45);
    return map;
}

// The single "messy" figure sets both the duplicate and the reorder percentages, so the 200 ms
// profile gets 1% of each.
netsim::LinkSettings link(uint32_t delay, uint32_t jitter, double loss, double messy) {
    netsim::LinkSettings l;
    l.delayMs = delay;
    l.jitterMs = jitter;
    l.lossPercent = loss;
    l.duplicatePercent = messy;
    l.reorderPercent = messy;
    return l;
}

}  // namespace

// Each figure applies to one direction. So delay is half the named round trip: 60 ms becomes 30
// each way, and jitter 10 each way gives the ±20 of the 120 ms profile.
LinkProfile loopbackProfile() { return {"loopback", link(0, 0, 0, 0)}; }
LinkProfile profile60ms() { return {"60 ms", link(30, 0, 0, 0)}; }
LinkProfile profile120msJitterLoss() { return {"120+-20 ms 2% loss", link(60, 10, 2, 0)}; }
LinkProfile profile200msJitterMessy() {
    return {"200+-40 ms 5% loss 1% dup/reorder", link(100, 20, 5, 1)};
}

NetworkPlay::NetworkPlay(const netsim::LinkSettings& link, uint64_t seed,
                         const VarStore& clientSettings) {
    m_dir.write("arena", closedArena().text());
    m_server = std::make_unique<ServerProcess>(m_dir, "set g_map arena\n");
    netsim::RelaySettings relay;
    relay.target = "127.0.0.1:" + std::to_string(m_server->port());
    relay.up = relay.down = link;
    relay.seed = seed;
    // If the relay fails to start, construction stops here with m_error set. The transport, game
    // and client are then never started, and connect() returns false at once.
    if (!m_relay.start(relay, m_error)) return;
    m_net = makeNetClient(m_log);
    m_game = createGame(&m_messages);
    VarStore settings;
    clientSettings.copyAll(settings);
    m_client.start(*m_game, m_files, *m_net, settings);
}

NetworkPlay::~NetworkPlay() {
    // Only a client that is connected or still connecting is told to disconnect, and that happens
    // before the relay stops.
    if (m_client.parts().connection.state() != kDisconnected)
        m_client.console().execute("disconnect", true);
    m_relay.stop();
}

bool NetworkPlay::connect() {
    if (!m_error.empty()) return false;
    // The server may still be starting: it answers a query once it serves.
    for (int i = 0; i < 50 && !m_other; ++i) {
        // A fresh scripted client is built for each try. There are up to 50 tries with a 100 ms
        // sleep after each failure, on top of the waiting each connect() does itself.
        auto other = std::make_unique<ScriptedClient>(m_server->port());
        if (other->connect("other"))
            m_other = std::move(other);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!m_other) {
        m_error = "the server never answered: " + m_server->log();
        return false;
    }
    // Up to five connect calls, ending early once the state reads kConnected.
    for (int attempt = 0; attempt < 5 && m_client.parts().connection.state() != kConnected;
         ++attempt)
        m_client.parts().connection.connect("127.0.0.1:" + std::to_string(m_relay.port()));
    // Restarts the pacing so the first frame runs at once and later ones follow kFrameMs apart.
    m_nextFrame = std::chrono::steady_clock::now();
    // 5000 ms at kFrameMs 10 allows up to 500 frames.
    return frames(5000, [&] { return m_client.parts().connection.good2go() && otherSlot() >= 0; });
}

// Returns the first slot in index order that is not the local one and holds a kEntPlayer. Returns
// -1 when no state is held or no such slot exists.
int NetworkPlay::otherSlot() const {
    if (!m_client.parts().connection.haveState()) return -1;
    const GameState& gs = m_client.parts().connection.gameState();
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (slot != m_client.parts().connection.localId() && gs.ent[slot].head.type == kEntPlayer)
            return slot;
    return -1;
}

void NetworkPlay::frame() {
    std::this_thread::sleep_until(m_nextFrame);
    // The next deadline is counted from the previous one, not from now. A late frame therefore
    // does not push later ones back: sleep_until returns at once and frames catch up.
    m_nextFrame += std::chrono::milliseconds(kFrameMs);
    m_client.frame();
    if (m_other) {
        m_other->sendInput(m_otherFlags, m_otherYaw);
        m_other->receive();
    }
}

bool NetworkPlay::frames(int ms, const std::function<bool()>& until) {
    // Counts frames, not elapsed time. For example, ms 25 runs frames at spent 0, 10 and 20, so
    // three in all. The condition is tested after each frame; with no condition, every frame runs
    // and the result is false.
    for (int spent = 0; spent < ms; spent += kFrameMs) {
        frame();
        if (until && until()) return true;
    }
    return false;
}

void NetworkPlay::aimAtOther() {
    const int other = otherSlot(), own = ownSlot();
    if (other < 0 || own < 0) return;
    // Points from the client's predicted render position to the other player's held position, not
    // its interpolated drawn position.
    const AimAngles aim = aimAlong(m_client.parts().connection.gameState().ent[other].pl.pos -
                                   m_client.parts().prediction.renderPos());
    m_client.parts().input.command().yaw = aim.yaw;
    m_client.parts().input.command().pitch = aim.pitch;
}

Vec3 NetworkPlay::otherDrawnAt() const {
    const int other = otherSlot();
    if (other < 0) return Vec3{0, 0, 0};
    const PlayerEnt& p = m_client.parts().connection.gameState().ent[other].pl;
    const float f = m_client.parts().prediction.drawFraction();
    // A teleported player is drawn at pos with no blending.
    if (p.teleported != 0) return p.pos;
    // Blends linearly: with prev_pos (0,0,0), pos (100,0,0) and f 0.25 the result is (25,0,0).
    return p.pos * f + p.prev_pos * (1.0f - f);
}

}  // namespace va::test
