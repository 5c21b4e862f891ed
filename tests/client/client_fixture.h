// A started client without a window, in a game directory of its own: keys, mouse motion and
// console lines go in through the same entries the window uses; run() returns what a line
// printed, oldest first.
#pragma once

#include "client/client_app.h"
#include "console/file_system.h"
#include "game/game.h"
#include "support/rooted_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace va::test {

using Strings = std::vector<std::string>;

// What the program entry gives a client: file access (here rooted in a test's directory), a
// transport and the rules. Lives as long as the client.
class ClientSurroundings {
public:
    void start(ClientApp& client, const std::string& root, const VarStore& settings = VarStore()) {
        m_files = std::make_unique<RootedFiles>(root);
        m_net = makeNetClient(m_log);
        m_game = createGame(&m_messages);
        VarStore copy;
        settings.copyAll(copy);
        client.start(*m_game, *m_files, *m_net, copy);
    }

private:
    std::ostringstream m_log, m_messages;
    std::unique_ptr<FileSystem> m_files;
    std::unique_ptr<ClientTransport> m_net;
    std::unique_ptr<Game> m_game;
};

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override { m_surroundings.start(client, dir.path()); }

    Strings run(const std::string& line, bool down = true) {
        const uint64_t before = client.console().linesAdded();
        client.console().execute(line, down);
        return linesSince(before);
    }

    Strings linesSince(uint64_t before) {
        Console& con = client.console();
        Strings lines;
        const size_t added = size_t(std::min<uint64_t>(con.linesAdded() - before, con.lineCount()));
        for (size_t i = added; i-- > 0;) lines.push_back(con.line(i).text);
        return lines;
    }

    // A press and a release, as the window delivers them.
    void press(int key, int unicode = 0, int modifiers = 0) {
        client.onKey(key, unicode, modifiers, true);
    }
    void release(int key, int modifiers = 0) { client.onKey(key, 0, modifiers, false); }
    void tap(int key, int unicode = 0) {
        press(key, unicode);
        release(key);
    }
    void press(Key key, int unicode = 0) { press(int(key), unicode); }
    void release(Key key) { release(int(key)); }
    void tap(Key key, int unicode = 0) { tap(int(key), unicode); }
    void type(const std::string& text) {
        for (char c : text) tap(static_cast<unsigned char>(c), static_cast<unsigned char>(c));
    }

    uint32_t held() { return client.parts().input.command().flags; }

    TempDir dir;
    ClientApp client;

private:
    ClientSurroundings m_surroundings;
};

}  // namespace va::test
