/*
 * Turns key/value argument pairs into RelaySettings. Every value but target's must read fully as a
 * finite number of 0 or more. Link keys then go through a table of names, ranges and setters,
 * applied to one or both directions, and the remaining keys are checked one by one. Parsing stops
 * at the first error, leaving settings partly filled.
 */
#include "netsim/settings_args.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace va::netsim {
namespace {

bool readNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be read and be finite: "12ms", "" and "inf" fail, while "1e3" gives
    // 1000.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// A link setting: where it goes in one direction's settings, and its range.
struct LinkKey {
    const char* name;
    double low, high;
    std::function<void(LinkSettings&, double)> set;
};

const std::vector<LinkKey>& linkKeys() {
    static const std::vector<LinkKey> keys = {
        {"delay", 0, 60000, [](LinkSettings& l, double v) { l.delayMs = uint32_t(v); }},
        {"jitter", 0, 60000, [](LinkSettings& l, double v) { l.jitterMs = uint32_t(v); }},
        {"loss", 0, 100, [](LinkSettings& l, double v) { l.lossPercent = v; }},
        {"burst", 0, 100, [](LinkSettings& l, double v) { l.burstPercent = v; }},
        {"burst_length", 1, 1e6, [](LinkSettings& l, double v) { l.burstLength = v; }},
        {"duplicate", 0, 100, [](LinkSettings& l, double v) { l.duplicatePercent = v; }},
        {"reorder", 0, 100, [](LinkSettings& l, double v) { l.reorderPercent = v; }},
        {"reorder_ms", 0, 60000, [](LinkSettings& l, double v) { l.reorderMs = uint32_t(v); }},
    };
    return keys;
}

// E.g. "up_loss 5" sets only settings.up.lossPercent to 5, and "loss 2" sets both directions. A
// name not in the table returns true with known false, leaving the caller to try its other keys.
bool setLinkKey(const std::string& key, double value, RelaySettings& settings, bool& known,
                std::string& error) {
    std::string name = key;
    bool up = true, down = true;
    if (name.rfind("up_", 0) == 0) {
        name = name.substr(3);
        down = false;
    } else if (name.rfind("down_", 0) == 0) {
        name = name.substr(5);
        up = false;
    }
    for (const LinkKey& link : linkKeys()) {
        if (name != link.name) continue;
        known = true;
        // The range is checked after the prefix is removed, so up_ and down_ keys share it.
        if (value < link.low || value > link.high) {
            error = key + " must be from " + std::to_string(link.low) + " to " +
                    std::to_string(link.high);
            return false;
        }
        if (up) link.set(settings.up, value);
        if (down) link.set(settings.down, value);
        return true;
    }
    known = false;
    return true;
}

}  // namespace

bool parseRelayArguments(const std::vector<std::string>& args, RelaySettings& settings,
                         std::string& error) {
    // An odd count means the last key has no value; an empty list passes here and then fails on
    // the missing target.
    if (args.size() % 2 != 0) {
        error = "'" + args.back() + "' has no value";
        return false;
    }
    // Each outage_ms applies only to the outage_at keys after it: "outage_at 100 outage_ms 2000
    // outage_at 9000" gives an outage of 5000 ms at 100 and one of 2000 ms at 9000.
    double outageMs = 5000;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& key = args[i];
        const std::string& text = args[i + 1];
        if (key == "target") {
            settings.target = text;
            continue;
        }
        double value = 0;
        if (!readNumber(text, value) || value < 0) {
            error = key + ": '" + text + "' is not a number of 0 or more";
            return false;
        }
        bool known = false;
        if (!setLinkKey(key, value, settings, known, error)) return false;
        if (known) continue;
        // Times are milliseconds of a 32-bit clock and a seed is 64 bits: a larger number would
        // not convert.
        constexpr double kMaxMillis = 4294967295.0, kMaxSeed = 18446744073709549568.0;
        // Conversions truncate, so "listen 1500.7" gives port 1500.
        if (key == "listen" && value <= 65535) {
            settings.listenPort = uint16_t(value);
        } else if (key == "seed" && value <= kMaxSeed) {
            settings.seed = uint64_t(value);
        } else if (key == "outage_ms" && value <= kMaxMillis) {
            outageMs = value;
        } else if (key == "outage_at" && value <= kMaxMillis) {
            const Outage outage{uint32_t(value), uint32_t(outageMs)};
            settings.up.outages.push_back(outage);
            settings.down.outages.push_back(outage);
        } else {
            error = "unknown or out of range: " + key + " " + text;
            return false;
        }
    }
    // Checked after the loop, so target may come anywhere in the list.
    if (settings.target.empty()) {
        error = "target <host:port> is needed";
        return false;
    }
    return true;
}

}  // namespace va::netsim
