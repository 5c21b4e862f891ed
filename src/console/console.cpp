#include "console/console.h"

#include "console/printable_text.h"
#include "console/var_store.h"
#include "platform/clipboard.h"
#include "platform/key_codes.h"

#include <algorithm>
#include <set>

namespace va {

Console::Console(int maxLines) : m_maxLines(size_t(std::max(maxLines, 1))) {}
Console::~Console() = default;

void Console::registerCommand(const std::string& name, Command* command) {
    m_commands[name] = command;
}

Command* Console::findCommand(const std::string& name) const {
    auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : it->second;
}

std::vector<std::string> Console::commandNames() const {
    std::vector<std::string> names;
    names.reserve(m_commands.size());
    for (const auto& entry : m_commands) names.push_back(entry.first);
    return names;
}

std::ostream& Console::out() {
    if (!m_out)
        m_out = std::make_unique<TextStream>([this](const std::string& text) { print(text); });
    return *m_out;
}

// A file or variable that runs itself would recurse until the stack is gone, so nesting deeper
// than kMaxNesting is refused, and the refusal unwinds to the line that ran away. Only guarded
// lines can stop it: the lines of a file that exec runs and the top-level line. The one that
// ran away is the outermost guarded line whose text comes again deeper in the chain (the chain
// started there); without such a repeat, the innermost guarded line. That line drops the
// statement that ran away and goes on with its next one, and its file with its next line.
// Stopping a repeating chain where it started also keeps a file that runs itself twice from
// branching 2^64 times; whatever else branches runs into the budget of statements.
// The nesting error is printed once per line that the top-level line runs directly (a line of
// the file it execs, the value a do runs), however often the limit is hit below it.
void Console::execute(const std::string& text, bool down) {
    executeStatements(text, down, m_depth == 0);
}

bool Console::executeFileLine(const std::string& line) {
    return executeStatements(line, true, true);
}

bool Console::checkNesting() {
    if (m_unwinding || m_abandoning) return false;
    if (m_depth < kMaxNesting) return true;
    if (m_reportedBranch != m_branch) {
        out() << "error: commands nested more than " << kMaxNesting
              << " deep, stopped running them." << std::flush;
        m_reportedBranch = m_branch;
    }
    m_unwinding = true;
    // Never empty here: the top-level line is guarded.
    const size_t repeatFrom = m_guardedLines.back().repeatFrom;
    m_stopAt = repeatFrom != kNoRepeat ? repeatFrom : m_guardedLines.size() - 1;
    return false;
}

void Console::enterGuardedLine(const std::string& text) {
    GuardedLine line{&text, std::hash<std::string>{}(text), kNoRepeat};
    if (!m_guardedLines.empty()) line.repeatFrom = m_guardedLines.back().repeatFrom;
    const size_t searched = std::min(line.repeatFrom, m_guardedLines.size());
    for (size_t outer = 0; outer < searched; ++outer) {
        const GuardedLine& earlier = m_guardedLines[outer];
        if (earlier.hash == line.hash && *earlier.text == text) {
            line.repeatFrom = outer;
            break;
        }
    }
    m_guardedLines.push_back(line);
}

bool Console::executeStatements(const std::string& text, bool down, bool guarded) {
    if (!checkNesting()) return false;
    if (m_depth == 0) m_statementsRun = 0;
    if (m_depth == 1) ++m_branch;
    const size_t guardIndex = m_guardedLines.size();
    if (guarded) enterGuardedLine(text);
    ++m_depth;
    for (const std::string& statement : splitStatements(text)) {
        if (m_statementsRun >= kMaxStatements) {
            out() << "error: more than " << kMaxStatements
                  << " statements run by one line, stopped running them." << std::flush;
            m_abandoning = true;
            break;
        }
        ++m_statementsRun;
        executeStatement(statement, down);
        if (m_abandoning) break;
        if (m_unwinding) {
            if (!guarded || m_stopAt != guardIndex) break;
            m_unwinding = false;
        }
    }
    if (guarded) m_guardedLines.pop_back();
    if (--m_depth == 0) m_unwinding = m_abandoning = false;
    return !m_unwinding && !m_abandoning;
}

void Console::executeStatement(const std::string& statement, bool down) {
    const Tokens tokens = tokenize(expandReferences(statement, *m_vars));
    if (tokens.empty()) return;
    const std::string& name = tokens[0];
    auto command = m_commands.find(name);
    if (command != m_commands.end()) {
        command->second->execute(*this, tokens, down);
    } else if (m_vars->exists(name)) {
        if (!down) return;
        if (tokens.size() == 1)
            out() << "'" << name << "' -> '" << m_vars->get(name) << "'" << std::flush;
        else
            m_vars->set(name, joinTokens(tokens, 1));
    } else {
        out() << "Unknown command '" << name << "'." << std::flush;
    }
}

void Console::print(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        addLine(text.substr(start, end - start), false);
        start = end + 1;
    }
}

