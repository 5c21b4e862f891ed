// Prediction and smoothing: the commands sent and not yet acknowledged, replayed on a copy of
// the held state with the server's own movement code; the jumps between old and new predictions
// faded out as an error vector; and where the view is drawn from: the own ball, or the followed
// player between their two last positions.
#pragma once

#include "client/connection.h"
#include "client/player_input.h"
#include "game/vec3.h"
#include "platform/stopwatch.h"

#include <deque>

namespace va {

class Game;

class Prediction : public ClientComponent {
public:
    Prediction(Console& console, Connection& connection, PlayerInput& input);

    void start(const ClientStart& start) override;
    VarTable* varTable() override { return &m_table; }
    // Leaving a game: nothing sent, no error left.
    void reset() override;
    // Input goes out when due; then where this frame draws the players.
    void frame(const FrameStep& step) override;

    // Input goes out at net_inputrate, whatever the frame rate.
    bool inputDue() const;
    void sendInputWhenDue();
    void sendInput();
    // How far this frame is past the held state, in server frames.
    void computeFraction();
    void computeRenderPos();
    // After an applied snapshot: the jump between the prediction from the previous state and
    // the one from the new state goes into the error vector.
    void updatePrediction();
    Vec3 predictMovement(const GameState& state, uint32_t from, uint32_t to, uint32_t step,
                         int fullsteps);

    const std::deque<InputCmd>& sentCommands() const { return m_sent; }
    Vec3 errorVector() const { return m_errorVec; }
    Vec3 renderPos() const { return m_renderPos; }
    uint16_t renderYaw() const { return m_renderYaw; }
    uint16_t renderPitch() const { return m_renderPitch; }
    int followedSlot() const { return m_followed; }
    float fraction() const { return m_fraction; }
    // Where other players are drawn between prev_pos (0) and pos (1), and past pos while the
    // next snapshot is late.
    float drawFraction() const { return m_drawFraction; }

private:
    // The sent command with this cmdseq, or the end of the list.
    std::deque<InputCmd>::iterator findCommand(uint32_t cmdseq);
    void followOtherPlayer(const GameState& held);

    Console& m_console;
    Connection& m_connection;
    PlayerInput& m_input;
    Game* m_game = nullptr;

    Stopwatch m_inputClock;
    std::deque<InputCmd> m_sent;
    Vec3 m_errorVec{0, 0, 0};  // the prediction error still to be faded out
    Vec3 m_renderPos{0, 0, 0};
    uint16_t m_renderYaw = 0, m_renderPitch = 0;
    int m_followed = 0;
    float m_fraction = 0.0f, m_drawFraction = 0.0f;

    VarTable m_table;
    const FloatVar& m_errorDecay = m_table.add<FloatVar>(
        {"net_errordecay", "0.8", 0,
         "How much of a prediction error is left after each frame: 0 snaps, 1 never fades."});
    const IntVar& m_noPrediction =
        m_table.add<IntVar>({"net_nopred", "0", 0,
                             "0: predict your own ball; 1: draw it between the server's positions; "
                             "2: as the server last sent it."});
    const IntVar& m_inputRate =
        m_table.add<IntVar>({"net_inputrate", "125", 0, "Commands sent to the server per second."});
    const FloatVar& m_extrapolate = m_table.add<FloatVar>(
        {"net_extrapolate", "1", 0,
         "Server frames other players go on along their motion while a snapshot is late (0 to "
         "2); 0: they stop until it comes."});
    const IntVar& m_fakeLag = m_table.add<IntVar>(
        {"fakelag", "0", var_flags::kNotSaved,
         "Sends each command this many milliseconds late: a latency simulator."});
    const IntVar& m_fullSteps =
        m_table.add<IntVar>({"fullsteps", "0", var_flags::kNotSaved,
                             "Predicts this many steps with the whole game's step."});
    const IntVar& m_quadLerp =
        m_table.add<IntVar>({"quad_lerp", "0", var_flags::kNotSaved,
                             "1: between prediction steps by position and velocity."});
    const IntVar& m_absoluteError =
        m_table.add<IntVar>({"absolute_error", "0", var_flags::kNotSaved,
                             "1: each new prediction error replaces the one still fading."});
    const IntVar& m_debugErrorVec = m_table.add<IntVar>(
        {"debugerrorvec", "0", var_flags::kNotSaved, "1: prints the prediction error."});
    const FloatVar& m_debugJerk = m_table.add<FloatVar>(
        {"debugjerk", "0", var_flags::kNotSaved, "Prints prediction jumps longer than this."});
    const IntVar& m_debugNoClamp =
        m_table.add<IntVar>({"debugpredlfnoclamp", "0", var_flags::kNotSaved,
                             "1: the last prediction step may reach past its end."});
    const IntVar& m_debugNoFractionClamp =
        m_table.add<IntVar>({"debugnoffc", "0", var_flags::kNotSaved,
                             "1: other players may be drawn past their last position."});
    const IntVar& m_debugFraction =
        m_table.add<IntVar>({"debugff", "0", var_flags::kNotSaved,
                             "1: prints how far each frame is past the held state."});
    const IntVar& m_debugResets = m_table.add<IntVar>(
        {"debugsr", "0", var_flags::kNotSaved, "1: prints why the prediction error was reset."});
    const IntVar& m_follow = m_table.use<IntVar>("cl_follow");
};

}  // namespace va
