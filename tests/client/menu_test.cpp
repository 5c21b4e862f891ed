// The menu as the menu keys walk it in a started client without a window: the tree's labels and
// commands, wrap-around, the way back, activation running lines, setting prompts, and the
// server-list pages.
#include "client_fixture.h"

#include "client/menus.h"

#include <memory>

namespace va::test {
namespace {

using enum Key;

// The item at a path of labels from the root, or nullptr.
const MenuItem* find(const MenuItem& root, std::initializer_list<const char*> path) {
    // Walks one label per level, starting at the root. An empty path returns the root itself. A
    // label missing at any level ends the walk at once with nullptr, so a wrong middle label never
    // matches a deeper entry of the same name.
    const MenuItem* item = &root;
    for (const char* label : path) {
        const MenuItem* next = nullptr;
        // Only children of the current item are searched. When siblings share a label, the `!next`
        // test keeps the first, so a path always resolves to the earliest matching entry in tree
        // order.
        for (const auto& child : item->children)
            if (child->label == label && !next) next = child.get();
        if (!next) return nullptr;
        item = next;
    }
    return item;
}

// Labels come out in the order the menu holds its children, so comparing with an expected list
// checks the order of entries as well as their names.
Strings labels(const MenuItem& menu) {
    Strings out;
    for (const auto& child : menu.children)
        out.push_back(child->label);
    return out;
}

// The accessors read the client's menu cursor afresh on each call, so after every tap they give
// the menu and selection that key left behind.
class Menu : public ClientFixture {
protected:
    const MenuItem& current() { return client.menuCursor().current(); }
    size_t selected() { return client.menuCursor().selected(); }
    // Moves the selection to the entry with this label in the current menu.
    void select(const std::string& label) {
        // Presses the down arrow until the wanted label is under the cursor, at most one press per
        // entry. Down wraps from the last entry to the first, so from any starting selection every
        // entry is reached. A label that is absent ends the loop after children.size() presses,
        // and the assertion then fails.
        for (size_t i = 0;
             i < current().children.size() && current().children[selected()]->label != label; ++i)
            tap(kDownArrow);
        ASSERT_EQ(current().children[selected()]->label, label);
    }
    void addServers(int count) {
        for (int i = 0; i < count; ++i) {
            auto block = std::make_unique<VarStore>();
            block->set("name", "server number " + std::to_string(i));
            block->set("map", "vamap1");
            block->setInt("players", 1);
            block->setInt("maxplayers", 8);
            block->set("hostname", "10.0.0." + std::to_string(i) + ":15050");
            block->setInt("ping", 20 + i);
            client.browser().addServer(std::move(block));
        }
    }
};

// Reads the tree directly, with no key presses, so labels and commands are checked without moving
// the cursor.
TEST_F(Menu, TreeLabelsAndCommands) {
    const MenuItem& root = client.menuRoot();
    EXPECT_EQ(root.label, "velkor arena");
    EXPECT_EQ(labels(root), (Strings{"multiplayer", "setup", "tutorial", "game", "voting", "admin",
                                     "demos", "quick help", "quit"}));
    // Kept in a std::string because the cases below hold only the const char* from c_str(), which
    // must stay valid while the array is used. Run, the line echoes a question with $name
    // expanded, then opens the typed-line prompt.
    const std::string nameSetting =
        "echo Change setting 'name' to? (current value: $name); msgmode set name";
    // Each case is a label path from the root, the exact command stored on the entry, and whether
    // it is a leaf. An empty command marks a label that runs nothing. "view server list" is the
    // one non-leaf here: its command names a list built on entry.
    const struct {
        std::initializer_list<const char*> path;
        const char* command;
        bool leaf;
    } cases[] = {
        {{"multiplayer", "update server list"}, "refresh", true},
        {{"multiplayer", "view server list"}, "*servers", false},
        {{"multiplayer", "refresh server..."}, "help refresh; msgmode refresh", true},
        {{"multiplayer", "connect to server..."}, "help connect; msgmode connect", true},
        {{"multiplayer", "reconnect to last server"}, "reconnect", true},
        {{"multiplayer", "disconnect"}, "disconnect", true},
        {{"multiplayer", "enter password..."},
         "echo Change setting 'password' to? (current value: $password); msgmode set password",
         true},
        {{"setup", "exec cfg..."}, "help exec;msgmode exec", true},
        {{"setup", "write cfg..."}, "help writecfg;msgmode writecfg", true},
        {{"setup", "change name..."}, nameSetting.c_str(), true},
        {{"setup", "toggle invert vertical sensitivity"},
         "product sens_pitch -1 $sens_pitch;sens_pitch;sens_yaw",
         true},
        {{"setup", "customize controls", "movement", "view current binds..."},
         "xvbind move_forward move_back move_left move_right move_jump;ui_condown 1",
         true},
        {{"setup", "customize controls", "movement", "bind key to move_jump"},
         "xqbind move_jump",
         true},
        {{"setup", "customize controls", "weapons", "  - fire method #1 - "}, "", true},
        {{"setup", "customize controls", "weapons", "bind key to fire3 (lightning)"},
         "xqbind fire3",
         true},
        {{"setup", "customize controls", "weapons", "bind key to weapon 2 (rocket)"},
         "xqbind weapon 2",
         true},
        {{"setup", "customize controls", "misc", "bind key to play"}, "xqbind play", true},
        {{"setup", "customize controls", "unbind all keys", "confirm"}, "unbindall", true},
        {{"setup", "player settings", "change eye color..."},
         "echo Change setting 'cl_color_eye' to? (current value: $cl_color_eye); msgmode set "
         "cl_color_eye",
         true},
        {{"setup", "input settings", "change mouse accel..."},
         "echo Change setting 'sens_accel' to? (current value: $sens_accel); msgmode set "
         "sens_accel",
         true},
        {{"setup", "more settings", "sound settings", "toggle chat notification beeps"},
         "cycle s_chatbeeps;s_chatbeeps",
         true},
        {{"setup", "more settings", "net settings", "change query rate..."},
         "echo Change setting 'net_queryrate' to? (current value: $net_queryrate); msgmode set "
         "net_queryrate",
         true},
        {{"setup", "more settings", "xhair settings", "change crosshair width..."},
         "echo Change setting 'crosshair_width' to? (current value: $crosshair_width); msgmode set "
         "crosshair_width",
         true},
        {{"setup", "more settings", "visual settings", "toggle force enemy colors"},
         "cycle cg_forcecolors;cg_forcecolors",
         true},
        {{"setup", "more settings", "ui settings", "toggle F1 as console key"},
         "cycle ui_f1console;ui_f1console",
         true},
        {{"tutorial", "view general tutorial"}, "demo tut_general", true},
        {{"tutorial", "vamap2 tutorials", "view vamap2 overview"}, "demo tut_strat2", true},
        {{"tutorial", "vamap3 tutorials", "view vamap3 tricks"}, "demo tut_trix3", true},
        {{"game", "no longer ready"}, "notready", true},
        {{"voting", "vote map", "classic"}, "vote map classic", true},
        {{"voting", "vote map", "other..."}, "msgmode vote map", true},
        {{"voting", "vote mode", "1v1"}, "vote mode 1v1", true},
        {{"voting", "vote timelimit", "15"}, "vote timelimit 15", true},
        {{"voting", "vote fraglimit", "100"}, "vote fraglimit 100", true},
        {{"voting", "vote kick", "view client list"}, "lp;ui_condown 1", true},
        {{"voting", "more votes", "vote start_cells"}, "msgmode vote start_cells", true},
        {{"admin", "--"}, "", true},
        {{"admin", "force match start"}, "rc readyall", true},
        {{"admin", "change bot difficulty", "350 (medium)"}, "rc set bot_inacc 350", true},
        {{"admin", "change bot difficulty", "other..."}, "msgmode rc set bot_inacc", true},
        {{"demos", "change demo playback speed..."},
         "echo Change setting 'demoscale' to? (current value: $demoscale); msgmode set demoscale",
         true},
        {{"quit"}, "quit", true},
    };
    for (const auto& c : cases) {
        const MenuItem* item = find(root, c.path);
        // On a missing path the message prints the path's last label; end() - 1 is the
        // initializer_list's final element.
        ASSERT_NE(item, nullptr) << *(c.path.end() - 1);
        EXPECT_EQ(item->command, c.command) << item->label;
        EXPECT_EQ(item->leaf, c.leaf) << item->label;
    }
    EXPECT_EQ(labels(*find(root, {"setup"})),
              (Strings{"exec cfg...", "write cfg...", "change name...", "change mouse sens...",
                       "toggle invert vertical sensitivity", "customize controls",
                       "player settings", "input settings", "more settings"}));
    // Pins the weapons menu's size, so an entry added or dropped there fails the test even where
    // no case names it.
    EXPECT_EQ(find(root, {"setup", "customize controls", "weapons"})->children.size(), 11u);
    // The vote values appear in this order, with the free-form entry last.
    EXPECT_EQ(labels(*find(root, {"voting", "vote timelimit"})),
              (Strings{"0", "5", "10", "15", "20", "other..."}));
}

// The root has nine entries, so the last index is 8.
TEST_F(Menu, ArrowsWrapAroundAndBackspaceReturnsToTheMenuJustLeft) {
    EXPECT_EQ(&current(), &client.menuRoot());
    tap(kUpArrow);
    EXPECT_EQ(selected(), 8u); // from the first entry to the last
    tap(kDownArrow);
    EXPECT_EQ(selected(), 0u);
    tap(kBackspace); // at the root: nothing
    EXPECT_EQ(&current(), &client.menuRoot());
    // Entering a submenu starts its selection at index 0, whatever was selected in the menu it
    // came from.
    select("voting");
    tap(kEnter);
    EXPECT_EQ(current().label, "voting");
    EXPECT_EQ(selected(), 0u);
    select("vote kick");
    tap(kEnter);
    EXPECT_EQ(current().label, "vote kick");
    tap(kBackspace);
    EXPECT_EQ(current().label, "voting");
    // Backspace restores the selection to the entry used to go down, not to index 0.
    EXPECT_EQ(current().children[selected()]->label, "vote kick");
    tap(kBackspace);
    EXPECT_EQ(current().children[selected()]->label, "voting");
    // The cursor survives closing and opening the menu.
    tap(kEscape);
    tap(kEscape);
    EXPECT_EQ(current().children[selected()]->label, "voting");
}

// ui_menudown decides whether the menu is shown; with it at 0 the arrow never reaches the cursor.
TEST_F(Menu, KeysOnlyMoveTheMenuWhileItIsDown) {
    run("ui_menudown 0");
    tap(kDownArrow);
    EXPECT_EQ(selected(), 0u);
    // The menu and the console are both down here, and the console takes the key first.
    run("ui_menudown 1; ui_condown 1");
    tap(kDownArrow); // the console has the keyboard
    EXPECT_EQ(selected(), 0u);
}

TEST_F(Menu, ActivatingRunsTheEntrysLine) {
    // linesAdded is a running count of console lines. Taking it before the key and passing it to
    // linesSince afterwards isolates the lines this entry printed.
    const uint64_t before = client.console().linesAdded();
    select("quick help");
    tap(kEnter);
    EXPECT_EQ(linesSince(before),
              (Strings{"Use uparrow, downarrow, enter, backspace to navigate the menu",
                       "Use escape to toggle the menu, and ~ (tilde) to toggle the console."}));
    select("setup");
    tap(kEnter);
    select("toggle invert vertical sensitivity");
    const uint64_t toggled = client.console().linesAdded();
    tap(kEnter);
    // The entry multiplies sens_pitch by -1 and then names both variables, so the console prints
    // each value. A pitch of 27 becomes -27, and sens_yaw is only printed.
    EXPECT_EQ(linesSince(toggled), (Strings{"'sens_pitch' -> '-27'", "'sens_yaw' -> '27.0'"}));
    select("customize controls");
    tap(kEnter);
    select("weapons");
    tap(kEnter);
    const uint64_t label = client.console().linesAdded();
    tap(kEnter); // "  - fire method #1 - " runs nothing
    EXPECT_EQ(linesSince(label), Strings{});
    // An entry with an empty command also leaves the cursor in the same menu.
    EXPECT_EQ(current().label, "weapons");
}

TEST_F(Menu, SettingPromptShowsTheCurrentValueAndOpensTheLine) {
    run("name Bouncer");
    select("setup");
    tap(kEnter);
    select("change name...");
    const uint64_t before = client.console().linesAdded();
    tap(kEnter);
    // The $name in the entry's echo is expanded when the line runs, so the prompt shows the value
    // set just above.
    EXPECT_EQ(linesSince(before), Strings{"Change setting 'name' to? (current value: Bouncer)"});
    EXPECT_TRUE(client.promptOpen());
    // msgmode leaves "set name " in the input line, so the typed text becomes the value. Enter
    // runs the whole line and closes the prompt.
    EXPECT_EQ(client.console().inputLine(), "set name ");
    type("Rolling");
    tap(kEnter);
    EXPECT_EQ(client.vars().get("name"), "Rolling");
    EXPECT_FALSE(client.promptOpen());
    EXPECT_EQ(current().label, "setup"); // the menu stays where it was
}

TEST_F(Menu, ServerListPagesOfEight) {
    // Each case builds its own ClientApp and surroundings, so servers added for one case never
    // reach the next. The first page holds localhost; a full page ends in "more servers". For 20
    // servers: localhost + 8 + more = 10, then 8 + more = 9, then the last 4.
    const struct {
        int servers;
        std::vector<size_t> pageSizes; // entries per page, "more servers" included
    } cases[] = {{0, {1}}, {8, {9}}, {9, {10, 1}}, {20, {10, 9, 4}}};
    for (const auto& c : cases) {
        ClientApp app;
        ClientSurroundings surroundings;
        surroundings.start(app, dir.path());
        for (int i = 0; i < c.servers; ++i) {
            auto block = std::make_unique<VarStore>();
            block->set("name", "server number " + std::to_string(i));
            block->set("map", "vamap1");
            block->setInt("players", i % 9);
            block->setInt("maxplayers", 8);
            block->set("hostname", "10.0.0." + std::to_string(i) + ":15050");
            block->setInt("ping", 20 + i);
            app.browser().addServer(std::move(block));
        }
        // A key is a press followed by a release through onKey, as the fixture's tap does for its
        // own client.
        const auto key = [&](Key code) {
            app.onKey(int(code), 0, 0, true);
            app.onKey(int(code), 0, 0, false);
        };
        // The root's selection starts at index 0, which is multiplayer. One down arrow then
        // reaches "view server list".
        key(kEnter); // multiplayer
        key(kDownArrow);
        key(kEnter); // view server list
        const MenuItem* page = &app.menuCursor().current();
        ASSERT_EQ(page->label, "view server list");
        EXPECT_EQ(page->children[0]->label, "localhost");
        EXPECT_EQ(page->children[0]->command, "connect localhost");
        // Counts servers across all pages, so each entry is checked against the browser's index
        // that carries on from page to page.
        int server = 0;
        for (size_t p = 0; p < c.pageSizes.size(); ++p) {
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->children.size(), c.pageSizes[p]) << c.servers << " servers, page " << p;
            for (const auto& entry : page->children) {
                if (entry->label == "localhost") continue;
                if (entry->label == "more servers") {
                    EXPECT_FALSE(entry->leaf);
                    EXPECT_EQ(entry->command, "");
                    continue;
                }
                EXPECT_EQ(entry->label, app.browser().menuLabel(size_t(server)));
                EXPECT_EQ(entry->command, "connect 10.0.0." + std::to_string(server) + ":15050");
                ++server;
            }
            // A page continues only when its last entry is "more servers", and that entry is the
            // next page. After the last expected page, page becomes nullptr; a page missing before
            // that fails the ASSERT_NE at the loop's top.
            const bool more =
                !page->children.empty() && page->children.back()->label == "more servers";
            EXPECT_EQ(more, p + 1 < c.pageSizes.size());
            page = more ? page->children.back().get() : nullptr;
        }
        // Every added server was listed exactly once across the pages.
        EXPECT_EQ(server, c.servers);
    }
}

TEST_F(Menu, ServerListIsRebuiltOnEveryEntryAndShowsTheLabelFormat) {
    addServers(2);
    select("multiplayer");
    tap(kEnter);
    select("view server list");
    tap(kEnter);
    // localhost plus the two servers.
    ASSERT_EQ(current().children.size(), 3u);
    // The name cut to a fixed width, then the ping, the map, players over the maximum, and the
    // address, padded with trailing spaces.
    EXPECT_EQ(current().children[1]->label, "server num 20ms  vamap1 1/8 10.0.0.0:15050        ");
    // Leaving and entering again rebuilds the page from the browser, so the server added in
    // between shows up: 3 entries become 4.
    tap(kBackspace);
    addServers(1);
    tap(kEnter);
    EXPECT_EQ(current().children.size(), 4u);
}

TEST_F(Menu, AServerEntryRunsNothingForAnAddressThatIsNotPlain) {
    auto block = std::make_unique<VarStore>();
    block->set("name", "evil");
    // The ';' would start a second statement if the address were put into a connect line.
    block->set("hostname", "1.2.3.4:5;quit");
    client.browser().addServer(std::move(block));
    select("multiplayer");
    tap(kEnter);
    select("view server list");
    tap(kEnter);
    ASSERT_EQ(current().children.size(), 2u);
    // The entry holds no command at all, rather than one with the address in it.
    EXPECT_EQ(current().children[1]->command, "");
    tap(kDownArrow);
    tap(kEnter);
    // Activating the entry runs nothing, so the quit after the ';' never happens.
    EXPECT_FALSE(client.quitRequested());
}

} // namespace
} // namespace va::test
