// The server's cost for one 64 KB parameter block datagram (about 6,500 keys), the biggest a
// stranger or a player can send: the real ServerApp on a small arena, fed by a transport that
// hands it the datagram in a loop instead of a socket. Its log goes to a sink, not the terminal.
// For scale, BM_ReadWholeBlock reads the same block whole, as the server did before bounding it.
#include "console/byte_writer.h"
#include "console/file_system.h"
#include "game/game.h"
#include "net/messages.h"
#include "net/snapshot.h"
#include "server/server_app.h"
#include "support/map_builder.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <iostream>
#include <set>
#include <sstream>

namespace {

std::vector<uint8_t> bulkyBlock(uint8_t type, uint32_t entries) {
    std::vector<uint8_t> bytes(1 + 4 + size_t(entries) * 10);
    va::ByteWriter out(bytes.data(), bytes.size());
    out.u8(type);
    out.u32(entries);
    for (uint32_t i = 0; i < entries; ++i) {
        out.u32(2);
        out.u32(0);
        out.u8(uint8_t('a' + i % 26));
        out.u8(uint8_t('a' + i / 26 % 26));
    }
    return bytes;
}

const std::vector<uint8_t>& bigSay() {
    static const std::vector<uint8_t> bytes = bulkyBlock(va::C2S_SAY, 6500);
    return bytes;
}

const std::vector<uint8_t>& bigConnect() {
    static const std::vector<uint8_t> bytes = bulkyBlock(va::C2S_CONNECT, 6500);
    return bytes;
}

// A game directory holding one map, "vamap1"; nothing else exists.
class OneMap : public va::FileSystem {
public:
    std::unique_ptr<std::istream> openRead(const std::string& name) override {
        if (name != "vamap1") return nullptr;
        va::test::MapBuilder map;
        map.room({-3000, 0, -3000}, {3000, 3000, 3000})
            .spawn({-2000, 201, -2000})
            .spawn({2000, 201, 2000});
        map.item("item_health", {0, 201, 0}, 20000, 25);
        return std::make_unique<std::istringstream>(map.text());
    }
};

// Peers on 127.0.0.1, client i on port 1000 + i; sending costs nothing, but the last reply to a
// stranger is kept, for a newcomer to prove its address with.
class FeedTransport : public va::ServerTransport {
public:
    explicit FeedTransport(std::function<void(va::NetServerHandler&, FeedTransport&)> feed)
        : m_feed(std::move(feed)) {}
    bool init(uint16_t, const std::string&) override { return true; }
    bool loop(va::NetServerHandler& handler) override {
        m_feed(handler, *this);
        return true;
    }
    bool send(uint32_t, const uint8_t*, size_t) override { return true; }
    const va::DatagramSource& source() const override { return m_source; }
    bool reply(const uint8_t* data, size_t length, const va::HeaderExtension&) override {
        m_reply.assign(data, data + length);
        return true;
    }
    bool admit(uint32_t id) override { return m_known.insert(id).second; }
    bool remove(uint32_t id) override { return m_known.erase(id) == 1; }
    bool getaddr(uint32_t id, uint32_t& address) override {
        address = 0x0100007f;
        return m_known.count(id) == 1;
    }
    bool shutdown() override { return true; }

    // A datagram from client `from`: under its id once admitted, else as a stranger.
    void deliver(va::NetServerHandler& handler, uint32_t from, const uint8_t* data, size_t length) {
        m_source = va::DatagramSource{
            va::Ipv4Address({127, 0, 0, 1}, uint16_t(1000 + from)), 1, {}, va::kNoClientId};
        handler.handleDatagram(data, int32_t(length), m_known.count(from) ? from : va::kNoClientId);
    }
    const std::vector<uint8_t>& lastReply() const { return m_reply; }

private:
    std::function<void(va::NetServerHandler&, FeedTransport&)> m_feed;
    std::set<uint32_t> m_known;
    va::DatagramSource m_source;
    std::vector<uint8_t> m_reply;
};

void runServer(const std::function<void(va::NetServerHandler&, FeedTransport&)>& feed) {
    std::ostringstream sink;
    std::streambuf* const log = std::cerr.rdbuf(sink.rdbuf());
    {
        va::ServerApp app;
        auto game = va::createGame(&app.broadcast());
        OneMap files;
        FeedTransport net([&](va::NetServerHandler& handler, FeedTransport& transport) {
            std::cerr.rdbuf(nullptr);  // the log of the measured part costs nothing to keep
            feed(handler, transport);
        });
        va::VarStore settings;
        settings.set("net_master", "127.0.0.1");
        app.run(*game, files, net, settings);
    }
    std::cerr.rdbuf(log);
}

void sendInput(va::NetServerHandler& handler, FeedTransport& transport, uint32_t id, uint32_t ack) {
    static uint32_t cmdseq = 0;
    va::InputCmd cmd{};
    cmd.cmdseq = ++cmdseq;
    cmd.gameseq = ack;
    uint8_t message[va::kInputMessageSize];
    va::writeInputMessage(cmd, message, sizeof message);
    transport.deliver(handler, id, message, sizeof message);
}

// Connects as client id (its own slot while the lower ones are taken) and proves its address
// with the blank state's gameseq, as a real client does.
void connect(va::NetServerHandler& handler, FeedTransport& transport, uint32_t id) {
    va::VarStore block;
    block.set("name", "bench");
    block.set("version", va::kProtocolVersion);
    uint8_t message[va::kMessageBufferSize];
    const size_t length = va::writeParamsMessage(va::C2S_CONNECT, block, message, sizeof message);
    transport.deliver(handler, id, message, length);
    sendInput(handler, transport, id, 0);
    va::SnapshotHeader blank{};
    const auto& reply = transport.lastReply();
    if (!va::readSnapshotHeader(reply.data(), reply.size(), blank)) return;
    sendInput(handler, transport, id, blank.gameseq);
}

// A stranger's connect: refused on its size, not announced.
void BM_StrangerConnectWith64KBBlock(benchmark::State& state) {
    runServer([&](va::NetServerHandler& handler, FeedTransport& transport) {
        connect(handler, transport, 0);  // somebody to announce things to
        const auto& bytes = bigConnect();
        for (auto _ : state) transport.deliver(handler, 1, bytes.data(), bytes.size());
    });
}
BENCHMARK(BM_StrangerConnectWith64KBBlock)->Unit(benchmark::kMicrosecond);

// A player's chat line: refused on its size, and the player dropped as for any unreadable block.
void BM_PlayerSayWith64KBBlock(benchmark::State& state) {
    runServer([&](va::NetServerHandler& handler, FeedTransport& transport) {
        connect(handler, transport, 0);
        const auto& bytes = bigSay();
        for (auto _ : state) {
            state.PauseTiming();
            connect(handler, transport, 1);
            state.ResumeTiming();
            transport.deliver(handler, 1, bytes.data(), bytes.size());
        }
    });
}
BENCHMARK(BM_PlayerSayWith64KBBlock)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeBlock(benchmark::State& state) {
    const auto& bytes = bigSay();
    for (auto _ : state) {
        va::VarStore block;
        benchmark::DoNotOptimize(va::readParams(bytes.data(), int32_t(bytes.size()), block));
    }
}
BENCHMARK(BM_ReadWholeBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
