/*
 * Writes the periodic line about what strangers sent and keeps a running total of refused
 * datagrams that survives each reset of the counters. reportIfDue copies the counters, zeroes
 * them, and carries the copy's whole refused total into refusedBefore, so refusedSinceStart keeps
 * growing across reports.
 */
#include "server/stranger_traffic.h"

namespace va {

void StrangerTraffic::reportIfDue(uint32_t now, std::ostream& log) {
    // Unsigned subtraction still gives the elapsed time when now has wrapped past since.
    if (now - since < kReportMs) return;
    const StrangerTraffic t = *this;
    *this = StrangerTraffic{};
    since = now;
    // t.refusedSinceStart already includes t.refusedBefore, so nothing is counted twice.
    refusedBefore = t.refusedSinceStart();
    // Connects that never proved their address; clamped to 0 should proven exceed connects.
    const uint64_t unproven = t.connects > t.proven ? t.connects - t.proven : 0;
    if (unproven == 0 && t.queriesCookie == 0 && t.queriesRefused == 0 && t.wrongConnection == 0 &&
        t.ignored == 0 && t.farCommands == 0)
        return;
    // The window is rounded to the nearest second: 10400 ms gives 10 s.
    log << "strangers in the last " << (now - t.since + 500) / 1000 << " s: " << t.connects
        << " connects (" << t.proven << " proved their address, " << t.connectsRefused
        << " over the limit), " << t.queries << " queries (" << t.queriesCookie
        << " answered with a cookie alone, " << t.queriesRefused << " over the limits), "
        << t.wrongConnection
        << " datagrams from players' addresses with another connection number, " << t.ignored
        << " other datagrams, " << t.farCommands << " commands too far ahead" << std::endl;
}

uint64_t StrangerTraffic::refusedSinceStart() const {
    return refusedBefore + connectsRefused + queriesRefused + wrongConnection + ignored +
           farCommands;
}

}  // namespace va
