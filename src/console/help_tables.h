// The help texts printed by each program's help command.
#pragma once

#include <string>
#include <vector>

namespace va {

struct HelpEntry {
    std::string name;
    std::vector<std::string> lines;
};

using HelpTable = std::vector<HelpEntry>;

const HelpTable& serverHelpTable();
// The client's built-in commands; its own commands and variables add theirs.
const HelpTable& clientHelpTable();

}  // namespace va
