// netsim: a relay that makes loopback play like the internet, for measuring the game. For
// example, a client connecting to port 15060 plays on the server at 15050 over a 120 ms round
// trip with 20 ms of jitter and 2% loss each way:
//   netsim listen 15060 target 127.0.0.1:15050 delay 60 jitter 10 loss 2
// It prints what it did every ten seconds and runs until interrupted.
#include "netsim/settings_args.h"

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> g_interrupted{false};

void printCounts(const char* name, const va::netsim::LinkCounts& c) {
    std::printf("  %s: %llu sent, %llu lost (%llu in outages), %llu duplicated, %llu reordered\n",
                name, (unsigned long long)c.sent, (unsigned long long)c.lost,
                (unsigned long long)c.inOutage, (unsigned long long)c.duplicated,
                (unsigned long long)c.reordered);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    va::netsim::RelaySettings settings;
    std::string error;
    if (!va::netsim::parseRelayArguments(args, settings, error)) {
        std::fprintf(stderr, "netsim: %s\n", error.c_str());
        return 2;
    }
    va::netsim::Relay relay;
    if (!relay.start(settings, error)) {
        std::fprintf(stderr, "netsim: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, [](int) { g_interrupted = true; });
    std::signal(SIGTERM, [](int) { g_interrupted = true; });
    std::printf("netsim: port %u to %s\n", unsigned(relay.port()), settings.target.c_str());
    std::fflush(stdout);
    for (int tick = 1; !g_interrupted; ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (tick % 100 != 0) continue;
        const va::netsim::RelayCounts counts = relay.counts();
        std::printf("netsim: %zu clients\n", counts.clients);
        printCounts("up", counts.up);
        printCounts("down", counts.down);
        std::fflush(stdout);
    }
    relay.stop();
    return 0;
}
