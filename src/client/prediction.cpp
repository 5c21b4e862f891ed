// Prediction and smoothing: the client replays its unacknowledged commands on a copy of the last
// state with the server's own movement code, fades the jumps between old and new predictions
// out as an error vector, and draws other players between their two last positions.
#include "client/client_app.h"

#include "game/game.h"
#include "net/messages.h"

#include <algorithm>
#include <cmath>

namespace va {
namespace {

// A few seconds of commands at the highest input rate: the list cannot grow without end while
// nothing acknowledges it.
constexpr size_t kMaxSentCommands = 1000;
constexpr int32_t kMaxPredictionMs = 500;

Vec3 blend(Vec3 a, Vec3 b, float f) { return b * f + a * (1.0f - f); }

// From a towards b by f, the short way round the circle of 65536 units.
uint16_t blendAngle(uint16_t a, uint16_t b, float f) {
    const int16_t difference = int16_t(uint16_t(b - a));
    return uint16_t(int(a) + int(std::lround(float(difference) * f)));
}

}  // namespace

uint32_t ClientApp::frameInterval() const {
    const uint32_t fps = haveState() ? std::max<uint32_t>(state().vars.g_fps, 1) : 30;
    return std::max<uint32_t>(1000 / fps, 1);
}

void ClientApp::sendInput() {
    if (m_state != kConnected) {
        settleLatchedInputs();
        return;
    }
    ++m_input.cmdseq;
    m_input.type = C2S_INPUT;
    m_input.time = m_frameTime;
    m_c2sList.push_back(m_input);
    if (m_c2sList.size() > kMaxSentCommands) m_c2sList.pop_front();

    const InputCmd* command = &m_input;
    const uint32_t lag = uint32_t(std::max(m_vars.getInt("fakelag"), 0));
    if (lag > 0 && m_frameTime >= lag) {
        // The newest command old enough, else the oldest: a latency simulator.
        command = &m_c2sList.front();
        for (auto it = m_c2sList.rbegin(); it != m_c2sList.rend(); ++it)
            if (it->time <= m_frameTime - lag) {
                command = &*it;
                break;
            }
    }
    uint8_t message[kInputMessageSize];
    writeInputMessage(*command, message, sizeof message);
    if (!m_net->send(message, sizeof message)) {
        m_console.out() << "Couldn't send message (type " << int(C2S_INPUT) << "): " << m_net->errorText()
                        << std::flush;
        m_net->clearError();
    }
    settleLatchedInputs();
}

// A quick press has gone out in the commands of two server frames (the server steps with the
// newest command it has, so one command alone could be replaced before a frame saw it): the
// presses released since then let go now.
void ClientApp::settleLatchedInputs() {
    if (m_state == kConnected && m_frameTime - m_lastPressTime < 2 * frameInterval()) return;
    m_input.flags &= ~m_lateReleases;
    m_unsentPresses = 0;
    m_lateReleases = 0;
}

Vec3 ClientApp::predictMovement(const GameState& from_state, uint32_t from, uint32_t to, uint32_t step,
                                int fullsteps) {
    const int id = m_localId;
    if (id < 0 || id >= kMaxPlayers || step == 0) return Vec3{0, 0, 0};
    GameState copy = from_state;
    const PlayerEnt& own = copy.ent[id].pl;
    int32_t remaining = std::min(int32_t(to - from), kMaxPredictionMs);
    uint32_t t = from;
    Vec3 p0 = own.pos, vel0 = own.vel;
    bool stepped = false;
    while (remaining > 0) {
        p0 = own.pos;
        vel0 = own.vel;
        remaining -= int32_t(step);
        t += step;
        auto command = std::find_if(m_c2sList.rbegin(), m_c2sList.rend(),
                                    [t](const InputCmd& cmd) { return cmd.time <= t; });
        if (command != m_c2sList.rend())
            copy.input[id] = *command;
        else
            m_console.out() << "Warning: error in predictMovement: front().time is "
                            << (m_c2sList.empty() ? 0 : m_c2sList.front().time) << ", tnext is " << t << std::flush;
        if (fullsteps > 0) {
            m_game->advance(copy, m_world, step);
            --fullsteps;
        } else {
            copy.game_time += step;  // as the server's step advances it before moving anyone
            m_game->predict(copy, m_world, id, step);
        }
        stepped = true;
    }
    if (!stepped) return own.pos;
    const Vec3 p1 = own.pos, vel1 = own.vel;
    float f = float(remaining + int32_t(step)) / float(step);
    if (m_vars.getInt("debugpredlfnoclamp") == 0) f = std::clamp(f, 0.0f, 1.0f);
    if (m_vars.getInt("quad_lerp") == 0) return blend(p0, p1, f);
    const float s = float(step) * 0.001f;
    const float f2 = f * f, f3 = f2 * f;
    return p0 * (2 * f3 - 3 * f2 + 1) + p1 * (3 * f2 - 2 * f3) + (vel0 * (f3 - 2 * f2 + f) + vel1 * (f3 - f2)) * s;
}

std::deque<InputCmd>::iterator ClientApp::findCommand(uint32_t cmdseq) {
    return std::find_if(m_c2sList.begin(), m_c2sList.end(),
                        [cmdseq](const InputCmd& cmd) { return cmd.cmdseq == cmdseq; });
}

// After an applied snapshot: the jump between the prediction from the previous state and the
// one from the new state goes into the error vector, to be faded out.
void ClientApp::updatePrediction(const uint8_t*) {
    const GameState& held = state();
    const GameState* previous = previousState();
    const bool valid = m_localId >= 0 && m_localId < kMaxPlayers;
    const uint32_t lastcmd = valid ? held.input[m_localId].cmdseq : 0;
    const uint32_t oldcmd = valid && previous ? previous->input[m_localId].cmdseq : 0;
    const bool debug = m_vars.getInt("debugsr") != 0;
    auto zeroError = [&](const char* why) {
        m_errorVec = Vec3{0, 0, 0};
        if (debug && why) m_console.out() << why << std::flush;
    };

    if (!haveState() || !m_good2go || !valid || held.ent[m_localId].head.type != kEntPlayer ||
        m_state == kPlayback) {
        zeroError("resetting error(2)");
    } else if (held.ent[m_localId].pl.teleported || stateWasReset(held)) {
        if (debug && stateWasReset(held)) m_console.out() << "state was reset, so good2go=false" << std::flush;
        zeroError("resetting error");
    } else {
        auto cmdNew = findCommand(lastcmd);
        auto cmdOld = findCommand(oldcmd);
        if (cmdNew == m_c2sList.end()) {
            m_console.out() << "Oops (cmd)" << std::flush;
            zeroError(nullptr);
        } else if (cmdOld == m_c2sList.end()) {
            m_console.out() << "Oops (cmdOld).  lasts2clastcmd:" << lastcmd << " frontseq:"
                            << (m_c2sList.empty() ? 0 : m_c2sList.front().cmdseq)
                            << " backseq:" << (m_c2sList.empty() ? 0 : m_c2sList.back().cmdseq) << std::flush;
            zeroError(nullptr);
        } else {
            const int fullsteps = m_vars.getInt("fullsteps");
            const uint32_t newTime = cmdNew->time, oldTime = cmdOld->time;
            const Vec3 pNew = predictMovement(held, newTime, held.game_time, frameInterval(), fullsteps);
            const Vec3 pOld = predictMovement(*previous, oldTime, held.game_time, frameInterval(), fullsteps);
            if (m_vars.getInt("absolute_error") != 0) m_errorVec = Vec3{0, 0, 0};
            const Vec3 zero{0, 0, 0};
            if (!(pOld == zero) && !(pNew == zero)) m_errorVec += pOld - pNew;
            if (m_vars.getInt("debugerrorvec") != 0)
                m_console.out() << "error:" << m_errorVec.x << " " << m_errorVec.y << " " << m_errorVec.z
                                << " old:" << pOld.x << " " << pOld.y << " " << pOld.z << " new:" << pNew.x
                                << " " << pNew.y << " " << pNew.z << std::flush;
            const float jerk = float(m_vars.getFloat("debugjerk"));
            if (jerk != 0.0f && length(pOld - pNew) > jerk)
                m_console.out() << "jerk:" << length(pOld - pNew) << " ff:" << m_fraction << std::flush;
        }
    }
    if (lastcmd != 0) m_good2go = true;
}

void ClientApp::computeRenderPos() {
    if (!haveState() || m_state == kDisconnected || !m_good2go) return;
    const GameState& held = state();
    const bool ownPlaying = m_localId >= 0 && m_localId < kMaxPlayers &&
                            held.ent[m_localId].head.type == kEntPlayer && m_state != kPlayback;
    if (!ownPlaying) {
        followOtherPlayer(held);
        return;
    }
    m_followed = m_localId;
    const PlayerEnt& own = held.ent[m_localId].pl;
    m_renderYaw = m_input.yaw;
    m_renderPitch = uint16_t(m_input.pitch);
    const int nopred = m_vars.getInt("net_nopred");
    if (nopred == 1) {
        const bool jump = own.teleported || stateWasReset(held);
        m_renderPos = jump ? own.pos : blend(own.prev_pos, own.pos, m_fraction);
        return;
    }
    if (nopred != 0) {
        m_renderPos = own.pos;
        return;
    }
    const uint32_t lastcmd = held.input[m_localId].cmdseq;
    auto acknowledged = findCommand(lastcmd);
    if (acknowledged == m_c2sList.end()) {
        m_console.out() << "Warning: error in computeRenderPos()\n  m_s2c.lastcmdseq was " << lastcmd
                        << "\n  m_c2sList.back().cmdseq was " << (m_c2sList.empty() ? 0 : m_c2sList.back().cmdseq)
                        << std::flush;
        m_renderPos = own.pos;
        m_renderYaw = own.yaw;
        m_renderPitch = own.pitch;
        return;
    }
    m_c2sList.erase(m_c2sList.begin(), acknowledged);
    const Vec3 predicted =
        predictMovement(held, m_c2sList.front().time, m_frameTime, frameInterval(), m_vars.getInt("fullsteps"));
    m_renderPos = predicted + m_errorVec;
    m_errorVec *= float(m_vars.getFloat("net_errordecay"));
    if (m_vars.getInt("debugerrorvec") != 0)
        m_console.out() << "error is now " << m_errorVec.x << " " << m_errorVec.y << " " << m_errorVec.z << std::flush;
}

// Spectating or watching a demo: the followed player between its two last positions.
void ClientApp::followOtherPlayer(const GameState& held) {
    int slot = ((m_vars.getInt("cl_follow") % kMaxPlayers) + kMaxPlayers) % kMaxPlayers;
    if (held.ent[slot].head.type != kEntPlayer) {
        slot = nextPlayingSlot();
        m_vars.setInt("cl_follow", slot);
    }
    m_followed = slot;
    const PlayerEnt& now = held.ent[slot].pl;
    const GameState* previous = previousState();
    if (!previous || now.teleported || stateWasReset(held)) {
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
