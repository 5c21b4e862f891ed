// Keys and the mouse without a window: the key table, bindings on press and release, bind
// capture, the msgmode prompt, the console and menu toggles, and mouse look.
#include "client_fixture.h"

#include "client/key_names.h"

#include <algorithm>

namespace va::test {
namespace {

TEST(KeyNames, CodesOfANameGoToItsLowestCode) {
    const struct {
        int code;
        const char* name;
        int canonical;
    } cases[] = {
        {49, "1", 33},         {33, "1", 33},
        {65, "a", 65},         {97, "a", 65},
        {96, "tilde", 96},     {126, "tilde", 96},
        {186, "tilde", 96},    {13, "enter", 10},
        {174, "mouse1", 128},  {175, "mouse2", 130},
        {176, "mouse3", 129},  {179, "mwheeldown", 179},
        {273, "uparrow", 132}, {248, "uparrow", 132},
        {282, "f1", 144},      {296, "f15", 296},
        {261, "kp_5", 261},    {271, "kp_enter", 271},
        {304, "lshift", 304},  {319, "menu", 319},
        {200, "", 0},          {0, "", 0},
        {322, "", 0},          {-1, "", 0},
        {323, "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyName(c.code), c.name) << c.code;
        EXPECT_EQ(canonicalKey(c.code), c.canonical) << c.code;
    }
    // The lookup by name is exact: "A" finds nothing even though "a" exists, and an empty name
    // gives 0, the same value canonicalKey gives for a code with no name.
    EXPECT_EQ(keyCode("A"), 0);  // names are case-sensitive
    EXPECT_EQ(keyCode(""), 0);
    EXPECT_EQ(keyCode("f12"), 155);
}

// std::is_sorted on std::string compares byte by byte, so "'" comes before the letters. On a
// sorted list, adjacent_find finding nothing proves that no name appears twice.
TEST(KeyNames, TheListIsDistinctAndInByteOrder) {
    const std::vector<std::string> names = allKeyNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    for (const char* name : {"'", "backspace", "kp_equals", "mwheelup", "tilde", "z"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

using Input = ClientFixture;

// held() reads the input flags the bindings set. A press sets the flag of its command, and the
// release of the same key clears it again.
TEST_F(Input, ABoundKeyRunsItsCommandOnPressAndOnRelease) {
    client.vars().set("ui_menudown", "0");
    run("bind w move_forward");
    press('w', 'w');
    EXPECT_EQ(held(), input::kForward);
    release('w');
    EXPECT_EQ(held(), 0u);
    // Buttons and shifted keys reach the entry of their name.
    run("bind mouse2 move_jump");
    press(Key::kMouseRight);
    EXPECT_EQ(held(), input::kJump);
    release(Key::kMouseRight);
    run("bind 1 kill");
    // The binding is made by the name "1". In the table above, codes 49 and 33 share that name, so
    // the shifted press reaches the same entry.
    press(49, 33, 1);  // shift+1
    EXPECT_EQ(held(), input::kKill);
    release(49, 1);
    run("bind mouse1 fire");
    press(Key::kMouseLeft);
    EXPECT_EQ(held(), input::kFireRail);
    // Looking up the binding by the button's own code finds what "bind mouse1" stored under the
    // name.
    EXPECT_EQ(client.parts().bindings.binding(int(Key::kMouseLeft)), "fire");
}

// The menu is down when the client starts. Escape toggles it, and while either the menu or the
// console is open, a bound key leaves held() at 0.
TEST_F(Input, TheConsoleAndTheMenuTakeTheKeyboard) {
    run("bind w move_forward");
    // The menu is down at start: bound keys do nothing.
    tap('w', 'w');
    press('w', 'w');
    EXPECT_EQ(held(), 0u);
    release('w');
    tap(Key::kEscape);
    EXPECT_EQ(client.vars().get("ui_menudown"), "0");
    tap(Key::kEscape);
    EXPECT_EQ(client.vars().get("ui_menudown"), "1");
    // Console over the menu: typing goes to the line; the menu under it takes no key. Escape
    // closes the console, is not typed, nor is the tilde that opened the console.
    tap(Key::kTilde, '`');
    EXPECT_EQ(client.vars().get("ui_condown"), "1");
    type("echo typed");
    // With the console over the menu, the arrow key leaves the menu's cursor on entry 0.
    tap(Key::kDownArrow);
    EXPECT_EQ(client.parts().menu.cursor().selected(), 0u);
    tap(Key::kEscape);
    EXPECT_EQ(client.vars().get("ui_condown"), "0");
    EXPECT_EQ(client.vars().get("ui_menudown"), "1");
    // Closing the console with Escape keeps the typed line, so reopening it shows the same text.
    EXPECT_EQ(client.console().inputLine(), "echo typed");
    tap(Key::kTilde, '`');
    const uint64_t before = client.console().linesAdded();
    // Code 13 shares the name "enter" with code 10. It runs the line, and the console prints the
    // line itself followed by its output.
    tap(13, 13);
    EXPECT_EQ(linesSince(before), (Strings{"echo typed", "typed"}));
    press('w', 'w');
    EXPECT_EQ(held(), 0u);
    // The tilde closes the console and Escape then closes the menu. Only after both are closed
    // does w reach its binding.
    tap(Key::kTilde, '`');
    EXPECT_EQ(client.vars().get("ui_condown"), "0");
    tap(Key::kEscape);
    EXPECT_EQ(client.vars().get("ui_menudown"), "0");
    press('w', 'w');
    EXPECT_EQ(held(), input::kForward);
}

TEST_F(Input, F1OpensTheConsoleOnlyWhenAsked) {
    client.vars().set("ui_menudown", "0");
    run("bind f1 move_jump");
    press(Key::kF1);
    EXPECT_EQ(client.vars().get("ui_condown"), "0");
    EXPECT_EQ(held(), input::kJump);
    release(Key::kF1);
    // With ui_f1console set, F1 opens the console instead of running its binding. Code 282 is
    // tapped here, which the table above also names "f1".
    client.vars().set("ui_f1console", "1");
    tap(282);  // SDL's F1
    EXPECT_EQ(client.vars().get("ui_condown"), "1");
}

TEST_F(Input, OpeningTheConsoleReleasesHeldInputsWhenAsked) {
    client.vars().set("ui_menudown", "0");
    run("bind w move_forward");
    press('w', 'w');
    tap(Key::kTilde);
    EXPECT_EQ(held(), input::kForward);  // the release will not arrive, but nobody asked
    tap(Key::kTilde);
    // With ui_nocondowninput set, opening the console drops the held movement and fire, while the
    // flag set by "ready" stays.
    client.vars().set("ui_nocondowninput", "1");
    run("ready");
    tap(Key::kTilde);
    EXPECT_EQ(held(), input::kReady);  // only movement and fire are released
}

TEST_F(Input, BindCaptureBindsTheNextKeyPressed) {
    // Both the key ";" and a command of two statements bind whole.
    EXPECT_EQ(run("xqbind \"say hi; say there\""),
              (Strings{"Press a key to bind to \"say hi; say there\"."}));
    const uint64_t before = client.console().linesAdded();
    press(';', ';');
    // The capture stores the command under ':' and not ';'. The two codes share the name ";", and
    // the lower code holds the entry, as 33 does for "1".
    EXPECT_EQ(client.parts().bindings.binding(':'), "say hi; say there");
    EXPECT_EQ(linesSince(before), (Strings{"\";\" -> \"say hi; say there\""}));
    release(';');
    // Capture is over: the next key does what it did before.
    press('x', 'x');
    // The capture takes only one key, so x keeps its empty binding.
    EXPECT_EQ(client.parts().bindings.binding('x'), "");
}

TEST_F(Input, ThePromptTakesKeysUntilItsLineIsEmpty) {
    client.vars().set("ui_menudown", "0");
    run("bind w move_forward");
    run("msgmode");
    EXPECT_TRUE(client.parts().bindings.promptOpen());
    EXPECT_EQ(client.console().inputLine(), "say ");
    type("hi");
    press('w', 'w');
    EXPECT_EQ(held(), 0u);
    EXPECT_EQ(client.console().inputLine(), "say hiw");
    const uint64_t before = client.console().linesAdded();
    tap(13, 13);
    EXPECT_FALSE(client.parts().bindings.promptOpen());
    // Enter closes the prompt and runs the line. Since the client has no connection, "say" only
    // reports that it cannot send.
    EXPECT_EQ(linesSince(before), (Strings{"say hiw", "Can't 'say', not connected."}));

    run("msgmode say_team");
    EXPECT_EQ(client.console().inputLine(), "say_team ");
    tap(Key::kEscape);
    EXPECT_FALSE(client.parts().bindings.promptOpen());
    // The prompt swallows Escape, so the menu stays up rather than toggling.
    EXPECT_EQ(client.vars().get("ui_menudown"), "0");  // escape went to the prompt alone

    // The prompt opens with "a ". The first Backspace leaves "a", which keeps it open, and the
    // second empties the line and closes it.
    run("msgmode a");
    tap(Key::kBackspace);
    EXPECT_TRUE(client.parts().bindings.promptOpen());
    tap(Key::kBackspace);
    EXPECT_FALSE(client.parts().bindings.promptOpen());
}

TEST_F(Input, MouseMotionTurnsTheViewAndStopsAtThePitchLimit) {
    client.vars().set("ui_menudown", "0");
    // Each count of motion turns the view by 108 units: 3 counts give 324. Yaw is an unsigned
    // 16-bit angle, so -2 counts wrap to 65536 - 216.
    client.onMouseMotion(0, 0, 3, 0);
    EXPECT_EQ(client.parts().input.command().yaw, 3 * 108);
    client.onMouseMotion(0, 0, -5, 0);
    EXPECT_EQ(client.parts().input.command().yaw, uint16_t(-2 * 108));
    client.onMouseMotion(0, 0, 0, 2);
    EXPECT_EQ(client.parts().input.command().pitch, 216);
    // 200 × 10 × 108 goes far past the limit, and pitch stops at 16383. The downward run stops at
    // -16384.
    for (int i = 0; i < 200; ++i) client.onMouseMotion(0, 0, 0, 10);
    EXPECT_EQ(client.parts().input.command().pitch, 16383);
    for (int i = 0; i < 400; ++i) client.onMouseMotion(0, 0, 0, -10);
    EXPECT_EQ(client.parts().input.command().pitch, -16384);

    // The console stops the view, and so does the menu, which has the pointer.
    for (const char* open : {"ui_condown", "ui_menudown"}) {
        client.vars().set(open, "1");
        client.onMouseMotion(0, 0, 50, 50);
        EXPECT_EQ(client.parts().input.command().pitch, -16384) << open;
        EXPECT_EQ(client.parts().input.command().yaw, uint16_t(-2 * 108)) << open;
        client.vars().set(open, "0");
    }
    // sens_pitch flips the sign of the pitch. With dy -1, the pitch moves by -1 × -27 × 4 = +108,
    // off the lower limit.
    client.vars().set("sens_pitch", "-27");
    client.onMouseMotion(0, 0, 0, -1);
    EXPECT_EQ(client.parts().input.command().pitch, -16384 + 108);
}

TEST_F(Input, AccelerationBeforeTheFirstFpsSampleStillTurns) {
    client.vars().set("ui_menudown", "0");
    client.vars().set("sens_accel", "1");
    client.onMouseMotion(0, 0, 4, 3);  // speed 5, fps 0 counted as 1: factor 4 + 5
    // Both axes scale by the same factor 9 at 27 per unit: 4 × 243 = 972 for yaw and 3 × 243 = 729
    // for pitch.
    EXPECT_EQ(client.parts().input.command().yaw, 4 * 9 * 27);
    EXPECT_EQ(client.parts().input.command().pitch, 3 * 9 * 27);
}

TEST_F(Input, DebugVariablesTraceKeysAndMotion) {
    client.vars().set("debugkeys", "1");
    client.vars().set("debugmotion", "1");
    uint64_t before = client.console().linesAdded();
    press('q', 'q');
    EXPECT_EQ(linesSince(before), (Strings{"keypress: 113"}));
    before = client.console().linesAdded();
    // The debug line prints the four arguments in the order they are given: the pointer's position
    // followed by its motion.
    client.onMouseMotion(10, 20, 1, -2);
    EXPECT_EQ(linesSince(before), (Strings{"x:10 y:20 dx:1 dy:-2"}));
}

}  // namespace
}  // namespace va::test
