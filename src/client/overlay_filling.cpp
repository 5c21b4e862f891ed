#include "client/overlay_filling.h"

#include "console/file_system.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "render/color.h"
#include "render/hud_layout.h"
#include "world/collision.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>

namespace va {
namespace {

std::string columnsAsWords(std::string label) {
    for (char& c : label)
        if (c == '\t') c = ' ';
    return label;
}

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

void fillScoreboard(const GameState& gs, int ownSlot, std::vector<ScoreRow>& rows) {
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
        row.own = slot == ownSlot;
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

constexpr float kCrosshairRange = 100000.0f;
constexpr uint32_t kCrosshairNameMillis = 1000;

}  // namespace

OverlayFilling::OverlayFilling(Console& console, VarStore& vars, const Sources& sources)
    : m_console(console), m_vars(vars), m_sources(sources) {
    for (const HudVariable& var : hudVariables()) {
        const TextVar& text =
            m_table.add<TextVar>({var.name, var.defaultText, 0, nullptr},
                                 std::string("Where and how the HUD draws ") + var.element +
                                     ":\nx y sx sy r g b font align fill (see the README).");
        m_hudLayouts.push_back({&text, var.layout});
    }
}

// Parsed every frame, so that a changed layout shows at once; what a text leaves unsaid keeps
// the element's default.
void OverlayFilling::fillLayouts(OverlayView& view) const {
    static const HudLayouts kDefaults;
    for (const auto& [text, layout] : m_hudLayouts)
        view.layouts.*layout = parseHudLayout(text->get(), kDefaults.*layout);
    view.oldScoreboard = m_oldScoreboard.on();
}

void OverlayFilling::registerCommands(HelpTable& help) {
    static const CommandRow<OverlayFilling> kRows[] = {
        {"scores", 1, nullptr, &OverlayFilling::holdScores,
         "Usage: scores\nDisplays the scoreboard"},
    };
    m_commands.add<OverlayFilling>(m_console, help, this, kRows);
}

void OverlayFilling::holdScores(const Tokens&, bool down) { m_scoresHeld = down; }

// Held, or opened by itself while the player is dead; a dead player's open menu or console keeps
// the view.
// Held by its key, or opened by itself while the player is dead, unless the menu, the console or
// a match's result is on screen.
bool OverlayFilling::scoresShown() const {
    return m_scoresHeld || (m_sources.combat.playerDead() && !m_menuDown.on() &&
                            !m_consoleDown.on() && !m_sources.matchSummary.shown());
}

void OverlayFilling::start(const ClientStart& start) {
    m_fontFolders = start.files.folders();
    m_console.setMirror(m_mirrorConsole.on() ? &std::cerr : nullptr);
}

void OverlayFilling::frame(const FrameStep& step) {
    m_console.setMirror(m_mirrorConsole.on() ? &std::cerr : nullptr);
    updateNotifyLevel(step.frameMillis);
}

void OverlayFilling::serverText(const std::string& text, const std::string& info) {
    if (info == "major") showBigMessage(text);
}

void OverlayFilling::updateNotifyLevel(uint32_t frameMillis) {
    const double rows = m_console.rows();
    if (rows > m_consoleRowsSeen) m_notifyLevel += rows - m_consoleRowsSeen;
    m_consoleRowsSeen = rows;
    if (m_notifyLevel > 0.0) {
        m_notifyLevel -= double(frameMillis) / 3000.0;
        if (m_notifyLevel > 4.0) m_notifyLevel = 4.0;
    }
}

void OverlayFilling::showBigMessage(const std::string& text) {
    m_bigMessage = text;
    m_bigMessageEnd = nowMillis() + uint32_t(m_bigMessageTime.get());
}

// The nearest other player the view ray meets before the world does.
void OverlayFilling::traceCrosshairName() {
    const Connection& connection = m_sources.connection;
    const Prediction& prediction = m_sources.prediction;
    const GameState& gs = connection.gameState();
    const Vec3 origin = prediction.renderPos();
    const Vector direction = lookDirection(prediction.renderYaw(), prediction.renderPitch());
    Contact wall;
    float nearest = trace_ray_world(connection.world(), origin, direction, kCrosshairRange, wall)
                        ? wall.t
                        : kCrosshairRange;
    int target = -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (slot == connection.localId() || gs.ent[slot].head.type != kEntPlayer) continue;
        Contact hit;
        const Sphere ball{gs.ent[slot].pl.pos, float(gs.vars.g_player_radius)};
        // A spectator or a demo looks out of the followed ball: that one is never the target.
        if (lengthSquared(gs.ent[slot].pl.pos - origin) <= ball.radius * ball.radius) continue;
        if (ray_sphere(origin, direction, ball, nearest, hit) && hit.t < nearest) {
            nearest = hit.t;
            target = slot;
        }
    }
    if (target >= 0) {
        m_crosshairSlot = target;
        m_crosshairUntil = nowMillis() + kCrosshairNameMillis;
    }
}

int OverlayFilling::crosshairTarget() const {
    if (m_crosshairSlot < 0 || int32_t(nowMillis() - m_crosshairUntil) >= 0) return -1;
    return m_sources.connection.gameState().ent[m_crosshairSlot].head.type == kEntPlayer
               ? m_crosshairSlot
               : -1;
}

void OverlayFilling::fill(OverlayView& view, const ScreenArea& area) const {
    std::copy(std::begin(area.viewport), std::end(area.viewport), view.viewport);
    view.centreX = area.centreX;
    view.centreY = area.centreY;
    fillLayouts(view);
    view.crosshair.color = m_crosshairColour.get();
    view.crosshair.size = float(m_crosshairSize.get());
    view.crosshair.width = float(m_crosshairWidth.get());
    view.crosshair.style = m_crosshairStyle.get();
    fillConsole(view.console, view.centreY);
    fillMenu(view);
    fillNarration(view);

    const Connection& connection = m_sources.connection;
    if (!connection.haveState()) return;
    const GameState& gs = connection.gameState();
    const int followed = m_sources.prediction.followedSlot();
    const int localId = connection.localId();
    if (followed >= 0 && followed < kMaxPlayers) view.hud = hudValuesOf(gs, followed);
    if (followed == localId && connection.state() == kConnected) {
        // Only the player's own client knows what is at hand.
        view.hud.weapon = m_weapon.get();
    }
    m_sources.combat.fill(view);
    view.hud.fps = unsigned(std::max(m_fps.get(), 0));
    view.hud.bigMessage = m_bigMessage;
    const int target = crosshairTarget();
    if (target >= 0) view.crosshairName = playerName(gs, target);
    const bool spectating = connection.validLocalId() && gs.ent[localId].head.type == kEntSpectator;
    const int follow = m_follow.get();
    if ((spectating || connection.state() == kPlayback) && follow >= 0 && follow < kMaxPlayers &&
        inUse(gs, follow))
        view.following = playerName(gs, follow);
    view.warmupHint = warmupHint(gs);
    if (scoresShown()) fillScoreboard(gs, localId, view.scoreboard);
    const MatchSummary& summary = m_sources.matchSummary;
    if (summary.shown()) {
        // The result says it all: no "Match has ended." beside it, no hints under it.
        view.matchSummary = summary.view();
        view.hud.bigMessage.clear();
        view.hud.fraggedBy.clear();
        view.warmupHint.clear();
    }
    // Hints give way to what the player opened: the menu and the console stay readable.
    if (view.menuShown || view.console.down) {
        view.hud.bigMessage.clear();
        view.hud.fraggedBy.clear();
        view.crosshairName.clear();
        view.warmupHint.clear();
        view.matchSummary.shown = false;
    }
    if (m_netGraph.on() && connection.state() == kConnected)
        fillNetGraph(view.netGraph, gs, localId);
}

void OverlayFilling::fillNetGraph(NetGraphView& graph, const GameState& gs, int localId) const {
    const NetStats& stats = m_sources.connection.netStats();
    graph.shown = true;
    for (size_t back = stats.frameCount(); back-- > 0;)
        graph.columns.push_back(netColumnOf(stats.frame(back)));
    if (localId >= 0 && localId < kMaxPlayers) graph.pingMs = gs.player[localId].ping;
}

void OverlayFilling::fillConsole(ConsoleView& console, int centreY) const {
    console.down = m_consoleDown.on();
    console.noPrint = m_noPrint.on();
    console.notifyLevel = m_notifyLevel;
    console.promptOpen = m_sources.bindings.promptOpen();
    console.scrollOffset = std::max(m_console.scrollOffset(), 0);
    console.input = m_console.shownInputLine();
    console.cursor = m_console.cursor();
    console.insertMode = m_console.insertMode();
    console.colors = {parseColor(m_textColour.get()), parseColor(m_chatColour.get()),
                      parseColor(m_inputColour.get()), parseColor(m_promptColour.get())};
    // Every line fills at least one row: no more lines than rows can show.
    const size_t rows = size_t(std::max(consoleTextRows(centreY), kMaxNotifyLines));
    const size_t wanted = std::min(m_console.lineCount(), size_t(console.scrollOffset) + rows);
    for (size_t i = 0; i < m_console.lineCount() && console.lines.size() < wanted; ++i) {
        const ConsoleLine& line = m_console.line(i);
        // Quiet lines (a demo's narration) are shown on a panel of their own over the game.
        if (line.quiet && !console.down) continue;
        console.lines.push_back({line.text, kindOf(line)});
    }
}

void OverlayFilling::followConsole(int centreY) {
    // A page keeps one line of the last one in view.
    m_console.setPageLines(consoleTextRows(centreY) - 1);
    const bool down = m_consoleDown.on();
    if (down && !m_consoleWasDown) m_console.resetScroll();
    m_consoleWasDown = down;
}

// A crosshair style shows its figure in the crosshair's colour, a colour its swatch.
MenuEntryMark OverlayFilling::entryMark(const MenuItem& entry) const {
    MenuEntryMark mark;
    mark.crosshairColor = m_crosshairColour.get();
    if (entry.crosshairPreview) mark.crosshairStyle = m_crosshairStyle.get();
    if (entry.colourSwatch && entry.variable == "crosshair_color") {
        const int bits = m_crosshairColour.get();
        mark.swatch = true;
        mark.swatchColor = {float(bits & 1), float(bits >> 1 & 1), float(bits >> 2 & 1)};
    } else if (entry.colourSwatch) {
        mark.swatch = true;
        mark.swatchColor = parseColor(m_vars.get(entry.variable));
    }
    return mark;
}

void OverlayFilling::fillMenu(OverlayView& view) const {
    view.menuShown = m_menuDown.on();
    const MenuCursor& cursor = m_sources.menu.cursor();
    const MenuItem& menu = cursor.current();
    // A server's menu is titled with its row: its columns read as words apart.
    view.menu.title = columnsAsWords(menu.label);
    const auto read = [this](const std::string& name) { return m_vars.get(name); };
    for (const auto& entry : menu.children) {
        view.menu.entries.push_back(entryText(*entry, read));
        view.menu.marks.push_back(entryMark(*entry));
    }
    view.menu.selected = int(cursor.selected());
    // name, map, players, ping, marks (LAN, favourite, recent)
    if (menu.tabulated) view.menu.columns = {0, 18, 28, 35, 43};
    view.menu.hasParent = menu.parent != nullptr;
    if (menu.parent) view.menu.parentTitle = columnsAsWords(menu.parent->label);
}

// The narration read now, and under it a question waiting for its answer in the prompt.
void OverlayFilling::fillNarration(OverlayView& view) const {
    view.narration = m_sources.narration.shown(nowMillis());
    const Question& question = m_sources.question;
    if (question.pending() && m_sources.bindings.promptOpen())
        view.narration.push_back(question.text());
}

// In warm-up a match waits for every player to declare ready: a player who has not is told how,
// by the key bound to it.
std::string OverlayFilling::warmupHint(const GameState& gs) const {
    const Connection& connection = m_sources.connection;
    const bool playing = connection.state() == kConnected && connection.validLocalId() &&
                         gs.ent[connection.localId()].head.type == kEntPlayer;
    if (!playing || gs.match_on || m_sources.input.ready()) return "";
    std::string key = m_sources.bindings.keyBoundTo("ready");
    if (key.empty()) return "Warm-up: type ready when you are ready.";
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return "Warm-up: press " + key + " when you are ready.";
}

// Made at first use: the fonts are read then.
OverlayRenderer& OverlayFilling::renderer() {
    if (!m_renderer) m_renderer = std::make_unique<OverlayRenderer>(m_fontFolders);
    return *m_renderer;
}

int OverlayFilling::menuEntryAt(const ScreenArea& area, int x, int y) {
    const int width = area.viewport[2], height = area.viewport[3];
    if (width <= 0 || height <= 0) return kMenuNothing;
    OverlayView view;
    fillLayouts(view);
    fillMenu(view);
    const int windowHeight = area.viewport[1] + height;  // GL counts rows from the bottom
    const float ndcX = float(x - area.viewport[0]) / float(width) * 2 - 1;
    const float ndcY = float(windowHeight - y - area.viewport[1]) / float(height) * 2 - 1;
    return renderer().menuEntryAt(view, ndcX, ndcY);
}

void OverlayFilling::draw(const ScreenArea& area) {
    const Connection& connection = m_sources.connection;
    const bool connected = connection.state() != kDisconnected;
    const bool playing = connected && connection.world().loaded() && connection.haveState();
    if (playing) traceCrosshairName();
    followConsole(area.centreY);
    OverlayRenderer& layers = renderer();
    OverlayView view;
    fill(view, area);
    if (!connected) layers.draw(OverlayLayer::TitleBackdrop, view);
    // The title backdrop covers the whole screen: no crosshair over it.
    if (connected && !m_consoleDown.on()) layers.draw(OverlayLayer::Crosshair, view);
    if (playing) {
        layers.draw(OverlayLayer::HudValues, view);
        layers.draw(OverlayLayer::NetGraph, view);
        // The pass that finds the big message's time up still draws it, then clears it.
        if (!m_bigMessage.empty() && int32_t(nowMillis() - m_bigMessageEnd) >= 0)
            m_bigMessage.clear();
        layers.draw(OverlayLayer::CrosshairName, view);
        layers.draw(OverlayLayer::Following, view);
        layers.draw(OverlayLayer::WarmupHint, view);
        if (!view.menuShown && !view.console.down) layers.draw(OverlayLayer::Combat, view);
        layers.draw(OverlayLayer::MatchSummary, view);
    }
    if (scoresShown() && connection.haveState()) layers.draw(OverlayLayer::Scoreboard, view);
    if (!view.narration.empty()) layers.draw(OverlayLayer::Narration, view);
    layers.draw(OverlayLayer::Menu, view);
    layers.draw(OverlayLayer::Console, view);
}

}  // namespace va
