// Keys: the bind table that turns key events into console lines, bind capture (xqbind), and the
// chat prompt (msgmode). A key goes, in this order, to bind capture, the open prompt, the menu
// and console toggles, the console line, the menu, and last to its binding.
#pragma once

#include "client/client_component.h"
#include "client/key_names.h"
#include "client/menus.h"
#include "console/command_table.h"

#include <array>
#include <string>

namespace va {

class Bindings : public ClientComponent {
public:
    Bindings(Console& console, Menu& menu);

    VarTable* varTable() override { return &m_table; }
    void registerCommands(HelpTable& help) override;

    void onKey(int key, int unicode, bool pressed);
    const std::string& binding(int code) const { return m_binds[size_t(canonicalKey(code))]; }
    // The name of the first key bound to exactly this line; empty when none is.
    std::string keyBoundTo(const std::string& line) const;
    bool promptOpen() const { return m_prompt; }
    // The bindings of codes 0 to 255 as configuration lines; what cannot be quoted is named in
    // leftOut instead.
    void writeConfig(std::string& text, std::vector<std::string>& leftOut) const;

private:
    void cmdBind(const Tokens& tokens);
    void cmdUnbindAll(const Tokens& tokens);
    void cmdKeys(const Tokens& tokens);
    void cmdCaptureBind(const Tokens& tokens);
    void cmdShowBinds(const Tokens& tokens);
    void cmdListKeys(const Tokens& tokens);
    void cmdMsgMode(const Tokens& tokens);
    void cmdPassMode(const Tokens& tokens);

    Console& m_console;
    Menu& m_menu;
    std::array<std::string, kKeyCount> m_binds;  // by canonical code
    bool m_capturing = false;
    std::string m_pendingBind;
    bool m_prompt = false;
    VarTable m_table;
    const IntVar& m_f1Console = m_table.add<IntVar>(
        {"ui_f1console", "0", 0, "1: F1 opens and closes the console, as the tilde key does."});
    const IntVar& m_debugKeys = m_table.add<IntVar>(
        {"debugkeys", "0", var_flags::kNotSaved, "1: prints the code of every key pressed."});
    const IntVar& m_consoleDown = m_table.use<IntVar>("ui_condown");
    const IntVar& m_menuDown = m_table.use<IntVar>("ui_menudown");
    CommandSet m_commands;
};

}  // namespace va
