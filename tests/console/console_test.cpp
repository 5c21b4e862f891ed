/*
 * Tests of Console itself through ConsoleFixture. They cover how a line is split at ';' and line
 * breaks into statements, how tokens are expanded with '$' and dispatched to a command or a
 * variable, and how printed text becomes scroll-back lines and wrapped rows. They also cover how
 * key presses through onKey edit the input line, walk the history, complete names and paste from a
 * Clipboard. Cases in a table share one console, so variables set in one case remain for the next.
 */
#include "console_fixture.h"

#include "platform/clipboard.h"
#include "platform/key_codes.h"

namespace va::test {
namespace {

// Records the tokens and the down flag it was called with.
class TokenProbe : public Command {
public:
    // Copies the tokens and the down flag on every call, so a test can check exactly what dispatch
    // passed in.
    void execute(Console&, const Tokens& tokens, bool down) override {
        calls.push_back(tokens);
        downs.push_back(down);
    }
    std::vector<Tokens> calls;
    std::vector<bool> downs;
};

class ConsoleTest : public ConsoleFixture {};

// No store reset between cases. A word that is a variable prints "'name' -> 'value'", and with
// arguments it is set, with runs of blanks collapsed. A '$' name that is no variable is kept as
// its bare name: fo is set but foo is not, so "foo" prints. Both '\n' and '\r' end a statement.
TEST_F(ConsoleTest, InterpretsLines) {
    const struct {
        const char* setup;
        const char* line;
        Strings output;
    } cases[] = {
        {"", "set a 1;echo $a", {"1"}},  // each statement sees the previous one
        {"", "echo \"x;y\"", {"x;y"}},
        {"set a 1", "echo $$a", {"$a"}},
        {"", "echo $ a", {"a"}},
        {"set fo 1", "echo $foo", {"foo"}},
        {"", ";;", {}},
        {"", "   ", {}},
        {"set sens 1", "sens", {"'sens' -> '1'"}},
        {"set sens 1", "sens 1  2;sens", {"'sens' -> '1 2'"}},
        {"", "nosuch arg", {"Unknown command 'nosuch'."}},
        {"", "echo a\nnosuch\recho b", {"a", "Unknown command 'nosuch'.", "b"}},
        {"", "echo \"two  blanks\"", {"two  blanks"}},
    };
    for (const auto& c : cases) {
        run(c.setup);
        EXPECT_EQ(run(c.line), c.output) << c.line;
    }
}

// On release, a variable name neither prints nor changes its value; only an unknown word is
// reported.
TEST_F(ConsoleTest, ReleasesOnlyReportUnknownWords) {
    vars.set("v", "1");
    EXPECT_EQ(run("nosuch", false), Strings{"Unknown command 'nosuch'."});
    EXPECT_EQ(run("v", false), Strings{});
    EXPECT_EQ(run("v 2", false), Strings{});
    EXPECT_EQ(vars.get("v"), "1");
}

// "" yields an empty token, and a quote inside a word starts a new token, so a"b c" gives "a" and
// "b c". The release flag reaches the command unchanged.
TEST_F(ConsoleTest, CommandsGetTheirTokensAndTheDownFlag) {
    TokenProbe probe;
    con.registerCommand("probe", &probe);
    con.execute("probe \"\" a\"b c\"", false);
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(probe.calls[0], (Tokens{"probe", "", "a", "b c"}));
    EXPECT_FALSE(probe.downs[0]);
    TokenProbe replacement;
    con.registerCommand("probe", &replacement);  // registering again replaces
    con.execute("probe", true);
    EXPECT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(replacement.calls.size(), 1u);
}

// '\r' and '\n' each end a line, so "\r\n" leaves an empty line between texts. A trailing break
// adds no empty line, and an empty print adds no line.
TEST_F(ConsoleTest, PrintCutsAtEveryLineBreak) {
    EXPECT_EQ(run("echo x"), Strings{"x"});
    const uint64_t before = con.linesAdded();
    con.print("one\r\ntwo\r\nthree");
    EXPECT_EQ(linesSince(before), (Strings{"one", "", "two", "", "three"}));
    const uint64_t after = con.linesAdded();
    con.print("last\n");
    con.print("");
    EXPECT_EQ(linesSince(after), Strings{"last"});
}

// out() buffers text until a flush; a flush with nothing buffered adds no line.
TEST_F(ConsoleTest, OutputFlushesPrintWhatWasWritten) {
    con.out() << "part " << 1;
    EXPECT_EQ(con.lineCount(), 0u);
    con.out() << " and more" << std::flush;
    con.out() << std::flush;  // nothing new: no line
    ASSERT_EQ(con.lineCount(), 1u);
    EXPECT_EQ(con.line(0).text, "part 1 and more");
}

// The fixture's console, built with 256, keeps 255 lines, with line(0) as the newest. rows() still
// counts all 300 lines printed.
TEST_F(ConsoleTest, ScrollBackKeepsTheNewest255Lines) {
    for (int i = 0; i < 300; ++i) con.print(std::to_string(i));
    EXPECT_EQ(con.lineCount(), 255u);
    EXPECT_EQ(con.line(0).text, "299");
    EXPECT_EQ(con.line(254).text, "45");
    EXPECT_EQ(con.rows(), 300.0);
}

// The row counts fit 75 characters per row: 75 characters take 1 row, 76 take 2 and 152 take 3.
// setLineClass tags every later line until it is changed.
TEST_F(ConsoleTest, RowsCountWrappedLinesAndClassesAreKept) {
    con.print(std::string(75, 'x'));
    con.print(std::string(76, 'x'));
    con.print(std::string(152, 'x'));
    EXPECT_EQ(con.rows(), 1.0 + 2.0 + 3.0);
    con.setLineClass(1);
    con.print("server text");
    con.setLineClass(0);
    EXPECT_EQ(con.line(0).lineClass, 1);
    EXPECT_EQ(con.line(1).lineClass, 0);
}

// While scrolled back, each new line raises the offset by one, so the view holds still: 2 becomes
// 3 when "d" arrives.
TEST_F(ConsoleTest, AScrolledBackViewKeepsShowingTheSameLines) {
    for (const char* line : {"a", "b", "c"}) con.print(line);
    con.onKey(int(Key::kPgDn), 0, true);
    EXPECT_EQ(con.scrollOffset(), 0);
    con.onKey(int(Key::kPgUp), 0, true);
    con.onKey(int(Key::kPgUp), 0, true);
    con.print("d");
    EXPECT_EQ(con.scrollOffset(), 3);
    con.onKey(int(Key::kPgDn), 0, true);
    EXPECT_EQ(con.scrollOffset(), 2);
}

// With 30 lines and pages of 12, PgUp goes 12, 24, then stops at 29, the oldest line. PgDn goes
// back 17, 5, then stops at 0.
TEST_F(ConsoleTest, PageKeysMoveByAPageAndStopAtTheOldestLine) {
    for (int i = 0; i < 30; ++i) con.print("line " + std::to_string(i));
    con.setPageLines(12);
    const struct {
        Key key;
        int offset;
    } steps[] = {{Key::kPgUp, 12}, {Key::kPgUp, 24}, {Key::kPgUp, 29}, {Key::kPgUp, 29},
                 {Key::kPgDn, 17}, {Key::kPgDn, 5},  {Key::kPgDn, 0}};
    for (const auto& step : steps) {
        con.onKey(int(step.key), 0, true);
        EXPECT_EQ(con.scrollOffset(), step.offset);
    }
    con.onKey(int(Key::kPgUp), 0, true);
    con.resetScroll();
    EXPECT_EQ(con.scrollOffset(), 0);
}

class InputLineTest : public ConsoleFixture {
protected:
    // Each character is sent as both key code and character, as a typed key would be.
    void type(const std::string& text) {
        for (char c : text) con.onKey(c, c, true);
    }
    void press(Key key) { con.onKey(int(key), 0, true); }
};

// Delete at Home drops 'h', leaving "ello". In overwrite mode 'J' replaces 'e', giving "Jllo", and
// End plus '!' gives "Jllo!".
TEST_F(InputLineTest, EditsAtTheCursor) {
    type("helo");
    press(Key::kLeftArrow);
    type("l");
    EXPECT_EQ(con.inputLine(), "hello");
    press(Key::kHome);
    press(Key::kDelete);
    press(Key::kIns);  // overwrite mode
    type("J");
    press(Key::kEnd);
    type("!");
    EXPECT_EQ(con.inputLine(), "Jllo!");
    press(Key::kBackspace);
    press(Key::kHome);
    press(Key::kBackspace);  // nothing left of the cursor
    press(Key::kLeftArrow);
    EXPECT_EQ(con.cursor(), 0u);
    EXPECT_EQ(con.inputLine(), "Jllo");
    con.onKey('a', 'a', false);  // releases are ignored
    con.onKey(200, 200, true);   // not a printable key
    con.onKey('a', 1, true);     // not a printable character
    EXPECT_EQ(con.inputLine(), "Jllo");
    press(Key::kEscape);
    EXPECT_EQ(con.inputLine(), "");
    EXPECT_EQ(con.cursor(), 0u);
}

// Enter adds the typed line, marked as input, before the output it causes, so line(1) is the echo
// of the command.
TEST_F(InputLineTest, EnterEchoesExecutesAndClears) {
    type("echo hi");
    press(Key::kEnter);
    ASSERT_EQ(con.lineCount(), 2u);
    EXPECT_EQ(con.line(1).text, "echo hi");
    EXPECT_TRUE(con.line(1).input);
    EXPECT_EQ(con.line(0).text, "hi");
    EXPECT_FALSE(con.line(0).input);
    EXPECT_EQ(con.inputLine(), "");
}

// Up stops at the oldest entry, and Down past the newest shows an empty line. Each step leaves the
// cursor at the end of the line.
TEST_F(InputLineTest, HistoryWalksOlderAndNewer) {
    for (const char* line : {"echo 1", "echo 2", "echo 3"}) {
        type(line);
        press(Key::kEnter);
    }
    press(Key::kDownArrow);  // nothing shown since enter: clears
    EXPECT_EQ(con.inputLine(), "");
    const struct {
        Key key;
        const char* shown;
    } steps[] = {
        {Key::kUpArrow, "echo 3"}, {Key::kUpArrow, "echo 2"},   {Key::kUpArrow, "echo 1"},
        {Key::kUpArrow, "echo 1"}, {Key::kDownArrow, "echo 2"}, {Key::kDownArrow, "echo 3"},
        {Key::kDownArrow, ""},     {Key::kUpArrow, "echo 3"},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(con.inputLine(), step.shown);
        EXPECT_EQ(con.cursor(), con.inputLine().size());
    }
    press(Key::kEnter);  // runs "echo 3" again and resets the walk
    press(Key::kUpArrow);
    EXPECT_EQ(con.inputLine(), "echo 3");
}

// Commands and variables are completed together. A single match is completed with a trailing
// blank. Several matches are printed in sorted order and leave the input as it was, and no match
// or empty input prints nothing.
TEST_F(InputLineTest, TabCompletesCommandAndVariableNames) {
    Console bare(256);
    VarStore bareVars;
    bare.setVariables(&bareVars);
    TokenProbe say, set, spec;
    bare.registerCommand("say", &say);
    bare.registerCommand("set", &set);
    bare.registerCommand("spec", &spec);
    bareVars.set("sens", "1");
    const struct {
        const char* input;
        const char* completed;
        Strings printed;
    } cases[] = {
        {"s", "s", {"say", "sens", "set", "spec"}},
        {"sa", "say ", {}},
        {"se", "se", {"sens", "set"}},
        {"sp", "spec ", {}},
        {"x", "x", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        bare.setInputLine(c.input);
        const uint64_t before = bare.linesAdded();
        bare.onKey(int(Key::kTab), 9, true);
        EXPECT_EQ(bare.inputLine(), c.completed) << c.input;
        Strings printed;
        // Collects the lines this Tab added, oldest first.
        for (size_t i = size_t(bare.linesAdded() - before); i-- > 0;)
            printed.push_back(bare.line(i).text);
        EXPECT_EQ(printed, c.printed) << c.input;
    }
}

class FakeClipboard : public Clipboard {
public:
    explicit FakeClipboard(std::string text) : m_text(std::move(text)) {}
    bool getText(std::string& text) override {
        text = m_text;
        return true;
    }

private:
    std::string m_text;
};

// The line feed acts as Enter and runs "echo pasted". Typing stops at the control-V byte, so "cd"
// never reaches the input line.
TEST_F(InputLineTest, PasteTypesTheClipboardUpToAZeroOrControlV) {
    EXPECT_EQ(systemClipboard(), nullptr);
    con.onKey('v', Console::kPasteCharacter, true);  // no clipboard: nothing happens
    EXPECT_EQ(con.inputLine(), "");

    FakeClipboard clipboard(std::string("echo pasted\nab\x16"
                                        "cd",
                                        16));
    setSystemClipboard(&clipboard);
    con.onKey('v', Console::kPasteCharacter, true);
    // Clears the process-wide clipboard so that later tests again start without one, as the check
    // at the top of this test expects.
    setSystemClipboard(nullptr);
    EXPECT_EQ(con.line(0).text, "pasted");  // the line feed entered the first line
    EXPECT_EQ(con.inputLine(), "ab");
}

}  // namespace
}  // namespace va::test
