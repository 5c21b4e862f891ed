// A client of our own, without a window, connected to a server on loopback and playing.
#pragma once

#include "support/rooted_files.h"
#include "support/temp_dir.h"

#include "client/client_app.h"
#include "game/game.h"

#include <memory>
#include <sstream>
#include <thread>

namespace va::bench {

// A client connected to a server on loopback, running forward, left and jumping; good2go()
// tells whether it got going.
class PlayingClient {
public:
    PlayingClient(const test::TempDir& dir, uint16_t port) : m_files(dir.path()) {
        m_net = makeNetClient(m_log);
        m_game = createGame(&m_messages);
        VarStore settings;
        client.start(*m_game, m_files, *m_net, settings);
        client.parts().connection.connect("127.0.0.1:" + std::to_string(port));
        client.parts().input.command().flags = input::kForward | input::kJump | input::kLeft;
        for (int i = 0; i < 200; ++i) {
            client.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool good2go() const { return client.parts().connection.good2go(); }

private:
    test::RootedFiles m_files;
    std::ostringstream m_log, m_messages;
    std::unique_ptr<ClientTransport> m_net;
    std::unique_ptr<Game> m_game;

public:
    ClientApp client;  // last: it goes before what it uses
};

}  // namespace va::bench
