// The client's components register their console commands from a table of rows: a name, the
// fewest tokens it takes (fewer shows its help), and a member function that acts on the press,
// or one that sees both the press and the release of its key.
#pragma once

#include "console/builtins.h"
#include "console/console.h"
#include "console/var_store.h"

#include <memory>
#include <span>
#include <vector>

namespace va {

template <class Owner>
struct CommandRow {
    const char* name;
    size_t minTokens;
    void (Owner::*press)(const Tokens&);       // acts on the press only
    void (Owner::*held)(const Tokens&, bool);  // sees press and release
};

// The commands one component registered; they live as long as it does.
class CommandSet {
public:
    template <class Owner>
    void add(Console& console, Owner* owner, std::span<const CommandRow<Owner>> rows) {
        for (const CommandRow<Owner>& row : rows) {
            if (row.press)
                m_commands.push_back(std::make_unique<PressCommand<Owner>>(owner, row.press, row.minTokens));
            else
                m_commands.push_back(std::make_unique<AppCommand<Owner>>(owner, row.held));
            console.registerCommand(row.name, m_commands.back().get());
        }
    }

private:
    template <class Owner>
    class PressCommand : public GatedCommand {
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

// A component's variables and their defaults. A value already set (given on the command line)
// wins over the default; configurations still run after it.
struct VarDefault {
    const char* name;
    const char* value;
};

inline void registerDefaults(VarStore& vars, std::span<const VarDefault> defaults) {
    for (const VarDefault& var : defaults)
        if (!vars.exists(var.name)) vars.set(var.name, var.value);
}

// Points each named variable at one component's listener.
inline void watchVars(VarStore& vars, std::span<const char* const> names, VarListener* listener) {
    for (const char* name : names) vars.setListener(name, listener);
}

}  // namespace va
