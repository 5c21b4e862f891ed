// Entities drawn in a real window through the game's camera, looking along -z from the origin:
// where the balls, trails and explosions land on screen and in which colours, what is not
// drawn, and that hostile states draw quickly without faults.
#include "console/number_text.h"
#include "render/camera.h"
#include "render/entity_renderer.h"
#include "support/gl_test_window.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace va::test {
namespace {

// The window is square, kSize pixels a side, and every pixel loop below walks all of it.
constexpr int kSize = 256;

// A point in window pixels as gluProject returns it, with fractions kept and the origin at bottom
// left, in the same rows rgbAt is asked for.
struct Pixel {
    double x, y;
};

// Counts pixels by their distance from a screen point.
struct Ink {
    int inside = 0, outside = 0;
};

// SetUp skips without GL, builds a zeroed state and the client's effect settings, and begins the
// scene; tests then fill slots and call renderer.draw(view).
class EntityDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        VA_SKIP_WITHOUT_GL(window);
        state = std::make_unique<GameState>();
        // Every byte of the state is zeroed, so each entity slot and player record starts empty
        // apart from what a test writes. The two radii after it are the sizes the expected pixel
        // extents below are worked from.
        std::memset(state.get(), 0, sizeof(GameState));
        state->vars.g_player_radius = 200;
        state->vars.g_rocketradius = 1500;
        // The client's defaults.
        EffectSettings& effects = view.effects;
        effects.smoothShaft = true;
        setOffset(effects.shaftOffset, "100 -100 -50");
        setOffset(effects.railOffset, "100 -100 -50");
        effects.enemy = parseColorSet("0.25 1 0.25 1 0 0");
        effects.strongShaft = parseColorSet("1 0 0 0 0 0");
        effects.weakShaft = parseColorSet("0.8 1.0 1.0 0.2 1.0 1.0");
        effects.strongRail = parseColorSet("1.0 1.0 0.0 1.0 0.0 0.0");
        effects.weakRail = parseColorSet("1.0 1.0 1.0 0.0 1.0 1.0");
        effects.strongRocket = parseColorSet("1.0 0.75 0.0 1.0 0.5 0.0");
        effects.weakRocket = parseColorSet("1.0 0.75 1.0 0.0 0.5 1.0");
        effects.strongExplosion = parseColorSet("1.0 0.75 0.0 1.0 0.5 0.0");
        effects.weakExplosion = parseColorSet("1.0 0.75 1.0 0.0 0.5 1.0");
        effects.sparsity = particleSparsity(1.0);
        view.state = state.get();
        // Entity times are set against this clock: a trail with time 500 and expire 1500 is at
        // half its life.
        view.clock = 1000;
        glViewport(0, 0, kSize, kSize);
        clearFrame();
        glDisable(GL_LIGHTING);
        CameraView camera;
        camera.viewport[2] = camera.viewport[3] = kSize;
        // project reads the modelview and projection matrices and the viewport current when it is
        // called; beginScene sets them here from a default CameraView sized to the window.
        beginScene(camera);
    }

    // An offset as the client reads it from its variable's text.
    static void setOffset(float (&offset)[3], const char* text) {
        // Zeroed first, so components the parse leaves unwritten are 0 rather than what the offset
        // held before.
        std::fill(std::begin(offset), std::end(offset), 0.0f);
        parseNumbers(text, offset, 3);
    }

    // The entity record of slot i; tests reach it through the member for the entity's type: pl,
    // tr, rk, ex or it.
    gent_t& slot(int i) { return state->ent[i]; }

    PlayerEnt& addPlayer(int i, Vec3 pos, uint8_t r, uint8_t g, uint8_t b) {
        PlayerEnt& player = slot(i).pl;
        player.type = kEntPlayer;
        // pos and prev_pos are set equal, so the ball's place does not depend on which of the two
        // the renderer uses.
        player.pos = player.prev_pos = pos;
        const uint8_t body[3] = {r, g, b}, eye[3] = {0, 0, 255};
        // The body colour is kept in the player record of the same index, not in the entity; the
        // eye is pure blue for every player added here.
        std::memcpy(state->player[i].body_color, body, 3);
        std::memcpy(state->player[i].eye_color, eye, 3);
        return player;
    }

    TraceEnt& addTrace(int i, EntityType type, Vec3 start, Vec3 end) {
        TraceEnt& trace = slot(i).tr;
        trace.type = type;
        trace.start = trace.prev_start = start;
        trace.end = trace.prev_end = end;
        trace.dir = normalizeByReciprocal(end - start);
        trace.length = length(end - start);
        // Owner 5 is the slot DebugRailReportsTheLocalPlayersTrailEnd makes local to get the
        // trail's end reported.
        trace.owner = 5;
        trace.full = 1;
        return trace;
    }

    Pixel project(Vec3 p) const {
        double model[16], projection[16], x, y, z;
        int viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(p.x, p.y, p.z, model, projection, viewport, &x, &y, &z);
        return {x, y};
    }

    // Pixels matching accept, inside and outside a disc around centre.
    template <class Accept> Ink ink(Pixel centre, double radius, Accept accept) {
        const std::vector<uint8_t> pixels = window.pixels();
        Ink counts;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint32_t rgb = GlTestWindow::rgbAt(pixels, kSize, x, y);
                if (!accept(rgb)) continue;
                const bool in = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) <= radius;
                (in ? counts.inside : counts.outside)++;
            }
        return counts;
    }

    static bool lit(uint32_t rgb) { return rgb != 0; }
    static auto near(int r, int g, int b) {
        return [=](uint32_t rgb) {
            // Each channel may differ from the target by at most 2.
            return std::abs(int(rgb >> 16) - r) <= 2 && std::abs(int(rgb >> 8 & 255) - g) <= 2 &&
                   std::abs(int(rgb & 255) - b) <= 2;
        };
    }

    GlTestWindow window{kSize, kSize};
    std::unique_ptr<GameState> state;
    SceneView view;
    EntityRenderer renderer;
};

