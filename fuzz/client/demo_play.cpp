// A demo file from anywhere, played by the client: the header checks, the record reader and the
// playback step with its queues. The first byte chooses whether the rest is a whole file or the
// body after a valid header, so that the body's records are reached often.
#include "client/client_app.h"
#include "console/file_system.h"
#include "game/game.h"
#include "net/demo_file.h"
#include "world/world.h"

#include <sstream>

namespace {

// The demo is the fuzzer's bytes; every other name reads as the starting map.
class FuzzFiles : public va::FileSystem {
public:
    explicit FuzzFiles(std::string demo) : m_demo(std::move(demo)) {}
    std::unique_ptr<std::istream> openRead(const std::string&) override {
        return std::make_unique<std::istringstream>(std::string(va::startingMapText()));
    }
    std::unique_ptr<std::istream> openReadBinary(const std::string& name) override {
        if (name != "fuzz.dem") return openRead(name);
        return std::make_unique<std::istringstream>(m_demo, std::ios::binary);
    }
    std::unique_ptr<std::ostream> openWriteBinary(const std::string&) override {
        return std::make_unique<std::ostringstream>();
    }

private:
    std::string m_demo;
};

std::string validHeader() {
    va::StateBytes state{};
    va::DemoRecorder recorder;
    std::string failed;
    auto stream = std::make_unique<std::ostringstream>();
    std::ostringstream* bytes = stream.get();
    recorder.start(std::move(stream), "start", 1, state.data(), failed);
    return bytes->str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::string header = validHeader();
    std::string demo(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) demo = header + demo;

    FuzzFiles files(demo);
    std::ostringstream log, messages;
    auto net = va::makeNetClient(log);
    auto game = va::createGame(&messages);
    va::VarStore settings;
    settings.set("timedemo", "1");
    va::ClientApp client;
    client.start(*game, files, *net, settings);
    client.console().execute("demo fuzz.dem; record again.dem", true);
    for (int i = 0; i < 3000 && client.parts().connection.state() == va::kPlayback; ++i)
        client.frame();
    return 0;
}
