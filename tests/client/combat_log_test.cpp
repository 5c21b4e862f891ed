// What the client derives from the states and the server's death lines for its player: hits,
// hurts and their side, frags with the place, the kill feed's lines and its cap, and death.
#include "client/combat_log.h"

#include "world/world.h"

#include <gtest/gtest.h>

#include <cstring>

namespace va::test {
namespace {

constexpr int kMe = 0, kBob = 1, kAnn = 2, kCid = 3;
constexpr uint32_t kHitMarkerMillis = 250;

// Four players at the origin and around it; the player looks along -z (yaw 0).
GameState fourPlayers() {
    GameState gs{};
    const char* names[] = {"me", "bob", "ann", "cid"};
    for (int slot = 0; slot < 4; ++slot) {
        gs.ent[slot].pl.type = kEntPlayer;
        gs.ent[slot].pl.health = 100;
        std::strncpy(gs.player[slot].name, names[slot], sizeof gs.player[slot].name - 1);
    }
    gs.game_time = 5000;
    gs.gameseq = 1;
    return gs;
}

void die(GameState& gs, int slot) {
    gs.ent[slot].pl.dead = 1;
    gs.ent[slot].pl.health = 0;
    gs.ent[slot].pl.respawn_at = gs.game_time + 1000;
}

// The next state: a step later.
void step(GameState& gs) {
    gs.game_time += 50;
    ++gs.gameseq;
    for (int slot = 0; slot < kMaxPlayers; ++slot) gs.ent[slot].pl.damage_dealt = 0;
}

struct Seen {
    CombatView view;
    std::string fraggedBy, fraggedWith;
};

Seen seen(const CombatLog& log, const GameState& gs, uint32_t now) {
    Seen s;
    log.fill(kHitMarkerMillis, s.view, s.fraggedBy, s.fraggedWith, gs, kMe, now);
    return s;
}

TEST(CombatLog, AHitShowsTheMarkerOncePerStateForAMoment) {
    CombatLog log;
    GameState gs = fourPlayers();
    // A first state with no damage dealt by anyone, so the log has a state to compare the next one
    // against.
    log.stateReplaced(gs, kMe, 1000);
    EXPECT_FALSE(seen(log, gs, 1000).view.hitMarker);
    step(gs);
    // Only the player's own damage_dealt counts, and it raises the marker from this state's
    // arrival time, 2000.
    gs.ent[kMe].pl.damage_dealt = 80;
    log.stateReplaced(gs, kMe, 2000);
    EXPECT_TRUE(seen(log, gs, 2000).view.hitMarker);
    // The marker lasts while now is below 2000 + kHitMarkerMillis: shown at 2249, gone at 2250.
    EXPECT_TRUE(seen(log, gs, 2000 + kHitMarkerMillis - 1).view.hitMarker);
    EXPECT_FALSE(seen(log, gs, 2000 + kHitMarkerMillis).view.hitMarker);
    // This is the same gameseq as before, since step was not called, so damage_dealt is still 80
    // but nothing new is counted.
    log.stateReplaced(gs, kMe, 3000);  // the same state again: no new hit
    EXPECT_FALSE(seen(log, gs, 3000).view.hitMarker);
    // step clears the player's 80, so only bob's damage is left in the next state.
    step(gs);
    gs.ent[kBob].pl.damage_dealt = 80;  // another's hit is not the player's
    log.stateReplaced(gs, kMe, 4000);
    EXPECT_FALSE(seen(log, gs, 4000).view.hitMarker);
}

TEST(CombatLog, BeingHurtFlashesTowardsTheOneAttacker) {
    const struct {
        const char* what;
        Vec3 attacker;  // bob's place; he alone dealt damage unless ann did too
        bool annToo;
        int16_t healthAfter;
        bool flash;
        DamageSide side;
    } cases[] = {
        {"ahead", {0, 0, -500}, false, 60, true, DamageSide::Ahead},
        {"behind", {0, 0, 500}, false, 60, true, DamageSide::Behind},
        {"right", {500, 0, -10}, false, 60, true, DamageSide::Right},
        {"left", {-500, 0, 10}, false, 60, true, DamageSide::Left},
        {"two attackers", {0, 0, -500}, true, 60, true, DamageSide::All},
        {"killed", {0, 0, -500}, false, 0, true, DamageSide::Ahead},
        {"not hurt", {0, 0, -500}, false, 100, false, DamageSide::All},
    };
    // Each case starts a new log and a full-health player. Bob deals 40 in the next state at 1050.
    // The player sits at the origin looking along -z, so z -500 is ahead, z +500 behind, x +500
    // right and x -500 left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CombatLog log;
        GameState gs = fourPlayers();
        log.stateReplaced(gs, kMe, 1000);
        step(gs);
        gs.ent[kBob].pl.pos = c.attacker;
        gs.ent[kBob].pl.damage_dealt = 40;
        // A second player dealing damage in the same state makes more than one possible attacker,
        // and the side becomes DamageSide::All.
        if (c.annToo) gs.ent[kAnn].pl.damage_dealt = 10;
        gs.ent[kMe].pl.health = c.healthAfter;
        // The killed case drops health to 0 and marks the player dead; it still flashes, with
        // bob's side.
        if (c.healthAfter <= 0) die(gs, kMe);
        log.stateReplaced(gs, kMe, 1050);
        const Seen s = seen(log, gs, 1100);
        EXPECT_EQ(s.view.damageFlash, c.flash);
        // In the not-hurt case health stays 100, so bob's damage went to someone else: there is no
        // flash and the side reads All.
        EXPECT_EQ(s.view.damageSide, c.side);
        // The flash is timed from stateReplaced's now of 1050, not from fill's.
        EXPECT_FALSE(seen(log, gs, 1050 + kDamageFlashMillis).view.damageFlash);
    }
}

TEST(CombatLog, AResetOfTheMatchIsNoHurt) {
    CombatLog log;
    GameState gs = fourPlayers();
    log.stateReplaced(gs, kMe, 1000);
    step(gs);
    // Health fell from 100 to 0 here, which would count as a hurt, but match_start equal to the
    // state's game_time makes it a reset.
    gs.match_start = gs.game_time;  // the match began: everyone out of play
    die(gs, kMe);
    log.stateReplaced(gs, kMe, 1050);
    EXPECT_FALSE(seen(log, gs, 1050).view.damageFlash);
}

TEST(CombatLog, PlacesAsTheScoreboardOrdersThem) {
    const struct {
        std::vector<int> frags;  // slot by slot from the player's
        std::vector<int> spectators;
        std::string place;
    } cases[] = {
        {{3}, {}, "1st of 1"},
        {{2, 5, 1, 0}, {}, "2nd of 4"},
        {{2, 2, 2, 2}, {}, "1st of 4"},  // ties in slot order: the player's slot is the first
        {{0, 1, 1, 0}, {}, "3rd of 4"},
        {{0, 1, 1, 0}, {kBob}, "2nd of 3"},  // spectators have no place
    };
    for (const auto& c : cases) {
        GameState gs = fourPlayers();
        // Slots past the case's frags are freed, so the "of N" count covers only the listed
        // players.
        for (int slot = 0; slot < 4; ++slot)
            gs.ent[slot].pl.type = slot < int(c.frags.size()) ? kEntPlayer : kEntFree;
        for (size_t slot = 0; slot < c.frags.size(); ++slot)
            gs.ent[slot].pl.frags = int16_t(c.frags[slot]);
        // In the spectator case bob's 1 frag leaves the count. Ann has 1, and me and cid tie on 0
        // with me's slot first, which gives "2nd of 3".
        for (const int slot : c.spectators) gs.ent[slot].pl.type = kEntSpectator;
        EXPECT_EQ(placeText(gs, kMe), c.place);
    }
    // Without a frags vector every slot is a player with 0 frags, so only bob and ann get frags
    // below.
    GameState gs = fourPlayers();
    gs.ent[kAnn].pl.frags = 2;  // ann ties bob, and her slot comes later
    gs.ent[kBob].pl.frags = 2;
    EXPECT_EQ(placeText(gs, kAnn), "2nd of 4");
    // The teens take "th": 11 is "11th", not "11st", while 22 takes "nd".
    EXPECT_EQ(ordinal(11), "11th");
    EXPECT_EQ(ordinal(22), "22nd");
}

TEST(CombatLog, AFragOfThePlayersShowsWithThePlace) {
    CombatLog log;
    GameState gs = fourPlayers();
    // deathMessage takes the killer, then the victim, then whether the death was of the victim's
    // own doing, then the damage kind. Here the player is the killer.
    log.serverText(deathMessage("me", "bob", false, kDamageRail), gs, kMe, 1000);
    // Frags are set after the line has arrived, and the place still follows them, so fill ranks
    // from the state it is given. Me has 1 and ann 3, so me is "2nd of 4".
    gs.ent[kMe].pl.frags = 1;
    gs.ent[kAnn].pl.frags = 3;
    const Seen s = seen(log, gs, 1100);
    EXPECT_EQ(s.view.fragMessage, "You fragged bob");
    EXPECT_EQ(s.view.fragPlace, "2nd of 4");
    // The message is timed from the serverText call at 1000.
    EXPECT_EQ(seen(log, gs, 1000 + kFragMessageMillis).view.fragMessage, "");
    log.serverText(deathMessage("ann", "bob", false, kDamageRail), gs, kMe, 5000);
    // Ann killed bob, so the player gets no message at all.
    EXPECT_EQ(seen(log, gs, 5000).view.fragMessage, "");  // another's frag
}

TEST(CombatLog, KillFeedNamesKillerWeaponAndVictimAndHowOwnDeathsCame) {
    const struct {
        std::string text;
        uint16_t stateKind;  // for deaths of one's own doing: what the state holds at the death
        std::string line;
        bool own;
    } cases[] = {
        {deathMessage("bob", "ann", false, kDamageRail), 0, "bob [railgun] ann", false},
        {deathMessage("bob", "ann", false, kDamageRocket), 0, "bob [rocket] ann", false},
        {deathMessage("bob", "me", false, kDamageSplash), 0, "bob [rocket splash] me", true},
        {deathMessage("me", "cid", false, kDamageShaft), 0, "me [lightning gun] cid", true},
        {deathMessage("ann", "bob", false, kDamageTelefrag), 0, "ann [telefrag] bob", false},
        {deathMessage("bob", "ann", false, kDamageKillTrigger), 0, "bob [killed] ann", false},
        {deathMessage("", "ann", true, 0), kDamageSuicide, "ann [suicide]", false},
        {deathMessage("", "ann", true, 0), kDamageSplash, "ann [own rocket]", false},
        {deathMessage("", "ann", true, 0), kDamageKillTrigger, "ann [fell]", false},
    };
    // The index of "trigger_kill" within kTriggerNames, which is the trigger_kind a kill zone
    // carries.
    const uint16_t killZone =
        uint16_t(std::find(std::begin(kTriggerNames), std::end(kTriggerNames), "trigger_kill") -
                 std::begin(kTriggerNames));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CombatLog log;
        GameState gs = fourPlayers();
        // A baseline state, so the state at 1050 is a change from it.
        log.stateReplaced(gs, kMe, 900);
        // The line comes first; a death of one's own doing shows once a state holds it.
        log.serverText(c.text, gs, kMe, 1000);
        // For deaths of one's own doing the feed stays empty until a state shows the victim dead.
        // The kill-trigger and splash cases also put their cause into an entity; the suicide case
        // leaves none.
        if (c.stateKind) {
            EXPECT_TRUE(seen(log, gs, 1000).view.feed.empty());
            step(gs);
            die(gs, kAnn);
            // An entity slot past the four players holds the cause. Both kinds are stamped with
            // this state's game_time.
            gent_t& e = gs.ent[20];
            if (c.stateKind == kDamageKillTrigger) {
                e.tg.type = kEntTrigger;
                e.tg.trigger_kind = killZone;
                e.tg.rearm_at = gs.game_time;
            } else if (c.stateKind == kDamageSplash) {
                e.ex.type = kEntExplosion;
                // The explosion is owned by the victim herself, which turns splash damage into
                // "own rocket".
                e.ex.owner = kAnn;
                e.ex.time = gs.game_time;
            }
            log.stateReplaced(gs, kMe, 1050);
        }
        const Seen s = seen(log, gs, 1100);
        ASSERT_EQ(s.view.feed.size(), 1u);
        EXPECT_EQ(s.view.feed[0].text, c.line);
        // own is true only when the player is the killer or the victim, as in the splash and
        // lightning gun cases.
        EXPECT_EQ(s.view.feed[0].own, c.own);
        // Feed lines are timed from the line's arrival at 1000, even when a later state completes
        // them.
        EXPECT_TRUE(seen(log, gs, 1000 + kFeedLineMillis).view.feed.empty());
    }
}

