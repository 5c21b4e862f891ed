/*
 * Asks the player one yes-or-no question at a time and runs the chosen callback. ask stores both
 * callbacks, prints the question and opens the one-line prompt with "msgmode answer". The answer
 * console command reads y/yes/n/no in any case and clears the question. Only then does it run the
 * callback, so that callback may ask again.
 */
#include "client/question.h"

#include <cctype>

namespace va {
namespace {

std::string lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void Question::registerCommands(HelpTable& help) {
    static const CommandRow<Question> kRows[] = {
        {"answer", 1, &Question::cmdAnswer, nullptr,
         "Usage: answer [y|n]\nAnswers the question the client asked last."},
    };
    m_commands.add<Question>(m_console, help, this, kRows);
}

void Question::ask(const std::string& question, std::function<void()> onYes,
                   std::function<void()> onNo) {
    m_text = question + " (y/n)";
    m_onYes = std::move(onYes);
    m_onNo = std::move(onNo);
    // The question prints in line class 1, then the class goes back to 0 for later output.
    m_console.setLineClass(1);
    m_console.out() << m_text << std::flush;
    m_console.setLineClass(0);
    m_console.execute("msgmode answer", true);
}

void Question::drop() {
    m_text.clear();
    m_onYes = nullptr;
    m_onNo = nullptr;
}

void Question::cmdAnswer(const Tokens& tokens) {
    if (!pending()) {
        m_console.out() << "There is no question to answer." << std::flush;
        return;
    }
    // Missing words count as an empty answer and get the retry message.
    const std::string answer = tokens.size() > 1 ? lowered(tokens[1]) : "";
    if (answer != "y" && answer != "yes" && answer != "n" && answer != "no") {
        m_console.out() << "Please answer y or n." << std::flush;
        // A wrong answer reopens the prompt and keeps the question pending.
        m_console.execute("msgmode answer", true);
        return;
    }
    // The answer runs after the question is gone: it may well ask the next one.
    const std::function<void()> then = answer[0] == 'y' ? m_onYes : m_onNo;
    drop();
    if (then) then();
}

}  // namespace va
