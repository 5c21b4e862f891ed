/*
 * Checks damage, armour, knockback, kill messages, frag scoring and the rail, rocket and lightning
 * weapons in the flat room. The hurt helper applies damage directly, and the other tests hold fire
 * inputs and run step. lineUp places the players in order along x with regeneration pushed out of
 * reach, so health changes come from the weapons alone.
 */
#include "game_fixture.h"

namespace va::test {
namespace {

class WeaponsTest : public GameFixture {
protected:
    WeaponsTest() { useMap(flatRoom()); }

    // Players past their spawn lock, placed on the floor along x.
    void lineUp(std::initializer_list<float> xs) {
        int id = 0;
        // Player ids follow the order of xs, starting at 0.
        for (float x : xs) standingPlayer(id++, {x, kFloorY, 0});
        for (id = 0; id < int(xs.size()); ++id)
            player(id).next_regen = 1u << 30;  // no regeneration to blur the damage
    }
};

// Two thirds of the damage goes to armour while armour lasts. For 75 damage, 50 goes to armour and
// 25 to health, leaving health at 75. For 30 damage, 20 goes to armour and 10 to health, leaving
// armour at 80 and health at 65. damage_dealt counts the full 75.
TEST_F(WeaponsTest, ArmourAbsorbsTwoThirds) {
    lineUp({-2000, 2000});
    player(1).health = 100;
    player(1).armor = 50;
    hurt(0, 1, 75, kDamageRail, false, {});
    EXPECT_EQ(player(1).armor, 0);
    EXPECT_EQ(player(1).health, 75);
    EXPECT_EQ(player(0).damage_dealt, 75);
    player(1).armor = 100;
    hurt(0, 1, 30, kDamageRail, false, {});
    EXPECT_EQ(player(1).armor, 80);
    EXPECT_EQ(player(1).health, 65);
}

TEST_F(WeaponsTest, KnockbackAppliesEvenOnAKillingHit) {
    lineUp({-2000, 2000});
    player(1).health = 10;
    player(1).armor = 0;
    hurt(0, 1, 20, kDamageRail, true, {1, 0, 0});
    EXPECT_TRUE(player(1).dead);
    // Knockback is 75 per point of damage along the given direction: 20 × 75 = 1500.
    EXPECT_EQ(player(1).vel.x, 20.0f * 75.0f);
}

TEST_F(WeaponsTest, KillMessagesNameKillerAndVictim) {
    const struct {
        uint16_t kind;
        bool self;
        const char* message;
    } cases[] = {
        {kDamageRail, false, "'p1' railed 'p2' until he died from getting railed too much."},
        {kDamageSplash, false, "'p1' totally devastated poor 'p2' with his skillful rocket spam."},
        {kDamageRocket, false, "'p1' fed 'p2' a face-full of rocket loving."},
        {kDamageShaft, false, "'p1' lightning gunned 'p2' with his shaft."},
        {kDamageTelefrag, false, "'p1' telefragged 'p2'.  And 'p2' was like, 'OMG!'"},
        {kDamageKillTrigger, false, "'p1' killed 'p2'."},
        {kDamageSuicide, true, "'p2' just couldn't take it anymore."},
        {kDamageKillTrigger, true, "'p2' just couldn't take it anymore."},
    };
    lineUp({-2000, 2000});
    for (const auto& c : cases) {
        messages.str("");
        player(1).dead = 0;
        player(1).health = 1;
        player(1).armor = 0;
        // With health 1, the 5 damage always kills. For self cases the attacker is the victim, and
        // then even a kill trigger gives the suicide wording.
        hurt(c.self ? 1 : 0, 1, 5, c.kind, false, {});
        EXPECT_EQ(messages.str(), std::string(c.message) + "\n");
    }
    messages.str("");
    hurt(0, 1, 5, kDamageRail, false, {});  // already dead: nothing more
    EXPECT_EQ(messages.str(), "");
}

// Frags change only while match_on is set. A suicide costs the victim one frag, and a kill gives
// the killer one.
TEST_F(WeaponsTest, FragsCountOnlyInAMatch) {
    lineUp({-2000, 2000});
    const struct {
        bool match;
        bool self;
        int killerFrags, victimFrags;
    } cases[] = {
        {false, true, 0, 0}, {false, false, 0, 0}, {true, true, 0, -1}, {true, false, 1, 0}};
    for (const auto& c : cases) {
        gs.match_on = c.match;
        player(0).frags = player(1).frags = 0;
        player(1).dead = 0;
        player(1).health = 10;
        // The kKill input held on player 1 produces the suicide cases through a normal step.
        hold(1, c.self ? input::kKill : 0);
        if (c.self)
            step();
        else
            hurt(0, 1, 100, kDamageRail, false, {});
        EXPECT_TRUE(player(1).dead);
        EXPECT_EQ(player(0).frags, c.killerFrags);
        EXPECT_EQ(player(1).frags, c.victimFrags);
        // kKill is released so that the next row does not start with player 1 killing itself
        // again.
        hold(1, 0);
    }
}

TEST_F(WeaponsTest, TheRailPassesThroughPlayersUpToAWall) {
    MapBuilder map = flatRoom();
    // The two faces wind in opposite directions, so the wall at x = 2500 blocks shots from either
    // side.
    map.poly(
        {{2500, 0, -1000}, {2500, 4000, -1000}, {2500, 4000, 1000}, {2500, 0, 1000}});  // faces +x
    map.poly(
        {{2500, 0, -1000}, {2500, 0, 1000}, {2500, 4000, 1000}, {2500, 4000, -1000}});  // faces -x
    useMap(map);
    // Firing east from -3000, the rail crosses the players at -1000 and 1000 and stops at the wall
    // before the player at 3500.
    lineUp({-3000, -1000, 1000, 3500});
    hold(0, input::kFireRail, kYawEast);
    step();
    EXPECT_EQ(player(1).health, 100 - 25);  // 75, of which the armour takes 50
    EXPECT_EQ(player(2).health, player(1).health);
    EXPECT_EQ(player(3).health, 100);  // behind the wall
    EXPECT_EQ(player(0).slugs, 19);
    EXPECT_EQ(countType(kEntRailTrail), 1);
}

// When both fire inputs are held, only the rail fires, and the rockets stay at 40.
TEST_F(WeaponsTest, RailAndRocketTogetherFireOnlyTheRail) {
    lineUp({0});
    hold(0, input::kFireRail | input::kFireRocket);
    step();
    EXPECT_EQ(player(0).slugs, 19);
    EXPECT_EQ(player(0).rockets, 40);
    EXPECT_EQ(countType(kEntRocket), 0);
}

// With no slugs the shot still fires but deals 25, a third of 75, and the slug count stays at 0.
TEST_F(WeaponsTest, AShotWithoutAmmunitionIsWeak) {
    lineUp({-1000, 1000});
    player(0).slugs = 0;
    player(1).armor = 0;
    hold(0, input::kFireRail, kYawEast);
    step();
    EXPECT_EQ(player(0).slugs, 0);
    EXPECT_EQ(player(1).health, 100 - 25);
}

// ownSplashLoss fires one rocket straight down with armour 0 and returns the health lost.
TEST_F(WeaponsTest, OwnSplashIsHalvedAndAWeakOwnRocketDividedByBoth) {
    lineUp({0});
    // A rocket fired straight down explodes 199 units below the centre in the same step.
    auto ownSplashLoss = [&](int16_t rockets) {
        step(1000);
        place(0, {0, kFloorY, 0});
        player(0).health = 100;
        player(0).armor = 0;
        player(0).rockets = rockets;
        hold(0, input::kFireRocket, 0, 16383);
        step();
        hold(0, 0);
        return 100 - player(0).health;
    };
    // floor(125 × (1 − 199 / 1500)) = floor(108.4) = 108, which becomes 54 when halved and 18 when
    // also divided by three.
    const int full = int(std::floor(125.0f * (1.0f - 199.0f / 1500.0f)));  // 108
    EXPECT_EQ(ownSplashLoss(5), full / 2);
    EXPECT_GT(player(0).vel.y, 0.0f);  // knocked upwards by the own splash
    EXPECT_EQ(ownSplashLoss(0), full / 2 / 3);
}

TEST_F(WeaponsTest, ADirectRocketHitAddsTheSplash) {
    // Player 1 has no armour, so the 17 direct damage and the roughly 108 from the blast add up to
    // more than its 100 health.
    lineUp({-2000, 0});
    player(1).armor = 0;
    hold(0, input::kFireRocket, kYawEast);
    step();
    hold(0, 0);
    step(33, 5);
    // ceil(125 * 200 / 1500) = 17 direct, and about 108 more from the blast at the surface.
    EXPECT_TRUE(player(1).dead);
    EXPECT_EQ(countType(kEntExplosion), 1);
}

// Holding fire keeps the same beam entity and moves its prev_time to the previous step. Releasing
// fire sets the player's beam back to 0.
TEST_F(WeaponsTest, TheLightningBeamIsReaimedWhileHeld) {
    lineUp({-1000, 1000});
    hold(0, input::kFireShaft, kYawEast);
    step();
    const uint32_t beam = player(0).beam;
    ASSERT_GE(beam, 8u);
    EXPECT_EQ(gs.ent[beam].tr.type, kEntBeam);
    // Half of the armour-free share reasoning aside, 15 damage puts 10 into armour and 5 into
    // health.
    EXPECT_EQ(player(1).health, 100 - 5);  // 15, two thirds into armour
    step();
    EXPECT_EQ(player(0).beam, beam);
    EXPECT_EQ(gs.ent[beam].tr.prev_time, gs.game_time - 33);
    hold(0, 0);
    step();
    EXPECT_EQ(player(0).beam, 0u);
}

// Event 13 brings player 0 in at its spawn. Player 1 at x = 350 is within two radii of it and is
// telefragged.
TEST_F(WeaponsTest, ArrivingNextToAPlayerTelefragsHim) {
    lineUp({0, 3000});
    place(1, {350, kFloorY, 0});  // within two radii
    ASSERT_TRUE(game->event(gs, *world, 13, 0, 0, 0, nullptr));
    EXPECT_TRUE(player(1).dead);
    EXPECT_EQ(messages.str(), "'p1' telefragged 'p2'.  And 'p2' was like, 'OMG!'\n");
    EXPECT_EQ(countEvents(272), 1 + 2);  // this arrival and the two spawns
}

}  // namespace
}  // namespace va::test
