/*
 * Holds the fixed help texts of the built-in console commands, one table for the server and one
 * for the client. Each row pairs a command name with its help lines, the usage line first. The
 * client table repeats every server command and adds key-binding commands (asdown, asup, ondown,
 * onup), arithmetic ones (sum, product), cycle and cat_ns. Its cat and help rows are worded
 * differently from the server's.
 */
#include "console/help_tables.h"

namespace va {
namespace {

// Shared by the cat rows of both tables and by cat_ns.
const char* const kCatNote =
    "Note: if no varsrc are supplied, \"cat vardest\" will clear the value of vardest.";
// Shared by the new rows of both tables.
const char* const kNewNote = "Note: if a variable already exists, its value will be cleared.";

}  // namespace

const HelpTable& serverHelpTable() {
    // A function-local static is built on the first call and lives until the program exits, so the
    // returned reference stays valid; the language makes that first construction thread-safe.
    static const HelpTable table = {
        {"cat", {"Usage: cat [vardest] [varsrc]*", "Concatenate variable values.", kCatNote}},
        {"do",
         {"Usage: do [variable]+", "Execute the values of a sequence of one or more variables."}},
        {"echo", {"Usage: echo [text]+", "Display a line of text."}},
        {"exec", {"Usage: exec [file]", "Execute the lines in a file."}},
        {"help",
         {"Usage: help [command|variable]", "Display the description of a command or variable.",
          "To view a list of commands, type lc.", "To view a list of variables, type lv."}},
        {"lc", {"Usage: lc", "Display a list of commands."}},
        {"lv", {"Usage: lv", "Display a list of variables."}},
        {"new", {"Usage: new [variable]+", "Create one or more new variables.", kNewNote}},
        {"set",
         {"Usage: set [variable] [value]*", "Examine or change the value of a variable.",
          "To view a list of variables, type lv."}},
    };
    return table;
}

const HelpTable& clientHelpTable() {
    // Built the same way as the server table, and rows keep their written order, so product
    // follows sum.
    static const HelpTable table = {
        {"asdown",
         {"Usage: asdown [commands]+", "Executes the command string as if it were bound",
          "to a key and that key was pressed."}},
        {"asup",
         {"Usage: asup [commands]+", "Executes the command string as if it were bound",
          "to a key and that key was released."}},
        {"cat",
         {"Usage: cat [vardest] [varsrc]*", "Concatenate variable values, separating with spaces.",
          kCatNote}},
        {"cat_ns",
         {"Usage: cat_ns [vardest] [varsrc]*",
          "Concatenate variable values, without space separators.", kCatNote}},
        {"cycle",
         {"Usage: cycle [var] <value>*",
          "Cycle a var between 0 and 1, or through any sequence of values."}},
        {"do",
         {"Usage: do [variable]+", "Execute the values of a sequence of one or more variables."}},
        {"echo", {"Usage: echo [text]+", "Display a line of text."}},
        {"exec", {"Usage: exec [file]", "Execute the lines in a file."}},
        {"help",
         {"Usage: help [command|variable]", "Display the description of a command or variable.",
          "To view a list of commands, type lc.", "To view a list of variables, type lv.",
          "To view a list of valid keys, type lk."}},
        {"lc", {"Usage: lc", "Display a list of commands."}},
        {"lv", {"Usage: lv", "Display a list of variables."}},
        {"new", {"Usage: new [variable]+", "Create one or more new variables.", kNewNote}},
        {"ondown",
         {"Usage: ondown [commands]+", "Executes the command string only when a key",
          "is pressed.  Only applies to bound commands."}},
        {"onup",
         {"Usage: onup [commands]+", "Executes the command string only when a key",
          "is released.  Only applies to bound commands."}},
        {"set",
         {"Usage: set [variable] [value]*", "Examine or change the value of a variable.",
          "To view a list of variables, type lv."}},
        {"sum",
         {"Usage: sum [var] [term]*", "Sums the terms and stores the result in var.",
          "Example: 'sum sens 1.0 $sens' adds one to sens."}},
        {"product",
         {"Usage: product [var] [factor]*", "Multiplies the factors and stores the result in var.",
          "Example: 'product sens 0.5 $sens' halves sens."}},
    };
    // Callers share this one table through a const reference and cannot change it.
    return table;
}

}  // namespace va
