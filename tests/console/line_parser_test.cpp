/*
 * Tests the console line helpers: splitting a line into statements, a statement into tokens,
 * expanding $ references from a VarStore, and joining tokens back from an index.
 */
#include "console/line_parser.h"

#include "console/var_store.h"

#include <gtest/gtest.h>

namespace va {
namespace {

using Strings = std::vector<std::string>;

// Semicolons and line breaks separate statements except inside quotes. A trailing separator adds
// nothing, but two separators in a row yield an empty statement, so CR followed by LF counts as
// two.
TEST(LineParser, SplitsStatementsOutsideQuotes) {
    const struct {
        const char* line;
        Strings statements;
    } cases[] = {
        {"", {}},
        {";;", {"", ""}},
        {"a;b", {"a", "b"}},
        {"a;", {"a"}},
        {"echo \"x;y\";z", {"echo \"x;y\"", "z"}},
        {"a\r\nb", {"a", "", "b"}},
        {"say \"unclosed;still", {"say \"unclosed;still"}},
        {"\"a\nb\"\nc", {"\"a\nb\"", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitStatements(c.line), c.statements) << c.line;
}

// A quote always ends the current token and starts a new one, so quoted empty text is a token. An
// unclosed quote takes the rest of the statement, unless nothing follows it.
TEST(LineParser, TokensSplitAtBlanksAndQuotes) {
    const struct {
        const char* statement;
        Strings tokens;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"set a  1\t2 ", {"set", "a", "1", "2"}},
        {"say \"\"", {"say", ""}},
        {"bind k \"a; b\"", {"bind", "k", "a; b"}},
        {"abc\"def\"", {"abc", "def"}},
        {"\"a\"\"b\"", {"a", "b"}},
        {"say \"", {"say"}},
        {"say \"  ", {"say", "  "}},
        {"say \"open text", {"say", "open text"}},
        {"x\"\"y", {"x", "", "y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(tokenize(c.statement), c.tokens) << c.statement;
}

// A lone or trailing $ disappears and $$ gives a literal $. A name that is not a variable loses
// its $ but keeps its text. Expanded values are copied in without being scanned again.
TEST(LineParser, ExpandsVariableReferences) {
    VarStore vars;
    vars.set("a", "1");
    vars.set("fo", "FO");
    vars.set("sens", "2.5");
    vars.set("empty", "");
    vars.set("self", "x$self");
    vars.set("dollar", "$a");
    vars.set("x-y", "dash");  // reachable only because it begins with an identifier run
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"echo $a", "echo 1"},
        {"echo $$a", "echo $a"},
        {"echo $ a", "echo  a"},
        {"echo $", "echo "},
        {"echo $foo", "echo foo"},  // fo is a variable, foo is not
        {"echo $fo.", "echo FO."},
        {"echo \"$a\"", "echo \"1\""},  // quotes do not protect
        {"$empty$a", "1"},
        {"$self", "x$self"},  // values are not scanned again
        {"$dollar", "$a"},
        {"$x-y", "dash"},
        {"$a-b", "1-b"},
        {"$sens$sens", "2.52.5"},
        {"$$$a", "$1"},
    };
    for (const auto& c : cases) EXPECT_EQ(expandReferences(c.text, vars), c.expanded) << c.text;
}

TEST(LineParser, JoinsFromAnIndex) {
    EXPECT_EQ(joinTokens({"set", "x", "1", "2"}, 2), "1 2");
    EXPECT_EQ(joinTokens({"set", "x"}, 2), "");
    EXPECT_EQ(joinTokens({"a", "", "b"}, 0), "a  b");
}

}  // namespace
}  // namespace va
