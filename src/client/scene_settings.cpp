/*
 * Turns the scene console variables into what each frame needs. The two fill overloads copy the
 * camera's values and the world switches into the views, effects rebuilds every colour set and
 * offset from the variables' text, and show writes a rail end the renderer reports back into
 * railcoords. Every call reads the variables again, so a change shows at the next frame.
 */
#include "client/scene_settings.h"

#include "console/number_text.h"

namespace va {

void SceneSettings::fill(CameraView& view) const {
    view.fovDegrees = float(m_fov.get());
    const double zNear = m_zNear.get(), zFar = m_zFar.get();
    // A depth of exactly 0 takes the default: debugznear 0 gives 16, debugzfar 0 gives 65536, and
    // any other value, even a tiny one, is used as it is.
    view.zNear = zNear != 0.0 ? float(zNear) : 16.0f;
    view.zFar = zFar != 0.0 ? float(zFar) : 65536.0f;
}

void SceneSettings::fill(SceneView& view) const {
    view.effects = effects();
    view.noTextures = m_noTextures.on();
    view.noLighting = m_noLighting.on();
}

EffectSettings SceneSettings::effects() const {
    // Each colour set is parsed again from its text on every call, so nothing is cached between
    // frames.
    const auto colours = [](const TextVar& var) { return parseColorSet(var.get().c_str()); };
    EffectSettings settings;
    settings.strongRail = colours(m_strongRailColours);
    settings.weakRail = colours(m_weakRailColours);
    settings.strongShaft = colours(m_strongShaftColours);
    settings.weakShaft = colours(m_weakShaftColours);
    settings.strongRocket = colours(m_strongRocketColours);
    settings.weakRocket = colours(m_weakRocketColours);
    settings.strongExplosion = colours(m_strongExplosionColours);
    settings.weakExplosion = colours(m_weakExplosionColours);
    settings.enemy = colours(m_enemyColours);
    // These three are FloatVars, so any non-zero value, 0.5 included, turns the switch on.
    settings.forceColors = m_forceColours.get() != 0.0;
    settings.smoothShaft = m_smoothShaft.get() != 0.0;
    settings.debugRail = m_debugRail.get() != 0.0;
    // Three numbers each, in the order right, up, forward.
    parseNumbers(m_railOffset.get().c_str(), settings.railOffset, 3);
    parseNumbers(m_shaftOffset.get().c_str(), settings.shaftOffset, 3);
    // The raw value goes through particleSparsity before the renderer sees it.
    settings.sparsity = particleSparsity(m_sparsity.get());
    return settings;
}

void SceneSettings::show(const SceneReadouts& readouts) const {
    // A frame without a rail end leaves railcoords unchanged, so it keeps showing the last end
    // reported.
    if (!readouts.railEnded) return;
    const Vec3 end = readouts.railEnd;
    // Example: an end at (1.5, 2, -3) is written as the three formatted numbers with single spaces
    // between them.
    m_railCoords.set(formatFloat(end.x) + " " + formatFloat(end.y) + " " + formatFloat(end.z));
}

}  // namespace va
