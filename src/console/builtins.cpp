/*
 * Every command here is a GatedCommand, whose execute applies commandShouldAct and only then calls
 * run, so subclasses hold no gating of their own. Builtin turns a plain function into such a
 * command; registerSharedBuiltins hands the shared ones to a console by address, while sum and
 * product are only returned by reference. ExecCommand feeds a file's lines to the console, and
 * HelpCommand prints from its own table.
 */
#include "console/builtins.h"

#include "console/console.h"
#include "console/file_system.h"
#include "console/number_text.h"
#include "console/var_store.h"

#include <istream>

namespace va {

bool commandShouldAct(Console& console, const Tokens& tokens, bool down, size_t minTokens,
                      ActsOn actsOn) {
    // A release of a press command returns here, before the token count, so it never shows help.
    if (actsOn == ActsOn::Press && !down) return false;
    if (tokens.size() < minTokens) {
        console.execute("help " + tokens[0], true);
        return false;
    }
    // Release shows help on press too but acts only when down is false; Press, having passed the
    // first check, and Both always act.
    return actsOn != ActsOn::Release || !down;
}

void GatedCommand::execute(Console& console, const Tokens& tokens, bool down) {
    if (commandShouldAct(console, tokens, down, m_minTokens, m_actsOn)) run(console, tokens, down);
}

namespace {

using BuiltinFn = void (*)(Console& console, const Tokens& tokens);

class Builtin : public GatedCommand {
public:
    Builtin(size_t minTokens, ActsOn actsOn, BuiltinFn fn)
        : GatedCommand(minTokens, actsOn), m_fn(fn) {}

protected:
    void run(Console& console, const Tokens& tokens, bool) override { m_fn(console, tokens); }

private:
    BuiltinFn m_fn;
};

// A value that joins itself doubles with every run: a line that cats in a loop would otherwise
// grow it without end, so a joined value stops at this length.
constexpr size_t kMaxJoinedLength = 64 * 1024;

void concatenate(Console& console, const Tokens& tokens, const char* separator) {
    std::string joined;
    // The length is checked before each append, so one value can overshoot, which the resize below
    // cuts back; later tokens are then skipped. Example: with a="1" and b="2", cat x a b sets x to
    // "1 2", and cat_ns gives "12".
    for (size_t i = 2; i < tokens.size() && joined.size() < kMaxJoinedLength; ++i) {
        if (i > 2) joined += separator;
        // All values are read before the set, so cat x x y joins x's old value with y.
        joined += console.vars().get(tokens[i]);
    }
    if (joined.size() > kMaxJoinedLength) joined.resize(kMaxJoinedLength);
    console.vars().set(tokens[1], joined);
}

void cycle(Console& console, const Tokens& tokens) {
    VarStore& vars = console.vars();
    const std::string& name = tokens[1];
    // With no values it toggles: 0 becomes 1 and any other number becomes 0.
    if (tokens.size() == 2) {
        vars.setInt(name, vars.getInt(name) == 0 ? 1 : 0);
        return;
    }
    const std::string current = vars.get(name);
    // The first token equal to the current value picks the next one, wrapping to the first; with
    // no match the first is set. Example: cycle v a b c with v at c sets a; cycle v a a b with v
    // at a stays a.
    for (size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i] == current) {
            vars.set(name, i + 1 < tokens.size() ? tokens[i + 1] : tokens[2]);
            return;
        }
    }
    vars.set(name, tokens[2]);
}

void runVariables(Console& console, const Tokens& tokens) {
    // do a b runs a's text, then b's, each read just before it runs, so running a can change what
    // b runs.
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string line = console.vars().get(tokens[i]);  // the line may change it
        console.execute(line, true);
    }
}

void listNames(Console& console, const char* title, const std::vector<std::string>& names) {
    console.out() << title << " (" << names.size() << "): " << joinTokens(names, 0) << std::flush;
}

void listVariables(Console& console, const Tokens&) {
    std::vector<std::string> names;
    console.vars().listNames(names);
    listNames(console, "Variables", names);
}

void fold(Console& console, const Tokens& tokens, double start, bool multiply) {
    double result = start;
    // Terms are literal tokens, not variable names as in cat. Example: sum x 1 2 3 sets x to 6;
    // with no terms, sum gives 0 and product gives 1.
    for (size_t i = 2; i < tokens.size(); ++i) {
        const double term = parseFloatPrefix(tokens[i]);
        result = multiply ? result * term : result + term;
    }
    console.vars().setFloat(tokens[1], result);
}

