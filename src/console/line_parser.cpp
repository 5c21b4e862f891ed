/*
 * Turns one console line into commands in three passes that keep no state between calls.
 * splitStatements cuts the line at separators outside quotes. expandReferences replaces $name runs
 * with values looked up in a VarStore. tokenize splits one statement into words, keeping each
 * quoted run whole. joinTokens glues a tail of tokens back together.
 */
#include "console/line_parser.h"

#include "console/var_store.h"

namespace va {
namespace {

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Appends each maximal run of non-blanks, so leading, trailing and repeated blanks never give
// empty tokens: "  a  b " gives "a", "b".
void splitAtBlanks(const std::string& segment, Tokens& tokens) {
    size_t i = 0;
    while (i < segment.size()) {
        while (i < segment.size() && isBlank(segment[i])) ++i;
        const size_t start = i;
        while (i < segment.size() && !isBlank(segment[i])) ++i;
        if (i > start) tokens.push_back(segment.substr(start, i - start));
    }
}

}  // namespace

std::vector<std::string> splitStatements(const std::string& line) {
    std::vector<std::string> statements;
    bool inQuotes = false;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Each quote flips the state, so after an unmatched quote the rest of the line, separators
        // included, stays in one statement.
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == ';' || c == '\r' || c == '\n')) {
            // Adjacent separators give empty statements: "a;;b" gives "a", "", "b", and a CR LF
            // pair leaves one empty statement between.
            statements.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    // A trailing separator leaves start at the end, so "a;" gives only "a" and an empty line gives
    // no statement.
    if (start < line.size()) statements.push_back(line.substr(start));
    return statements;
}

std::string expandReferences(const std::string& statement, const VarStore& vars) {
    std::string out;
    out.reserve(statement.size());
    size_t i = 0;
    while (i < statement.size()) {
        const char c = statement[i++];
        if (c != '$') {
            out += c;
            continue;
        }
        if (i < statement.size() && statement[i] == '$') {
            out += '$';
            ++i;
            continue;
        }
        size_t end = i;
        while (end < statement.size() && isIdentifierChar(statement[end])) ++end;
        // i still points at the run, so when no name matches, the run's characters are copied as
        // plain text: "$foo" with no variable foo gives "foo".
        if (end == i) continue;  // a lone "$" is dropped
        // The first name not less than the run replaces it when the text begins with that whole
        // name; for ordinary names that means the run is exactly a variable's name.
        const std::string* name = vars.firstNameNotLess(statement.substr(i, end - i));
        if (name && statement.compare(i, name->size(), *name) == 0) {
            out += vars.get(*name);
            // Skips the whole matched name, which may be longer than the identifier run when the
            // name holds other characters.
            i += name->size();
        }
    }
    return out;
}

// Alternates between text outside and inside quotes: `say "hi there"x` gives "say", "hi there",
// "x", and `""` gives one empty token.
Tokens tokenize(const std::string& statement) {
    Tokens tokens;
    size_t start = 0;
    bool inside = false;
    for (;;) {
        const size_t quote = statement.find('"', start);
        // When no quote is left, quote is npos and substr takes the rest of the statement.
        const std::string segment = statement.substr(start, quote - start);
        if (!inside) {
            splitAtBlanks(segment, tokens);
        } else if (quote != std::string::npos || !segment.empty()) {
            tokens.push_back(segment);  // an unmatched quote with nothing after it gives nothing
        }
        if (quote == std::string::npos) break;
        start = quote + 1;
        inside = !inside;
    }
    return tokens;
}

// Returns an empty string when from is at or past the end.
std::string joinTokens(const Tokens& tokens, size_t from) {
    std::string joined;
    for (size_t i = from; i < tokens.size(); ++i) {
        if (i > from) joined += ' ';
        joined += tokens[i];
    }
    return joined;
}

}  // namespace va
