#include "client/client_app.h"

#include "console/file_system.h"
#include "game/game.h"
#include "platform/clock.h"

#include <iostream>

namespace va {
namespace {

// A value given on the command line wins over the default; configurations still run after it.
struct ClientVar {
    const char* name;
    const char* value;
};

const ClientVar kClientVars[] = {
    {"sens", "1.0"},
    {"sens_yaw", "27.0"},
    {"sens_pitch", "27.0"},
    {"sens_accel", "0.0"},
    {"ui_nocondowninput", "0"},
    {"ui_f1console", "0"},
    {"name", kDefaultPlayerName},
    {"cl_color_body", "1.0 0.3 0.3"},
    {"cl_color_eye", "0.8 0.8 0.8"},
    {"cl_follow", "0"},
    {"fov", "90.0"},
    {"password", ""},
    {"ui_condown", "0"},
    {"ui_menudown", "1"},
    {"ui_noprint", "0"},
    {"ui_bigmsgtime", "3000"},
    {"crosshair_color", "7"},
    {"crosshair_size", "32.0"},
    {"crosshair_width", "1.0"},
    {"crosshair_style", "1"},
    {"net_errordecay", "0.8"},
    {"net_lastconnect", "localhost"},
    {"net_queryrate", "1"},
    {"net_master", "localhost"},
    {"net_timeout", "3000"},
    // A server that sends nothing for this long (milliseconds) is left; shorter than the
    // server's own 20 s, longer than a passing outage.
    {"net_servertimeout", "10000"},
    {"net_inputrate", "125"},
    {"vid_width", "1024"},
    {"vid_height", "768"},
    {"vid_fullscreen", "1"},
    {"net_nopred", "0"},
    {"ui_oldscoreboard", "0"},
    {"weapon", "1"},
    {"cg_smoothshaft", "1"},
    {"cg_shaftoffset", "100 -100 -50"},
    {"cg_railoffset", "100 -100 -50"},
    {"cg_forcecolors", "0"},
    {"cg_enemycolors", "0.25 1 0.25 1 0 0"},
    {"vid_mapcolors", "0.2 0.2 0.2 0.4 0.4 0.4"},
    {"vid_strongshaftcolors", "1 0 0 0 0 0"},
    {"vid_weakshaftcolors", "0.8 1.0 1.0 0.2 1.0 1.0"},
    {"vid_strongrailcolors", "1.0 1.0 0.0 1.0 0.0 0.0"},
    {"vid_weakrailcolors", "1.0 1.0 1.0 0.0 1.0 1.0"},
    {"vid_strongrocketcolors", "1.0 0.75 0.0 1.0 0.5 0.0"},
    {"vid_weakrocketcolors", "1.0 0.75 1.0 0.0 0.5 1.0"},
    {"vid_strongexplosioncolors", "1.0 0.75 0.0 1.0 0.5 0.0"},
    {"vid_weakexplosioncolors", "1.0 0.75 1.0 0.0 0.5 1.0"},
    {"vid_textcolor", "0.8 0.8 0.8"},
    {"vid_chatcolor", "0 1 0"},
    {"vid_inputcolor", "0.7 0.7 0"},
    {"vid_promptcolor", "1 1 0"},
    {"vid_particlesparsity", "1.0"},
    {"demoscale", "1.0"},
    {"timedemo", "0"},  // 1: one recorded state per frame, as fast as frames go
    {"s_volume", "1.0"},
    {"s_hitbeeps", "1"},
    {"s_chatbeeps", "1"},
    {"s_enabled", "1"},
    {"s_distancefactor", "200.0"},
    {"s_mindistance", "200.0"},
    {"s_maxdistance", "1000000000.0"},
    {"s_dopplerfactor", "1.0"},
    {"s_rollofffactor", "0.25"},
    {"ui_autocfg", "1"},
    {"vid_maxfps", "125"},  // frames per second at most; 0 for no limit
    // Lower caps while nobody watches: in the title menu, without the focus, minimised.
    {"vid_maxfps_idle", "20"},
    {"vid_maxfps_unfocused", "20"},
    {"vid_maxfps_minimized", "10"},
    // An address given on the command line: connected to once the start-up configurations ran,
    // and a configuration run once that connection is made (a local game's admin login). Both
    // are cleared at start-up (registerVars), so a saved configuration never connects by itself.
    {"cl_connect", ""},
    {"cl_connectcfg", ""},
};

// Changes the client reacts to at once.
const char* const kWatchedVars[] = {
    "sens", "sens_yaw", "sens_pitch", "sens_accel", "name", "cl_color_body", "cl_color_eye",
    "cl_follow", "net_nopred", "fov", "vid_fullscreen", "vid_mapcolors", "ui_condown", "ui_menudown",
    "ui_nocondowninput", "crosshair_color", "crosshair_style", "weapon", "g_map", "net_timeout",
    "s_volume", "s_hitbeeps", "s_enabled", "s_distancefactor", "s_mindistance", "s_maxdistance",
    "s_dopplerfactor", "s_rollofffactor",
};

}  // namespace

ClientApp::ClientApp()
    : m_console(256), m_snapshots(m_console.out(), m_log, m_vars, m_input, *this) {
    m_console.setVariables(&m_vars);
    buildMenuTree(m_menuRoot);
}

ClientApp::~ClientApp() = default;

bool ClientApp::run(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings) {
    start(game, files, net, settings);
    run(1, "velkor arena", m_vars.getInt("vid_width"), m_vars.getInt("vid_height"),
        m_vars.getInt("vid_fullscreen") != 0, true);
    // A closed window leaves the server at once rather than by its timeout.
    if (m_state != kDisconnected) setClientState(kDisconnected);
    return true;
}

void ClientApp::start(Game& game, FileSystem& files, ClientTransport& net, VarStore& settings) {
    m_game = &game;
    m_files = &files;
    m_net = &net;
    settings.copyAll(m_vars);
    m_startupAddress = m_vars.exists("cl_connect") ? m_vars.get("cl_connect") : std::string();
    m_startupConfig = m_vars.exists("cl_connectcfg") ? m_vars.get("cl_connectcfg") : std::string();
    // The first frame sends input and starts queries at once.
    m_inputClock.start(1000);
    m_queryClock.start(1000);
    m_gameClock.start(0);
    registerVars();
    registerCommands(files);
    m_soundStarted = startSound();
}

void ClientApp::registerVars() {
    for (const ClientVar& var : kClientVars)
        if (!m_vars.exists(var.name)) m_vars.set(var.name, var.value);
    for (const HudVariable& var : hudVariables())
        if (!m_vars.exists(var.name)) m_vars.set(var.name, var.defaultText);
    m_vars.set("cl_connect", "");  // taken by start(); one-time requests, never saved
    m_vars.set("cl_connectcfg", "");
    for (const char* name : kWatchedVars) m_vars.setListener(name, &m_watch);
}

void ClientApp::registerCommands(FileSystem& files) {
    m_exec = std::make_unique<ExecCommand>(files);
    registerClientCommands();
    registerSharedBuiltins(m_console);
    m_deferred.push_back("exec autoexec.cfg");
    if (m_vars.getInt("ui_autocfg") != 0) m_deferred.push_back(kRunSavedConfig);
}

// The server moved the view (spawn, teleport), the player died, or a match is on: the outgoing
// command follows.
void ClientApp::bookkeepInput() {
    if (!haveState() || m_localId < 0 || m_state == kPlayback) return;
    const GameState& gs = state();
    const PlayerEnt& own = gs.ent[m_localId].pl;
    if (own.type != kEntPlayer) return;
    followServerTurn(gs);
    if (own.dead) m_input.flags &= ~input::kKill;
    if (gs.match_on) m_input.flags &= ~input::kReady;
}

// The server turned the view (spawn, teleport) for a few of its frames: the outgoing command
// takes its angles. Checked on every applied snapshot as well as in the frame, since a slow frame
// (the first one loads every texture) may otherwise miss the few states that carry the turn.
void ClientApp::followServerTurn(const GameState& gs) {
    if (m_localId < 0 || m_localId >= kMaxPlayers || m_state == kPlayback) return;
    const PlayerEnt& own = gs.ent[m_localId].pl;
    if (own.type != kEntPlayer || (own.pflags & kAngleLockMask) == 0) return;
    m_input.yaw = own.yaw;
    m_input.pitch = int16_t(own.pitch);
}

}  // namespace va