// A ball of radius 200 at 2000 units covers about 19 pixels of radius.
constexpr Vec3 kBallAt{300, -200, -2000};

TEST_F(EntityDrawing, ALivePlayerIsABallInHisBodyColour) {
    addPlayer(1, kBallAt, 255, 0, 0);
    renderer.draw(view);
    // A disc of radius 19 pixels covers about 1134 pixels, so more than 900 red ones within 21
    // leaves room for the edge; nothing of any colour may lie outside.
    const Ink red = ink(project(kBallAt), 21, near(255, 0, 0));
    EXPECT_GT(red.inside, 900);
    EXPECT_EQ(red.outside, 0);
    EXPECT_EQ(ink(project(kBallAt), 21, lit).outside, 0);
}

TEST_F(EntityDrawing, ForcedColoursPaintLivePlayersButNotTheDead) {
    view.effects.forceColors = true;
    addPlayer(1, kBallAt, 255, 0, 0);
    const Vec3 deadAt{-300, 0, -2000};
    PlayerEnt& dead = addPlayer(2, deadAt, 0, 0, 255);
    dead.dead = 1;
    dead.respawn_at = view.clock + 1000;  // died just now: full size
    renderer.draw(view);
    // The enemy colour set starts 0.25 1 0.25, which as bytes is about 64, 255, 64. The live ball
    // takes it, and none of its own red is left.
    EXPECT_GT(ink(project(kBallAt), 21, near(64, 255, 64)).inside, 900);
    EXPECT_EQ(ink(project(kBallAt), 21, near(255, 0, 0)).inside, 0);
    // The dead player is drawn as an outline in his own blue, not the forced colour, and only
    // inside his disc.
    const Ink wire = ink(project(deadAt), 21, near(0, 0, 255));
    EXPECT_GT(wire.inside, 50);
    EXPECT_EQ(wire.outside, 0);
}

