// status through an admin's rc on the real server: where it serves, the match, the players with
// pings and addresses, the bots, and the datagrams refused since start.
#include "server_fixture.h"

#include <gtest/gtest.h>

namespace va::test {
namespace {

class Status : public ServerFixture {};

TEST_F(Status, AnAdminSeesThePortMapMatchPlayersBotsAndRefusedDatagrams) {
    start("set sv_adminpass hunter2\nset sv_name Statused\n");
    auto ball = joinFrom(7, "Ball");
    ball->send(C2S_ADMIN, params({{"arg", "hunter2"}}));
    ASSERT_TRUE(ball->waitForText("has become an admin.")) << server->log();
    ball->send(C2S_RCON, params({{"cmd", "addbot"}}));
    ASSERT_TRUE(ball->waitFor([&] { return ball->state().ent[6].head.type == kEntPlayer; }));
    ball->send(C2S_RCON, params({{"cmd", "status"}}));
    ASSERT_TRUE(ball->waitForText("Refused since start: ")) << server->log();
    const std::string port = std::to_string(server->port());
    for (const std::string& line :
         {"Serving 'Statused' on UDP port " + port + ", map 'arena', free for all; match warm-up.",
          std::string("Players 1 of 6:"), std::string("  0 'Ball' "), std::string(" ms 127.0.0.7"),
          std::string("  6 'n1ghtj4r' bot")})
        EXPECT_TRUE(ball->waitForText(line, 100)) << line << "\n" << server->log();
}

// The start line tells the operator what serves, and whether the admin password is theirs or made
// up, never the password.
TEST_F(Status, TheStartLineSaysWhatServesAndWhoseTheAdminPasswordIs) {
    struct Case {
        const char* config;
        const char* password;  // one the config sets, never printed in the start line
        const char* says;
    };
    const Case cases[] = {
        {"set sv_adminpass hunter2\nset sv_maxclients 4\n", "hunter2",
         ", free for all, 4 slots, master '127.0.0.1', admin password chosen by the operator."},
        {"set g_mode 1\n", "",
         ", one on one, 6 slots, master '127.0.0.1', "
         "admin password made up for this run."},
    };
    for (const Case& c : cases) {
        start(c.config);
        const std::string log = server->log();
        const size_t at =
            log.find("Serving 'VA Server' on UDP port " + std::to_string(server->port()) + " of ");
        ASSERT_NE(at, std::string::npos) << log;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(", map 'arena'" + std::string(c.says)), std::string::npos) << line;
        if (*c.password) EXPECT_EQ(line.find(c.password), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace va::test