TEST(CombatLog, AnUnseenOwnDeathIsCalledASuicideAfterAWhile) {
    CombatLog log;
    GameState gs = fourPlayers();
    // No state ever shows ann dead or any cause, so the line waits.
    log.serverText(deathMessage("", "ann", true, 0), gs, kMe, 1000);
    step(gs);
    // Once kSelfDeathWaitMillis has passed since the line, the log gives up waiting and calls it a
    // suicide.
    log.stateReplaced(gs, kMe, 1000 + kSelfDeathWaitMillis);
    const Seen s = seen(log, gs, 1000 + kSelfDeathWaitMillis);
    ASSERT_EQ(s.view.feed.size(), 1u);
    EXPECT_EQ(s.view.feed[0].text, "ann [suicide]");
}

TEST(CombatLog, AFloodOfLinesKeepsTheFeedCapped) {
    CombatLog log;
    GameState gs = fourPlayers();
    std::strcpy(gs.player[kCid].name, "\x1b[2Jcid");  // printable only when drawn
    // The loop sends 10000 death lines, each followed by a 2000-quote line and an empty line, all
    // at rising times. The feed must stay at its cap.
    for (int i = 0; i < 10000; ++i) {
        log.serverText(deathMessage("bob", gs.player[kCid].name, false, kDamageRail), gs, kMe,
                       uint32_t(i));
        log.serverText(std::string(2000, '\''), gs, kMe, uint32_t(i));
        log.serverText("", gs, kMe, uint32_t(i));
    }
    // feedSize reports the stored lines, and the view shows the same count.
    EXPECT_EQ(log.feedSize(), kMaxFeedLines);
    EXPECT_EQ(seen(log, gs, 10000).view.feed.size(), kMaxFeedLines);
}