TEST_F(EntityDrawing, TheFollowedPlayerIsDrawnOnlyAsHisShrinkingDeadBall) {
    PlayerEnt& player = addPlayer(3, kBallAt, 255, 0, 0);
    // While followed, the live player is not drawn at all: any lit pixel would count outside a
    // radius of 0.
    view.followedSlot = 3;
    renderer.draw(view);
    EXPECT_EQ(ink(project(kBallAt), 0, lit).outside, 0);

    player.dead = 1;
    player.respawn_at = view.clock + 500;  // died half a second ago: half the radius
    clearFrame();
    renderer.draw(view);
    // Half the 19 pixel radius is about 9.5, so the outline must fit within 11 pixels.
    const Ink wire = ink(project(kBallAt), 11, near(255, 0, 0));
    EXPECT_GT(wire.inside, 30);
    EXPECT_EQ(wire.outside, 0);

    player.respawn_at = view.clock;  // a second after death nothing is left
    clearFrame();
    renderer.draw(view);
    EXPECT_EQ(ink(project(kBallAt), 0, lit).outside, 0);
}

// A trail from x -3000 to 3000 at depth 3000, at half its life, is eaten away from the
// shooter's end up to 64 x 32 units: it is lit from x -952 on.
TEST_F(EntityDrawing, ARailTrailAtMidLifeLiesAlongItsLineInTheRailColours) {
    TraceEnt& trail = addTrace(9, kEntRailTrail, {-3000, 0, -3000}, {3000, 0, -3000});
    trail.time = 500;
    trail.expire = 1500;
    renderer.draw(view);
    const std::vector<uint8_t> pixels = window.pixels();
    // tailX is the screen column where the lit part begins; lineY is the trail's screen row.
    const double tailX = project({-952, 0, -3000}).x, lineY = project({0, 0, -3000}).y;
    int along = 0, astray = 0, blue = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t rgb = GlTestWindow::rgbAt(pixels, kSize, x, y);
            if (rgb == 0) continue;
            // A lit pixel is on the line if its centre is within 4 rows of it and no more than 2
            // columns before the lit tail begins.
            const bool onLine = std::abs(y + 0.5 - lineY) < 4 && x + 0.5 > tailX - 2;
            (onLine ? along : astray)++;
            if ((rgb & 255) != 0) ++blue;  // red and yellow have no blue
        }
    EXPECT_GT(along, 150);
    EXPECT_EQ(astray, 0);
    EXPECT_EQ(blue, 0);
}

TEST_F(EntityDrawing, AFreshRailTrailDrawsNothing) {
    TraceEnt& trail = addTrace(9, kEntRailTrail, {-3000, 0, -3000}, {3000, 0, -3000});
    // With time equal to the clock the trail is at the start of its life. The check is that it
    // yields no particles and no lit pixels.
    trail.time = view.clock;
    trail.expire = view.clock + 1000;
    renderer.draw(view);
    EXPECT_EQ(renderer.lastParticleCount(), 0u);
    EXPECT_EQ(ink({0, 0}, 0, lit).outside, 0);
}

TEST_F(EntityDrawing, DebugRailReportsTheLocalPlayersTrailEnd) {
    TraceEnt& trail = addTrace(9, kEntRailTrail, {0, 0, 0}, {3000, 0.5f, -3000});
    trail.time = 500;
    trail.expire = 1500;
    view.localSlot = 5;
    // Three draws: debugRail off; debugRail on with local slot 4, not the owner 5; and both
    // matching. Only the last reports the end, exactly as the trail's end was set.
    EXPECT_FALSE(renderer.draw(view).railEnded);  // debugRail is off
    view.effects.debugRail = true;
    view.localSlot = 4;
    EXPECT_FALSE(renderer.draw(view).railEnded);
    view.localSlot = 5;
    const SceneReadouts readouts = renderer.draw(view);
    EXPECT_TRUE(readouts.railEnded);
    EXPECT_EQ(readouts.railEnd.x, 3000.0f);
    EXPECT_EQ(readouts.railEnd.y, 0.5f);
    EXPECT_EQ(readouts.railEnd.z, -3000.0f);
}

