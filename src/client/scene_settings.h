// The client's side of the 3D pass's settings: the camera's field of view and depth range, the
// effect colours and switches, the world's texture and light switches, and the railcoords
// read-out. Fills them into each frame's CameraView and SceneView and shows what the drawn frame
// hands back.
#pragma once

#include "console/var_table.h"
#include "render/camera.h"
#include "render/scene_view.h"

namespace va {

// Each member below is a reference to an entry of m_table. That entry is read again on every fill,
// so the console can change it at any time between frames.
class SceneSettings {
public:
    // The table the console reaches through SceneDrawing::varTable.
    VarTable& varTable() { return m_table; }
    // fov, and the depth range (debugznear and debugzfar replace 16 and 65536 when non-zero).
    void fill(CameraView& view) const;
    // Rebuilds the effect settings from their text on each call.
    void fill(SceneView& view) const;
    // norender: neither the world nor its players are drawn.
    bool worldHidden() const { return m_noRender.on(); }
    // After the pass: a rail end the frame reports becomes railcoords.
    void show(const SceneReadouts& readouts) const;

private:
    // Builds EffectSettings from the colour, offset, switch and sparsity variables.
    EffectSettings effects() const;

    // Must stay declared before every reference below. In-class initialisers run in declaration
    // order, and each one adds its entry to this table.
    VarTable m_table;
    const FloatVar& m_fov =
        m_table.add<FloatVar>({"fov", "90.0", 0, "The field of view, in degrees."});
    // 0 is the only value that means the default, so a value as small as 0.001 is used as the near
    // distance.
    const FloatVar& m_zNear = m_table.add<FloatVar>(
        {"debugznear", "0", var_flags::kNotSaved, "The near clipping distance; 0 for 16."});
    const FloatVar& m_zFar = m_table.add<FloatVar>(
        {"debugzfar", "0", var_flags::kNotSaved, "The far clipping distance; 0 for 65536."});
    // An IntVar read through on(), unlike the FloatVar switches, which are tested against 0.0.
    const IntVar& m_noRender = m_table.add<IntVar>(
        {"norender", "0", var_flags::kNotSaved, "1: the world and its players are not drawn."});
    const FloatVar& m_smoothShaft = m_table.add<FloatVar>(
        {"cg_smoothshaft", "1", 0, "1: the lightning gun's beam bends smoothly to where you aim."});
    // Three numbers read by parseNumbers into EffectSettings::shaftOffset.
    const TextVar& m_shaftOffset =
        m_table.add<TextVar>({"cg_shaftoffset", "100 -100 -50", 0,
                              "Where the lightning gun's beam starts, from your eye: right up "
                              "forward."});
    const TextVar& m_railOffset = m_table.add<TextVar>(
        {"cg_railoffset", "100 -100 -50", 0,
         "Where the railgun's trail starts, from your eye: right up forward."});
    const FloatVar& m_forceColours = m_table.add<FloatVar>(
        {"cg_forcecolors", "0", 0, "1: every other player is drawn in cg_enemycolors."});
    // Six numbers as parseColorSet reads them: the body colour, then the eye colour.
    const TextVar& m_enemyColours = m_table.add<TextVar>(
        {"cg_enemycolors", "0.25 1 0.25 1 0 0", 0,
         "Other players' colours when forced: body red green blue, eye red green blue."});
    // For each of the four effects, the strong set is the player's own and the weak set is
    // everyone else's.
    const TextVar& m_strongShaftColours =
        m_table.add<TextVar>({"vid_strongshaftcolors", "1 0 0 0 0 0", 0,
                              "The colours of your own lightning beam: core, then edge."});
    const TextVar& m_weakShaftColours =
        m_table.add<TextVar>({"vid_weakshaftcolors", "0.8 1.0 1.0 0.2 1.0 1.0", 0,
                              "The colours of other players' lightning beams."});
    const TextVar& m_strongRailColours =
        m_table.add<TextVar>({"vid_strongrailcolors", "1.0 1.0 0.0 1.0 0.0 0.0", 0,
                              "The colours of your own rail trails."});
    const TextVar& m_weakRailColours =
        m_table.add<TextVar>({"vid_weakrailcolors", "1.0 1.0 1.0 0.0 1.0 1.0", 0,
                              "The colours of other players' rail trails."});
    const TextVar& m_strongRocketColours =
        m_table.add<TextVar>({"vid_strongrocketcolors", "1.0 0.75 0.0 1.0 0.5 0.0", 0,
                              "The colours of your own rockets' trails."});
    const TextVar& m_weakRocketColours =
        m_table.add<TextVar>({"vid_weakrocketcolors", "1.0 0.75 1.0 0.0 0.5 1.0", 0,
                              "The colours of other players' rockets' trails."});
    const TextVar& m_strongExplosionColours =
        m_table.add<TextVar>({"vid_strongexplosioncolors", "1.0 0.75 0.0 1.0 0.5 0.0", 0,
                              "The colours of your own explosions."});
    const TextVar& m_weakExplosionColours =
        m_table.add<TextVar>({"vid_weakexplosioncolors", "1.0 0.75 1.0 0.0 0.5 1.0", 0,
                              "The colours of other players' explosions."});
    // Handed to particleSparsity, which turns it into the renderer's sparsity value.
    const FloatVar& m_sparsity =
        m_table.add<FloatVar>({"vid_particlesparsity", "1.0", 0,
                               "Fewer particles as it grows: 2 draws every other one."});
    const IntVar& m_noTextures =
        m_table.add<IntVar>({"notex", "0", 0, "1: walls in flat colours, without textures."});
    const IntVar& m_noLighting =
        m_table.add<IntVar>({"nolight", "0", 0, "1: the maps drawn without their light."});
    // Written only by show, from the frame's read-outs, and empty until a rail end has been
    // reported.
    const TextVar& m_railCoords =
        m_table.add<TextVar>({"railcoords", "", var_flags::kNotSaved,
                              "Where your last rail shot ended: x y z (a read-out)."});
    // Reaches the renderer as EffectSettings::debugRail.
    const FloatVar& m_debugRail =
        m_table.add<FloatVar>({"debugrail", "0", var_flags::kNotSaved,
                               "1: railcoords follows where your rail shots end."});
};

}  // namespace va
