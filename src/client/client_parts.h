// The client's components and the one order the application calls them in: set-up, reset, the
// server's messages and each frame's step walk the same list (ClientComponent says what each
// call means). The components are built in the order of the members below, each taking the ones
// it uses (a reference to a later one is kept, never used, until all are built).
//   browser       the server list: queries, answers, the LAN search, saved servers
//   menu          the menu tree and its cursor
//   bindings      the bind table, bind capture, the chat prompt, where each key goes
//   input         the outgoing command: held inputs, the mouse view, the quick-press latch;
//                 whether the console and the menu are down
//   connection    the state machine, server messages, the held state, world and game clock
//   editorBridge  the map editor on the connection's world, its read-outs and map files
//   prediction    sent commands, the predicted own ball, the error vector, the render position
//   narration     a demo's narration for its panel
//   question      a yes-or-no question and its answer in the prompt
//   screenshots   the next drawn frame, written where a command or a timedemo asked
//   demos         record, demo and timedemo
//   combat        hits, frags, the kill feed and death, from the states and the server's lines
//   matchSummary  the end of a match: its winner and final table, until warm-up
//   overlay       what the 2D overlay shows: console, menu, HUD, names, scores, crosshair
//   window        the window's size, the frame caps and the fps read-out
//   scene         the 3D pass and its camera
//   pointer       the mouse: menu entries while the menu is open, the view otherwise
//   configFiles   autoexec.cfg, the saved settings, writecfg, and the command line's cl_connect
//   localGame     a game on this machine: the server it runs as a child, and its admin login
//   serverSearch  where the server list looks, and its refresh
//   favourites    the player's favourite and recent servers, their commands and their file
//   sound         the sound layer's settings, and its view of the game
#pragma once

#include "client/bindings.h"
#include "client/client_sound.h"
#include "client/combat_feedback.h"
#include "client/config_files.h"
#include "client/connection.h"
#include "client/demo_playback.h"
#include "client/editor_bridge.h"
#include "client/favourites.h"
#include "client/local_game.h"
#include "client/match_summary.h"
#include "client/menus.h"
#include "client/mouse_pointer.h"
#include "client/narration.h"
#include "client/overlay_filling.h"
#include "client/player_input.h"
#include "client/prediction.h"
#include "client/question.h"
#include "client/scene_drawing.h"
#include "client/screenshots.h"
#include "client/server_browser.h"
#include "client/server_search.h"
#include "client/window_settings.h"

#include <array>

namespace va {

class ClientParts : private ConnectionEvents {
public:
    ClientParts(Console& console, VarStore& vars);

    // Every component's rows, then their help and commands, then their start.
    void setUp(const ClientStart& start, VarStore& vars, HelpTable& help);
    // Reads what has arrived: the demo being played, or the connection.
    void pump();
    // A frame's steps that draw nothing: what arrived is read, then each component steps.
    void frame(const FrameStep& step);
    // Between frames while connected: what arrived is read, and input goes out when it is due.
    void readAndSendInput();

    // The components, public: the application and the tests reach each by its name.
    ServerBrowser browser;
    Menu menu;
    Bindings bindings;
    PlayerInput input;
    Connection connection;
    EditorBridge editorBridge;
    Prediction prediction;
    Narration narration;
    Question question;
    Screenshots screenshots;
    DemoPlayback demos;
    CombatFeedback combat;
    MatchSummary matchSummary;
    OverlayFilling overlay;
    WindowSettings window;
    SceneDrawing scene;
    MousePointer pointer;
    ConfigFiles configFiles;
    LocalGame localGame;
    ServerSearch serverSearch;
    Favourites favourites;
    ClientSound sound;

private:
    // ConnectionEvents: the components' share of what the connection heard.
    void leftGame() override;
    void serverText(const std::string& text, const std::string& info) override;
    void stateReplaced(const uint8_t* state) override;
    void snapshotApplied() override { prediction.updatePrediction(); }
    void connecting(const std::string& address) override { localGame.connecting(address); }
    std::string knownPassword(const std::string& address) const override {
        return localGame.playersPassword(address);
    }
    void joinedServer(const std::string& address) override;
    void disconnectedByPlayer() override { localGame.disconnectedByPlayer(); }

    // The order every walk takes. Within a frame: the connection's time first, then the demo's,
    // the read-outs, the input and its prediction; the start-up lines, the local game and the
    // server list after them; sound starts last, once everything it reads is set.
    const std::array<ClientComponent*, 20> m_order{
        &window,     &connection,  &demos,     &combat,       &matchSummary, &overlay, &input,
        &prediction, &bindings,    &menu,      &editorBridge, &question,     &scene,   &screenshots,
        &pointer,    &configFiles, &localGame, &serverSearch, &favourites,   &sound,
    };
};

}  // namespace va
