// The interpreter of one application: runs lines of the console language against its commands
// and variables, keeps the scroll-back that the client draws, and edits the input line.
#pragma once

#include "console/command.h"
#include "console/text_stream.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace va {

class Clipboard;
class VarStore;

struct ConsoleLine {
    std::string text;
    bool input = false;  // the echo of a line entered at the input line
    int lineClass = 0;
    bool quiet = false;  // for the scroll-back only: never shown over the game as a notify line
};

class Console {
public:
    static constexpr int kWrapWidth = 76;
    // Nested execution (exec, do, bound commands running lines) deeper than this is stopped.
    static constexpr int kMaxNesting = 64;
    // Statements one top-level line may run, nested ones included; the rest of it is abandoned.
    // No real configuration comes near, but chains that branch at every level could otherwise
    // run 2^64 statements before the nesting limit ends each branch.
    static constexpr int kMaxStatements = 20000;

    explicit Console(int maxLines = 256);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void setVariables(VarStore* vars) { m_vars = vars; }
    VarStore& vars() { return *m_vars; }
    const VarStore& vars() const { return *m_vars; }

    void registerCommand(const std::string& name, Command* command);
    Command* findCommand(const std::string& name) const;
    std::vector<std::string> commandNames() const;

    // Runs a line of statements. A line given at the outermost level (typed, queued, a bound key)
    // is a top-level line.
    void execute(const std::string& text, bool down);
    // Runs one line of a file, as exec does: a runaway chain of exec or do inside it stops only
    // its own statement, and the line goes on. False when the lines after it must not run (this
    // line was refused by the nesting limit, or the top-level line is being abandoned).
    bool executeFileLine(const std::string& line);
    // The rest of the top-level line being run is skipped, the files and variables it runs
    // included: a command after which nothing may run (the server's quit) calls this.
    void abandonLine() {
        if (m_depth > 0) m_abandoning = true;
    }
    // True when a line may run now. When it would nest too deep, reports that and stops the
    // chain just as running a line would: exec checks before it opens its file.
    bool checkNesting();

    // Compose a message, then flush: each flush prints what was written since the last one.
    std::ostream& out();
    void print(const std::string& text);

    // An edit of the input line: key is a code of platform/key_codes.h, character what it typed.
    void onKey(int key, int character, bool down);
    static constexpr int kPasteCharacter = 22;  // the character control-V types

    // Scroll-back, newest first.
    size_t lineCount() const { return m_lines.size(); }
    const ConsoleLine& line(size_t newestFirst) const { return m_lines[newestFirst]; }
    // Lines ever added; unlike lineCount it keeps growing once the scroll-back is full.
    uint64_t linesAdded() const { return m_linesAdded; }
    void setLineClass(int lineClass) { m_lineClass = lineClass; }
    int lineClass() const { return m_lineClass; }
    // Lines printed while quiet are kept in the scroll-back but add no rows: what the client
    // shows elsewhere (a demo's narration) is not repeated in the notify lines.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    // Rows (76-column pieces) of the lines printed so far, quiet lines left out.
    double rows() const { return m_rows; }
    int scrollOffset() const { return m_scrollOffset; }
    // Page Up and Page Down scroll back and forth by this many lines (the rows the view shows).
    void setPageLines(int lines) { m_pageLines = std::max(lines, 1); }
    // Back to the newest line: the console opens there.
    void resetScroll() { m_scrollOffset = 0; }

    const std::string& inputLine() const { return m_input; }
    size_t cursor() const { return m_cursor; }
    void setInputLine(const std::string& text);  // cursor at the end; shown whole again
    // What is typed from this column on is a secret (a password): shown and echoed as asterisks,
    // never kept in the history. Lasts until the line is entered or replaced.
    void hideInputFrom(size_t column) { m_hiddenFrom = column; }
    // The input line as it may be shown.
    std::string shownInputLine() const;
    bool insertMode() const { return m_insertMode; }

    // Every printed line is also handed to this sink (the server mirrors its console to
    // standard error); nullptr for none.
    void setMirror(std::ostream* mirror) { m_mirror = mirror; }

private:
    bool executeStatements(const std::string& text, bool down, bool guarded);
    void enterGuardedLine(const std::string& text);
    void executeStatement(const std::string& statement, bool down);
    void addLine(const std::string& text, bool input);
    void enterInputLine();
    void completeName();
    void showHistoryOlder();
    void showHistoryNewer();
    void paste();
    void typeCharacter(char c);

    std::map<std::string, Command*> m_commands;  // not owned
    VarStore* m_vars = nullptr;
    std::deque<ConsoleLine> m_lines;
    size_t m_maxLines;
    uint64_t m_linesAdded = 0;
    int m_lineClass = 0;
    bool m_quiet = false;
    double m_rows = 0.0;
    int m_scrollOffset = 0;
    int m_pageLines = 1;

    std::string m_input;
    size_t m_cursor = 0;
    size_t m_hiddenFrom = std::string::npos;
    bool m_insertMode = true;
    std::vector<std::string> m_history;  // most recent first
    int m_historyShown = -1;             // index last shown by the arrows, -1 since enter

    std::unique_ptr<TextStream> m_out;
    std::ostream* m_mirror = nullptr;

    int m_depth = 0;
    static constexpr size_t kNoRepeat = size_t(-1);
    struct GuardedLine {
        const std::string* text;
        size_t hash;
        size_t repeatFrom;  // the outermost line whose text comes again up to this one, if any
    };
    std::vector<GuardedLine> m_guardedLines;  // being run, outermost first
    bool m_unwinding = false;  // the nesting limit was hit: skip up to m_guardedLines[m_stopAt]
    size_t m_stopAt = 0;
    bool m_abandoning = false;      // the statement budget ran out: skip until the top returns
    int m_statementsRun = 0;        // by the current top-level line
    uint64_t m_branch = 0;          // counts the lines that top-level lines run directly
    uint64_t m_reportedBranch = 0;  // the branch in which the nesting limit was last reported
};

}  // namespace va
