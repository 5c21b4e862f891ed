// The client application: the window's frame and its entries (keys, the mouse, datagrams, the
// idle loop), calling the client's components (ClientParts) in their one order. Each component
// owns its state, its variables and its commands.
// frame() runs the steps of a frame that draw nothing, which is also how the tests drive the
// client without a window. The window's worker thread pumps only during the buffer swap; every
// entry checks that it runs on the thread that owns the client's state (checkStateOwner).
#pragma once

#include "client/client_parts.h"
#include "console/builtins.h"
#include "window/gl_app.h"

#include <sstream>
#include <string>

namespace va {

class ClientApp : public NetClientHandler, public GlApp {
public:
    ClientApp();
    ~ClientApp() override;

    // The program entry's start: start-up, then the window's loop until the window closes or
    // quit runs. A closed window leaves the server at once.
    using GlApp::run;
    bool run(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings);
    // Start-up without a window: the command line's settings, then the components' set-up.
    void start(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings);
    // The steps of a frame that draw nothing: what arrived is read, then the components step.
    void frame();

    // The window's side.
    void onFrame(uint32_t elapsedMillis) override;
    void onIdle() override;
    uint32_t minFrameMillis() override;
    void onKey(int key, int unicode, int modifiers, bool pressed) override;
    void onMouseMotion(int x, int y, int dx, int dy) override;
    bool handleDatagram(const uint8_t* data, int32_t length) override;

    std::string errorText() const { return m_error.str(); }
    Console& console() { return m_console; }
    VarStore& vars() { return m_vars; }
    ClientParts& parts() { return m_parts; }
    const ClientParts& parts() const { return m_parts; }
    // quit ran: the window's loop ends after this frame.
    bool quitRequested() const { return m_quitRequested; }

private:
    // Aborts when called on a thread that does not own the client's state now.
    void checkStateOwner() const;
    // quit, exec, help and the console's own commands.
    void registerCommands(FileSystem& files);
    void cmdQuit(const Tokens& tokens);
    ScreenArea screenArea() const;

    VarStore m_vars;
    Console m_console;
    std::ostringstream m_error;
    ClientParts m_parts{m_console, m_vars};
    bool m_screenSizesKnown = false;
    bool m_quitRequested = false;
    Stopwatch m_frameClock;
    std::unique_ptr<ExecCommand> m_exec;
    HelpCommand m_help{clientHelpTable()};
    CommandSet m_commands;
};

}  // namespace va
