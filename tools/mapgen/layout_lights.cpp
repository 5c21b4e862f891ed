// Where the plan puts its lights. Light falls off as 1 / distance (the editor's light), so a
// lamp's intensity grows with its height over the floor: the floor right under any lamp gets
// the same share, and how far the floor around it lies decides how much it darkens.
#include "mapgen/layout.h"

#include <cmath>

namespace va {
namespace {

// Lamps stand about this far apart over an area, at most this high over the floor under them.
constexpr float kLampSpacing = 4096.0f;
constexpr float kLampHighest = 512.0f;
// What a lamp adds to the floor right under it; the same for pads and items, from lower down.
constexpr float kLampShare = 0.45f, kPadShare = 0.3f, kItemShare = 0.25f;
constexpr float kPadLampHeight = 384.0f, kItemLampHeight = 320.0f;

int lampsAlong(float length) { return std::max(1, int(std::lround(length / kLampSpacing))); }

}  // namespace

void Layout::addLamps(const LitArea& lit, std::vector<PointLight>& lights) const {
    const Rect& a = lit.area;
    const int nx = lampsAlong(a.x1 - a.x0), nz = lampsAlong(a.z1 - a.z0);
    for (int k = 0; k < nz; ++k) {
        for (int i = 0; i < nx; ++i) {
            const float x = a.x0 + (a.x1 - a.x0) * (float(i) + 0.5f) / float(nx);
            const float z = a.z0 + (a.z1 - a.z0) * (float(k) + 0.5f) / float(nz);
            float floor = 0.0f, ceiling = 0.0f;
            size_t region = 0;
            // Where a later area was painted over this one, that one lights the spot.
            if (!openAt(x, z, floor, ceiling, &region) || region < lit.first || region >= lit.end)
                continue;
            const float height = std::min(kLampHighest, (ceiling - floor) / 2.0f);
            lights.push_back({{x, floor + height, z}, kLampShare * height});
        }
    }
}

namespace {

// A lamp over the floor at (x, z), when there is one.
void addLowLamp(float x, float z, float height, float share, std::vector<PointLight>& lights,
                const Layout& layout) {
    float floor = 0.0f;
    if (layout.floorAt(x, z, floor)) lights.push_back({{x, floor + height, z}, share * height});
}

}  // namespace

std::vector<PointLight> Layout::lights() const {
    std::vector<PointLight> lights;
    for (const LitArea& lit : m_litAreas) addLamps(lit, lights);
    for (const TriggerPlan& t : m_triggers)
        if (t.name != "trigger_kill")
            addLowLamp(t.pad.midX(), t.pad.midZ(), kPadLampHeight, kPadShare, lights, *this);
    for (const ItemPlan& item : m_items)
        addLowLamp(item.at.x, item.at.z, kItemLampHeight, kItemShare, lights, *this);
    return lights;
}

}  // namespace va
