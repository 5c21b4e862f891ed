/*
 * Collects one frame's particles into eight groups, one per whole-pixel point size, and draws each
 * group with a single point-size setting. begin must come first each frame, because it records the
 * viewer that add measures distances from. flush draws the groups, restores the GL state and
 * empties the groups, but leaves the count as it is until the next begin.
 */
#include "render/particle_batch.h"

#include <GL/gl.h>

#include <cmath>

namespace va {

void ParticleBatch::begin(Vec3 viewer) {
    m_viewer = viewer;
    m_count = 0;
    for (Group& group : m_groups) {
        group.vertices.clear();
        group.colors.clear();
    }
}

bool ParticleBatch::add(Vec3 point, Color3 color) {
    // Capacity is checked before finiteness, so a full batch reports false even for a non-finite
    // point. A non-finite point on a batch with room returns true and is not counted.
    if (m_count >= kFrameCapacity) return false;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return true;
    // A particle at the viewer, or a viewer that is not a number, gets the largest size.
    const float distance = length(point - m_viewer);
    const float size = distance > 0.0f ? 4096.0f / distance : float(kMaxPointSize);
    int pixels = kMaxPointSize;
    // Worked sizes: at distance 1024 the size is 4, so 4 pixels (group 3). At 3000 it is about
    // 1.37, below 1.5, so 1 pixel. At 400 it is 10.24, so it is capped at 8.
    if (size < float(kMaxPointSize)) pixels = size < 1.5f ? 1 : int(std::lround(size));
    Group& group = m_groups[pixels - 1];
    group.vertices.insert(group.vertices.end(), {point.x, point.y, point.z});
    group.colors.insert(group.colors.end(), {color.r, color.g, color.b});
    ++m_count;
    return true;
}

void ParticleBatch::flush() {
    if (m_count == 0) return;
    // The pushes save the enabled flags, the point size, the current colour and the client array
    // enables and pointers, so the caller's state returns after drawing.
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (int i = 0; i < kMaxPointSize; ++i) {
        const Group& group = m_groups[i];
        if (group.vertices.empty()) continue;
        glPointSize(float(i + 1));
        glVertexPointer(3, GL_FLOAT, 0, group.vertices.data());
        glColorPointer(3, GL_FLOAT, 0, group.colors.data());
        // Each group holds three floats per point, so the vertex count is the array size divided
        // by three.
        glDrawArrays(GL_POINTS, 0, GLsizei(group.vertices.size() / 3));
    }
    glPopClientAttrib();
    glPopAttrib();
    for (Group& group : m_groups) {
        group.vertices.clear();
        group.colors.clear();
    }
}

}  // namespace va
