// How the game plays through the netsim relay at four link profiles, with our client (no window)
// and the real server: each run plays three phases and reports figures as counters.
//   moving   10 s running in circles and jumping, watching the other player run in a circle:
//            prediction corrections (per second, median and worst length in world units), how
//            smoothly the other player is drawn (the change of its drawn speed between frames:
//            95th percentile and the share of frames in which it stood still though running),
//            and the share of the client's datagrams the server received
//   shooting 10 rail shots, one tap each, at the other player standing still: the share of taps
//            that fired on the server and the share of shots that hit
//   outage   5 s with nothing getting through: milliseconds from the link's return until a
//            snapshot and an acknowledged new command are back
#include "support/network_play.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using va::test::NetworkPlay;

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(std::min(double(values.size() - 1), p / 100.0 * double(values.size())))];
}

void movingPhase(NetworkPlay& play, benchmark::State& state) {
    va::ClientApp& client = play.client();
    const va::NetTotals before = client.parts().connection.netStats().totals();
    const va::netsim::RelayCounts relayBefore = play.relay().counts();
    std::vector<double> corrections, speedChanges;
    int stills = 0, frames = 0;
    va::Vec3 lastDrawn = play.otherDrawnAt();
    uint32_t lastTime = client.parts().connection.frameTime();
    double lastSpeed = -1;
    constexpr int kMs = 10000;
    for (int ms = 0; ms < kMs; ms += NetworkPlay::kFrameMs) {
        va::InputCmd& cmd = client.parts().input.command();
        cmd.flags = va::input::kForward | ((ms / 1500) % 2 ? va::input::kJump : 0);
        cmd.yaw = uint16_t(cmd.yaw + 150);  // a circle in about 4 s
        play.setOtherInput(va::input::kForward, uint16_t(ms * 16));
        play.frame();
        const va::NetFrame& f = client.parts().connection.netStats().frame(0);
        if (f.correction > 0) corrections.push_back(f.correction);
        // Per millisecond of the client's game clock, the time the frame is drawn for.
        const va::Vec3 drawn = play.otherDrawnAt();
        const uint32_t time = client.parts().connection.frameTime();
        const double speed =
            double(length(drawn - lastDrawn)) * 1000.0 / std::max<uint32_t>(time - lastTime, 1);
        lastDrawn = drawn;
        lastTime = time;
        if (ms > 1000) {  // once the other player runs at full speed
            ++frames;
            stills += speed < 1.0;
            if (lastSpeed >= 0) speedChanges.push_back(std::fabs(speed - lastSpeed));
        }
        lastSpeed = speed;
    }
    const va::NetTotals after = client.parts().connection.netStats().totals();
    const va::netsim::RelayCounts relay = play.relay().counts();
    const double upSent = double(relay.up.sent - relayBefore.up.sent);
    const double upLost = double(relay.up.lost - relayBefore.up.lost);
    state.counters["corrections_per_s"] = double(corrections.size()) / (kMs / 1000.0);
    state.counters["correction_median"] = percentile(corrections, 50);
    state.counters["correction_p95"] = percentile(corrections, 95);
    state.counters["correction_worst"] = percentile(corrections, 100);
    state.counters["other_speed_change_p95"] = percentile(speedChanges, 95);
    state.counters["other_still_pct"] = 100.0 * stills / std::max(frames, 1);
    state.counters["snapshots_late_pct"] =
        100.0 * double(after.late - before.late) /
        double(std::max<uint64_t>(after.snapshots - before.snapshots, 1));
    state.counters["frames_extrapolated_pct"] =
        100.0 * double(after.extrapolated - before.extrapolated) /
        double(std::max<uint64_t>(after.frames - before.frames, 1));
    state.counters["frames_held_pct"] = 100.0 * double(after.held - before.held) /
                                        double(std::max<uint64_t>(after.frames - before.frames, 1));
    state.counters["datagrams_reaching_server_pct"] =
        100.0 * (upSent - upLost) / std::max(upSent, 1.0);
}

