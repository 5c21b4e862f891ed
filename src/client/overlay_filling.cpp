// The client's side of the 2D overlay: copies what the console, the menu cursor, the held game
// state and the held keys say into the overlay's view, then draws the layers after the
// crosshair in their fixed order.
#include "client/client_app.h"

#include "platform/clock.h"
#include "render/color.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace va {
namespace {

LineKind kindOf(const ConsoleLine& line) {
    if (line.input) return LineKind::Input;
    switch (line.lineClass) {
    case 0:
        return LineKind::Text;
    case 1:
        return LineKind::Chat;
    default:
        return LineKind::Other;
    }
}

bool inUse(const GameState& gs, int slot) {
    const uint16_t type = gs.ent[slot].head.type;
    return type == kEntPlayer || type == kEntSpectator;
}

void fillScoreboard(const GameState& gs, std::vector<ScoreRow>& rows) {
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (!inUse(gs, slot)) continue;
        const PlayerEnt& player = gs.ent[slot].pl;
        ScoreRow row;
        row.slot = slot;
        row.score = player.frags;
        row.name = playerName(gs, slot);
        row.ping = gs.player[slot].ping;
        row.timeMillis = gs.game_time - player.join_time;
        row.spectator = player.type == kEntSpectator;
        rows.push_back(row);
    }
    rows = orderScoreboard(std::move(rows));
}

HudValues hudValuesOf(const GameState& gs, int slot) {
    HudValues values;
    const PlayerEnt& player = gs.ent[slot].pl;
    // A match that starts in the future (a reset the clock has not reached) shows 0:00:00.
    const uint32_t sinceStart = gs.game_time - gs.match_start;
    values.clockMillis = int32_t(sinceStart) < 0 ? 0 : sinceStart;
    values.health = player.health;
    values.armor = player.armor;
    values.slugs = uint16_t(player.slugs);
    values.rockets = uint16_t(player.rockets);
    values.cells = uint16_t(player.cells);
    values.score = player.frags;
    bool others = false;
    int best = 0;
    for (int other = 0; other < kMaxPlayers; ++other) {
        if (other == slot || gs.ent[other].head.type != kEntPlayer) continue;
        best = others ? std::max(best, int(gs.ent[other].pl.frags)) : gs.ent[other].pl.frags;
        others = true;
    }
    values.best = others ? best : values.score;
    return values;
}

} // namespace

void ClientApp::raiseNotifyLevel() {
    const double rows = m_console.rows();
    if (rows > m_consoleRowsSeen) m_notifyLevel += rows - m_consoleRowsSeen;
    m_consoleRowsSeen = rows;
}

void ClientApp::fillOverlayView(OverlayView& view) const {
    view.viewport[0] = viewportX();
    view.viewport[1] = viewportY();
    view.viewport[2] = viewportWidth();
    view.viewport[3] = viewportHeight();
    view.centreX = centerX();
    view.centreY = centerY();
    view.vars = &m_vars;

    ConsoleView& console = view.console;
    console.down = m_vars.getInt("ui_condown") != 0;
    console.noPrint = m_vars.getInt("ui_noprint") != 0;
    console.notifyLevel = m_notifyLevel;
    console.promptOpen = m_prompt;
    console.scrollOffset = std::max(m_console.scrollOffset(), 0);
    console.input = m_console.inputLine();
    console.cursor = m_console.cursor();
    console.insertMode = m_console.insertMode();
    console.colors = {
        parseColor(m_vars.get("vid_textcolor")), parseColor(m_vars.get("vid_chatcolor")),
        parseColor(m_vars.get("vid_inputcolor")), parseColor(m_vars.get("vid_promptcolor"))};
    // Every line fills at least one row: no more lines than rows can show.
    const size_t rows = size_t(std::max(consoleTextRows(view.centreY), kMaxNotifyLines));
    const size_t wanted = std::min(m_console.lineCount(), size_t(console.scrollOffset) + rows);
    for (size_t i = 0; i < wanted; ++i) {
        const ConsoleLine& line = m_console.line(i);
        console.lines.push_back({line.text, kindOf(line)});
    }

    view.menuShown = m_vars.getInt("ui_menudown") != 0;
    const MenuItem& menu = m_menuCursor.current();
    view.menu.title = menu.label;
    for (const auto& entry : menu.children)
        view.menu.entries.push_back(entry->label);
    view.menu.selected = int(m_menuCursor.selected());
    view.menu.hasParent = menu.parent != nullptr;
    if (menu.parent) view.menu.parentTitle = menu.parent->label;

    if (!haveState()) return;
    const GameState& gs = state();
    if (m_followed >= 0 && m_followed < kMaxPlayers) view.hud = hudValuesOf(gs, m_followed);
    view.hud.fps = unsigned(std::max(m_vars.getInt("fps"), 0));
    view.hud.bigMessage = m_bigMessage;
    const int target = crosshairTarget();
    if (target >= 0) view.crosshairName = playerName(gs, target);
    const bool spectating =
        m_localId >= 0 && m_localId < kMaxPlayers && gs.ent[m_localId].head.type == kEntSpectator;
    const int follow = m_vars.getInt("cl_follow");
    if ((spectating || m_state == kPlayback) && follow >= 0 && follow < kMaxPlayers &&
        inUse(gs, follow))
        view.following = playerName(gs, follow);
    view.warmupHint = warmupHint(gs);
    if (m_scoresHeld) fillScoreboard(gs, view.scoreboard);
}

// In warm-up a match waits for every player to declare ready: a player who has not is told how,
// by the key bound to it.
std::string ClientApp::warmupHint(const GameState& gs) const {
    const bool playing = m_state == kConnected && m_localId >= 0 && m_localId < kMaxPlayers &&
                         gs.ent[m_localId].head.type == kEntPlayer;
    if (!playing || gs.match_on || (m_input.flags & input::kReady) != 0) return "";
    for (int code = 0; code < kKeyCount; ++code) {
        if (m_binds[size_t(code)] != "ready") continue;
        std::string key = keyName(code);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        return "Warm-up: press " + key + " when you are ready.";
    }
    return "Warm-up: type ready when you are ready.";
}

void ClientApp::drawOverlayLayers() {
    const bool playing = m_state != kDisconnected && m_world.loaded() && haveState();
    if (playing) traceCrosshairName();
    if (!m_overlay) m_overlay = std::make_unique<OverlayRenderer>();
    OverlayView view;
    fillOverlayView(view);
    if (m_state == kDisconnected) m_overlay->draw(OverlayLayer::TitleBackdrop, view);
    m_overlay->draw(OverlayLayer::ConsoleAndMenu, view);
    if (playing) {
        m_overlay->draw(OverlayLayer::HudValues, view);
        // The pass that finds the big message's time up still draws it, then clears it.
        if (!m_bigMessage.empty() && int32_t(nowMillis() - m_bigMessageEnd) >= 0)
            m_bigMessage.clear();
        m_overlay->draw(OverlayLayer::CrosshairName, view);
        m_overlay->draw(OverlayLayer::Following, view);
        m_overlay->draw(OverlayLayer::WarmupHint, view);
    }
    if (m_scoresHeld && haveState()) m_overlay->draw(OverlayLayer::Scoreboard, view);
}

} // namespace va