TEST_F(EntityDrawing, SparsityBelowOneDrawsAsManyParticlesAsOne) {
    TraceEnt& trail = addTrace(9, kEntRailTrail, {-3000, 0, -3000}, {3000, 0, -3000});
    trail.time = 500;
    trail.expire = 1500;
    addTrace(10, kEntBeam, {-2000, 100, -3000}, {2000, 100, -3000}).time = 900;
    // Draws the same two traces at the given sparsity and returns that draw's particle count.
    const auto particlesAt = [&](double sparsity) {
        view.effects.sparsity = particleSparsity(sparsity);
        renderer.draw(view);
        return renderer.lastParticleCount();
    };
    const size_t atOne = particlesAt(1.0);
    EXPECT_GT(atOne, 500u);
    // Sparsity values below one give the count at one, and 2 gives about half of it, within four
    // particles.
    EXPECT_EQ(particlesAt(0.5), atOne);
    EXPECT_EQ(particlesAt(0), atOne);
    EXPECT_NEAR(double(particlesAt(2)), atOne / 2.0, 4.0);
}

TEST_F(EntityDrawing, AnExplosionIsASphereOfFourHundredSixteenParticles) {
    const Vec3 at{0, 0, -4000};
    ExplosionEnt& explosion = slot(20).ex;
    explosion.type = kEntExplosion;
    explosion.pos = at;
    explosion.time = 750;
    explosion.expire = 1250;  // half its life: radius 750, about 36 pixels
    renderer.draw(view);
    // The count is exact: 416 particles, all lit within 40 pixels of the centre, just beyond its
    // radius of about 36.
    EXPECT_EQ(renderer.lastParticleCount(), 416u);
    const Ink spark = ink(project(at), 40, lit);
    EXPECT_GT(spark.inside, 200);
    EXPECT_EQ(spark.outside, 0);
}

TEST_F(EntityDrawing, ABeamHasItsCoreLineFromTheShootersSurface) {
    TraceEnt& beam = addTrace(11, kEntBeam, {-2000, 0, -3000}, {2000, 0, -3000});
    beam.full = 0;
    beam.time = view.clock;  // just re-aimed: the core starts 200 units from the shooter
    renderer.draw(view);
    const std::vector<uint8_t> pixels = window.pixels();
    const auto core = near(46, 230, 230);
    const double lineY = project({0, 0, -3000}).y;
    // The core runs from 200 units along the beam from the shooter's end at x -2000, the player
    // radius set in SetUp, to the beam's end.
    const double fromX = project({-1800, 0, -3000}).x, toX = project({2000, 0, -3000}).x;
    int onLine = 0, beside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!core(GlTestWindow::rgbAt(pixels, kSize, x, y))) continue;
            const bool in = std::abs(y + 0.5 - lineY) < 5 && x > fromX - 2 && x < toX + 2;
            (in ? onLine : beside)++;
        }
    // On average more than three core pixels in each column of its span, and none elsewhere.
    EXPECT_GT(onLine, int(toX - fromX) * 3);
    EXPECT_EQ(beside, 0);
}

TEST_F(EntityDrawing, ARocketIsDrawnWhereItHasFlownSinceTheState) {
    RocketEnt& rocket = slot(30).rk;
    rocket.type = kEntRocket;
    rocket.full = 1;
    rocket.pos = {0, 0, -600};
    rocket.vel = {0, 200, 0};
    rocket.time = 900;
    state->game_time = 500;  // half a second ago: 100 units further up
    renderer.draw(view);
    // The head of radius 24 covers about 7 pixels of radius at this distance.
    const Ink head = ink(project({0, 100, -600}), 6, near(255, 191, 0));
    EXPECT_GT(head.inside, 40);
    EXPECT_EQ(ink(project({0, 0, -600}), 6, near(255, 191, 0)).inside, 0);
}

// The ink of one item drawn alone: how many pixels, their box, and how full the box's top rows
// are (a pointed top fills little of them, a flat one most).
struct Silhouette {
    int count = 0;
    // The box starts past the opposite edges, so the first lit pixel found sets all four sides.
    int left = kSize, right = -1, bottom = kSize, top = -1;
    double topFill = 0;
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
    double aspect() const { return double(width()) / height(); }
    double fill() const { return double(count) / (width() * height()); }
};

