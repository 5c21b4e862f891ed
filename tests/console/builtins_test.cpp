/*
 * Tests of the console's built-in commands, run through ConsoleFixture. Most tests are tables:
 * each case starts from a fresh VarStore, runs a setup line, then runs the line under test and
 * compares the output lines it added and the variables it left. RunawayTest adds a temporary
 * directory in which '@' stands for the directory's path. Its tests show that a chain nesting past
 * Console::kMaxNesting, or a top-level line running past Console::kMaxStatements, is stopped with
 * one error line while the console goes on working. ServerHelpTest builds the same fixture on
 * serverHelpTable() to check the server's own help entries.
 */
#include "console_fixture.h"

#include "support/temp_dir.h"

#include <filesystem>

namespace va::test {
namespace {

class BuiltinsTest : public ConsoleFixture {};

// Each line must print nothing and leave var holding value. Without a list, cycle turns "5" or "1"
// into "0", and an unset or non-numeric value into "1". With a list, a value not in it (0.7) goes
// to the first entry, and the last entry (1) wraps to "0". In "$$z$$z", '$$' is an escape, so r2
// stores "set z $z$z"; after r1 sets z to 1, running r2 expands that to "11".
TEST_F(BuiltinsTest, ChangeVariables) {
    // The setup line runs first and may hold several statements split by ';'.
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
        // Run with the default down flag, as a typed line is.
        EXPECT_EQ(run(c.line), Strings{}) << c.line;
        EXPECT_TRUE(vars.exists(c.var)) << c.line;
        EXPECT_EQ(vars.get(c.var), c.value) << c.line;
    }
}

// Output checks: echo joins its tokens with one blank, so "a  b" prints "a b", while a quoted line
// break splits the text into two lines. A command given too few arguments prints its usage lines.
// Help looks up command names only and is case-sensitive, so the variable sens and the name "Help"
// are both unknown.
TEST_F(BuiltinsTest, Print) {
    const struct {
        const char* setup;
        const char* line;
        Strings output;
    } cases[] = {
        {"", "echo a  b", {"a b"}},
        {"", "echo \"a\nb\"", {"a", "b"}},
        {"",
         "set x",
         {"Usage: set [variable] [value]*", "Examine or change the value of a variable.",
          "To view a list of variables, type lv."}},
        {"", "echo", {"Usage: echo [text]+", "Display a line of text."}},
        {"",
         "cycle",
         {"Usage: cycle [var] <value>*",
          "Cycle a var between 0 and 1, or through any sequence of values."}},
        {"",
         "help \"Sums the terms and stores the result in var.\"",
         {"Example: 'sum sens 1.0 $sens' adds one to sens."}},
        {"",
         "help help",
         {"Usage: help [command|variable]", "Display the description of a command or variable.",
          "To view a list of commands, type lc.", "To view a list of variables, type lv.",
          "To view a list of valid keys, type lk."}},
        {"",
         "help cat",
         {"Usage: cat [vardest] [varsrc]*", "Concatenate variable values, separating with spaces.",
          "Note: if no varsrc are supplied, \"cat vardest\" will clear the value of vardest."}},
        {"",
         "help ondown",
         {"Usage: ondown [commands]+", "Executes the command string only when a key",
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

// With no argument, help prints its own five-line entry, the same as "help help".
TEST_F(BuiltinsTest, HelpCommandIsTheEntryOfHelp) {
    EXPECT_EQ(run("help").size(), 5u);
    EXPECT_EQ(run("help").front(), "Usage: help [command|variable]");
}

// lc is taken from the fixture's console but run against a bare one. The names are registered in
// the order c, a, b and come out sorted and counted on one line.
TEST_F(BuiltinsTest, ListsCommands) {
    // A command that does nothing, so that only its registered name matters.
    class Nop : public Command {
        void execute(Console&, const Tokens&, bool) override {}
    } nop;
    Console bare(256);
    VarStore bareVars;
    bare.setVariables(&bareVars);
    for (const char* name : {"c", "a", "b"}) bare.registerCommand(name, &nop);
    // The console passed to execute is the one that gets the output line, not con.
    con.findCommand("lc")->execute(bare, {"lc"}, true);
    ASSERT_EQ(bare.lineCount(), 1u);
    EXPECT_EQ(bare.line(0).text, "Commands (3): a b c");
    // The fixture's many commands still fit on one line.
    EXPECT_EQ(run("lc").size(), 1u);
}

// Press and release, as key bindings call commands.
TEST_F(BuiltinsTest, PressAndReleaseControl) {
    // Each binding is run once as a press and once as a release. onup acts only on release, ondown
    // only on press, and asdown on both. asup runs on both, but echo acts only on a press, so
    // nothing prints. A plain command runs only on a press. A prefix without commands prints its
    // usage both times, and an unknown word inside asdown is reported both times.
    const struct {
        const char* binding;
        Strings onPress, onRelease;
    } cases[] = {
        {"onup echo up", {}, {"up"}},
        {"ondown echo up", {"up"}, {}},
        {"asdown echo up", {"up"}, {"up"}},
        {"asup echo up", {}, {}},  // echo acts only on down
        {"echo up", {"up"}, {}},
        {"onup",
         {"Usage: onup [commands]+", "Executes the command string only when a key",
          "is released.  Only applies to bound commands."},
         {"Usage: onup [commands]+", "Executes the command string only when a key",
          "is released.  Only applies to bound commands."}},
        {"set",
         {"Usage: set [variable] [value]*", "Examine or change the value of a variable.",
          "To view a list of variables, type lv."},
         {}},
        {"asdown nosuch", {"Unknown command 'nosuch'."}, {"Unknown command 'nosuch'."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.binding, true), c.onPress) << c.binding;
        EXPECT_EQ(run(c.binding, false), c.onRelease) << c.binding;
    }
}

// "//" starts a comment, blank lines are skipped, and a "\r\n" line end acts like "\n". In
// crlf.cfg, the cut at "//" leaves echo with no text, so it prints its usage. An empty file prints
// nothing.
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

// Backslashes in the path given to exec are treated as slashes, so the file in sub/ is found.
TEST_F(BuiltinsTest, ExecOfABackslashNameOpensTheSlashName) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    dir.write("sub/x.cfg", "echo found");
    EXPECT_EQ(run("exec \"" + dir.path() + "\\sub\\x.cfg\""), Strings{"found"});
}

// The two error lines checked by the runaway tests: one for nesting too deep, one for too many
// statements.
const char* const kNestingError = "error: commands nested more than 64 deep, stopped running them.";
const char* const kBudgetError =
    "error: more than 20000 statements run by one line, stopped running them.";

// Files in a temporary directory; "@" in a line or a file stands for the directory.
class RunawayTest : public ConsoleFixture {
protected:
    // Replaces every '@' with the directory's path. This is applied both to lines that are run and
    // to file contents.
    std::string inDir(std::string text) const {
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
            text.replace(at, 1, m_dir.path());
        return text;
    }
    void write(const std::string& name, const std::string& content) const {
        m_dir.write(name, inDir(content));
    }
    // Every line the run printed, however many the scroll-back keeps.
    uint64_t printedBy(const std::string& line) {
        // Counts with linesAdded() rather than through run(), whose result is capped at
        // lineCount(), the lines the scroll-back still holds.
        const uint64_t before = con.linesAdded();
        con.execute(inDir(line), true);
        return con.linesAdded() - before;
    }

private:
    TempDir m_dir;
};

// A runaway chain reports one nesting error and abandons only the statement that started it. The
// file lines after it, and the statements after it on the same line, still run. "do x x" and "do
// x;do x" each give just one error. A plain echo afterwards shows that the console has recovered.
TEST_F(RunawayTest, ARunawayChainStopsOnlyItsOwnStatement) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
        const char* setup;
        const char* line;
        Strings output;
        // Variables set after the runaway. Each must read "1" afterwards, which proves those
        // statements ran.
        Strings setVariables;  // each must hold "1" afterwards
    } cases[] = {
        {"the lines after it in the file run",
         {{"loop.cfg", "exec @/loop.cfg"},
          {"server.cfg", "set a 1\nexec @/loop.cfg;set b 1\nset c 1"}},
         "",
         "exec @/server.cfg",
         {kNestingError},
         {"a", "b", "c"}},
        {"inside a file run by a file",
         {{"loop.cfg", "exec @/loop.cfg"},
          {"common.cfg", "exec @/loop.cfg\nset a 1"},
          {"server.cfg", "exec @/common.cfg\nset b 1"}},
         "",
         "exec @/server.cfg",
         {kNestingError},
         {"a", "b"}},
        {"each runaway line is reported",
         {{"loop.cfg", "exec @/loop.cfg"},
          {"server.cfg", "exec @/loop.cfg\nset a 1\nexec @/loop.cfg\nset b 1"}},
         "",
         "exec @/server.cfg",
         {kNestingError, kNestingError},
         {"a", "b"}},
        {"files that run each other",
         {{"ping.cfg", "exec @/pong.cfg"},
          {"pong.cfg", "exec @/ping.cfg"},
          {"server.cfg", "exec @/ping.cfg\nset a 1"}},
         "",
         "exec @/server.cfg",
         {kNestingError},
         {"a"}},
        {"a do in a file",
         {{"server.cfg", "do x\nset a 1"}},
         "set x \"do x\"",
         "exec @/server.cfg",
         {kNestingError},
         {"a"}},
        {"a do in a typed line",
         {},
         "set x \"do x\"",
         "do x;echo after;set a 1",
         {kNestingError, "after"},
         {"a"}},
        {"a do that runs itself twice",
         {},
         "set x \"do x;do x\"",
         "do x;set a 1",
         {kNestingError},
         {"a"}},
        {"a do of two runaways", {}, "set x \"do x\"", "do x x;set a 1", {kNestingError}, {"a"}},
        {"a line run by asdown",
         {},
         "set x \"asdown do x\"",
         "asdown do x;set a 1",
         {kNestingError},
         {"a"}},
    };
    for (const auto& c : cases) {
        ConsoleFixture::vars = VarStore();
        // The files are rewritten for each case, with '@' replaced.
        for (const auto& [name, content] : c.files) write(name, content);
        run(c.setup);
        EXPECT_EQ(run(inDir(c.line)), c.output) << c.name;
        for (const std::string& name : c.setVariables) EXPECT_EQ(vars.get(name), "1") << c.name;
        EXPECT_EQ(run("echo still working"), Strings{"still working"}) << c.name;
    }
}

// Each pass through loop.cfg adds one to n. If the chain stops where it started, n stays at or
// below twice the nesting limit, and "set b 1" in the outer file still runs.
TEST_F(RunawayTest, AFileThatRunsItselfTwiceStopsWhereItStarted) {
    // Stopping each runaway at its innermost line would take 2^64 statements.
    write("loop.cfg", "sum n 1 $n\nexec @/loop.cfg\nexec @/loop.cfg");
    write("server.cfg", "set a 1\nexec @/loop.cfg\nset b 1");
    const struct {
        const char* line;
        Strings output;
    } cases[] = {
        {"exec @/server.cfg", {kNestingError}},
        // Both lines that run the file again run away on their own.
        {"exec @/loop.cfg;set b 1", {kNestingError, kNestingError}},
    };
    for (const auto& c : cases) {
        ConsoleFixture::vars = VarStore();
        EXPECT_EQ(run(inDir(c.line)), c.output) << c.line;
        EXPECT_LE(vars.getInt("n"), 2 * Console::kMaxNesting) << c.line;
        EXPECT_EQ(vars.get("b"), "1") << c.line;
    }
}

// With kMaxNesting + 2 files, each running the next eight times, a branch reaches the nesting
// limit and reports it. The fan-out of 8 per level then uses up the statement budget before the
// tree ends. So both errors appear, n ends between a twentieth of the budget and the budget, and
// "set b 1" is dropped.
TEST_F(RunawayTest, ChainsThatBranchWithoutRepeatingRunOutOfStatements) {
    // Every level is a different file, each running the next one eight times.
    const int files = Console::kMaxNesting + 2;
    for (int i = 0; i < files; ++i) {
        std::string line = "sum n 1 $n";
        // This loop's counter is named run and hides the fixture's run() inside the loop.
        for (int run = 0; run < 8; ++run) line += ";exec @/f" + std::to_string(i + 1) + ".cfg";
        write("f" + std::to_string(i) + ".cfg", line);
    }
    EXPECT_EQ(run(inDir("exec @/f0.cfg;set b 1")), (Strings{kNestingError, kBudgetError}));
    EXPECT_GT(vars.getInt("n"), Console::kMaxStatements / 20);
    EXPECT_LT(vars.getInt("n"), Console::kMaxStatements);
    EXPECT_FALSE(vars.exists("b"));                   // the rest of the top-level line is abandoned
    EXPECT_EQ(run("set c 1;echo $c"), Strings{"1"});  // the next line has a budget of its own
}

// 5000 set lines inside one exec stay within the budget. printedBy confirms that not a single line
// was printed, not even one the scroll-back would have dropped.
TEST_F(RunawayTest, LongConfigurationsRunCompletely) {
    std::string config;
    for (int i = 0; i < 5000; ++i)
        config += "set v" + std::to_string(i) + " " + std::to_string(i) + "\n";
    write("long.cfg", config);
    EXPECT_EQ(printedBy("exec @/long.cfg"), 0u);
    EXPECT_EQ(vars.get("v0"), "0");
    EXPECT_EQ(vars.get("v4999"), "4999");
}

// With budget − 2 set statements, plus exec and "set last 1", exactly budget statements run and
// the line completes. One more set statement tips it over, so the budget error appears and last is
// never set. The trailing ';' adds no counted statement.
TEST_F(RunawayTest, TheBudgetCountsEveryStatementOfOneTopLevelLine) {
    const int budget = Console::kMaxStatements;
    // "exec" and "set last 1" are statements too.
    const struct {
        int counted;
        bool completes;
    } cases[] = {{budget - 2, true}, {budget - 1, false}};
    for (const auto& c : cases) {
        std::string config;
        for (int i = 0; i < c.counted; ++i) config += "set v 1;";
        write("budget.cfg", config);
        ConsoleFixture::vars = VarStore();
        const Strings output = run(inDir("exec @/budget.cfg;set last 1"));
        EXPECT_EQ(output, c.completes ? Strings{} : Strings{kBudgetError}) << c.counted;
        EXPECT_EQ(vars.exists("last"), c.completes) << c.counted;
    }
}

class ServerHelpTest : public ConsoleFixture {
protected:
    // The same fixture, built on the server's help table instead of the client's.
    ServerHelpTest() : ConsoleFixture(serverHelpTable()) {}
};

// The server's cat entry has a shorter second line, and its help entry has four lines. Client-only
// commands such as asdown, cycle and kick have no server entry and come back as unknown.
TEST_F(ServerHelpTest, HasItsOwnTable) {
    EXPECT_EQ(
        run("help cat"),
        (Strings{
            "Usage: cat [vardest] [varsrc]*", "Concatenate variable values.",
            "Note: if no varsrc are supplied, \"cat vardest\" will clear the value of vardest."}));
    EXPECT_EQ(run("help help").size(), 4u);
    for (const char* name : {"asdown", "asup", "cat_ns", "cycle", "ondown", "onup", "kick"})
        EXPECT_EQ(run(std::string("help ") + name),
                  Strings{std::string("Unknown command '") + name + "'."});
}

}  // namespace
}  // namespace va::test
