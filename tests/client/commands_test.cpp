// The client's commands without a server: what they print when not connected or given too few
// words, the held-input bits, key bindings, and the files they write.
#include "client_fixture.h"

#include "world/world.h"

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace va::test {
namespace {

using Commands = ClientFixture;

TEST_F(Commands, WithoutAConnectionOrWithTooFewWordsTheyOnlyExplain) {
    const struct {
        const char* line;
        const char* first;  // the first line printed
    } cases[] = {
        {"spec", "Can't 'spec', not connected."},
        {"play 1", "Can't 'play', not connected."},
        {"rc status", "Can't 'rc', not connected."},
        {"admin pw", "Can't 'admin', not connected."},
        {"say hello", "Can't 'say', not connected."},
        {"vote map a b", "Can't 'vote', not connected."},
        {"lp", "Can't 'lp', not connected."},
        {"disconnect", "Already disconnected"},
        {"writemap out", "Can't 'writemap', world not loaded."},
        {"bind nokey say", "Invalid key \"nokey\""},
        {"bind nokey", "Invalid key \"nokey\""},
        {"say", "Usage: say [text]+"},
        {"vote map", "Usage: vote [key] [val]*"},
        {"rc", "Usage: rc [command]"},
        {"admin", "Usage: admin [password]"},
        {"bind", "Usage: bind [key] <command> <argument>*"},
        {"keys w s a d", "Usage: keys [f] [b] [l] [r] [jump]"},
        {"connect", "Usage: connect [hostname]<:port>"},
        {"writecfg", "Usage: writecfg [cfgfile]"},
        {"newmap", "Usage: newmap [mapfile]"},
        {"xqbind", "Usage: xqbind [command]+"},
        {"lk", "Valid keys:"},
    };
    for (const auto& c : cases) {
        // run hands a console line to the client and returns what it printed. Only the first
        // printed line is checked here.
        const Strings lines = run(c.line);
        ASSERT_FALSE(lines.empty()) << c.line;
        EXPECT_EQ(lines[0], c.first) << c.line;
    }
    // Releases of press commands do nothing.
    EXPECT_TRUE(run("disconnect", false).empty());
}

TEST_F(Commands, EveryCommandAndVariableExplainsItself) {
    EXPECT_EQ(run("help kill"), (Strings{"Causes your player to suicide."}));
    // Help finds any line of an entry and shows the lines after it.
    EXPECT_EQ(run("help Example:"),
              (Strings{"bind mouse1 fire", "bind 1 weapon 1 // rail", "bind 2 weapon 2 // rocket",
                       "bind 3 weapon 3 // shaft"}));
    EXPECT_EQ(run("help sens"), (Strings{"Mouse sensitivity.", "Default: \"1.0\""}));
    std::set<std::string> names;
    client.vars().collectNames(names);
    // Each name that collectNames gathers must have a help entry, not the unknown-command reply.
    for (const std::string& name : names) {
        const Strings lines = run("help " + name);
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_NE(lines[0], "Unknown command '" + name + "'.") << name;
    }
}

TEST_F(Commands, HeldInputsSetTheirBitOnPressAndClearItOnRelease) {
    const struct {
        const char* command;
        uint32_t bit;
    } cases[] = {
        {"move_forward", input::kForward},
        {"move_back", input::kBack},
        {"move_left", input::kLeft},
        {"move_right", input::kRight},
        {"move_jump", input::kJump},
        {"fire1", input::kFireRail},
        {"fire2", input::kFireRocket},
        {"fire3", input::kFireShaft},
        {"kill", input::kKill},
    };
    for (const auto& c : cases) {
        // run's second argument says press or release. held() is the input bits the client holds.
        run(c.command, true);
        EXPECT_EQ(held(), c.bit) << c.command;
        run(c.command, false);
        EXPECT_EQ(held(), 0u) << c.command;
    }
    // ready latches: its release does not clear kReady, and only a press of notready does.
    run("ready");
    run("ready", false);
    EXPECT_EQ(held(), input::kReady);
    run("notready", false);
    EXPECT_EQ(held(), input::kReady);
    run("notready");
    EXPECT_EQ(held(), 0u);
    // scores is held only while pressed, unlike ready.
    run("scores");
    EXPECT_TRUE(client.parts().overlay.scoresHeld());
    run("scores", false);
    EXPECT_FALSE(client.parts().overlay.scoresHeld());
}

TEST_F(Commands, FireFollowsTheSelectedWeapon) {
    const struct {
        const char* weapon;
        uint32_t bit;
    } cases[] = {{"1", input::kFireRail},
                 {"2", input::kFireRocket},
                 {"3", input::kFireShaft},
                 {"4", 0},
                 {"0", 0}};
    for (const auto& c : cases) {
        // Weapon 4 and weapon 0 select nothing, so fire sets no bit for them.
        client.vars().set("weapon", c.weapon);
        run("fire");
        EXPECT_EQ(held(), c.bit) << c.weapon;
        run("fire", false);
        EXPECT_EQ(held(), 0u) << c.weapon;
    }
    // Changing weapon while firing moves the held bit.
    client.vars().set("weapon", "1");
    run("fire");
    // Changing weapon mid-fire swaps the held fire bit. An unknown weapon such as 9 drops it
    // entirely.
    run("weapon 3");
    EXPECT_EQ(held(), input::kFireShaft);
    run("weapon 9");
    EXPECT_EQ(held(), 0u);
    run("move_forward");
    run("weapon 2");
    EXPECT_EQ(held(), input::kForward);  // not firing: nothing to move
}

TEST_F(Commands, TheEditorTakesTheFireButtons) {
    // With debugedit on, fire1 sets no input bit.
    client.vars().set("debugedit", "1");
    run("fire1");
    EXPECT_EQ(held(), 0u);
    client.vars().set("weapon", "1");
    run("fire");  // fire is not an editor button
    EXPECT_EQ(held(), input::kFireRail);
}

TEST_F(Commands, BindShowsAndSetsBindingsByName) {
    // Binding with a command prints nothing. Binding with only a key prints that key's current
    // binding.
    EXPECT_TRUE(run("bind w move_forward").empty());
    EXPECT_EQ(run("bind w"), (Strings{"\"w\" -> \"move_forward\""}));
    run("bind W \"say a; say b\"");  // W is not a name: names are case-sensitive
    // The quoted text, semicolon included, is stored whole as a single binding.
    run("bind mouse1 \"say a; say b\"");
    EXPECT_EQ(client.parts().bindings.binding(int(Key::kMouseLeft)), "say a; say b");
    // keys binds its words in order to forward, back, left, right and jump.
    run("keys w s a d space");
    const struct {
        int code;
        const char* command;
    } keysBound[] = {{'w', "move_forward"},
                     {'s', "move_back"},
                     {'a', "move_left"},
                     {'d', "move_right"},
                     {' ', "move_jump"}};
    for (const auto& k : keysBound)
        EXPECT_EQ(client.parts().bindings.binding(k.code), k.command) << k.code;
    // xvbind prints, for each command, the key bound to it, or an empty name when no key is.
    EXPECT_EQ(run("xvbind move_left nothing"),
              (Strings{"\"move_left\" <- \"a\"", "\"nothing\" <- \"\""}));
}

TEST_F(Commands, UnbindallKeepsTheKeypad) {
    run("bind kp_5 move_jump");
    run("bind rshift fire");
    run("bind w move_forward");
    run("bind f1 kill");
    // unbindall clears w and f1, but kp_5 and rshift keep their bindings.
    run("unbindall");
    EXPECT_EQ(client.parts().bindings.binding(keyCode("kp_5")), "move_jump");
    EXPECT_EQ(client.parts().bindings.binding(keyCode("rshift")), "fire");
    EXPECT_EQ(client.parts().bindings.binding('w'), "");
    EXPECT_EQ(client.parts().bindings.binding(int(Key::kF1)), "");
}

TEST_F(Commands, WritecfgThenExecRestoresBindingsAndVariables) {
    run("bind w move_forward");
    run("bind mouse1 \"say a; say b\"");
    run("bind kp_5 move_jump");
    run("set sens 2.5");
    run("set name \"Big Ball\"");
    run("set myvar \"two words\"");
    EXPECT_EQ(run("writecfg my.cfg"), (Strings{"Wrote config to 'my.cfg'."}));
    const std::string text = dir.read("my.cfg");
    // rfind at 0 tests a prefix. The file must open with unbindall, so exec clears old bindings
    // before setting the saved ones.
    EXPECT_EQ(text.rfind("unbindall\nbind \"w\" \"move_forward\"\n", 0), 0u) << text;
    EXPECT_NE(text.find("bind \"mouse1\" \"say a; say b\"\n"), std::string::npos);
    EXPECT_EQ(text.find("kp_5"), std::string::npos);  // codes from 256 up are not written
    EXPECT_NE(text.find("set sens \"2.5\"\n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(dir.file("my.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // it holds the password

    // Everything is changed, and mouse1 unbound, so only exec can bring the saved values back.
    run("unbindall");
    run("bind w kill");
    run("set sens 1");
    run("set name x");
    run("set myvar x");
    run("exec my.cfg");
    EXPECT_EQ(client.parts().bindings.binding('w'), "move_forward");
    EXPECT_EQ(client.parts().bindings.binding(int(Key::kMouseLeft)), "say a; say b");
    EXPECT_EQ(client.vars().get("sens"), "2.5");
    // Values saved in quotes come back without them, spaces included.
    EXPECT_EQ(client.vars().get("name"), "Big Ball");
    EXPECT_EQ(client.vars().get("myvar"), "two words");
}

// A value that could leave its quotes would run as console lines at the next start (a shared
// map's texture name used to reach the file through the editor's read-outs).
TEST_F(Commands, WritecfgKeepsEveryValueInsideItsQuotes) {
    // A value that would close its quote and run a writecfg to a file outside, if it were written
    // as is.
    const std::string escape = "\";writecfg \"" + dir.file("outside.cfg") + "\";\"";
    const struct {
        const char* name;
        std::string value;
        bool kept;
    } cases[] = {
        {"v_dollar", "costs $5 or $$ and $name", true},
        {"v_comment", "http://example.org//x///", true},
        {"v_semicolon", "a; quit", true},
        {"v_quote", escape, false},
        {"v_newline", "a\nquit", false},
        {"v_return", "a\rquit", false},
    };
    // The dollar, double-slash and semicolon values must come back unchanged. The values holding a
    // quote, a newline or a carriage return are left out.
    for (const auto& c : cases) client.vars().set(c.name, c.value);
    // x_ variables are never written, not even the one holding the escape, and they add no
    // warning.
    client.vars().set("x_curpolytexname", escape);
    client.vars().set("x_mycoords", "1 2 3");
    const Strings printed = run("writecfg my.cfg");
    EXPECT_EQ(printed.back(), "Wrote config to 'my.cfg'.");
    // Four printed lines: a warning each for v_quote, v_newline and v_return, then the
    // confirmation.
    EXPECT_EQ(printed.size(), 4u);  // three left out, each with a warning
    const std::string text = dir.read("my.cfg");
    EXPECT_EQ(text.find("x_"), std::string::npos);  // the editor's read-outs are not settings
    // Every value is reset to "old", so after exec only the values the file holds differ from it.
    for (const auto& c : cases) client.vars().set(c.name, "old");
    run("exec my.cfg");
    for (const auto& c : cases)
        EXPECT_EQ(client.vars().get(c.name), c.kept ? c.value : "old") << c.name;
    struct stat info {};
    // outside.cfg does not exist, so the escape never ran as a command.
    EXPECT_NE(stat(dir.file("outside.cfg").c_str(), &info), 0);
}

// Names come from menu entries and key bindings too, which a shared config may have set up.
TEST_F(Commands, FilesAreWrittenOnlyInsideTheGameDirectory) {
    // A name in the directory above the game directory, made unique with the process id.
    const std::string outside = dir.file("../outside-" + std::to_string(getpid()));
    const struct {
        std::string line, failure;
    } cases[] = {
        {"writecfg " + outside, "error: couldn't open '" + outside + "'."},
        {"writecfg ../up.cfg", "error: couldn't open '../up.cfg'."},
        {"newmap /tmp/varena-newmap", "error: couldn't open '/tmp/varena-newmap'."},
        {"newmap sub/../../up", "error: couldn't open 'sub/../../up'."},
        {"screenshot ../shot.png", "error: couldn't write screenshot '../shot.png'."},
        {"screenshot /tmp/shot.png", "error: couldn't write screenshot '/tmp/shot.png'."},
    };
    for (const auto& c : cases) {
        const Strings printed = run(c.line);
        // Each refused name prints the open or write failure, then the rule that explains it.
        ASSERT_EQ(printed.size(), 2u) << c.line;
        EXPECT_EQ(printed[0], c.failure);
        EXPECT_EQ(printed[1],
                  "Only names inside the game directory are written (no absolute names or '..').");
    }
    struct stat info {};
    // Neither refused target was created.
    EXPECT_NE(stat(outside.c_str(), &info), 0);
    EXPECT_NE(stat("/tmp/varena-newmap", &info), 0);
}

TEST_F(Commands, AFailedWritecfgLeavesTheOldFileAlone) {
    dir.write("old.cfg", "set sens 3\n");
    // A directory that does not exist fails to open with a single line.
    EXPECT_EQ(run("writecfg missing/dir.cfg"),
              (Strings{"error: couldn't open 'missing/dir.cfg'."}));
    // A target that cannot be replaced (a folder) keeps what it was, and no temporary is left.
    ASSERT_EQ(mkdir(dir.file("taken.cfg").c_str(), 0700), 0);
    EXPECT_EQ(run("writecfg taken.cfg"), (Strings{"error: couldn't open 'taken.cfg'."}));
    // old.cfg is untouched by the failed writes to other names.
    EXPECT_EQ(dir.read("old.cfg"), "set sens 3\n");
    struct stat info {};
    // The folder is still a folder after the failed replace.
    EXPECT_TRUE(stat(dir.file("taken.cfg").c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    EXPECT_EQ(run("writecfg old.cfg"), (Strings{"Wrote config to 'old.cfg'."}));
    // A successful writecfg does replace an existing file.
    EXPECT_NE(dir.read("old.cfg"), "set sens 3\n");
}

TEST_F(Commands, NewmapWritesTheStartingMapWhichLoads) {
    EXPECT_EQ(run("newmap fresh"), (Strings{"Wrote new map to 'fresh'."}));
    // The file holds exactly startingMapText, byte for byte.
    EXPECT_EQ(dir.read("fresh"), std::string(startingMapText()));
    EXPECT_EQ(run("newmap no/such/dir"), (Strings{"error: couldn't open 'no/such/dir'."}));
}

TEST_F(Commands, QuitWritesTheConfigurationOnlyWhenAsked) {
    // With ui_autocfg 0, quit sets quitRequested but writes no vaconfig.cfg.
    client.vars().set("ui_autocfg", "0");
    run("quit");
    EXPECT_TRUE(client.quitRequested());
    struct stat info {};
    EXPECT_NE(stat(dir.file("vaconfig.cfg").c_str(), &info), 0);
    // With ui_autocfg 1, quit saves the configuration, bindings included.
    client.vars().set("ui_autocfg", "1");
    run("bind w move_forward");
    run("quit");
    EXPECT_NE(dir.read("vaconfig.cfg").find("bind \"w\" \"move_forward\""), std::string::npos);
}

TEST_F(Commands, TheStartupConfigurationsRunAtTheFirstFrame) {
    dir.write("autoexec.cfg", "bind w move_back\nset sens 4\n");
    dir.write("vaconfig.cfg", "bind w move_forward\n");
    // linesAdded counts console lines, so linesSince shows what the first frame printed.
    const uint64_t before = client.console().linesAdded();
    client.frame();
    // autoexec.cfg runs first, so vaconfig.cfg's binding of w wins. The sens value, set only by
    // autoexec.cfg, stays at 4.
    EXPECT_EQ(client.parts().bindings.binding('w'), "move_forward");  // vaconfig.cfg runs second
    EXPECT_EQ(client.vars().get("sens"), "4");
    // Both files exist, so the first frame prints nothing.
    EXPECT_TRUE(linesSince(before).empty());
}

TEST_F(Commands, TheCameraTakesFovAndTheDepthRangeFromVariables) {
    const int viewport[4] = {0, 0, 640, 480};
    const auto camera = [&] { return client.parts().scene.camera(viewport); };
    CameraView view = camera();
    // The defaults are a 90 degree field of view and a depth range from 16 to 65536.
    EXPECT_EQ(view.fovDegrees, 90.0f);
    EXPECT_EQ(view.zNear, 16.0f);
    EXPECT_EQ(view.zFar, 65536.0f);
    run("set fov 110; set debugznear 4; set debugzfar 9000");
    view = camera();
    EXPECT_EQ(view.fovDegrees, 110.0f);
    EXPECT_EQ(view.zNear, 4.0f);
    EXPECT_EQ(view.zFar, 9000.0f);
    run("set debugznear 0; set debugzfar 0");  // 0 means the defaults again
    EXPECT_EQ(camera().zNear, 16.0f);
    EXPECT_EQ(camera().zFar, 65536.0f);
}

// A missing autoexec.cfg is worth a line; the saved configuration simply does not exist before
// the first quit.
TEST_F(Commands, AMissingAutoexecIsReportedAndAMissingSavedConfigurationIsNot) {
    const uint64_t before = client.console().linesAdded();
    client.frame();
    // The only line printed is the autoexec.cfg error. The absent vaconfig.cfg adds none.
    EXPECT_EQ(linesSince(before), (Strings{"error: couldn't open 'autoexec.cfg'."}));
}

}  // namespace
}  // namespace va::test
