// A client for end-to-end tests, built on the game's own transport, message codec and snapshot
// code: it connects, sends whatever a test asks, and records everything the server sends back.
#pragma once

#include "console/var_store.h"
#include "game/game_state.h"
#include "net/messages.h"
#include "net/snapshot_client.h"
#include "net/transport.h"

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace va::test {

struct ReceivedText {
    std::string msg, info;
};

class ScriptedClient : public NetClientHandler, public SnapshotHooks {
public:
    explicit ScriptedClient(uint16_t port);
    // From an address of its own on loopback (127.0.0.2 and up): another player's machine.
    ScriptedClient(uint16_t port, const std::array<uint8_t, 4>& local);
    // On a transport of the test's own (a server in this process).
    explicit ScriptedClient(std::unique_ptr<ClientTransport> net);

    // C2S_CONNECT with these settings (name, colours, password, version 2 unless overridden),
    // waits for S2C_INIT or S2C_DROP, then plays until the server let it in (its own player or
    // spectator is in the state it holds) or dropped it; true when it is in.
    bool connect(const std::string& name = "Tester", const VarStore& overrides = VarStore());
    // The same C2S_CONNECT without waiting for the answer.
    bool sendConnect(const std::string& name, const VarStore& overrides = VarStore());
    bool send(int type, const VarStore& params);
    bool sendRaw(const std::vector<uint8_t>& bytes);
    // A C2S_INPUT with the next cmdseq and the ack of the held state.
    void sendInput(uint32_t flags, uint16_t yaw = 0, int16_t pitch = 0);

    // Handles what arrives for about ms milliseconds.
    void pump(int ms);
    // Handles what has arrived, without waiting.
    void receive();
    // Pumps until the condition holds; false when ms passed first.
    bool waitFor(const std::function<bool()>& condition, int ms = 5000);
    bool waitForText(const std::string& part, int ms = 5000);
    // Keeps playing (an empty command, then 10 ms of pumping) until a state is held and the
    // condition holds; false when ms passed first. A player who sends nothing would time out.
    bool playUntil(const std::function<bool()>& condition, int ms = 5000);
    // The slot of the playing player with this name in the held state; -1 when there is none.
    int playerSlot(const std::string& name) const;
    bool hasText(const std::string& part) const;
    // Its own player or spectator is in the state it holds.
    bool inGame() const;

    bool handleDatagram(const uint8_t* data, int32_t length) override;
    void stateReplaced(const uint8_t*) override {}
    void synchronizeClock(const uint8_t*) override {}
    void updatePrediction(const uint8_t*) override { ++m_applied; }

    int localId() const { return m_localId; }
    // Where the server sees it: its socket's port and its connection number (0 on a transport
    // that has none).
    uint16_t localPort() const;
    uint32_t connNumber() const;
    const VarStore& initParams() const { return m_init; }
    const std::vector<ReceivedText>& texts() const { return m_texts; }
    const std::vector<std::string>& drops() const { return m_drops; }
    const std::vector<std::string>& mapChanges() const { return m_mapChanges; }
    const VarStore& queryReply() const { return m_queryReply; }
    bool gotQueryReply() const { return m_gotQueryReply; }
    int snapshots() const { return m_applied; }
    int wholeSnapshots() const { return m_whole; }
    int deltaSnapshots() const { return m_deltas; }
    bool haveState() const { return m_receiver.haveState(); }
    const GameState& state() const {
        return *reinterpret_cast<const GameState*>(m_receiver.state().data());
    }
    const InputCmd& outgoing() const { return m_outgoing; }

private:
    std::unique_ptr<ClientTransport> m_net;
    std::ostringstream m_console, m_log;
    InputCmd m_outgoing{};
    SnapshotReceiver m_receiver;
    int m_localId = -1;
    VarStore m_init, m_queryReply;
    bool m_gotQueryReply = false;
    std::vector<ReceivedText> m_texts;
    std::vector<std::string> m_drops, m_mapChanges;
    int m_applied = 0, m_whole = 0, m_deltas = 0;
};

}  // namespace va::test