Silhouette silhouette(const std::vector<uint8_t>& pixels) {
    Silhouette s;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (GlTestWindow::rgbAt(pixels, kSize, x, y) != 0) {
                ++s.count;
                s.left = std::min(s.left, x), s.right = std::max(s.right, x);
                s.bottom = std::min(s.bottom, y), s.top = std::max(s.top, y);
            }
    if (s.count == 0) return s;
    // The top band is a tenth of the box's height, at least one row: a box 45 rows high gives 4
    // rows.
    const int band = std::max(1, s.height() / 10);
    int topInk = 0;
    for (int y = s.top - band + 1; y <= s.top; ++y)
        for (int x = s.left; x <= s.right; ++x)
            topInk += GlTestWindow::rgbAt(pixels, kSize, x, y) != 0;
    // For example 30 lit pixels in a band of 4 rows by 20 columns give a topFill of 0.375.
    s.topFill = double(topInk) / (band * s.width());
    return s;
}

class ItemDrawing : public EntityDrawing {
protected:
    // Every item goes into slot 40, so each call replaces the item the previous one made.
    ItemEnt& addItem(uint16_t kind, Vec3 at, uint8_t present) {
        ItemEnt& item = slot(40).it;
        item.type = kEntItem;
        item.pos = at;
        item.item_kind = kind;
        item.present = present;
        return item;
    }

    Silhouette drawn() {
        clearFrame();
        renderer.draw(view);
        return silhouette(window.pixels());
    }

    static uint32_t brightest(const std::vector<uint8_t>& pixels) {
        uint32_t most = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint32_t rgb = GlTestWindow::rgbAt(pixels, kSize, x, y);
                // Brightness is the largest single channel anywhere in the window, whether red,
                // green or blue.
                most = std::max({most, rgb >> 16, rgb >> 8 & 255, rgb & 255});
            }
        return most;
    }
};

constexpr uint16_t kItemKinds = 5;  // health, rockets, slugs, cells, armour

// Items are small beside a ball (radius 200), float under their position where a rolling ball's
// lower half passes, and are shaded; a taken one is a faint, smaller outline.
TEST_F(ItemDrawing, ItemsAreSmallShadedSolidsAndFaintOutlinesWhileTaken) {
    const Vec3 at{0, 0, -600};
    // How many pixels 100 units span across at the item's depth, the yardstick for the size
    // checks.
    const double pixelsPer100Units = project({100, 0, -600}).x - project(at).x;
    for (uint16_t kind = 0; kind < kItemKinds; ++kind) {
        SCOPED_TRACE(kind);
        ItemEnt& item = addItem(kind, at, 1);
        const Silhouette present = drawn();
        ASSERT_GT(present.count, 40);
        // No more than about 100 units across or high, where a ball is 400 across.
        EXPECT_LT(present.width(), 1.1 * pixelsPer100Units);
        EXPECT_LT(present.height(), 1.1 * pixelsPer100Units);
        // Below the item's position: its middle is under the screen row of at.
        EXPECT_LT((present.top + present.bottom) / 2.0, project(at).y);
        // A present item reaches above 150 in some channel. A taken one stays at or under 0.35 x
        // 255 + 2, about 91, and has fewer than a third of the present item's pixels.
        EXPECT_GT(brightest(window.pixels()), 150u);
        item.present = 0;
        const Silhouette taken = drawn();
        EXPECT_GT(taken.count, 0);
        EXPECT_LT(taken.count, present.count / 3);
        EXPECT_LE(brightest(window.pixels()), 0.35 * 255 + 2);
    }
    // A kind number outside the five known kinds draws nothing.
    addItem(99, at, 1);
    EXPECT_EQ(drawn().count, 0);
}

