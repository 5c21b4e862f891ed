/*
 * Drives a test client over a ClientTransport. Messages are encoded with the game's codec and
 * sent. receive() runs the transport loop, which calls handleDatagram for each pending message: it
 * records init parameters, drops, texts, map changes and query replies, and applies snapshots
 * through the SnapshotReceiver. The waiting helpers are layered: waitFor pumps, pump calls
 * receive, and playUntil sends an empty input between pumps. connect() combines these to join the
 * server.
 */
#include "support/scripted_client.h"

#include "net/net_client.h"
#include "platform/clock.h"

#include <thread>

namespace va::test {

ScriptedClient::ScriptedClient(uint16_t port)
    : m_net(makeNetClient(m_log)), m_receiver(m_console, m_log, m_outgoing, *this) {
    m_net->init("127.0.0.1", port);
}

// The NetClient is built here directly so setLocalAddress can be called before init.
ScriptedClient::ScriptedClient(uint16_t port, const std::array<uint8_t, 4>& local)
    : m_receiver(m_console, m_log, m_outgoing, *this) {
    auto net = std::make_unique<NetClient>(m_log);
    net->setLocalAddress(local);
    net->init("127.0.0.1", port);
    m_net = std::move(net);
}

ScriptedClient::ScriptedClient(std::unique_ptr<ClientTransport> net)
    : m_net(std::move(net)), m_receiver(m_console, m_log, m_outgoing, *this) {}

// Both lookups return 0 when the transport is not a NetClient.
uint16_t ScriptedClient::localPort() const {
    const auto* net = dynamic_cast<const NetClient*>(m_net.get());
    return net ? net->boundPort() : 0;
}

uint32_t ScriptedClient::connNumber() const {
    const auto* net = dynamic_cast<const NetClient*>(m_net.get());
    return net ? net->connNumber() : 0;
}

bool ScriptedClient::send(int type, const VarStore& params) {
    uint8_t buffer[kMessageBufferSize];
    // C2S_QUERY is written bare and params are ignored; every other type carries params. A length
    // of 0 means encoding failed, and nothing is sent.
    const size_t length = type == C2S_QUERY
                              ? writeBareMessage(uint8_t(type), buffer, sizeof buffer)
                              : writeParamsMessage(uint8_t(type), params, buffer, sizeof buffer);
    return length > 0 && m_net->send(buffer, length);
}

bool ScriptedClient::sendRaw(const std::vector<uint8_t>& bytes) {
    return m_net->send(bytes.data(), bytes.size());
}

bool ScriptedClient::sendConnect(const std::string& name, const VarStore& overrides) {
    VarStore params;
    params.set("name", name);
    params.set("cl_color_body", "1.0 0.3 0.3");
    params.set("cl_color_eye", "0.8 0.8 0.8");
    params.set("password", "");
    params.set("version", kProtocolVersion);
    // Overrides are copied over the defaults; for example, a "password" override replaces the
    // empty one.
    overrides.copyAll(params);
    return send(C2S_CONNECT, params);
}

bool ScriptedClient::connect(const std::string& name, const VarStore& overrides) {
    // Sent again now and then: the server may still be starting up.
    for (int attempt = 0; attempt < 25 && m_localId < 0 && m_drops.empty(); ++attempt) {
        sendConnect(name, overrides);
        waitFor([this] { return m_localId >= 0 || !m_drops.empty(); }, 200);
    }
    // Then playing, as any client does once connected, until the server has let this one in:
    // the state it holds shows its own player or spectator.
    return m_localId >= 0 && playUntil([this] { return inGame() || !m_drops.empty(); }) &&
           m_drops.empty();
}

bool ScriptedClient::inGame() const {
    // The kMaxPlayers bound keeps the ent index within the player slots.
    return haveState() && m_localId < kMaxPlayers && state().ent[m_localId].head.type != kEntFree;
}

void ScriptedClient::sendInput(uint32_t flags, uint16_t yaw, int16_t pitch) {
    m_outgoing.type = C2S_INPUT;
    m_outgoing.flags = flags;
    m_outgoing.yaw = yaw;
    m_outgoing.pitch = pitch;
    // m_outgoing starts zeroed and cmdseq is raised before encoding, so the first input sent
    // carries cmdseq 1.
    m_outgoing.time = nowMillis();
    ++m_outgoing.cmdseq;
    uint8_t buffer[kInputMessageSize];
    writeInputMessage(m_outgoing, buffer, sizeof buffer);
    // The whole fixed-size buffer is sent, and the send result is ignored.
    m_net->send(buffer, sizeof buffer);
}

void ScriptedClient::pump(int ms) {
    const uint32_t until = nowMillis() + uint32_t(ms);
    // Because this is a do-while, receive runs at least once even for ms 0, with 1 ms sleeps
    // between passes.
    do {
        receive();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (nowMillis() < until);
}

void ScriptedClient::receive() {
    // startPump runs before each transport loop, and the transport's error is cleared after each
    // pass.
    m_receiver.startPump();
    m_net->loop(*this);
    m_net->clearError();
}

bool ScriptedClient::waitFor(const std::function<bool()>& condition, int ms) {
    const uint32_t until = nowMillis() + uint32_t(ms);
    // The condition is tested before the clock, so one that already holds returns true even with
    // ms 0. Pumping in 5 ms slices can overrun ms by about that much.
    while (!condition()) {
        if (nowMillis() >= until) return false;
        pump(5);
    }
    return true;
}

bool ScriptedClient::playUntil(const std::function<bool()>& condition, int ms) {
    // The budget counts 10 per iteration, not measured time: ms 5000 means up to 500 iterations,
    // each taking at least 10 ms.
    for (int waited = 0; waited < ms; waited += 10) {
        sendInput(0);
        pump(10);
        // The condition is consulted only once a state is held or a drop has arrived.
        if ((haveState() || !m_drops.empty()) && condition()) return true;
    }
    return false;
}

int ScriptedClient::playerSlot(const std::string& name) const {
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (state().ent[slot].head.type == kEntPlayer &&
            std::string(state().player[slot].name) == name)
            return slot;
    return -1;
}

bool ScriptedClient::hasText(const std::string& part) const {
    for (const ReceivedText& text : m_texts)
        if (text.msg.find(part) != std::string::npos) return true;
    return false;
}

bool ScriptedClient::waitForText(const std::string& part, int ms) {
    return waitFor([&] { return hasText(part); }, ms);
}

bool ScriptedClient::handleDatagram(const uint8_t* data, int32_t length) {
    int type = 0;
    if (!data || !readMessageType(data, length, type)) return false;  // nothing more pending
    VarStore params;
    switch (type) {
    case S2C_INIT:
        if (readParams(data, length, params)) {
            m_init = params;
            // Each S2C_INIT replaces the stored parameters and the local id.
            m_localId = params.getInt("localid");
        }
        break;
    case S2C_DROP:
        if (readParams(data, length, params)) m_drops.push_back(params.get("msg"));
        break;
    case S2C_TEXT:
        if (readParams(data, length, params))
            m_texts.push_back({params.get("msg"), params.get("info")});
        break;
    case S2C_MAPCHANGE:
        if (readParams(data, length, params)) m_mapChanges.push_back(params.get("g_map"));
        break;
    case S2C_QUERYREPLY:
        // The flag reflects whether the latest reply parsed.
        m_gotQueryReply = readParams(data, length, m_queryReply);
        break;
    case S2C_GAMESTATE: {
        SnapshotHeader header{};
        // A snapshot counts as whole or delta only when its header reads and apply returns
        // Applied; updatePrediction counts m_applied on its own.
        if (readSnapshotHeader(data, size_t(length), header) &&
            m_receiver.apply(data, length, m_localId) == SnapshotReceiver::Outcome::Applied)
            (header.delta ? m_deltas : m_whole) += 1;
        break;
    }
    default:
        // Other types are skipped, but returning true keeps the loop reading.
        break;
    }
    return true;
}

}  // namespace va::test