void shootingPhase(NetworkPlay& play, benchmark::State& state) {
    va::ClientApp& client = play.client();
    play.setOtherInput(0, 0);
    client.parts().input.command().flags = 0;
    play.frames(1500);
    constexpr int kShots = 10;
    int fired = 0, hits = 0;
    for (int shot = 0; shot < kShots; ++shot) {
        const int own = play.ownSlot(), other = play.otherSlot();
        if (own < 0 || other < 0) continue;
        // Alive, and aimed long enough for the aim to have reached the server.
        play.frames(3000, [&] { return !play.other().state().ent[other].pl.dead; });
        play.aimAtOther();
        play.frames(200);
        const int slugs = play.other().state().ent[own].pl.slugs;
        const va::PlayerEnt& target = play.other().state().ent[other].pl;
        const int health = target.health + target.armor;
        client.console().execute("fire1", true);
        play.frame();
        client.console().execute("fire1", false);
        // What the server did, as the other player on loopback hears it, while the rail
        // reloads: a kill may respawn the target before the reload is over.
        bool hit = false;
        play.frames(1600, [&] {
            hit = hit || target.dead || target.health + target.armor < health;
            return false;
        });
        fired += play.other().state().ent[own].pl.slugs < slugs;
        hits += hit;
    }
    state.counters["taps_fired_pct"] = 100.0 * fired / kShots;
    state.counters["shots_hit_pct"] = 100.0 * hits / std::max(fired, 1);
}

void outagePhase(NetworkPlay& play, benchmark::State& state) {
    va::ClientApp& client = play.client();
    client.parts().input.command().flags = va::input::kForward;
    play.frames(500);
    play.relay().setDown(true);
    play.frames(5000);
    const uint32_t firstNewCommand = client.parts().input.command().cmdseq + 1;
    const uint64_t snapshotsBefore = client.parts().connection.netStats().totals().snapshots;
    play.relay().setDown(false);
    const auto start = std::chrono::steady_clock::now();
    const bool back = play.frames(10000, [&] {
        return client.parts().connection.good2go() &&
               client.parts().connection.netStats().totals().snapshots > snapshotsBefore &&
               client.parts().connection.gameState().input[play.ownSlot()].cmdseq >=
                   firstNewCommand;
    });
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    state.counters["outage_recovery_ms"] = back ? double(ms.count()) : -1;
}

// extrapolate: the client's net_extrapolate ("0" shows the game as it was before others were
// drawn on through late snapshots).
void BM_NetworkPlay(benchmark::State& state, va::test::LinkProfile profile,
                    const char* extrapolate) {
    for (auto _ : state) {
        va::VarStore settings;
        settings.set("net_extrapolate", extrapolate);
        NetworkPlay play(profile.link, 1, settings);
        if (!play.connect()) {
            state.SkipWithError(("could not start: " + play.setupError()).c_str());
            return;
        }
        movingPhase(play, state);
        shootingPhase(play, state);
        outagePhase(play, state);
    }
}

#define VA_NETWORK_PLAY(name, profile, extrapolate)                                                \
    BENCHMARK_CAPTURE(BM_NetworkPlay, name, profile, extrapolate)                                  \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kSecond)

VA_NETWORK_PLAY(loopback, va::test::loopbackProfile(), "1");
VA_NETWORK_PLAY(rtt60, va::test::profile60ms(), "1");
VA_NETWORK_PLAY(rtt120_jitter20_loss2, va::test::profile120msJitterLoss(), "1");
VA_NETWORK_PLAY(rtt200_jitter40_loss5_dup1_reorder1, va::test::profile200msJitterMessy(), "1");
VA_NETWORK_PLAY(rtt120_jitter20_loss2_no_extrapolation, va::test::profile120msJitterLoss(), "0");
VA_NETWORK_PLAY(rtt200_jitter40_loss5_dup1_reorder1_no_extrapolation,
                va::test::profile200msJitterMessy(), "0");

}  // namespace
