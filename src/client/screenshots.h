// Screenshots: the screenshot command, or a timedemo's named frame, asks for the next drawn
// frame; the application hands it over once it is drawn.
#pragma once

#include "client/client_component.h"
#include "console/command_table.h"

#include <string>

namespace va {

class Screenshots : public ClientComponent {
public:
    explicit Screenshots(Console& console) : m_console(console) {}

    void registerCommands(HelpTable& help) override;
    void start(const ClientStart& start) override { m_files = &start.files; }

    // The next drawn frame goes to name, in the player's folder.
    void request(const std::string& name) { m_pending = name; }
    // Writes the frame just drawn in viewport (x, y, width, height) when one was asked for.
    void takePending(const int viewport[4]);

private:
    void cmdScreenshot(const Tokens& tokens);

    Console& m_console;
    FileSystem* m_files = nullptr;
    std::string m_pending;
    CommandSet m_commands;
};

}  // namespace va
