// The saved servers' file as the client reads it: what a line keeps, what it leaves out, the caps,
// and the text written back reading as the same lists.
#include "client/saved_servers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace va::test {
namespace {

using Strings = std::vector<std::string>;

TEST(SavedServers, ALineKeepsAPlainAddressOnceAndLeavesTheRestOut) {
    const struct {
        const char* text;
        Strings favourites, recent;
        size_t leftOut;
    } cases[] = {
        {"favourite 10.0.0.1:15051\nrecent 10.0.0.2\n", {"10.0.0.1:15051"}, {"10.0.0.2:15050"}, 0},
        {"favourite host.lan:15050\r\n", {"host.lan:15050"}, {}, 0},
        {"# a note\n\nfavorite 10.0.0.1\nunknown 10.0.0.1\n", {}, {}, 0},
        {"favourite 10.0.0.1;quit\n", {}, {}, 1},
        {"favourite 10.0.0.1 extra\n", {}, {}, 1},
        {"favourite 10.0.0.1:0\nfavourite 10.0.0.1:65536\nfavourite :15050\n", {}, {}, 3},
        {"favourite 10.0.0.1:x\nfavourite 10.0.0.1:\n", {}, {}, 2},
        {"favourite 10.0.0.1\nfavourite 10.0.0.1:15050\n", {"10.0.0.1:15050"}, {}, 1},
        {"recent 10.0.0.1\nfavourite 10.0.0.1", {"10.0.0.1:15050"}, {"10.0.0.1:15050"}, 0},
        {"favourite \x1b[2J\n", {}, {}, 1},
    };
    for (const auto& c : cases) {
        SavedServers saved;
        EXPECT_EQ(saved.read(c.text), c.leftOut) << c.text;
        EXPECT_EQ(saved.favourites(), c.favourites) << c.text;
        EXPECT_EQ(saved.recent(), c.recent) << c.text;
    }
}

TEST(SavedServers, ListsLinesAndTheFileAreCapped) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "favourite 10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250) + "\n";
        text += "recent 10.1.0." + std::to_string(i % 250) + "\n";
    }
    text += "favourite 10.9.9.9" + std::string(SavedServers::kMaxLineLength, '9') + "\n";
    SavedServers saved;
    saved.read(text);
    EXPECT_EQ(saved.favourites().size(), SavedServers::kMaxFavourites);
    EXPECT_EQ(saved.recent().size(), SavedServers::kMaxRecent);
    // What lies past the first kMaxFileBytes is not read.
    SavedServers late;
    // kMaxFileBytes newlines use up the whole allowance, so the favourite after them lies past the
    // limit.
    late.read(std::string(SavedServers::kMaxFileBytes, '\n') + "favourite 10.0.0.1\n");
    EXPECT_TRUE(late.favourites().empty());
}

TEST(SavedServers, JoinedServersAreNewestFirstAndTheTextReadsBackAsTheSameLists) {
    SavedServers saved;
    for (int i = 0; i < 12; ++i) saved.noteJoined("10.0.0." + std::to_string(i));
    saved.noteJoined("10.0.0.5:15050");  // again: first, and once
    EXPECT_EQ(saved.recent().size(), SavedServers::kMaxRecent);
    EXPECT_EQ(saved.recent()[0], "10.0.0.5:15050");
    EXPECT_EQ(saved.recent()[1], "10.0.0.11:15050");
    EXPECT_EQ(saved.recent().back(), "10.0.0.2:15050");  // 0 and 1 forgotten
    EXPECT_TRUE(saved.addFavourite("game.example:15055"));
    EXPECT_FALSE(saved.addFavourite("game.example:15055"));
    EXPECT_FALSE(saved.addFavourite("1.2.3.4:5;quit"));
    EXPECT_TRUE(saved.isFavourite("game.example:15055"));
    EXPECT_TRUE(saved.isRecent("10.0.0.5"));
    // Ten recent servers plus the one favourite, which is not among them.
    EXPECT_EQ(saved.all().size(), 11u);
    SavedServers again;
    EXPECT_EQ(again.read(saved.text()), 0u);
    EXPECT_EQ(again.favourites(), saved.favourites());
    EXPECT_EQ(again.recent(), saved.recent());
    EXPECT_TRUE(again.removeFavourite("game.example:15055"));
    EXPECT_FALSE(again.removeFavourite("game.example:15055"));
}

}  // namespace
}  // namespace va::test
