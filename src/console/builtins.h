// The built-in commands that make the console language a small programming language over
// variables. Thirteen are shared by both programs (one instance each, registered into both
// consoles); exec and help belong to each application with its own help table; sum and product
// only the client registers.
#pragma once

#include "console/command.h"
#include "console/help_tables.h"

#include <cstddef>

namespace va {

class FileSystem;

// When a command acts: on press (down true) only, on release only, or on both.
enum class ActsOn { Press, Release, Both };

// The rules every built-in and application command follows before doing its work: a press
// command ignores releases; fewer tokens than the minimum runs "help <name>" instead; a release
// command shows its help on both but acts only on release. True when the command should act.
bool commandShouldAct(Console& console, const Tokens& tokens, bool down, size_t minTokens,
                      ActsOn actsOn);

// A command whose work runs only when commandShouldAct allows it.
class GatedCommand : public Command {
public:
    GatedCommand(size_t minTokens, ActsOn actsOn) : m_minTokens(minTokens), m_actsOn(actsOn) {}
    void execute(Console& console, const Tokens& tokens, bool down) final;

protected:
    virtual void run(Console& console, const Tokens& tokens, bool down) = 0;

private:
    size_t m_minTokens;
    ActsOn m_actsOn;
};

// asdown asup cat cat_ns cycle do echo lc lv new ondown onup set
void registerSharedBuiltins(Console& console);

class ExecCommand : public GatedCommand {
public:
    explicit ExecCommand(FileSystem& files) : GatedCommand(2, ActsOn::Press), m_files(files) {}

protected:
    void run(Console& console, const Tokens& tokens, bool down) override;

private:
    FileSystem& m_files;
};

class HelpCommand : public GatedCommand {
public:
    explicit HelpCommand(HelpTable table)
        : GatedCommand(2, ActsOn::Press), m_table(std::move(table)) {}
    // Where the commands and variables an application registers add their help.
    HelpTable& table() { return m_table; }

protected:
    void run(Console& console, const Tokens& tokens, bool down) override;

private:
    HelpTable m_table;
};

// The client's arithmetic commands.
Command& sumCommand();
Command& productCommand();

}  // namespace va
