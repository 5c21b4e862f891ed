// The three passes that turn a line of the console language into commands: statements,
// variable references, tokens.
#pragma once

#include <string>
#include <vector>

namespace va {

class VarStore;

using Tokens = std::vector<std::string>;

// Cuts at ";", CR and LF outside double quotes; quotes stay in the statements.
std::vector<std::string> splitStatements(const std::string& line);

// Replaces $name by the value of variable name; "$$" gives one "$". A "$" before a run of
// identifier characters that names no variable is dropped. Inserted values are not scanned
// again, so a value that refers to its own variable cannot expand without end.
std::string expandReferences(const std::string& statement, const VarStore& vars);

// Splits at blanks outside double quotes; each quoted segment is one token, even when empty.
Tokens tokenize(const std::string& statement);

// tokens[from] onward joined with single spaces.
std::string joinTokens(const Tokens& tokens, size_t from);

}  // namespace va
