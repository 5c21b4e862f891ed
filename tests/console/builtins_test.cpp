#include "console_fixture.h"

#include "support/temp_dir.h"

#include <filesystem>

namespace va::test {
namespace {

class BuiltinsTest : public ConsoleFixture {};

TEST_F(BuiltinsTest, ChangeVariables) {
    const struct {
        const char* setup;
        const char* line;
        const char* var;
        const char* value;
    } cases[] = {
        {"", "cycle x", "x", "1"},
        {"cycle x", "cycle x", "x", "0"},
        {"set x 5", "cycle x", "x", "0"},
        {"set x abc", "cycle x", "x", "1"},
        {"set s_volume 0.7", "cycle s_volume 0 0.5 1", "s_volume", "0"},
        {"set s_volume 1", "cycle s_volume 0 0.5 1", "s_volume", "0"},
        {"set s_volume 0.5", "cycle s_volume 0 0.5 1", "s_volume", "1"},
        {"set b x", "cat a b c", "a", "x "},
        {"set b x", "cat_ns a b c", "a", "x"},
        {"set b x;set c y", "cat a b c", "a", "x y"},
        {"set a full", "cat a", "a", ""},
        {"set a full", "new a b", "a", ""},
        {"", "new b", "b", ""},
        {"", "set x 1   2", "x", "1 2"},
        {"set sens 2.5", "sum sens 1.0 $sens", "sens", "3.5"},
        {"set sens 3", "product sens 0.5 $sens", "sens", "1.5"},
        {"", "sum y", "y", "0"},
        {"", "product y", "y", "1"},
        {"", "sum y 1 abc", "y", "1"},
        {"", "product y 2 abc", "y", "0"},
        {"", "sum y 0.1 0.2", "y", "0.3"},
        {"set cmd \"set z done\"", "do cmd nothing", "z", "done"},
        {"set r1 \"set z 1\";set r2 \"set z $$z$$z\"", "do r1 r2", "z", "11"},
    };
    for (const auto& c : cases) {
        ConsoleFixture::vars = VarStore();  // each case on a fresh store
        run(c.setup);
        EXPECT_EQ(run(c.line), Strings{}) << c.line;
        EXPECT_TRUE(vars.exists(c.var)) << c.line;
        EXPECT_EQ(vars.get(c.var), c.value) << c.line;
    }
}

TEST_F(BuiltinsTest, Print) {
    const struct {
        const char* setup;
        const char* line;
        Strings output;
    } cases[] = {
        {"", "echo a  b", {"a b"}},
        {"", "echo \"a\nb\"", {"a", "b"}},
        {"", "set x", {"Usage: set [variable] [value]*", "Examine or change the value of a variable.",
                       "To view a list of variables, type lv."}},
        {"", "echo", {"Usage: echo [text]+", "Display a line of text."}},
        {"", "cycle", {"Usage: cycle [var] <value>*",
                       "Cycle a var between 0 and 1, or through any sequence of values."}},
        {"", "help Example:", {"bind mouse1 fire", "bind 1 weapon 1 // rail",
                               "bind 2 weapon 2 // rocket", "bind 3 weapon 3 // shaft"}},
        {"", "help help", {"Usage: help [command|variable]",
                           "Display the description of a command or variable.",
                           "To view a list of commands, type lc.",
                           "To view a list of variables, type lv.",
                           "To view a list of valid keys, type lk."}},
        {"", "help kill", {"Causes your player to suicide."}},
        {"", "help cat", {"Usage: cat [vardest] [varsrc]*",
                          "Concatenate variable values, separating with spaces.",
                          "Note: if no varsrc are supplied, \"cat vardest\" will clear the value of vardest."}},
        {"", "help ondown", {"Usage: ondown [commands]+", "Executes the command string only when a key",
                             "is pressed.  Only applies to bound commands."}},
        {"", "help move_forward", {"Unknown command 'move_forward'."}},
        {"set sens 1", "help sens", {"Unknown command 'sens'."}},
        {"", "help Help", {"Unknown command 'Help'."}},
        {"set a b;set b c", "lv", {"Variables (2): a b"}},
        {"", "exec", {"Usage: exec [file]", "Execute the lines in a file."}},
        {"", "exec /nonexistent/file.cfg", {"error: couldn't open '/nonexistent/file.cfg'."}},
    };
    for (const auto& c : cases) {
        ConsoleFixture::vars = VarStore();
        run(c.setup);
        EXPECT_EQ(run(c.line), c.output) << c.line;
    }
}

TEST_F(BuiltinsTest, HelpCommandIsTheEntryOfHelp) {
    EXPECT_EQ(run("help").size(), 5u);
    EXPECT_EQ(run("help").front(), "Usage: help [command|variable]");
}

TEST_F(BuiltinsTest, ListsCommands) {
    class Nop : public Command {
        void execute(Console&, const Tokens&, bool) override {}
    } nop;
    Console bare(256);
    VarStore bareVars;
    bare.setVariables(&bareVars);
    for (const char* name : {"c", "a", "b"}) bare.registerCommand(name, &nop);
    con.findCommand("lc")->execute(bare, {"lc"}, true);
    ASSERT_EQ(bare.lineCount(), 1u);
    EXPECT_EQ(bare.line(0).text, "Commands (3): a b c");
    EXPECT_EQ(run("lc").size(), 1u);
}

// Press and release, as key bindings call commands.
TEST_F(BuiltinsTest, PressAndReleaseControl) {
    const struct {
        const char* binding;
        Strings onPress, onRelease;
    } cases[] = {
        {"onup echo up", {}, {"up"}},
        {"ondown echo up", {"up"}, {}},
        {"asdown echo up", {"up"}, {"up"}},
        {"asup echo up", {}, {}},  // echo acts only on down
        {"echo up", {"up"}, {}},
        {"onup", {"Usage: onup [commands]+", "Executes the command string only when a key",
                  "is released.  Only applies to bound commands."},
         {"Usage: onup [commands]+", "Executes the command string only when a key",
          "is released.  Only applies to bound commands."}},
        {"set", {"Usage: set [variable] [value]*", "Examine or change the value of a variable.",
                 "To view a list of variables, type lv."},
         {}},
        {"asdown nosuch", {"Unknown command 'nosuch'."}, {"Unknown command 'nosuch'."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.binding, true), c.onPress) << c.binding;
        EXPECT_EQ(run(c.binding, false), c.onRelease) << c.binding;
    }
}

TEST_F(BuiltinsTest, ExecRunsAFileLineByLine) {
    TempDir dir;
    dir.write("a.cfg", "set a 1 // comment\n\necho $a");
    EXPECT_EQ(run("exec " + dir.file("a.cfg")), Strings{"1"});
    EXPECT_EQ(vars.get("a"), "1");  // blanks at the end of a statement make no token

    dir.write("crlf.cfg", "set b 2\r\necho \"//not a comment\"\r\n");
    EXPECT_EQ(run("exec " + dir.file("crlf.cfg")),  // "//" cuts even inside quotes
              (Strings{"Usage: echo [text]+", "Display a line of text."}));
    EXPECT_EQ(vars.get("b"), "2");

    dir.write("empty.cfg", "");
    EXPECT_EQ(run("exec " + dir.file("empty.cfg")), Strings{});
}

TEST_F(BuiltinsTest, ExecOfABackslashNameOpensTheSlashName) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    dir.write("sub/x.cfg", "echo found");
    EXPECT_EQ(run("exec \"" + dir.path() + "\\sub\\x.cfg\""), Strings{"found"});
}

TEST_F(BuiltinsTest, SelfRunningFilesAndVariablesStopAtTheNestingLimit) {
    TempDir dir;
    const std::string self = dir.file("self.cfg");
    // Two runs of itself per level would take 2^depth steps without the limit.
    dir.write("self.cfg", "sum n 1 $n\nexec " + self + "\nexec " + self + "\n");
    const Strings output = run("exec " + self + ";echo after");
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], "error: commands nested more than 64 deep, stopped running them.");
    EXPECT_EQ(vars.get("n"), std::to_string(Console::kMaxNesting - 1));
    EXPECT_EQ(run("echo still working"), Strings{"still working"});

    const Strings loop = run("set r \"do r\";do r");
    EXPECT_EQ(loop.size(), 1u);
    EXPECT_EQ(run("echo again"), Strings{"again"});
}

class ServerHelpTest : public ConsoleFixture {
protected:
    ServerHelpTest() : ConsoleFixture(serverHelpTable()) {}
};

TEST_F(ServerHelpTest, HasItsOwnTable) {
    EXPECT_EQ(run("help cat"),
              (Strings{"Usage: cat [vardest] [varsrc]*", "Concatenate variable values.",
                       "Note: if no varsrc are supplied, \"cat vardest\" will clear the value of vardest."}));
    EXPECT_EQ(run("help help").size(), 4u);
    EXPECT_EQ(run("help quit"), (Strings{"Usage: quit", "Closes the Server program."}));
    for (const char* name : {"asdown", "asup", "cat_ns", "cycle", "ondown", "onup", "kick"})
        EXPECT_EQ(run(std::string("help ") + name),
                  Strings{std::string("Unknown command '") + name + "'."});
}

}  // namespace
}  // namespace va::test
