#include "demogen/director.h"

#include "demogen/orders.h"

#include "console/builtins.h"
#include "game/game_vars.h"
#include "game/input_cmd.h"
#include "game/random.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace va::demogen {
namespace {

// A scripted player fires only when its view is this close to where it wants to look.
constexpr int kAimTolerance = 60;  // angle units, about a third of a degree

// The camera looks out of the followed ball's centre. An item is drawn as a sphere of radius 92
// in rings a little wider; a camera inside one sees a flat dim colour and nothing else. The
// followed player, whenever it holds no move key, steps off an item it is that close to; passing
// through one takes a few frames.
constexpr float kItemDrawnRadius = 100.0f;
constexpr float kCameraClearance = kItemDrawnRadius + 60.0f;
constexpr int kMostFramesInItem = 12;  // 0.4 s at 30 frames a second
constexpr uint32_t kMoveKeys = input::kForward | input::kBack | input::kLeft | input::kRight;

int clampTurn(int wanted, int rate) { return std::clamp(wanted, -rate, rate); }

std::string secondsText(uint32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(ms) / 1000.0);
    return text;
}

}  // namespace

Director::Director(const World& world, std::string mapName, const std::string& preset,
                   uint32_t seed, std::unique_ptr<std::ostream> out)
    : m_world(world), m_mapName(std::move(mapName)), m_game(createGame(&m_messages)),
      m_out(std::move(out)) {
    m_console.setVariables(&m_vars);
    registerSharedBuiltins(m_console);
    registerGameVars(m_vars);
    m_console.execute("do " + preset, true);
    if (preset == "mode_1v1") m_vars.set("g_mode", "1");
    load_game_vars(m_vars, m_gs);
    srand(seed);
    m_game->event(m_gs, m_world, kEvResetMap, 0, 0, 0, nullptr);
}

uint32_t Director::frameMillis() const {
    return m_gs.vars.g_fps > 0 ? 1000u / m_gs.vars.g_fps : 33u;
}

void Director::addPlayer(int slot, const std::string& name, Rgb body, Rgb eye, Vec3 at,
                         uint16_t yaw, uint16_t turnRate) {
    player_info_t& info = m_gs.player[slot];
    std::strncpy(info.name, name.c_str(), sizeof info.name - 1);
    const uint8_t colours[6] = {body.r, body.g, body.b, eye.r, eye.g, eye.b};
    std::memcpy(info.body_color, colours, 3);
    std::memcpy(info.eye_color, colours + 3, 3);

    // A new player spawns at a random spawn point before it is put in its place; the players
    // already placed sit that spawn out, so that it cannot telefrag them.
    std::array<uint8_t, kMaxPlayers> wasDead{};
    for (int j = 0; j < kMaxPlayers; ++j) {
        wasDead[size_t(j)] = m_gs.ent[j].pl.dead;
        if (m_gs.ent[j].head.type == kEntPlayer) m_gs.ent[j].pl.dead = 1;
    }
    const bool created = m_game->create_player(m_gs, m_world, slot);
    for (int j = 0; j < kMaxPlayers; ++j)
        if (j != slot) m_gs.ent[j].pl.dead = wasDead[size_t(j)];
    if (!created) {
        fail("adding " + name + ": " + m_game->errorText());
        return;
    }
    place(slot, at, yaw);
    Actor& actor = m_actors[size_t(slot)];
    actor.scripted = true;
    actor.turnRate = turnRate;
}

void Director::addBot(int slot, float inaccuracy, Vec3 at, uint16_t yaw) {
    const BotIdentity& bot = botIdentity(slot);
    addPlayer(slot, bot.name, {bot.body[0], bot.body[1], bot.body[2]},
              {bot.eye[0], bot.eye[1], bot.eye[2]}, at, yaw);
    Actor& actor = m_actors[size_t(slot)];
    actor.scripted = false;
    actor.bot = true;
    actor.inaccuracy = inaccuracy;
}

void Director::place(int slot, Vec3 at, uint16_t yaw) {
    PlayerEnt& p = m_gs.ent[slot].pl;
    p.pos = p.prev_pos = at;
    p.vel = Vec3{0.0f, 0.0f, 0.0f};
    p.yaw = yaw;
    p.pitch = 0;
    m_gs.input[slot].yaw = yaw;
    m_gs.input[slot].pitch = 0;
}

void Director::startRecording(int followed) {
    // The spawns of the setup leave arrival effects where nobody stands any more.
    for (int slot = kFirstDynamicEntity; slot < kMaxEntities; ++slot)
        if (m_gs.ent[slot].head.type == kEntEvent) m_gs.ent[slot] = gent_t{};
    m_messages.str("");
    m_followed = followed;
    m_startTime = m_gs.game_time;
    std::string failedWrite;
    if (!m_recorder.start(std::move(m_out), m_mapName, uint32_t(followed),
                          reinterpret_cast<const uint8_t*>(&m_gs), failedWrite))
        fail("couldn't write the demo: " + failedWrite);
}