// Seen face on, every kind has its own outline: tall or wide, full or hollow, pointed or flat
// at the top, whatever its colour.
TEST_F(ItemDrawing, EachKindHasAShapeOfItsOwn) {
    view.clock = 5000;  // the items' turn is back at 0: they face the camera
    std::vector<Silhouette> shapes;
    for (uint16_t kind = 0; kind < kItemKinds; ++kind) {
        // Each kind is drawn alone at the same spot, 400 units ahead, and must cover more than 300
        // pixels to be measured.
        addItem(kind, {0, 36, -400}, 1);
        shapes.push_back(drawn());
        ASSERT_GT(shapes.back().count, 300) << kind;
    }
    for (uint16_t a = 0; a < kItemKinds; ++a)
        for (uint16_t b = a + 1; b < kItemKinds; ++b) {
            const Silhouette &one = shapes[a], &other = shapes[b];
            const double aspects =
                std::max(one.aspect(), other.aspect()) / std::min(one.aspect(), other.aspect());
            // Two kinds count as distinct if their aspects differ by more than 15 percent, their
            // fill by more than 0.1, or their top fill by more than 0.2. Aspects 1.0 and 1.2 give
            // a ratio of 1.2, enough on its own.
            const bool distinct = aspects > 1.15 || std::fabs(one.fill() - other.fill()) > 0.1 ||
                                  std::fabs(one.topFill - other.topFill) > 0.2;
            EXPECT_TRUE(distinct) << "kinds " << a << " and " << b << ": aspect " << one.aspect()
                                  << " / " << other.aspect() << ", fill " << one.fill() << " / "
                                  << other.fill() << ", top " << one.topFill << " / "
                                  << other.topFill;
        }
}

// A game state full of the worst a server could send.
void hostileState(GameState& state, std::mt19937& random) {
    auto* bytes = reinterpret_cast<uint8_t*>(&state);
    // Every byte starts random; then most slots are overwritten with a type and picked extremes
    // for the fields that type reads.
    for (size_t i = 0; i < sizeof(GameState); ++i) bytes[i] = uint8_t(random());
    const float extremes[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -1e30f,
                              1e30f,
                              0.0f,
                              1e-30f,
                              65536.0f,
                              -3000.0f,
                              200.0f};
    const uint32_t stamps[] = {0, 1, 999, 1000, 1001, 0x7fffffff, 0xffffffff};
    const auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
    const auto vec = [&] { return Vec3{pick(extremes), pick(extremes), pick(extremes)}; };
    for (int i = 0; i < kMaxEntities; ++i) {
        // One slot in four keeps its random bytes, type included.
        if (random() % 4 == 0) continue;  // keep some random bytes as they are
        gent_t& ent = state.ent[i];
        // Types 0 to 10; which fields are set below depends on which named type is drawn.
        ent.head.type = uint16_t(random() % 11);
        if (ent.head.type == kEntPlayer) {
            ent.pl.pos = vec();
            ent.pl.prev_pos = vec();
            ent.pl.dead = uint8_t(random() % 3);
            ent.pl.respawn_at = pick(stamps);
        } else if (ent.head.type == kEntRailTrail || ent.head.type == kEntBeam) {
            ent.tr.start = vec();
            ent.tr.end = vec();
            ent.tr.dir = vec();
            ent.tr.prev_start = vec();
            ent.tr.prev_end = vec();
            ent.tr.length = pick(extremes);
            ent.tr.owner = random() % 2 ? random() % 8 : 200;
            ent.tr.time = pick(stamps);
            ent.tr.prev_time = pick(stamps);
            ent.tr.expire = pick(stamps);
        } else if (ent.head.type == kEntRocket) {
            ent.rk.pos = vec();
            ent.rk.vel = vec();
            ent.rk.time = pick(stamps);
        } else if (ent.head.type == kEntExplosion) {
            ent.ex.pos = vec();
            ent.ex.time = pick(stamps);
            ent.ex.expire = pick(stamps);
        } else if (ent.head.type == kEntItem) {
            ent.it.pos = vec();
            ent.it.item_kind = uint16_t(random() % 2 ? random() % 5 : 99);
        }
    }
}

