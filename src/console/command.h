// The command interface of the console language, and the adapter that binds an application's
// member function as a command.
#pragma once

#include "console/line_parser.h"

namespace va {

class Console;

class Command {
public:
    virtual ~Command() = default;
    // tokens[0] is the command's own name. down is true for ordinary execution and key presses,
    // false for key releases.
    virtual void execute(Console& console, const Tokens& tokens, bool down) = 0;
};

// An application command: calls one member function of the application with (tokens, down).
// The application uses its own console, so the console argument is not passed on.
template <class App> class AppCommand : public Command {
public:
    using Handler = void (App::*)(const Tokens&, bool);
    AppCommand(App* app, Handler handler) : m_app(app), m_handler(handler) {}
    void execute(Console&, const Tokens& tokens, bool down) override {
        (m_app->*m_handler)(tokens, down);
    }

private:
    App* m_app;
    Handler m_handler;
};

}  // namespace va
