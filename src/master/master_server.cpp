#include "master/master_server.h"

#include "net/net_server.h"
#include "platform/clock.h"

namespace va {

MasterServer::MasterServer(const MasterLimits& limits, std::ostream& log)
    : m_responder(limits, log, nowMillis()) {}

MasterServer::~MasterServer() = default;

bool MasterServer::start(uint16_t port) {
    if (!m_responder.keyed()) {
        m_error = "Couldn't draw a random key.";
        return false;
    }
    auto net = std::make_unique<NetServer>();
    if (!net->init(port)) {
        m_error = "Couldn't open UDP port " + std::to_string(port) + ": " + net->errorText();
        return false;
    }
    m_port = net->boundPort();
    m_net = std::move(net);
    m_lastExpiry = nowMillis();
    return true;
}

bool MasterServer::run() {
    if (!m_net) {
        m_error = "The master server was not started.";
        return false;
    }
    if (m_net->loop(*this)) return true;
    m_error = "Couldn't receive: " + m_net->errorText();
    return false;
}

bool MasterServer::handleDatagram(const uint8_t* data, int32_t length, uint32_t) {
    const uint32_t now = nowMillis();
    // Each datagram stands alone: the master admits nobody, so every source is a stranger that
    // gets at most one answer.
    if (length >= 0) {
        const MasterRequest request = readMasterRequest(m_net->lastHeader(), data, length);
        const MasterAnswer answer = m_responder.answer(m_net->source().address, request, now);
        // An empty list is an empty payload: the client still learns that none are known.
        static const uint8_t kNothing = 0;
        if (answer.send)
            m_net->sendTo(answer.to, answer.connNumber, answer.extension,
                          answer.payload.empty() ? &kNothing : answer.payload.data(),
                          answer.payload.size());
    }
    m_net->clearError();
    if (now - m_lastExpiry >= 1000) {
        m_lastExpiry = now;
        m_responder.expire(now);
    }
    return !m_stopping.load();
}

}  // namespace va
