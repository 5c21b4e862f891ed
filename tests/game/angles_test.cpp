#include "game/angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace va {
namespace {

TEST(Angles, TablesCoverOneTurnOf65535Units) {
    EXPECT_EQ(angleSin(0), 0.0f);
    EXPECT_EQ(angleCos(0), 1.0f);
    EXPECT_EQ(angleDegrees(0), 0.0f);
    // 65535 / 4 is not whole: a quarter turn lies between two entries.
    EXPECT_NEAR(angleSin(16384), 1.0f, 1e-6f);
    EXPECT_NEAR(angleCos(32768), -1.0f, 1e-6f);
    EXPECT_DOUBLE_EQ(angleDegreesD(65534), 65534 * 360.0 / 65535.0);
    EXPECT_DOUBLE_EQ(angleRadiansD(1), 2.0 * M_PI / 65535.0);
    EXPECT_EQ(angleRadians(1), float(2.0 * M_PI / 65535.0));
    // Index 65535 is one whole turn, and holds 0 in every table.
    for (float v : {angleSin(65535), angleCos(65535), angleDegrees(65535), angleRadians(65535)})
        EXPECT_EQ(v, 0.0f);
    for (double v :
         {angleSinD(65535), angleCosD(65535), angleDegreesD(65535), angleRadiansD(65535)})
        EXPECT_EQ(v, 0.0);
    for (int i = 0; i < 65535; i += 97) {
        EXPECT_EQ(angleSin(uint16_t(i)), float(angleSinD(uint16_t(i))));
        EXPECT_NEAR(angleSinD(uint16_t(i)), std::sin(i * 2.0 * M_PI / 65535.0), 1e-12);
    }
}

}  // namespace
}  // namespace va
