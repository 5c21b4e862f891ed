// varena-master: the master server that game servers announce themselves to and the server
// browser asks for the list. Settings are key/value pairs on the command line, as for varena:
//   port 15049  maxservers 4096  maxperaddress 32  expiry 45 (seconds without an answer)
//   queryrate 200 (whole lists per second for everybody)  addressqueryrate 1 (per address)
//   heartbeatrate 1000 (challenges per second to servers not listed yet)  addressheartbeatrate 4
// It runs until interrupted; one line per server added and removed goes to standard error.
#include "master/master_server.h"
#include "net/messages.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

va::MasterServer* g_master = nullptr;

void stopOnSignal(int) {
    if (g_master) g_master->stop();
}

// A whole non-negative number up to max, or false.
bool parseCount(const std::string& text, double max, double& value) {
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(parsed >= 0 && parsed <= max)) return false;
    value = parsed;
    return true;
}

bool applySetting(const std::string& key, const std::string& text, uint16_t& port,
                  va::MasterLimits& limits) {
    double value = 0;
    if (key == "port" && parseCount(text, 65535, value)) {
        port = uint16_t(value);
    } else if (key == "maxservers" && parseCount(text, 1e6, value) && value >= 1) {
        limits.maxServers = size_t(value);
    } else if (key == "maxperaddress" && parseCount(text, 1e6, value) && value >= 1) {
        limits.maxServersPerAddress = size_t(value);
    } else if (key == "expiry" && parseCount(text, 3600, value) && value >= 1) {
        limits.expiryMillis = uint32_t(value * 1000);
    } else if (key == "queryrate" && parseCount(text, 1e6, value) && value > 0) {
        limits.queriesPerSecond = value;
        limits.queryBurst = value * 2;
    } else if (key == "addressqueryrate" && parseCount(text, 1e6, value) && value > 0) {
        limits.queriesPerAddressPerSecond = value;
        limits.queryBurstPerAddress = value * 5;
    } else if (key == "heartbeatrate" && parseCount(text, 1e6, value) && value > 0) {
        limits.heartbeatsPerSecond = value;
        limits.heartbeatBurst = value * 2;
    } else if (key == "addressheartbeatrate" && parseCount(text, 1e6, value) && value > 0) {
        limits.heartbeatsPerAddressPerSecond = value;
        limits.heartbeatBurstPerAddress = value * 16;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint16_t port = va::kMasterPort;
    va::MasterLimits limits;
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i], text = i + 1 < argc ? argv[i + 1] : "";
        if (!applySetting(key, text, port, limits)) {
            std::cerr << "varena-master: bad setting '" << key << " " << text << "'" << std::endl;
            return 2;
        }
    }
    va::MasterServer master(limits, std::cerr);
    if (!master.start(port)) {
        std::cerr << "varena-master: " << master.errorText() << std::endl;
        return 1;
    }
    g_master = &master;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    std::cerr << "varena-master: listening on UDP port " << master.port() << std::endl;
    const bool served = master.run();
    g_master = nullptr;
    if (!served) {
        std::cerr << "varena-master: " << master.errorText() << std::endl;
        return 1;
    }
    std::cerr << "varena-master: stopped" << std::endl;
    return 0;
}
