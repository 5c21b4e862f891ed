// What the client fills into the 3D pass's view from its variables, and the railcoords read-out
// it makes of what a drawn frame hands back.
#include "client/scene_settings.h"

#include <gtest/gtest.h>

namespace va {
namespace {

class SceneSettingsFill : public ::testing::Test {
protected:
    // registerAll and then bindAll run before any test sets a variable. filled() builds a fresh
    // SceneView on each call, so fill() reads the variables' values as they stand at that moment.
    void SetUp() override {
        settings.varTable().registerAll(vars);
        settings.varTable().bindAll(vars);
    }
    SceneView filled() {
        SceneView view;
        settings.fill(view);
        return view;
    }

    VarStore vars;
    SceneSettings settings;
};

TEST_F(SceneSettingsFill, TheDefaultsDrawTexturedLitSmoothEffects) {
    const SceneView view = filled();
    EXPECT_FALSE(view.noTextures);
    EXPECT_FALSE(view.noLighting);
    EXPECT_TRUE(view.effects.smoothShaft);
    EXPECT_FALSE(view.effects.forceColors);
    EXPECT_FALSE(view.effects.debugRail);
    EXPECT_EQ(view.effects.enemy.c1.g, 1.0f);
    EXPECT_EQ(view.effects.strongRail.c2.r, 1.0f);
    EXPECT_EQ(view.effects.railOffset[2], -50.0f);
    EXPECT_EQ(view.effects.sparsity, 1.0f);
}

// Lists of numbers fill colours three channels at a time. The fourth value of "0.1 0.2 0.3 0.4"
// lands in c2.r, and c2.g, not given, is 0. The sixth value of the weak explosion's list lands in
// c2.b. A single "7" sets only the first offset.
TEST_F(SceneSettingsFill, EachVariableReachesItsSetting) {
    vars.set("notex", "1");
    vars.set("nolight", "2");
    vars.set("cg_forcecolors", "0.5");  // any number but 0 switches on
    vars.set("cg_smoothshaft", "0");
    vars.set("debugrail", "1");
    vars.set("cg_enemycolors", "0.1 0.2 0.3 0.4");  // channels not given are 0
    vars.set("cg_shaftoffset", "7");
    vars.set("vid_weakexplosioncolors", "1 1 1 0 0 1");
    const SceneView view = filled();
    EXPECT_TRUE(view.noTextures);
    EXPECT_TRUE(view.noLighting);
    EXPECT_TRUE(view.effects.forceColors);
    EXPECT_FALSE(view.effects.smoothShaft);
    EXPECT_TRUE(view.effects.debugRail);
    EXPECT_EQ(view.effects.enemy.c2.r, 0.4f);
    EXPECT_EQ(view.effects.enemy.c2.g, 0.0f);
    EXPECT_EQ(view.effects.shaftOffset[0], 7.0f);
    EXPECT_EQ(view.effects.shaftOffset[1], 0.0f);
    EXPECT_EQ(view.effects.weakExplosion.c2.b, 1.0f);
}

// Values below 1, negative values, nan and text that is no number all come out as 1; 2 is taken as
// it is.
TEST_F(SceneSettingsFill, SparsityBelowOneOrNotANumberIsOne) {
    const struct {
        const char* text;
        float sparsity;
    } cases[] = {{"2", 2.0f}, {"0.5", 1.0f}, {"-3", 1.0f}, {"nan", 1.0f}, {"abc", 1.0f}};
    for (const auto& c : cases) {
        vars.set("vid_particlesparsity", c.text);
        EXPECT_EQ(filled().effects.sparsity, c.sparsity) << c.text;
    }
}

// An empty readout leaves railcoords empty. A flagged readout writes its three coordinates
// separated by spaces, in shortest form: 3000 and 0.5, with no trailing zeros.
TEST_F(SceneSettingsFill, ARailEndTheFrameReportsBecomesRailcoords) {
    settings.show(SceneReadouts{});
    EXPECT_EQ(vars.get("railcoords"), "");
    settings.show(SceneReadouts{true, {3000, 0.5f, -3000}});
    EXPECT_EQ(vars.get("railcoords"), "3000 0.5 -3000");
}

}  // namespace
}  // namespace va
