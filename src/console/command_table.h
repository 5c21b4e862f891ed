// Applications and their parts register their console commands from a table of rows: a name,
// the fewest tokens it takes (fewer shows its help), a member function that acts on the press or
// one that sees both the press and the release of its key, and the help text.
#pragma once

#include "console/builtins.h"
#include "console/console.h"
#include "console/var_table.h"

#include <memory>
#include <span>
#include <vector>

namespace va {

template <class Owner> struct CommandRow {
    const char* name;
    size_t minTokens;
    void (Owner::*press)(const Tokens&);       // acts on the press only
    void (Owner::*held)(const Tokens&, bool);  // sees press and release
    const char* help;                          // lines separated by '\n'
};

// The commands one owner registered; they live as long as it does.
class CommandSet {
public:
    template <class Owner>
    void add(Console& console, HelpTable& help, Owner* owner,
             std::span<const CommandRow<Owner>> rows) {
        for (const CommandRow<Owner>& row : rows) {
            if (row.press)
                m_commands.push_back(
                    std::make_unique<PressCommand<Owner>>(owner, row.press, row.minTokens));
            else
                m_commands.push_back(std::make_unique<AppCommand<Owner>>(owner, row.held));
            console.registerCommand(row.name, m_commands.back().get());
            help.push_back(HelpEntry{row.name, helpLines(row.help)});
        }
    }

private:
    template <class Owner> class PressCommand : public GatedCommand {
    public:
        using Handler = void (Owner::*)(const Tokens&);
        PressCommand(Owner* owner, Handler handler, size_t minTokens)
            : GatedCommand(minTokens, ActsOn::Press), m_owner(owner), m_handler(handler) {}

    protected:
        void run(Console&, const Tokens& tokens, bool) override { (m_owner->*m_handler)(tokens); }

    private:
        Owner* m_owner;
        Handler m_handler;
    };

    std::vector<std::unique_ptr<Command>> m_commands;
};

}  // namespace va