void Director::order(int slot, Order order) { m_actors[size_t(slot)].order = std::move(order); }

void Director::say(const std::string& line) {
    if (!ok()) return;
    tell("\"" + line + "\"");
    if (!m_recorder.addMessage(kDemoNarrationMark + line, m_gs.game_time))
        fail("couldn't write the demo");
}

void Director::until(const Condition& done, uint32_t timeoutMs, const std::string& what) {
    const uint32_t start = m_gs.game_time;
    while (ok() && !done(m_gs)) {
        if (m_gs.game_time - start >= timeoutMs) {
            fail(what + " did not happen within " + secondsText(timeoutMs));
            return;
        }
        frame();
    }
    if (ok()) tell(what);
}

void Director::wait(uint32_t ms) {
    const uint32_t start = m_gs.game_time;
    while (ok() && m_gs.game_time - start < ms) frame();
}

bool Director::finish(uint32_t minMs, uint32_t maxMs) {
    if (ok() && (elapsed() < minMs || elapsed() > maxMs))
        fail("the tutorial lasts " + secondsText(elapsed()) + ", not " + secondsText(minMs) +
             " to " + secondsText(maxMs));
    m_recorder.stop();
    return ok();
}

void Director::tell(const std::string& what) {
    if (!m_story) return;
    const Vec3 at = m_gs.ent[m_followed].pl.pos;
    *m_story << secondsText(elapsed()) << " (" << std::lround(at.x) << " " << std::lround(at.y)
             << " " << std::lround(at.z) << "): " << what << "\n";
}

void Director::fail(const std::string& what) {
    if (ok()) m_failure = "at " + secondsText(elapsed()) + ": " + what;
}

// One server frame: the players decide, the rules step, and the new state is recorded with the
// kill messages the step produced.
void Director::frame() {
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        Actor& actor = m_actors[size_t(slot)];
        if (m_gs.ent[slot].head.type != kEntPlayer) continue;
        if (actor.scripted && actor.order) act(slot);
        if (actor.bot) bot_think(m_gs, m_world, slot, actor.memory, actor.inaccuracy, nullptr);
    }
    m_game->advance(m_gs, m_world, frameMillis());
    ++m_gs.gameseq;
    if (!m_game->errorText().empty()) {
        fail("the rules report: " + m_game->errorText());
        m_game->clearError();
    }
    if (m_recorder.isRecording() && !m_recorder.addState(reinterpret_cast<const uint8_t*>(&m_gs)))
        fail("couldn't write the demo");
    passOnGameMessages();
    watchTheCamera();
}

// A tutorial whose camera sits inside an item shows nothing: such a film fails.
void Director::watchTheCamera() {
    if (!m_recorder.isRecording()) return;
    const Vec3 camera = m_gs.ent[m_followed].pl.pos;
    const ItemEnt* item = itemNearest(m_gs, camera);
    const bool inside =
        item && lengthSquared(item->pos - camera) < kItemDrawnRadius * kItemDrawnRadius;
    m_framesInItem = inside ? m_framesInItem + 1 : 0;
    if (m_framesInItem > kMostFramesInItem) fail("the camera is inside an item");
}

// The view turns at most turnRate a frame towards the intent; fire waits until it is there.
void Director::act(int slot) {
    const Actor& actor = m_actors[size_t(slot)];
    const Intent want = actor.order(m_gs, slot);
    InputCmd& cmd = m_gs.input[slot];
    const int rate = actor.turnRate;
    const int yawTurn = clampTurn(int16_t(uint16_t(want.yaw - cmd.yaw)), rate);
    cmd.yaw = uint16_t(cmd.yaw + yawTurn);
    const int pitchTurn = clampTurn(int(want.pitch) - int(cmd.pitch), rate);
    cmd.pitch = int16_t(cmd.pitch + pitchTurn);
    const bool aimed = std::abs(int(int16_t(uint16_t(want.yaw - cmd.yaw)))) <= kAimTolerance &&
                       std::abs(int(want.pitch) - int(cmd.pitch)) <= kAimTolerance;
    cmd.flags = want.buttons | (aimed ? want.fire : 0u);
    if (slot == m_followed && (cmd.flags & kMoveKeys) == 0)
        cmd.flags |= stepOffItems(m_gs, slot, kCameraClearance);
    cmd.time = m_gs.game_time;
}

// The server sends each kill message to every client as text; the demo keeps them so.
void Director::passOnGameMessages() {
    const std::string text = m_messages.str();
    if (text.empty()) return;
    m_messages.str("");
    size_t from = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        const std::string line = text.substr(from, end - from);
        tell(line);
        if (m_recorder.isRecording() && !m_recorder.addMessage(line, m_gs.game_time))
            fail("couldn't write the demo");
        from = end + 1;
    }
}

}  // namespace va::demogen
