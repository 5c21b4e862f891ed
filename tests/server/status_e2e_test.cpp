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

}  // namespace
}  // namespace va::test
