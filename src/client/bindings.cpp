/*
 * Turns key events into console commands and keeps the bind table behind the bind, keys,
 * unbindall, xqbind and xvbind commands. onKey canonicalises each key by turning its name back
 * into a code, then hands the key to the first taker: a pending xqbind capture, the open chat
 * prompt, the escape and console toggles, the console line, the menu, and last the key's binding.
 * cmdCaptureBind and cmdMsgMode/cmdPassMode only set flags that onKey later reads, so their effect
 * shows on the next key.
 */
#include "client/bindings.h"

#include "console/config_text.h"

#include <iostream>

namespace va {
Bindings::Bindings(Console& console, Menu& menu) : m_console(console), m_menu(menu) {}

void Bindings::registerCommands(HelpTable& help) {
    // The number in each row is one more than the highest token its handler reads: cmdKeys reads
    // tokens[1] to tokens[5], and cmdBind reads tokens[1].
    static const CommandRow<Bindings> kRows[] = {
        {"bind", 2, &Bindings::cmdBind, nullptr,
         "Usage: bind [key] <command> <argument>*\nExamine or change a key-command assignment.\n"
         "To view a list of valid keys, type lk."},
        {"keys", 6, &Bindings::cmdKeys, nullptr,
         "Usage: keys [f] [b] [l] [r] [jump]\nBinds movement keys in one line.\ne.g., \"keys w s a "
         "d space\""},
        {"lk", 1, &Bindings::cmdListKeys, nullptr, "Usage: lk\nDisplay a list of valid keys."},
        {"msgmode", 1, &Bindings::cmdMsgMode, nullptr,
         "Usage: msgmode [prefix]?\nDisplay the chat prompt (default prefix is 'say'."},
        {"passmode", 2, &Bindings::cmdPassMode, nullptr,
         "Usage: passmode [prefix]+\nLike msgmode, for a secret: what you type shows as "
         "asterisks\nand stays out of the console and its history.\ne.g., \"passmode admin\""},
        {"unbindall", 1, &Bindings::cmdUnbindAll, nullptr, "Usage: unbindall\nUnbinds all keys."},
        {"xqbind", 2, &Bindings::cmdCaptureBind, nullptr,
         "Usage: xqbind [command]+\nBinds the next key pressed to the command."},
        {"xvbind", 2, &Bindings::cmdShowBinds, nullptr,
         "Usage: xvbind [command]+\nShows the key bound to each command."},
    };
    m_commands.add<Bindings>(m_console, help, this, kRows);
}

void Bindings::onKey(int key, int unicode, bool pressed) {
    if (pressed && m_debugKeys.on()) {
        m_console.out() << "keypress: " << key << std::flush;
        std::cerr << "keypress: " << key << ":" << keyName(key) << std::endl;
    }
    // Going from the code to its name and back gives the canonical code that m_binds is indexed
    // by.
    const std::string& name = keyName(key);
    const int code = keyCode(name);

    if (m_capturing && pressed) {
        m_capturing = false;
        // Quoted, so that keys such as ";" and commands with several statements bind whole.
        m_console.execute("bind \"" + name + "\" \"" + m_pendingBind + "\"", true);
        // A bind with only the key name prints the new assignment, so the player sees what was
        // captured.
        m_console.execute("bind \"" + name + "\"", true);
        return;
    }
    if (m_prompt) {
        m_console.onKey(code, unicode, pressed);
        // The prompt closes once the line is empty after the key has been handled.
        if (m_console.inputLine().empty()) m_prompt = false;
        return;
    }
    if (pressed) {
        // Checked before the console line, so escape and tilde are never typed into it.
        // With the console down escape closes it: a menu under the console takes no keys.
        if (Key(code) == Key::kEscape) {
            m_console.execute(m_consoleDown.on() ? "ui_condown 0" : "cycle ui_menudown", true);
            return;
        }
        if (Key(code) == Key::kTilde || (Key(code) == Key::kF1 && m_f1Console.on())) {
            m_console.execute("cycle ui_condown", true);
            return;
        }
    }
    if (m_consoleDown.on()) {
        m_console.onKey(code, unicode, pressed);
        return;
    }
    if (m_menuDown.on()) {
        if (pressed) m_menu.key(code);
        return;
    }
    const std::string& command = m_binds[size_t(code)];
    // The release also runs the bound command, with pressed false, so held commands see both
    // edges.
    if (!command.empty()) m_console.execute(command, pressed);
}

std::string Bindings::keyBoundTo(const std::string& line) const {
    // Codes are scanned upward, so the lowest-coded key wins when several share the line.
    for (int code = 0; code < kKeyCount; ++code)
        if (m_binds[size_t(code)] == line) return keyName(code);
    return "";
}

void Bindings::writeConfig(std::string& text, std::vector<std::string>& leftOut) const {
    // Only codes below 256 are written, the same range that cmdUnbindAll clears.
    for (int code = 0; code < 256; ++code) {
        const std::string& binding = m_binds[size_t(code)];
        if (binding.empty()) continue;
        if (quotable(binding))
            text += "bind \"" + keyName(code) + "\" \"" + quotedText(binding) + "\"\n";
        else
            leftOut.push_back("the binding of " + keyName(code));
    }
}

void Bindings::cmdBind(const Tokens& tokens) {
    const int code = keyCode(tokens[1]);
    std::ostream& out = m_console.out();
    // A code of 0 is what keyCode gives for a name it does not know.
    if (code == 0) {
        out << "Invalid key \"" << tokens[1] << "\"" << std::flush;
        return;
    }
    if (tokens.size() == 2)
        out << "\"" << keyName(code) << "\" -> \"" << m_binds[size_t(code)] << "\"" << std::flush;
    else
        m_binds[size_t(code)] = joinTokens(tokens, 2);
}

void Bindings::cmdUnbindAll(const Tokens&) {
    // Keypad, lock and modifier keys (256 and up) keep their bindings.
    for (int code = 0; code < 256; ++code) m_binds[size_t(code)].clear();
}

void Bindings::cmdKeys(const Tokens& tokens) {
    const char* const commands[] = {"move_forward", "move_back", "move_left", "move_right",
                                    "move_jump"};
    std::string line;
    // The five binds are joined by ";" into one line that runs once: "keys w s a d space" gives
    // "bind w move_forward;...;bind space move_jump;". Key names are not quoted here.
    for (int i = 0; i < 5; ++i) line += "bind " + tokens[size_t(i + 1)] + " " + commands[i] + ";";
    m_console.execute(line, true);
}

void Bindings::cmdCaptureBind(const Tokens& tokens) {
    m_pendingBind = joinTokens(tokens, 1);
    // The next pressed key reaching onKey consumes this and binds the joined command.
    m_capturing = true;
    m_console.out() << "Press a key to bind to \"" << m_pendingBind << "\"." << std::flush;
}

void Bindings::cmdShowBinds(const Tokens& tokens) {
    for (size_t i = 1; i < tokens.size(); ++i)
        m_console.out() << "\"" << tokens[i] << "\" <- \"" << keyBoundTo(tokens[i]) << "\""
                        << std::flush;
}

void Bindings::cmdListKeys(const Tokens&) {
    std::string line;
    for (const std::string& name : allKeyNames()) line += name + " ";
    m_console.out() << "Valid keys:" << std::flush;
    m_console.out() << line << std::flush;
}

void Bindings::cmdMsgMode(const Tokens& tokens) {
    m_prompt = true;
    // With no arguments the prefix is "say "; any arguments are joined, and a space is added after
    // them.
    m_console.setInputLine(tokens.size() == 1 ? "say " : joinTokens(tokens, 1) + " ");
}

void Bindings::cmdPassMode(const Tokens& tokens) {
    const std::string prefix = joinTokens(tokens, 1) + " ";
    m_prompt = true;
    m_console.setInputLine(prefix);
    // The hidden part starts after the prefix: "passmode admin" gives "admin ", so text from index
    // 6 on is hidden.
    m_console.hideInputFrom(prefix.size());
}

}  // namespace va