TEST_F(EntityDrawing, HostileStatesDrawWithoutFaults) {
    // A fixed seed makes every run draw the same 300 frames.
    std::mt19937 random(20240611);
    const char* sparsities[] = {"1", "0", "nan", "-5", "1e30", "1e300", "abc"};
    view.effects.debugRail = true;
    for (int frame = 0; frame < 300; ++frame) {
        hostileState(*state, random);
        const char* sparsity = sparsities[frame % std::size(sparsities)];
        // Sparsity texts include non-numbers and huge values, passed through parseFloatPrefix.
        view.effects.sparsity = particleSparsity(parseFloatPrefix(sparsity));
        setOffset(view.effects.railOffset, frame % 2 ? "1e30 nan" : "100 -100 -50");
        // The clock is at its maximum every third frame, and the slots run from -1 to 8. The
        // fraction is NaN every fifth frame, and there is no previous state on even frames.
        view.clock = frame % 3 == 0 ? 0xffffffffu : uint32_t(random());
        view.followedSlot = int(random() % 10) - 1;
        view.localSlot = int(random() % 10) - 1;
        view.fraction = frame % 5 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.5f;
        view.previous = frame % 2 ? state.get() : nullptr;
        clearFrame();
        renderer.draw(view);
        // glFinish makes the frame's GL work complete before the particle count is checked.
        glFinish();
        // However hostile the state, one frame never reports more particles than the batch holds.
        ASSERT_LE(renderer.lastParticleCount(), ParticleBatch::kFrameCapacity);
    }
}

// Eight players, rails, beams, rockets, explosions and items at typical distances: every effect
// draws its particles. How fast such a frame draws is the frame benchmark's business.
TEST_F(EntityDrawing, ABusyFrameDrawsEveryEffect) {
    for (int i = 0; i < kMaxPlayers; ++i)
        addPlayer(i, {float(i * 500 - 1750), 0, -2500.0f - i * 300}, 200, 40, 40).yaw =
            uint16_t(i * 8000);
    // Effects take consecutive slots from kFirstDynamicEntity on.
    int next = kFirstDynamicEntity;
    for (int i = 0; i < 4; ++i) {
        TraceEnt& rail = addTrace(next++, kEntRailTrail, {float(i * 400 - 800), 0, -1000},
                                  {float(i * 300 - 600), 100, -9000});
        rail.owner = uint32_t(i);
        // Rails at 600 to 1600 are 40 percent through their life at clock 1000; the explosions at
        // 800 to 1300 below likewise.
        rail.time = 600;
        rail.expire = 1600;
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        TraceEnt& beam = addTrace(next++, kEntBeam, {float(i * 500 - 1750), 0, -2500},
                                  {float(i * 200 - 800), -300, -7500});
        beam.owner = uint32_t(i);
        beam.prev_time = 880;
        beam.time = 960;
    }
    for (int i = 0; i < 6; ++i) {
        RocketEnt& rocket = slot(next++).rk;
        rocket.type = kEntRocket;
        rocket.pos = {float(i * 600 - 1500), 200, -4000};
        rocket.vel = {0, 0, -2000};
        rocket.time = 0;
    }
    for (int i = 0; i < 5; ++i) {
        ExplosionEnt& explosion = slot(next++).ex;
        explosion.type = kEntExplosion;
        explosion.pos = {float(i * 800 - 1600), 0, -5000};
        explosion.time = 800;
        explosion.expire = 1300;
    }
    for (int i = 0; i < 20; ++i) {
        ItemEnt& item = slot(next++).it;
        item.type = kEntItem;
        item.pos = {float(i % 5 * 1000 - 2000), -400, -3000.0f - i / 5 * 1500};
        item.item_kind = uint16_t(i % 5);
        item.present = 1;
    }
    view.previous = state.get();
    view.fraction = 0.5f;
    clearFrame();
    renderer.draw(view);
    glFinish();
    // The frame must produce over 5000 particles; no timing is checked.
    EXPECT_GT(renderer.lastParticleCount(), 5000u);
}

}  // namespace
}  // namespace va::test