void Console::addLine(const std::string& text, bool input) {
    m_lines.push_front(ConsoleLine{text, input, m_lineClass, m_quiet});
    ++m_linesAdded;
    if (m_scrollOffset != 0) ++m_scrollOffset;  // a scrolled-back view keeps its lines
    if (!m_quiet) m_rows += double(text.size() / kWrapWidth + 1);
    while (m_lines.size() >= m_maxLines) m_lines.pop_back();
    // The log is often a terminal: servers' and demos' text must not reach it as escapes.
    if (m_mirror) *m_mirror << printableText(text) << '\n' << std::flush;
}

void Console::setInputLine(const std::string& text) {
    m_input = text;
    m_cursor = m_input.size();
    m_hiddenFrom = std::string::npos;
}

std::string Console::shownInputLine() const {
    if (m_hiddenFrom >= m_input.size()) return m_input;
    return m_input.substr(0, m_hiddenFrom) + std::string(m_input.size() - m_hiddenFrom, '*');
}

void Console::onKey(int key, int character, bool down) {
    if (!down) return;
    if (character == kPasteCharacter) {
        paste();
        return;
    }
    switch (Key(key)) {
    case Key::kBackspace:
        if (m_cursor > 0) m_input.erase(--m_cursor, 1);
        break;
    case Key::kTab:
        completeName();
        break;
    case Key::kEnter:
        enterInputLine();
        break;
    case Key::kEscape:
        setInputLine("");
        break;
    case Key::kDelete:
        if (m_cursor < m_input.size()) m_input.erase(m_cursor, 1);
        break;
    case Key::kUpArrow:
        showHistoryOlder();
        break;
    case Key::kDownArrow:
        showHistoryNewer();
        break;
    case Key::kLeftArrow:
        if (m_cursor > 0) --m_cursor;
        break;
    case Key::kRightArrow:
        if (m_cursor < m_input.size()) ++m_cursor;
        break;
    case Key::kIns:
        m_insertMode = !m_insertMode;
        break;
    case Key::kPgDn:
        m_scrollOffset = std::max(m_scrollOffset - m_pageLines, 0);
        break;
    case Key::kPgUp:
        // No further back than the oldest line.
        m_scrollOffset =
            std::min(m_scrollOffset + m_pageLines, std::max(int(m_lines.size()) - 1, 0));
        break;
    case Key::kHome:
        m_cursor = 0;
        break;
    case Key::kEnd:
        m_cursor = m_input.size();
        break;
    default:
        if (key >= 32 && key <= 126 && character >= 32 && character <= 126)
            typeCharacter(char(character));
        break;
    }
}

void Console::typeCharacter(char c) {
    if (m_insertMode || m_cursor == m_input.size())
        m_input.insert(m_cursor, 1, c);
    else
        m_input[m_cursor] = c;
    ++m_cursor;
}

void Console::enterInputLine() {
    const std::string line = m_input;
    addLine(shownInputLine(), true);
    if (m_hiddenFrom == std::string::npos) m_history.insert(m_history.begin(), line);
    m_historyShown = -1;
    execute(line, true);
    setInputLine("");
}

void Console::showHistoryOlder() {
    if (m_history.empty()) return;
    m_historyShown = std::min(m_historyShown + 1, int(m_history.size()) - 1);
    setInputLine(m_history[size_t(m_historyShown)]);
}

void Console::showHistoryNewer() {
    if (m_history.empty()) return;
    if (m_historyShown <= 0) {
        m_historyShown = -1;
        setInputLine("");
        return;
    }
    --m_historyShown;
    setInputLine(m_history[size_t(m_historyShown)]);
}

void Console::completeName() {
    if (m_input.empty()) return;
    std::set<std::string> candidates;
    for (const auto& entry : m_commands) candidates.insert(entry.first);
    m_vars->collectNames(candidates);
    std::vector<std::string> matches;
    for (auto it = candidates.lower_bound(m_input);
         it != candidates.end() && it->compare(0, m_input.size(), m_input) == 0; ++it)
        matches.push_back(*it);
    if (matches.empty()) return;
    if (matches.size() == 1) {
        setInputLine(matches[0] + " ");
        return;
    }
    size_t common = matches.front().size();
    for (const std::string& match : matches) {
        addLine(match, false);
        size_t n = 0;
        while (n < common && n < match.size() && match[n] == matches.front()[n]) ++n;
        common = n;
    }
    setInputLine(matches.front().substr(0, common));
}

void Console::paste() {
    Clipboard* clipboard = systemClipboard();
    std::string text;
    if (!clipboard || !clipboard->getText(text)) return;
    for (const char c : text) {
        const int byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte == kPasteCharacter) break;
        onKey(byte, byte, true);
    }
}

}  // namespace va
