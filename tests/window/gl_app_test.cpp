// The window's one rule that needs no display: a process has one window object.
#include "window/gl_app.h"

#include <gtest/gtest.h>

namespace va {
namespace {

TEST(GlAppDeathTest, ASecondWindowObjectEndsTheProgramBeforeAnyWindowOpens) {
    GlApp first;
    GlApp second;
    EXPECT_EXIT(second.run("", 64, 64, false, false), testing::ExitedWithCode(1),
                "Only one GlApp instantiation allowed.");
}

}  // namespace
}  // namespace va
