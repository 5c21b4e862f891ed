// A yes-or-no question from the client: the question is printed and the one-line prompt opens
// ready for the answer ("answer " and then y or n, enter), as the menu's setting prompts do; the
// narration panel shows the question large while the prompt is open. Escape closes the prompt
// and leaves things as they are. Asked from a console command, so the menu and the console ask
// alike.
#pragma once

#include "client/client_component.h"
#include "console/command_table.h"

#include <functional>
#include <string>

namespace va {

class Question : public ClientComponent {
public:
    explicit Question(Console& console) : m_console(console) {}
    void registerCommands(HelpTable& help) override;

    // Replaces any question not answered yet.
    void ask(const std::string& question, std::function<void()> onYes,
             std::function<void()> onNo = {});
    bool pending() const { return static_cast<bool>(m_onYes); }
    // The question as the narration panel shows it, with how to answer.
    std::string text() const { return m_text + " Type y or n, then enter."; }
    void drop();

private:
    void cmdAnswer(const Tokens& tokens);

    Console& m_console;
    std::string m_text;
    std::function<void()> m_onYes, m_onNo;
    CommandSet m_commands;
};

}  // namespace va
