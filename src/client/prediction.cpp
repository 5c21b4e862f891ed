/*
 * Predicts and smooths the client's own movement and sets where each frame draws the view. Each
 * frame sends the outgoing command when the input clock is due, then computes the fraction, then
 * the render position. Every sent command is kept in m_sent until a snapshot's echoed cmdseq shows
 * the server applied it. predictMovement replays the kept commands on a copy of the held state.
 * updatePrediction runs after each applied snapshot and turns the jump between the old and new
 * predictions into m_errorVec. computeRenderPos adds that error back and shrinks it each frame, so
 * corrections fade in rather than snap.
 */
#include "client/prediction.h"

#include "game/game.h"
#include "net/messages.h"

#include <algorithm>
#include <cmath>

namespace va {
namespace {

// A few seconds of commands at the highest input rate: the list cannot grow without end while
// nothing acknowledges it.
constexpr size_t kMaxSentCommands = 1000;
// Caps one replay at half a second of game time, however far apart its start and end are.
constexpr int32_t kMaxPredictionMs = 500;

// f 0 gives a and f 1 gives b; values past 1 go on beyond b along the same line.
Vec3 blend(Vec3 a, Vec3 b, float f) { return b * f + a * (1.0f - f); }

// From a towards b by f, the short way round the circle of 65536 units.
uint16_t blendAngle(uint16_t a, uint16_t b, float f) {
    // Taking the difference as a signed 16-bit number picks the short way: from a 65000 to b 100,
    // b - a wraps to 636, so f 0.5 gives 65000 + 318 = 65318 rather than a turn back through the
    // middle of the circle.
    const int16_t difference = int16_t(uint16_t(b - a));
    return uint16_t(int(a) + int(std::lround(float(difference) * f)));
}

}  // namespace

Prediction::Prediction(Console& console, Connection& connection, PlayerInput& input)
    : m_console(console), m_connection(connection), m_input(input) {}

void Prediction::start(const ClientStart& start) {
    m_game = &start.game;
    m_inputClock.start(1000);  // the first frame sends input at once
}

void Prediction::frame(const FrameStep&) {
    sendInputWhenDue();
    computeFraction();
    computeRenderPos();
}

void Prediction::reset() {
    m_sent.clear();
    m_errorVec = Vec3{0, 0, 0};
}

// 0 or less counts as 1 a second.
bool Prediction::inputDue() const {
    // Integer division: at 125 a second a command is due every 8 ms, and above 1000 the interval
    // is 0, so one goes every frame.
    const int rate = m_inputRate.get();
    return m_inputClock.elapsed() >= 1000u / uint32_t(rate > 0 ? rate : 1);
}

void Prediction::sendInputWhenDue() {
    if (!inputDue()) return;
    m_inputClock.start();
    sendInput();
}

void Prediction::sendInput() {
    InputCmd& outgoing = m_input.command();
    // Unconnected, no cmdseq is used and nothing is recorded, but latched presses still settle so
    // they do not pile up.
    if (m_connection.state() != kConnected) {
        m_input.settleLatchedInputs();
        return;
    }
    const uint32_t now = m_connection.frameTime();
    // The server echoes this number in the snapshot's input for the local player; findCommand
    // looks the command up by it.
    ++outgoing.cmdseq;
    outgoing.type = C2S_INPUT;
    outgoing.time = now;
    m_sent.push_back(outgoing);
    // Dropping the oldest keeps the list bounded; a snapshot that names a dropped command then
    // finds nothing.
    if (m_sent.size() > kMaxSentCommands) m_sent.pop_front();

    const InputCmd* command = &outgoing;
    const uint32_t lag = uint32_t(std::max(m_fakeLag.get(), 0));
    // The now >= lag test keeps now - lag from wrapping. With lag 100 and now 5000, this sends the
    // newest kept command stamped at or before 4900.
    if (lag > 0 && now >= lag) {
        // The newest command old enough, else the oldest: a latency simulator.
        command = &m_sent.front();
        for (auto it = m_sent.rbegin(); it != m_sent.rend(); ++it)
            if (it->time <= now - lag) {
                command = &*it;
                break;
            }
    }
    uint8_t message[kInputMessageSize];
    writeInputMessage(*command, message, sizeof message);
    m_connection.send(C2S_INPUT, message, sizeof message);
    m_input.settleLatchedInputs();
}

Vec3 Prediction::predictMovement(const GameState& from_state, uint32_t from, uint32_t to,
                                 uint32_t step, int fullsteps) {
    const int id = m_connection.localId();
    // A zero vector marks failure; updatePrediction skips any correction involving one.
    if (id < 0 || id >= kMaxPlayers || step == 0) return Vec3{0, 0, 0};
    GameState copy = from_state;
    const PlayerEnt& own = copy.ent[id].pl;
    // Worked example: from 1000 to 1030 with step 20 runs two steps to 1040 and leaves remaining
    // at -10. The blend below then lands halfway through the last step, at 1030. When to is before
    // from, the difference is negative and no step runs.
    int32_t remaining = std::min(int32_t(to - from), kMaxPredictionMs);
    uint32_t t = from;
    Vec3 p0 = own.pos, vel0 = own.vel;
    bool stepped = false;
    while (remaining > 0) {
        p0 = own.pos;
        vel0 = own.vel;
        remaining -= int32_t(step);
        t += step;
        // Each step replays the newest sent command issued at or before the step's end.
        auto command = std::find_if(m_sent.rbegin(), m_sent.rend(),
                                    [t](const InputCmd& cmd) { return cmd.time <= t; });
        if (command != m_sent.rend())
            copy.input[id] = *command;
        else
            m_console.out() << "Warning: error in predictMovement: front().time is "
                            << (m_sent.empty() ? 0 : m_sent.front().time) << ", tnext is " << t
                            << std::flush;
        // The first fullsteps steps advance the whole game; the rest move only this player.
        if (fullsteps > 0) {
            m_game->advance(copy, m_connection.world(), step);
            --fullsteps;
        } else {
            copy.game_time += step;  // as the server's step advances it before moving anyone
            m_game->predict(copy, m_connection.world(), id, step);
        }
        stepped = true;
    }
    // No step was taken, so the copy is untouched and this is the held position.
    if (!stepped) return own.pos;
    const Vec3 p1 = own.pos, vel1 = own.vel;
    // (remaining + step) / step is how far into the last step `to` lies: -10 + 20 over 20 gives
    // 0.5.
    float f = float(remaining + int32_t(step)) / float(step);
    if (!m_debugNoClamp.on()) f = std::clamp(f, 0.0f, 1.0f);
    if (!m_quadLerp.on()) return blend(p0, p1, f);
    // A cubic Hermite curve between the last two positions. The velocities serve as tangents,
    // scaled by the step in seconds.
    const float s = float(step) * 0.001f;
    const float f2 = f * f, f3 = f2 * f;
    return p0 * (2 * f3 - 3 * f2 + 1) + p1 * (3 * f2 - 2 * f3) +
           (vel0 * (f3 - 2 * f2 + f) + vel1 * (f3 - f2)) * s;
}

std::deque<InputCmd>::iterator Prediction::findCommand(uint32_t cmdseq) {
    return std::find_if(m_sent.begin(), m_sent.end(),
                        [cmdseq](const InputCmd& cmd) { return cmd.cmdseq == cmdseq; });
}

// After an applied snapshot: the jump between the prediction from the previous state and the
// one from the new state goes into the error vector, to be faded out.
void Prediction::updatePrediction() {
    const int localId = m_connection.localId();
    const GameState& held = m_connection.gameState();
    const GameState* previous = m_connection.previousState();
    const bool valid = m_connection.validLocalId();
    // The cmdseq each snapshot echoes marks the last command the server applied; both states'
    // commands must still be in m_sent.
    const uint32_t lastcmd = valid ? held.input[localId].cmdseq : 0;
    const uint32_t oldcmd = valid && previous ? previous->input[localId].cmdseq : 0;
    const bool debug = m_debugResets.on();
    auto zeroError = [&](const char* why) {
        m_errorVec = Vec3{0, 0, 0};
        if (debug && why) m_console.out() << why << std::flush;
    };

    // Without a usable own player there is nothing to compare, so the error is cleared.
    if (!m_connection.haveState() || !m_connection.good2go() || !valid ||
        held.ent[localId].head.type != kEntPlayer || m_connection.state() == kPlayback) {
        zeroError("resetting error(2)");
    } else if (held.ent[localId].pl.teleported || m_connection.stateWasReset(held)) {
        if (debug && m_connection.stateWasReset(held))
            m_console.out() << "state was reset, so good2go=false" << std::flush;
        zeroError("resetting error");
    } else {
        auto cmdNew = findCommand(lastcmd);
        auto cmdOld = findCommand(oldcmd);
        if (cmdNew == m_sent.end()) {
            m_console.out() << "Oops (cmd)" << std::flush;
            zeroError(nullptr);
        } else if (cmdOld == m_sent.end()) {
            m_console.out() << "Oops (cmdOld).  lasts2clastcmd:" << lastcmd
                            << " frontseq:" << (m_sent.empty() ? 0 : m_sent.front().cmdseq)
                            << " backseq:" << (m_sent.empty() ? 0 : m_sent.back().cmdseq)
                            << std::flush;
            zeroError(nullptr);
        } else {
            const int fullsteps = m_fullSteps.get();
            const uint32_t newTime = cmdNew->time, oldTime = cmdOld->time;
            // Both predictions run up to the new state's game time, so they are directly
            // comparable; only their starting states and commands differ.
            const Vec3 pNew = predictMovement(held, newTime, held.game_time,
                                              m_connection.frameInterval(), fullsteps);
            const Vec3 pOld = predictMovement(*previous, oldTime, held.game_time,
                                              m_connection.frameInterval(), fullsteps);
            if (m_absoluteError.on()) m_errorVec = Vec3{0, 0, 0};
            const Vec3 zero{0, 0, 0};
            if (!(pOld == zero) && !(pNew == zero)) {
                // Adding the old-minus-new gap makes the render position start where the old
                // prediction was. It then fades toward the new one.
                m_errorVec += pOld - pNew;
                m_connection.netStats().corrected(length(pOld - pNew));
            }
            if (m_debugErrorVec.on())
                m_console.out() << "error:" << m_errorVec.x << " " << m_errorVec.y << " "
                                << m_errorVec.z << " old:" << pOld.x << " " << pOld.y << " "
                                << pOld.z << " new:" << pNew.x << " " << pNew.y << " " << pNew.z
                                << std::flush;
            const float jerk = float(m_debugJerk.get());
            if (jerk != 0.0f && length(pOld - pNew) > jerk)
                m_console.out() << "jerk:" << length(pOld - pNew) << " ff:" << m_fraction
                                << std::flush;
        }
    }
    // Once any command has been acknowledged, computeRenderPos may run.
    if (lastcmd != 0) m_connection.setGood2go();
}

// Other players are drawn from prev_pos towards pos of the newest snapshot, one server frame
// behind the game clock. A snapshot that comes late (jitter, a lost one) would stop them there
// until it arrives, then make them jump: they go on along their last motion for up to
// net_extrapolate frames more. The followed view and the own ball never pass the newest state.
void Prediction::computeFraction() {
    if (!m_connection.haveState()) return;
    const float interval = float(m_connection.frameInterval());
    // Signed after the cast: a frame clock behind the held state gives a negative fraction.
    const uint32_t ahead = m_connection.frameTime() - m_connection.gameState().game_time;
    const float frames = float(int32_t(ahead)) / interval;
    const bool unclamped = m_debugNoFractionClamp.on();
    const double extra = m_extrapolate.get();
    // With net_extrapolate 1, limit is 2. At a 20 ms interval and 30 ms ahead, frames is 1.5:
    // m_fraction is 1, m_drawFraction is 1.5, and the frame counts as extrapolated. At 50 ms ahead
    // it counts as held, drawn at 2.
    const float limit = 1.0f + (std::isfinite(extra) ? std::clamp(float(extra), 0.0f, 2.0f) : 1.0f);
    m_fraction = unclamped ? float(ahead) / interval : std::min(frames, 1.0f);
    m_drawFraction = unclamped ? m_fraction : std::min(frames, limit);
    if (frames > limit)
        m_connection.netStats().held();
    else if (frames > 1.0f)
        m_connection.netStats().extrapolated();
    if (m_debugFraction.on()) m_console.out() << "ff:" << m_fraction << std::flush;
}

void Prediction::computeRenderPos() {
    if (!m_connection.haveState() || m_connection.state() == kDisconnected ||
        !m_connection.good2go())
        return;
    const GameState& held = m_connection.gameState();
    const int localId = m_connection.localId();
    const bool ownPlaying = m_connection.validLocalId() &&
                            held.ent[localId].head.type == kEntPlayer &&
                            m_connection.state() != kPlayback;
    // Spectating, playback, or no own player: the view follows someone else.
    if (!ownPlaying) {
        followOtherPlayer(held);
        return;
    }
    m_followed = localId;
    const PlayerEnt& own = held.ent[localId].pl;
    // Own angles come from the outgoing command, not the server, so mouse turning shows at once.
    m_renderYaw = m_input.command().yaw;
    m_renderPitch = uint16_t(m_input.command().pitch);
    const int nopred = m_noPrediction.get();
    // Mode 1 blends the server's last two positions, or jumps straight to pos after a teleport or
    // reset.
    if (nopred == 1) {
        const bool jump = own.teleported || m_connection.stateWasReset(held);
        m_renderPos = jump ? own.pos : blend(own.prev_pos, own.pos, m_fraction);
        return;
    }
    if (nopred != 0) {
        m_renderPos = own.pos;
        return;
    }
    const uint32_t lastcmd = held.input[localId].cmdseq;
    auto acknowledged = findCommand(lastcmd);
    // The acknowledged command is gone: the server's own position and angles are drawn
    // unpredicted.
    if (acknowledged == m_sent.end()) {
        m_console.out() << "Warning: error in computeRenderPos()\n  m_s2c.lastcmdseq was "
                        << lastcmd << "\n  m_c2sList.back().cmdseq was "
                        << (m_sent.empty() ? 0 : m_sent.back().cmdseq) << std::flush;
        m_renderPos = own.pos;
        m_renderYaw = own.yaw;
        m_renderPitch = own.pitch;
        return;
    }
    // Drops only older commands and keeps the acknowledged one at the front. The next snapshot's
    // updatePrediction still needs it as its old command.
    m_sent.erase(m_sent.begin(), acknowledged);
    const Vec3 predicted = predictMovement(held, m_sent.front().time, m_connection.frameTime(),
                                           m_connection.frameInterval(), m_fullSteps.get());
    m_renderPos = predicted + m_errorVec;
    // With net_errordecay 0.8, a 10-unit error is 8 after one frame and about 1.07 after ten.
    m_errorVec *= float(m_errorDecay.get());
    if (m_debugErrorVec.on())
        m_console.out() << "error is now " << m_errorVec.x << " " << m_errorVec.y << " "
                        << m_errorVec.z << std::flush;
}

// Spectating or watching a demo: the followed player between its two last positions.
void Prediction::followOtherPlayer(const GameState& held) {
    // The double modulo keeps negative cl_follow in range: -1 becomes kMaxPlayers - 1.
    int slot = ((m_follow.get() % kMaxPlayers) + kMaxPlayers) % kMaxPlayers;
    if (held.ent[slot].head.type != kEntPlayer) {
        // The chosen slot is written back so cl_follow names the player actually followed.
        slot = nextPlayingSlot(held, m_follow.get());
        m_follow.set(slot);
    }
    m_followed = slot;
    const PlayerEnt& now = held.ent[slot].pl;
    const GameState* previous = m_connection.previousState();
    // No earlier state, a teleport, or a reset: the latest values are drawn with no blend.
    if (!previous || now.teleported || m_connection.stateWasReset(held)) {
        m_renderPos = now.pos;
        m_renderYaw = now.yaw;
        m_renderPitch = now.pitch;
        return;
    }
    const PlayerEnt& before = previous->ent[slot].pl;
    m_renderPos = blend(before.pos, now.pos, m_fraction);
    m_renderYaw = blendAngle(before.yaw, now.yaw, m_fraction);
    m_renderPitch = blendAngle(before.pitch, now.pitch, m_fraction);
}

}  // namespace va
