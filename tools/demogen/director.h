// A tutorial being filmed: the game's own rules stepping a state on a shipped map, scripted
// players and bots acting in it, and every step written through the client's demo recorder. A
// script reads as what happens in order: orders for the players, lines of narration, and the
// conditions that end each part. The first part that does not happen in time stops the filming
// (a sticky failure, checked once at the end), so a tutorial never tells of what it did not show.
#pragma once

#include "console/console.h"
#include "console/var_store.h"
#include "game/bots.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/vec3.h"
#include "net/demo_file.h"
#include "world/world.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace va::demogen {

struct Rgb {
    uint8_t r, g, b;
};

// What a scripted player wants in one frame: where to look, the buttons to hold, and the fire
// buttons to hold once the view has turned there.
struct Intent {
    uint16_t yaw = 0;
    int16_t pitch = 0;
    uint32_t buttons = 0;
    uint32_t fire = 0;
};

// Makes a scripted player's intent from the state, once per frame.
using Order = std::function<Intent(const GameState& gs, int slot)>;
using Condition = std::function<bool(const GameState& gs)>;

class Director {
public:
    // The server's game variables after the given mode preset ("mode_ffa" or "mode_1v1"); the
    // random generator starts from seed, so a tutorial is the same whatever was filmed before.
    Director(const World& world, std::string mapName, const std::string& preset, uint32_t seed,
             std::unique_ptr<std::ostream> out);

    // A scripted player with its centre at `at`, looking along yaw. turnRate is how far its
    // view turns in a frame (angle units), so that a camera following it pans.
    void addPlayer(int slot, const std::string& name, Rgb body, Rgb eye, Vec3 at, uint16_t yaw,
                   uint16_t turnRate = 65535);
    // A computer player (slot 6 or 7) placed like a scripted one; it thinks for itself.
    void addBot(int slot, float inaccuracy, Vec3 at, uint16_t yaw);

    // Writes the header and the present state; the camera follows slot `followed`.
    void startRecording(int followed);

    // Where the story goes, when wanted: the narration, the kill messages and each part of the
    // script as it happens, with the followed player's position.
    void setStory(std::ostream* story) { m_story = story; }

    void order(int slot, Order order);
    // A line of narration, shown at the present game time.
    void say(const std::string& line);
    // Frames until done holds; failing when it does not within timeoutMs.
    void until(const Condition& done, uint32_t timeoutMs, const std::string& what);
    void wait(uint32_t ms);
    // Ends the recording; false (see failure()) when any part failed or the length is not
    // within [minMs, maxMs].
    bool finish(uint32_t minMs, uint32_t maxMs);

    bool ok() const { return m_failure.empty(); }
    const std::string& failure() const { return m_failure; }

    const GameState& state() const { return m_gs; }
    const GameVars& vars() const { return m_gs.vars; }
    const World& world() const { return m_world; }
    const PlayerEnt& player(int slot) const { return m_gs.ent[slot].pl; }
    // Game time since the recording began.
    uint32_t elapsed() const { return m_gs.game_time - m_startTime; }
    uint32_t frameMillis() const;

private:
    struct Actor {
        bool scripted = false;
        uint16_t turnRate = 65535;
        Order order;
        bool bot = false;
        float inaccuracy = 0.0f;
        BotMemory memory;
    };

    void place(int slot, Vec3 at, uint16_t yaw);
    void frame();
    void watchTheCamera();
    void act(int slot);
    void passOnGameMessages();
    void tell(const std::string& what);
    void fail(const std::string& what);  // keeps the first failure only

    const World& m_world;
    std::string m_mapName;
    VarStore m_vars;
    Console m_console{64};
    std::ostringstream m_messages;  // the kill messages, one line each
    std::unique_ptr<Game> m_game;
    GameState m_gs{};
    std::array<Actor, kMaxPlayers> m_actors{};
    std::unique_ptr<std::ostream> m_out;  // until the recording starts
    DemoRecorder m_recorder;
    int m_followed = 0;
    int m_framesInItem = 0;  // frames in a row the camera has been inside an item
    uint32_t m_startTime = 0;
    std::ostream* m_story = nullptr;
    std::string m_failure;
};

}  // namespace va::demogen
