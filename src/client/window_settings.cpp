#include "client/window_settings.h"

#include <algorithm>

namespace va {

// The lowest of the frame caps that apply now; each is in frames per second, 0 for none. Nobody
// watches a client in the title menu, an unfocused one or a minimised one closely: fewer frames
// leave the processor to others, while input and the connection keep their own pace between
// frames.
uint32_t WindowSettings::frameMillis(const WindowActivity& now) const {
    if (now.unlimited) return 0;
    struct Cap {
        const IntVar& fps;
        bool applies;
    };
    const Cap caps[] = {
        {m_maxFpsIdle, now.inTitle},
        {m_maxFpsUnfocused, !now.focused},
        {m_maxFpsMinimized, !now.shown},
    };
    int maxFps = m_maxFps.get();
    for (const Cap& cap : caps) {
        const int fps = cap.fps.get();
        if (cap.applies && fps > 0 && (maxFps <= 0 || fps < maxFps)) maxFps = fps;
    }
    return maxFps > 0 ? uint32_t(1000 / std::min(maxFps, 1000)) : 0;
}

}  // namespace va
