// The menu as the menu keys walk it in a started client without a window: the tree's labels and
// commands, wrap-around, the way back, activation running lines, setting prompts, and the
// server-list pages.
#include "client_fixture.h"

#include "client/menus.h"
#include "console/line_parser.h"

#include <functional>
#include <memory>

namespace va::test {
namespace {

using enum Key;

// Labels come out in the children's order, so list comparisons also check the order of entries.
Strings labels(const MenuItem& menu) {
    Strings out;
    for (const auto& child : menu.children) out.push_back(child->label);
    return out;
}

// The menu, its cursor and the browser are reached through client.parts(). Each accessor reads the
// cursor afresh, so it shows the state the last key left.
class Menu : public ClientFixture {
protected:
    const MenuItem& current() { return client.parts().menu.cursor().current(); }
    size_t selected() { return client.parts().menu.cursor().selected(); }
    // Moves the selection to the entry with this label in the current menu.
    void select(const std::string& label) {
        // One down-arrow press per entry at most. Down wraps from last to first, so every entry is
        // reached from any start; an absent label fails the assertion after children.size()
        // presses.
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
            client.parts().browser.addServer(std::move(block));
        }
    }
};

// Eleven sections; the bot and hosting entries come before multiplayer.
TEST_F(Menu, TheRootHoldsTheMainSections) {
    const MenuItem& root = client.parts().menu.root();
    EXPECT_EQ(root.label, "velkor arena");
    EXPECT_EQ(labels(root),
              (Strings{"play against bots", "host a game", "multiplayer", "setup", "tutorial",
                       "game", "voting", "admin", "demos", "quick help", "quit"}));
}

// Every entry runs lines of the console language: each statement starts with a command or a
// variable the client has, every $reference names a variable, and the words commands take as
// names do too (set, cycle, sum and product take a variable, help a command or variable;
// msgmode, xqbind and xvbind take lines). Lines for the server (rc, vote) and demo files are
// the server's and the file system's to check.
TEST_F(Menu, EveryEntryNamesCommandsAndVariablesTheClientHas) {
    const Console& console = client.console();
    const VarStore& vars = client.vars();
    // A word passes when it is either a console command or a variable.
    const auto known = [&](const std::string& word) {
        return console.findCommand(word) || vars.exists(word);
    };
    // Held in a std::function so the lambda can call itself on the lines that prompt and binding
    // commands carry as arguments.
    std::function<void(const std::string&, const std::string&)> checkLine =
        [&](const std::string& line, const std::string& label) {
            for (const std::string& statement : splitStatements(line)) {
                // Each $reference's name runs from after the '$' to the first character that is
                // not a letter, digit or underscore. In "(current value: $name)" the ')' ends it,
                // giving "name". When nothing follows the name, end is npos and substr takes the
                // rest of the statement.
                for (size_t at = statement.find('$'); at != std::string::npos;
                     at = statement.find('$', at + 1)) {
                    const size_t end = statement.find_first_not_of(
                        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", at + 1);
                    EXPECT_TRUE(vars.exists(statement.substr(at + 1, end - at - 1)))
                        << label << ": " << statement;
                }
                const Tokens tokens = tokenize(statement);
                // Statements starting with either of these two constants are passed over before
                // the command check.
                if (tokens.empty() || tokens[0] == kServersCommand ||
                    tokens[0] == kVideoModesCommand)
                    continue;
                const std::string& first = tokens[0];
                EXPECT_TRUE(known(first)) << label << ": " << statement;
                // With fewer than two tokens there is no argument to check.
                if (tokens.size() < 2 || first == "rc" || first == "vote" || first == "demo")
                    continue;
                if (first == "set" || first == "cycle" || first == "sum" || first == "product")
                    EXPECT_TRUE(vars.exists(tokens[1])) << label << ": " << statement;
                if (first == "help") EXPECT_TRUE(known(tokens[1])) << label << ": " << statement;
                // Everything after these commands is a line of its own, rejoined from token 1 and
                // checked the same way.
                if (first == "msgmode" || first == "passmode" || first == "xqbind")
                    checkLine(joinTokens(tokens, 1), label);
                // Each xvbind argument is checked as a separate line, so every named action must
                // itself be a known command or variable.
                if (first == "xvbind")
                    for (size_t i = 1; i < tokens.size(); ++i) checkLine(tokens[i], label);
            }
        };
    // Counts every entry reached. The walk goes down only through non-leaf entries, and the floor
    // of 40 fails if it stops near the root.
    int entries = 0;
    std::function<void(const MenuItem&)> walk = [&](const MenuItem& menu) {
        for (const auto& child : menu.children) {
            ++entries;
            checkLine(child->command, child->label);
            if (!child->leaf) walk(*child);
        }
    };
    walk(client.parts().menu.root());
    EXPECT_GT(entries, 40);
}

// With eleven root entries the last index is 10.
TEST_F(Menu, ArrowsAndTheWheelWrapAroundAndBackspaceReturnsToTheMenuJustLeft) {
    EXPECT_EQ(&current(), &client.parts().menu.root());
    tap(kUpArrow);
    EXPECT_EQ(selected(), 10u);  // from the first entry to the last
    tap(kDownArrow);
    EXPECT_EQ(selected(), 0u);
    tap(kWheelUp);  // the wheel walks as the arrows do
    EXPECT_EQ(selected(), 10u);
    tap(kWheelDown);
    EXPECT_EQ(selected(), 0u);
    tap(kMouseLeft);  // a click with the pointer over no entry activates nothing
    EXPECT_EQ(&current(), &client.parts().menu.root());
    tap(kBackspace);  // at the root: nothing
    EXPECT_EQ(&current(), &client.parts().menu.root());
    select("voting");
    tap(kEnter);
    EXPECT_EQ(current().label, "voting");
    EXPECT_EQ(selected(), 0u);
    select("vote kick");
    tap(kEnter);
    EXPECT_EQ(current().label, "vote kick");
    tap(kBackspace);
    EXPECT_EQ(current().label, "voting");
    EXPECT_EQ(current().children[selected()]->label, "vote kick");
    tap(kBackspace);
    EXPECT_EQ(current().children[selected()]->label, "voting");
    // The cursor survives closing and opening the menu.
    tap(kEscape);
    tap(kEscape);
    EXPECT_EQ(current().children[selected()]->label, "voting");
}

TEST_F(Menu, KeysOnlyMoveTheMenuWhileItIsDown) {
    run("ui_menudown 0");
    tap(kDownArrow);
    EXPECT_EQ(selected(), 0u);
    run("ui_menudown 1; ui_condown 1");
    tap(kDownArrow);  // the console has the keyboard
    EXPECT_EQ(selected(), 0u);
}

TEST_F(Menu, ActivatingRunsTheEntrysLine) {
    const uint64_t before = client.console().linesAdded();
    select("quick help");
    tap(kEnter);
    EXPECT_EQ(linesSince(before),
              (Strings{"Use uparrow, downarrow, enter, backspace to navigate the menu",
                       "Use escape to toggle the menu, and ~ (tilde) to toggle the console."}));
    select("setup");
    tap(kEnter);
    // Inverting the mouse now sits under setup's controls.
    select("controls");
    tap(kEnter);
    select("invert the mouse up and down");
    const uint64_t toggled = client.console().linesAdded();
    tap(kEnter);
    // Multiplying sens_pitch by -1 turns 27 into -27; sens_yaw is only printed.
    EXPECT_EQ(linesSince(toggled), (Strings{"'sens_pitch' -> '-27'", "'sens_yaw' -> '27.0'"}));
    // The weapon-keys menu is in the controls menu the cursor is already in.
    select("weapon keys");
    tap(kEnter);
    const uint64_t label = client.console().linesAdded();
    tap(kEnter);  // "  - a key per weapon - " runs nothing
    EXPECT_EQ(linesSince(label), Strings{});
    EXPECT_EQ(current().label, "weapon keys");
}

// Finds the entry for a variable anywhere in the tree.
const MenuItem* settingOf(const MenuItem& menu, const std::string& variable) {
    for (const auto& child : menu.children) {
        if (child->variable == variable) return child.get();
        if (const MenuItem* found = settingOf(*child, variable)) return found;
    }
    return nullptr;
}

// Settings show their value in words beside the label; enter flips a toggle and steps a choice,
// left and right step a choice either way.
TEST_F(Menu, SettingsShowTheirValuesAndEnterChangesThem) {
    // Hands the client's current variable values to entryText, which puts the value beside the
    // label.
    const auto read = [&](const std::string& name) { return client.vars().get(name); };
    // Each step is a key and the entry's text expected after it. For crosshair_style, Enter and
    // right step forward, while left walks back: diamond, plus, none, then diamond and dot.
    const struct {
        std::string variable;
        std::vector<std::pair<Key, std::string>> steps;  // key, then the entry's text
    } cases[] = {
        {"vid_fullscreen", {{kEnter, "full screen: off"}, {kEnter, "full screen: on"}}},
        {"crosshair_style",
         {{kEnter, "style: diamond"},
          {kRightArrow, "style: cross"},
          {kLeftArrow, "style: diamond"},
          {kLeftArrow, "style: plus"},
          {kLeftArrow, "style: none"},
          {kLeftArrow, "style: diamond and dot"}}},
        {"cl_color_body", {{kEnter, "body: orange"}, {kLeftArrow, "body: red"}}},
        {"vid_maxfps", {{kEnter, "frame rate limit: 250"}, {kEnter, "frame rate limit: none"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        const MenuItem* entry = settingOf(client.parts().menu.root(), c.variable);
        ASSERT_NE(entry, nullptr);
        // Walk the cursor there: down from the root through the entry's parents.
        std::vector<const MenuItem*> path;
        // Builds the path from the entry up through its parent links, inserting each at the front
        // so the list reads root-down. The root itself is left out, since the loop stops at the
        // item with no parent.
        for (const MenuItem* at = entry; at->parent; at = at->parent) path.insert(path.begin(), at);
        while (current().parent) tap(kBackspace);
        for (const MenuItem* step : path) {
            select(step->label);
            // Every parent on the path is entered, but not the entry itself, so the cursor ends
            // resting on the setting.
            if (step != entry) tap(kEnter);
        }
        for (const auto& [key, text] : c.steps) {
            tap(key);
            // The text is rendered from the same entry after each key, so it follows the variable
            // the key just changed.
            EXPECT_EQ(entryText(*entry, read), text);
        }
    }
    // A value that matches none of the choices is shown as it stands.
    client.vars().set("cl_color_body", "0.33 0.2 0.9");  // a colour of the user's own
    EXPECT_EQ(entryText(*settingOf(client.parts().menu.root(), "cl_color_body"), read),
              "body: 0.33 0.2 0.9");
}

// A menu of values to pick marks the one the setting holds; picking one moves the mark.
TEST_F(Menu, AMenuOfValuesMarksTheCurrentOne) {
    const auto read = [&](const std::string& name) { return client.vars().get(name); };
    // Both menus are found by label in the tree directly, without key presses, so the cursor stays
    // at the root.
    const MenuItem* admin = nullptr;
    for (const auto& entry : client.parts().menu.root().children)
        if (entry->label == "admin") admin = entry.get();
    ASSERT_NE(admin, nullptr);
    const MenuItem* difficulty = nullptr;
    for (const auto& entry : admin->children)
        if (entry->label == "change bot difficulty") difficulty = entry.get();
    ASSERT_NE(difficulty, nullptr);
    const auto shown = [&] {
        Strings texts;
        for (const auto& entry : difficulty->children) texts.push_back(entryText(*entry, read));
        return texts;
    };
    // The setting's value decides which entry carries "(current)". 200.0 marks hard, and a value
    // matching no entry, such as 275, leaves every entry unmarked, "other..." included.
    const struct {
        const char* value;
        Strings texts;
    } cases[] = {
        {"350", {"nightmare", "hard", "medium (current)", "easy", "other..."}},
        {"0", {"nightmare (current)", "hard", "medium", "easy", "other..."}},
        {"200.0", {"nightmare", "hard (current)", "medium", "easy", "other..."}},
        {"275", {"nightmare", "hard", "medium", "easy", "other..."}},
    };
    for (const auto& c : cases) {
        client.vars().set("cl_game_skill", c.value);
        EXPECT_EQ(shown(), c.texts) << c.value;
    }
    // Runs easy's own line directly; the mark follows the value the line sets.
    run(difficulty->children[3]->command);  // easy
    EXPECT_EQ(shown()[3], "easy (current)");
}

TEST_F(Menu, ATypedSettingOpensItsPromptAndShowsItsValue) {
    run("name Bouncer");
    select("setup");
    tap(kEnter);
    select("your name");
    const auto read = [&](const std::string& name) { return client.vars().get(name); };
    // A typed setting shows "label: value" using the variable's current value.
    EXPECT_EQ(entryText(*current().children[selected()], read), "your name: Bouncer");
    tap(kEnter);
    EXPECT_TRUE(client.parts().bindings.promptOpen());
    // The prompt is prefilled with the set command, so Enter stores the typed text in the
    // variable.
    EXPECT_EQ(client.console().inputLine(), "set name ");
    type("Rolling");
    tap(kEnter);
    EXPECT_EQ(client.vars().get("name"), "Rolling");
    EXPECT_FALSE(client.parts().bindings.promptOpen());
    EXPECT_EQ(current().label, "setup");  // the menu stays where it was
}

// A password is typed and echoed as asterisks and stays out of the history.
TEST_F(Menu, APasswordNeverShowsWhileTypedNorAfter) {
    select("multiplayer");
    tap(kEnter);
    // With no password set, the entry reads "(none)".
    select("server password");
    const auto read = [&](const std::string& name) { return client.vars().get(name); };
    EXPECT_EQ(entryText(*current().children[selected()], read), "server password: (none)");
    tap(kEnter);
    EXPECT_EQ(client.console().inputLine(), "set password ");
    type("hunter2");
    // inputLine holds the real text, while shownInputLine draws one asterisk per typed character:
    // seven letters, seven asterisks.
    EXPECT_EQ(client.console().shownInputLine(), "set password *******");
    const uint64_t before = client.console().linesAdded();
    tap(kEnter);
    EXPECT_EQ(client.vars().get("password"), "hunter2");
    // The line echoed to the console is masked as well.
    EXPECT_EQ(linesSince(before), Strings{"set password *******"});
    // The entry's mask is eight asterisks for a seven-letter password, so its length is not the
    // password's length.
    EXPECT_EQ(entryText(*current().children[selected()], read), "server password: ********");
    // Closes the menu and opens the console, so the up arrow goes to the input history.
    run("ui_menudown 0; ui_condown 1");
    tap(kUpArrow);  // the history has no password to show
    EXPECT_EQ(client.console().inputLine().find("hunter2"), std::string::npos);
}

TEST_F(Menu, ServerListPagesOfEight) {
    // Every page starts with the list header. With no servers the first page holds the header and
    // a refresh entry. For 20 servers: header + 8 + more = 10, header + 8 + more = 10, then header
    // + 4 = 5.
    const struct {
        int servers;
        std::vector<size_t> pageSizes;  // entries per page, "more servers" included
    } cases[] = {{0, {2}}, {8, {9}}, {9, {10, 2}}, {20, {10, 10, 5}}};  // headings on each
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
            app.parts().browser.addServer(std::move(block));
        }
        const auto key = [&](Key code) {
            app.onKey(int(code), 0, 0, true);
            app.onKey(int(code), 0, 0, false);
        };
        // Play against bots and host a game come first, so two down arrows reach multiplayer.
        key(kDownArrow);
        key(kDownArrow);
        key(kEnter);  // multiplayer
        key(kDownArrow);
        key(kEnter);  // view the server list
        const MenuItem* page = &app.parts().menu.cursor().current();
        ASSERT_EQ(page->label, "view the server list");
        // The header is a label that runs nothing.
        EXPECT_EQ(page->children[0]->label, kServerListHeader);
        EXPECT_EQ(page->children[0]->command, "");
        if (c.servers == 0) EXPECT_EQ(page->children[1]->command, "refresh");  // never refreshed
        int server = 0;
        for (size_t p = 0; p < c.pageSizes.size(); ++p) {
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->children.size(), c.pageSizes[p]) << c.servers << " servers, page " << p;
            for (const auto& entry : page->children) {
                // The header and the refresh entry are not servers and are passed over.
                if (entry->label == kServerListHeader || entry->command == "refresh") continue;
                if (entry->label == "more servers") {
                    EXPECT_FALSE(entry->leaf);
                    EXPECT_EQ(entry->command, "");
                    continue;
                }
                EXPECT_EQ(entry->label, app.parts().browser.menuLabel(size_t(server)));
                // A server's row is a submenu rather than a command; its first entry does the
                // connecting.
                ASSERT_FALSE(entry->children.empty());  // the server's own menu: join first
                EXPECT_EQ(entry->children[0]->command,
                          "connect 10.0.0." + std::to_string(server) + ":15050");
                ++server;
            }
            const bool more =
                !page->children.empty() && page->children.back()->label == "more servers";
            EXPECT_EQ(more, p + 1 < c.pageSizes.size());
            page = more ? page->children.back().get() : nullptr;
        }
        EXPECT_EQ(server, c.servers);
    }
}

TEST_F(Menu, ServerListIsRebuiltOnEveryEntryAndShowsTheLabelFormat) {
    addServers(2);
    select("multiplayer");
    tap(kEnter);
    select("view the server list");
    tap(kEnter);
    ASSERT_EQ(current().children.size(), 3u);
    // Tab-separated columns: the full name, the map, players over the maximum, and the ping in ms.
    EXPECT_EQ(current().children[1]->label, "server number 0\tvamap1\t1/8\t20 ms");
    tap(kBackspace);
    addServers(1);
    tap(kEnter);
    EXPECT_EQ(current().children.size(), 4u);
}

TEST_F(Menu, AServerEntryRunsNothingForAnAddressThatIsNotPlain) {
    auto block = std::make_unique<VarStore>();
    block->set("name", "evil");
    block->set("hostname", "1.2.3.4:5;quit");
    client.parts().browser.addServer(std::move(block));
    select("multiplayer");
    tap(kEnter);
    select("view the server list");
    tap(kEnter);
    // The header and the one server.
    ASSERT_EQ(current().children.size(), 2u);
    EXPECT_EQ(current().children[1]->command, "");
    tap(kDownArrow);
    tap(kEnter);
    // Enter on the row runs nothing, so the ';quit' in its address never runs.
    EXPECT_FALSE(client.quitRequested());
}

// The view the multiplayer menu sets: the order (ping, players, name), and empty or full
// servers left out; servers that did not answer come last and are never hidden.
TEST_F(Menu, TheServerListIsSortedAndFilteredAsTheSettingsSay) {
    const struct {
        const char* name;
        int players, ping;
    } servers[] = {{"bravo", 0, 30}, {"Alpha", 8, 50}, {"charlie", 3, 10}};
    for (const auto& s : servers) {
        auto block = std::make_unique<VarStore>();
        block->set("name", s.name);
        block->setInt("players", s.players);
        block->setInt("maxplayers", 8);
        block->setInt("ping", s.ping);
        // The port comes from the ping, so each server has its own address: 15080, 15100 and
        // 15060.
        block->set("hostname", std::string("10.0.0.1:") + std::to_string(15050 + s.ping));
        client.parts().browser.addServer(std::move(block));
    }
    // A server that did not answer, known only by its address, which then stands as its row's
    // first column.
    auto silent = std::make_unique<VarStore>();
    silent->set("hostname", "10.9.9.9:15050");
    silent->set("answering", "0");
    client.parts().browser.addServer(std::move(silent));
    const struct {
        const char* settings;
        Strings rows;  // each row's first column
    } cases[] = {
        {"ui_serversort ping", {"charlie", "bravo", "Alpha", "10.9.9.9:15050"}},
        {"ui_serversort players", {"Alpha", "charlie", "bravo", "10.9.9.9:15050"}},
        {"ui_serversort name", {"Alpha", "bravo", "charlie", "10.9.9.9:15050"}},
        {"ui_serversort nonsense", {"charlie", "bravo", "Alpha", "10.9.9.9:15050"}},
        {"ui_serversort ping; ui_hideempty 1", {"charlie", "Alpha", "10.9.9.9:15050"}},
        {"ui_serversort ping; ui_hidefull 1", {"charlie", "bravo", "10.9.9.9:15050"}},
        {"ui_hideempty 1; ui_hidefull 1", {"charlie", "10.9.9.9:15050"}},
    };
    select("multiplayer");
    tap(kEnter);
    for (const auto& c : cases) {
        // Both hiding settings are reset first, so only this case's settings apply.
        run("ui_hideempty 0; ui_hidefull 0; " + std::string(c.settings));
        select("view the server list");
        tap(kEnter);
        Strings rows;
        bool hiddenSaid = false;
        for (const auto& entry : current().children) {
            if (entry->label.find(" hidden (empty or full)") != std::string::npos)
                hiddenSaid = true;
            // Leaves, such as the note on hidden servers, are not rows. Server rows are submenus,
            // so they are kept.
            if (entry->label == kServerListHeader || entry->leaf) continue;
            // A row's first column is its label up to the first tab, or the whole label when there
            // is none.
            rows.push_back(entry->label.substr(0, entry->label.find('\t')));
        }
        EXPECT_EQ(rows, c.rows) << c.settings;
        // The hidden-servers note shows exactly when fewer than four rows remain.
        EXPECT_EQ(hiddenSaid, c.rows.size() < 4) << c.settings;
        tap(kBackspace);
    }
    const MenuItem& multiplayer = current();
    std::string order;
    for (const auto& entry : multiplayer.children)
        if (entry->variable == "ui_serversort") order = choiceCommand(*entry, false);
    EXPECT_EQ(order, "cycle ui_serversort \"ping\" \"players\" \"name\"");
}

// A server's row opens its own menu: join it, keep it among the favourites (saved at once, and
// marked in the list) or let it go, ask it again.
TEST_F(Menu, AServerRowJoinsOrKeepsTheServerAmongTheFavourites) {
    addServers(1);
    select("multiplayer");
    tap(kEnter);
    // With no server joined and no address given, addfavourite only explains itself.
    EXPECT_EQ(run("addfavourite"), Strings{"addfavourite: you are on no server; give an address."});
    // The first pass adds the server to the favourites and the second removes it, so each pass
    // sees the other's result.
    for (const bool favourite : {false, true}) {
        select("view the server list");
        tap(kEnter);
        select(client.parts().browser.menuLabel(0));
        // Once the server is a favourite, its row gains a trailing "fav" column.
        EXPECT_EQ(current().children[selected()]->label,
                  favourite ? "server number 0\tvamap1\t1/8\t20 ms\tfav"
                            : "server number 0\tvamap1\t1/8\t20 ms");
        tap(kEnter);
        const std::string toggle =
            favourite ? "remove from the favourites" : "add to the favourites";
        EXPECT_EQ(labels(current()), (Strings{"join", toggle, "ask it again"}));
        EXPECT_EQ(current().children[0]->command, "connect 10.0.0.0:15050");
        select(toggle);
        const uint64_t before = client.console().linesAdded();
        tap(kEnter);
        EXPECT_EQ(linesSince(before),
                  Strings{favourite ? "Took 10.0.0.0:15050 out of the favourites."
                                    : "Added 10.0.0.0:15050 to the favourites."});
        // servers.txt holds the favourite line right after it is added, and loses it right after
        // removal.
        EXPECT_EQ(dir.read("servers.txt").find("favourite 10.0.0.0:15050") != std::string::npos,
                  !favourite);
        tap(kBackspace);
        // Two backspaces, from the server's menu and from the list, return to multiplayer for the
        // next pass.
        tap(kBackspace);
    }
}

}  // namespace
}  // namespace va::test