TEST(CombatLog, DeathNamesTheKillerAndWeaponAndCountsDownToTheRespawn) {
    CombatLog log;
    GameState gs = fourPlayers();
    log.stateReplaced(gs, kMe, 900);
    // The killer's line comes before the state that shows the death.
    log.serverText(deathMessage("bob", "me", false, kDamageRail), gs, kMe, 1000);
    step(gs);
    die(gs, kMe);
    log.stateReplaced(gs, kMe, 1050);
    EXPECT_TRUE(CombatLog::deadPlayer(gs, kMe));
    // The time advances without a new state. respawn_at is 5050 + 1000 = 6050 and game_time is now
    // 5450, so 600 ms remain, shown as "0.6 s".
    gs.game_time += 400;
    Seen s = seen(log, gs, 1450);
    EXPECT_EQ(s.fraggedBy, "bob");
    EXPECT_EQ(s.fraggedWith, "railgun");
    EXPECT_EQ(s.view.respawnHint, "respawning in 0.6 s");
    // Back in play: nothing of the death is left.
    step(gs);
    gs.ent[kMe].pl.dead = 0;
    gs.ent[kMe].pl.health = 100;
    // The state back in play clears the killer and the countdown, with no server line needed.
    log.stateReplaced(gs, kMe, 2100);
    EXPECT_FALSE(CombatLog::deadPlayer(gs, kMe));
    s = seen(log, gs, 2100);
    EXPECT_EQ(s.fraggedBy, "");
    EXPECT_EQ(s.view.respawnHint, "");
    // A death of the player's own doing names nobody.
    log.serverText(deathMessage("", "me", true, 0), gs, kMe, 3000);
    // The player is dead again, but the line named no killer, so fraggedBy stays empty.
    die(gs, kMe);
    EXPECT_EQ(seen(log, gs, 3000).fraggedBy, "");
}

}  // namespace
}  // namespace va::test
