// Waiting for what another process or thread brings about, instead of sleeping for a guessed
// time: the condition is checked every few milliseconds until it holds or the time is up.
#pragma once

#include <functional>

namespace va::test {

// True as soon as condition() holds; false when it still does not after timeoutMs (it is checked
// once more at the end, so a timeout of 0 checks it once).
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000, int everyMs = 10);

}  // namespace va::test
