// Without a sound device the sound layer says why in its error text and stays silent: nothing it
// is asked to do afterwards fails or reports on the console. A program of its own, since OpenAL
// Soft reads its choice of backends once per process.
#include "sound/sound_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace va::test {
namespace {

TEST(SoundStart, WithoutADeviceAnErrorTextAndSilence) {
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    unsetenv("ALSOFT_CONF");
    std::ostringstream log;
    SoundNames names;
    names[4] = "railgun.wav";
    SoundSystem sound;
    EXPECT_FALSE(sound.start(log, names, {}));
    EXPECT_FALSE(sound.started());
    EXPECT_EQ(sound.error(), "No sound device");

    GameState gs{};
    gs.ent[9].ev.type = kEntEvent;
    gs.ent[9].ev.code = 4;
    SoundView view;
    view.live = true;
    view.state = &gs;
    sound.queue(soundCode(SoundSlot::ChatBeep, kFollowListener));
    sound.update(view);
    EXPECT_FALSE(sound.play(4, {0, 0, 0}, {0, 0, 0}).valid());
    sound.applySettings({});
    sound.stop();
    EXPECT_EQ(log.str(), "");
}

}  // namespace
}  // namespace va::test