// One process-wide instance of each, shared by both consoles.
Builtin g_asdown(2, ActsOn::Both,
                 [](Console& c, const Tokens& t) { c.execute(joinTokens(t, 1), true); });
// asdown and asup act on press and release alike and pass a fixed down, true or false, to the
// joined line; ondown and onup act on one edge only and always pass true.
Builtin g_asup(2, ActsOn::Both,
               [](Console& c, const Tokens& t) { c.execute(joinTokens(t, 1), false); });
Builtin g_ondown(2, ActsOn::Press,
                 [](Console& c, const Tokens& t) { c.execute(joinTokens(t, 1), true); });
Builtin g_onup(2, ActsOn::Release,
               [](Console& c, const Tokens& t) { c.execute(joinTokens(t, 1), true); });
Builtin g_cat(2, ActsOn::Press, [](Console& c, const Tokens& t) { concatenate(c, t, " "); });
Builtin g_catNs(2, ActsOn::Press, [](Console& c, const Tokens& t) { concatenate(c, t, ""); });
Builtin g_cycle(2, ActsOn::Press, cycle);
Builtin g_do(2, ActsOn::Press, runVariables);
Builtin g_echo(2, ActsOn::Press,
               [](Console& c, const Tokens& t) { c.out() << joinTokens(t, 1) << std::flush; });
Builtin g_lc(1, ActsOn::Press,
             [](Console& c, const Tokens&) { listNames(c, "Commands", c.commandNames()); });
Builtin g_lv(1, ActsOn::Press, listVariables);
Builtin g_new(2, ActsOn::Press, [](Console& c, const Tokens& t) {
    for (size_t i = 1; i < t.size(); ++i) c.vars().set(t[i], "");
});
// The value is every token after the name, joined, so set v a b stores "a b".
Builtin g_set(3, ActsOn::Press,
              [](Console& c, const Tokens& t) { c.vars().set(t[1], joinTokens(t, 2)); });
Builtin g_sum(2, ActsOn::Press, [](Console& c, const Tokens& t) { fold(c, t, 0.0, false); });
Builtin g_product(2, ActsOn::Press, [](Console& c, const Tokens& t) { fold(c, t, 1.0, true); });

}  // namespace

void registerSharedBuiltins(Console& console) {
    console.registerCommand("asdown", &g_asdown);
    console.registerCommand("asup", &g_asup);
    console.registerCommand("cat", &g_cat);
    console.registerCommand("cat_ns", &g_catNs);
    console.registerCommand("cycle", &g_cycle);
    console.registerCommand("do", &g_do);
    console.registerCommand("echo", &g_echo);
    console.registerCommand("lc", &g_lc);
    console.registerCommand("lv", &g_lv);
    console.registerCommand("new", &g_new);
    console.registerCommand("ondown", &g_ondown);
    console.registerCommand("onup", &g_onup);
    console.registerCommand("set", &g_set);
}

Command& sumCommand() { return g_sum; }
Command& productCommand() { return g_product; }

void ExecCommand::run(Console& console, const Tokens& tokens, bool) {
    if (!console.checkNesting()) return;
    const std::string& name = tokens[1];
    std::unique_ptr<std::istream> file = m_files.openRead(name);
    if (!file || file->fail()) {
        console.out() << "error: couldn't open '" << name << "'." << std::flush;
        return;
    }
    std::string line;
    while (std::getline(*file, line)) {
        // The cut is made on the raw line, so a // inside quotes also ends it.
        const size_t comment = line.find("//");
        if (comment != std::string::npos) line.erase(comment);
        // Once executeFileLine returns false, the rest of the file is skipped.
        if (!console.executeFileLine(line)) break;
    }
}

void HelpCommand::run(Console& console, const Tokens& tokens, bool) {
    const std::string& name = tokens[1];
    for (const HelpEntry& entry : m_table) {
        // Every line of the table is searched, not only the entry names.
        size_t first = entry.lines.size() + 1;
        // lines.size() + 1 means no match. A match on the entry's name prints every line; a match
        // on one of its lines prints the lines after it, so help b over lines a, b, c prints c.
        if (name == entry.name) {
            first = 0;
        } else {
            for (size_t i = 0; i < entry.lines.size(); ++i) {
                if (name == entry.lines[i]) {
                    first = i + 1;
                    break;
                }
            }
        }
        // The first matching entry ends the search; a match on its last line prints nothing, yet
        // still skips the unknown message.
        if (first > entry.lines.size()) continue;
        for (size_t i = first; i < entry.lines.size(); ++i)
            console.out() << entry.lines[i] << std::flush;
        return;
    }
    console.out() << "Unknown command '" << name << "'." << std::flush;
}

}  // namespace va
