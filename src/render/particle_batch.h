// The particles of one frame's weapon effects, collected while the entities are walked and drawn
// at the end in one glDrawArrays(GL_POINTS) per point size. A particle's size shrinks with its
// distance from the viewer (min(8, 4096 / distance) pixels); sizes are rounded to whole pixels,
// which is what the rasteriser draws anyway, so a frame has at most eight size groups.
#pragma once

#include "game/vec3.h"
#include "render/color.h"

#include <cstddef>
#include <vector>

namespace va {

class ParticleBatch {
public:
    static constexpr int kMaxPointSize = 8;
    // A hostile state cannot make a frame emit more than this; further particles are dropped.
    static constexpr size_t kFrameCapacity = 65536;

    // Empties the batch; sizes are measured from viewer from now on.
    void begin(Vec3 viewer);
    // False once the frame's capacity is used up. A point that is not finite is dropped.
    bool add(Vec3 point, Color3 color);
    bool full() const { return m_count >= kFrameCapacity; }
    // Particles added since begin (the ones kept).
    size_t count() const { return m_count; }
    // Draws every group with lighting and texturing off, restores the GL state, empties the batch.
    void flush();

private:
    struct Group {
        std::vector<float> vertices;  // x, y, z per point
        std::vector<float> colors;    // r, g, b per point
    };

    Vec3 m_viewer{0, 0, 0};
    size_t m_count = 0;
    Group m_groups[kMaxPointSize];  // group i holds the points of size i + 1
};

}  // namespace va
