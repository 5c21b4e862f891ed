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

class Prediction {
public:
    Prediction(Console& console, VarStore& vars, Connection& connection, PlayerInput& input);

    void start(Game& game);
    void registerVars();
    // Leaving a game: nothing sent, no error left.
    void reset();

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
    Vec3 predictMovement(const GameState& state, uint32_t from, uint32_t to, uint32_t step, int fullsteps);

    const std::deque<InputCmd>& sentCommands() const { return m_sent; }
    Vec3 errorVector() const { return m_errorVec; }
    Vec3 renderPos() const { return m_renderPos; }
    uint16_t renderYaw() const { return m_renderYaw; }
    uint16_t renderPitch() const { return m_renderPitch; }
    int followedSlot() const { return m_followed; }
    float fraction() const { return m_fraction; }

private:
    // The sent command with this cmdseq, or the end of the list.
    std::deque<InputCmd>::iterator findCommand(uint32_t cmdseq);
    void followOtherPlayer(const GameState& held);

    Console& m_console;
    VarStore& m_vars;
    Connection& m_connection;
    PlayerInput& m_input;
    Game* m_game = nullptr;

    Stopwatch m_inputClock;
    std::deque<InputCmd> m_sent;
    Vec3 m_errorVec{0, 0, 0};  // the prediction error still to be faded out
    Vec3 m_renderPos{0, 0, 0};
    uint16_t m_renderYaw = 0, m_renderPitch = 0;
    int m_followed = 0;
    float m_fraction = 0.0f;
};

}  // namespace va
