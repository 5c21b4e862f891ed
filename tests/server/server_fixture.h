// A real server on a small arena, and scripted clients connected to it.
#pragma once

#include "support/map_builder.h"
#include "support/scripted_client.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace va::test {

// Builds the map the fixture serves: one room from -3000 to 3000 across and 0 to 3000 high, four
// spawns at the corners of a 4000-unit square, each with its own facing angle, and one health item
// at the centre.
inline MapBuilder arena() {
    MapBuilder map;
    map.room({-3000, 0, -3000}, {3000, 3000, 3000});
    map.spawn({-2000, 201, -2000}, 45)
        .spawn({2000, 201, 2000}, -135)
        .spawn({-2000, 201, 2000}, 135);
    map.spawn({2000, 201, -2000}, -45);
    map.item("item_health", {0, 201, 0}, 20000, 25);
    return map;
}

class ServerFixture : public ::testing::Test {
protected:
    // The map is written into the temp dir before the process starts, and the config is appended
    // after "set g_map arena". A later line in config can therefore set g_map again.
    void start(const std::string& config = "", const std::vector<std::string>& args = {}) {
        dir.write("arena", arena().text());
        server = std::make_unique<ServerProcess>(dir, "set g_map arena\n" + config, args);
        // Serving once it answers a query.
        ScriptedClient probe(server->port());
        // The server may not be listening when the first query goes out, so an unanswered query is
        // resent each round. There are at most 50 rounds, each waiting up to 100.
        for (int i = 0; i < 50 && !probe.gotQueryReply(); ++i) {
            probe.send(C2S_QUERY, VarStore());
            probe.waitFor([&] { return probe.gotQueryReply(); }, 100);
        }
        ASSERT_TRUE(probe.gotQueryReply()) << server->log();
    }

    std::unique_ptr<ScriptedClient> join(const std::string& name,
                                         const VarStore& overrides = VarStore()) {
        auto client = std::make_unique<ScriptedClient>(server->port());
        // EXPECT rather than ASSERT, so a failed connect is recorded and the unconnected client is
        // still returned to the test.
        EXPECT_TRUE(client->connect(name, overrides)) << name << "\n" << server->log();
        return client;
    }
    // A player on a machine of its own: 127.0.0.host.
    std::unique_ptr<ScriptedClient> joinFrom(uint8_t host, const std::string& name) {
        // The client sends from 127.0.0.host, so the server sees a separate address for each host
        // byte. Tests that count voters by address use this.
        auto client = std::make_unique<ScriptedClient>(server->port(),
                                                       std::array<uint8_t, 4>{127, 0, 0, host});
        EXPECT_TRUE(client->connect(name)) << name << "\n" << server->log();
        return client;
    }

    static VarStore params(std::initializer_list<std::pair<const char*, std::string>> entries) {
        VarStore store;
        for (const auto& [key, value] : entries) store.set(key, value);
        return store;
    }

    // dir is declared before server, so the server process is destroyed before the temp directory
    // it was started with.
    TempDir dir;
    std::unique_ptr<ServerProcess> server;
};

}  // namespace va::test
