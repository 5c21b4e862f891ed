// What strangers sent since the last report to the console log, counted by the components that
// handle it. The report goes out at most every kReportMs and only when some of it came to
// nothing: what an operator sees of an attack is one line now and then.
#pragma once

#include <cstdint>
#include <ostream>

namespace va {

struct StrangerTraffic {
    static constexpr uint32_t kReportMs = 10000;

    uint64_t connects = 0, proven = 0, connectsRefused = 0;
    uint64_t queries = 0, queriesCookie = 0, queriesRefused = 0;
    uint64_t wrongConnection = 0;  // from a client's address with another connection number
    uint64_t ignored = 0;          // anything else strangers sent
    uint64_t farCommands = 0;      // clients' commands too far ahead of the last one
    uint32_t since = 0;
    uint64_t refusedBefore = 0;  // refused in the reports already written

    // Writes the line when it is due and starts counting afresh.
    void reportIfDue(uint32_t now, std::ostream& log);
    // Datagrams that came to nothing since the server started: connects and queries over their
    // limits, datagrams with another's connection number, anything else strangers sent, commands
    // too far ahead.
    uint64_t refusedSinceStart() const;
};

}  // namespace va
