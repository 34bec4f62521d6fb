// Creatures: birth and death, the collision response and its pushes, water,
// falling out of the world and re-filing in the cell pyramid.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "CollInfo.h"
#include "Game/CellPyramid.h"
#include "Game/CreatureProperty.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/seaMgr.h"
#include "Stream.h"
#include "System.h"
#include "creature_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/null_map.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

using crtest::Probe;
using Game::Creature;

using zbtest::standInSystem;

struct CreatureTest : ::testing::Test {
    void SetUp() override {
        Creature::resetProcessState();
        sys = standInSystem(1.0f / 30.0f);
    }
    void TearDown() override {
        sys = nullptr;
        Creature::resetProcessState();
    }
};

CollPart spherePart(const Vector3f& centre, float radius) {
    CollPart p;
    p.type = COLLTYPE_SPHERE;
    p.center = centre;
    p.radius = radius;
    p.baseRadius = radius;
    return p;
}

// The creature's collision tree is the one part.
void giveBody(Creature& c, CollPart& part, CollTree& tree) {
    tree.root = &part;
    c.collTree = &tree;
}

void expectVec(const Vector3f& got, const Vector3f& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(CreatureTest, TypeIdsAnswerTheirNamesAndArgumentsTheirClasses) {
    const struct {
        int id;
        const char* name;
    } cases[] = {{0, "zibbi"},    {1, "navi"},   {2, "teki"},      {0x401, "pellet"}, {0x40c, "bigfountain"},
                 {0x413, "ball"}, {-2, "undef"}, {0x410, nullptr}, {3, nullptr}};
    for (const auto& c : cases) {
        const char* got = Creature::typeName(c.id);
        if (c.name)
            EXPECT_STREQ(got, c.name) << c.id;
        else
            EXPECT_EQ(got, nullptr) << c.id;
    }
    Probe plain;
    EXPECT_STREQ(plain.getTypeName(), "undef");
    EXPECT_EQ(plain.getTypeID(), -2);
    Game::CreatureInitArg init;
    Game::CreatureKillArg kill(0x1);
    EXPECT_STREQ(init.getName(), "CreatureInitArg");
    EXPECT_STREQ(kill.getName(), "CreatureKillArg");
    EXPECT_EQ(kill.flags, 0x1);
}

// Two bodies without inverse mass still separate: the impulse goes straight
// into their velocities with the denominator 2. A frame without time gives
// no push; a separating pair gets the push only.
TEST_F(CreatureTest, TheResponseSplitsPushesAndImpulse) {
    const Vector3f marker(7, 7, 7);
    const struct {
        const char* what;
        float frameTime;
        Vector3f velocityA;
        Vector3f pushA, pushB, endA, endB;
    } cases[] = {
        {"approaching", 1.0f / 30.0f, {0, 0, -10}, {0, 0, 15}, {0, 0, -15}, {0, 0, -4.5f}, {0, 0, -5.5f}},
        {"no frame time", 0.0f, {0, 0, -10}, marker, marker, {0, 0, -4.5f}, {0, 0, -5.5f}},
        {"separating", 1.0f / 30.0f, {0, 0, 10}, {0, 0, 15}, {0, 0, -15}, {0, 0, 10}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        sys->deltaTime = c.frameTime;
        Probe a(Creature::kTypeTeki, "A"), b(Creature::kTypeTeki, "B");
        a.inverseMass = b.inverseMass = 0;
        a.velocity = c.velocityA;
        a.collisionPush = b.collisionPush = marker;
        CollPart pa = spherePart({0, 0, 9}, 5), pb = spherePart({0, 0, 0}, 6);
        a.resolveContact(&b, &pa, &pb, Vector3f(0, 0, 2));
        expectVec(a.collisionPush, c.pushA, c.what);
        expectVec(b.collisionPush, c.pushB, c.what);
        expectVec(a.velocity, c.endA, c.what);
        expectVec(b.velocity, c.endB, c.what);
        EXPECT_EQ(a.heard, (std::vector<std::string>{"touch:B"})) << c.what;
        EXPECT_EQ(b.heard, (std::vector<std::string>{"touch:A"})) << c.what;
    }
}

// A captain walking into a crowd of Zibbis is not pushed by them, in either
// order of the pair, while each Zibbi is pushed away from him.
TEST_F(CreatureTest, ACaptainInACrowdOfZibbisIsNotPushed) {
    Probe navi(Creature::kTypeNavi, "N");
    CollPart naviBody = spherePart({0, 0, 0}, 10);
    CollTree naviTree;
    giveBody(navi, naviBody, naviTree);
    const Vector3f places[] = {{15, 0, 0}, {-15, 0, 0}, {0, 0, 15}};
    for (int i = 0; i < 3; ++i) {
        Probe zibbi(Creature::kTypeZibbi, "Z");
        CollPart body = spherePart(places[i], 8);
        CollTree tree;
        giveBody(zibbi, body, tree);
        if (i == 1)
            zibbi.checkCollision(&navi);
        else
            navi.checkCollision(&zibbi);
        EXPECT_GT(zibbi.collisionPush.dot(places[i]), 0.0f) << i;
        EXPECT_EQ(zibbi.heard.size(), 1u) << i;
    }
    expectVec(navi.collisionPush, Vector3f(), "captain");
}

// The tube test pushes the sphere out of the tube; the response wants the
// push of the tube's creature, so a tube of a touching a sphere of b pushes a
// away from b and b away from a.
TEST_F(CreatureTest, ATubeOfOneCreatureAgainstASphereOfAnotherPushesBothApart) {
    Probe enemy(Creature::kTypeTeki, "E"), zibbi(Creature::kTypeZibbi, "Z");
    CollPart tubeStart = spherePart({0, 0, 0}, 5), tubeEnd = spherePart({0, 0, 100}, 5);
    tubeStart.add(&tubeEnd);
    tubeStart.makeTubeTree();
    CollTree enemyTree;
    giveBody(enemy, tubeStart, enemyTree);
    CollPart ball = spherePart({8, 0, 50}, 5);
    CollTree zibbiTree;
    giveBody(zibbi, ball, zibbiTree);

    enemy.checkCollision(&zibbi);
    EXPECT_LT(enemy.collisionPush.x, 0.0f);
    EXPECT_GT(zibbi.collisionPush.x, 0.0f);
    EXPECT_NEAR(enemy.collisionPush.y, 0.0f, 1e-4f);
    tubeStart.removeFromParent();
    tubeEnd.removeFromParent();
}

// Both inverse masses 1 and a huge approach: the impulse leaves huge
// velocities, reported at most 20 times per run.
TEST_F(CreatureTest, HugeVelocitiesAreReportedAtMostTwentyTimes) {
    auto countLines = [](const std::string& text) {
        int n = 0;
        for (size_t at = text.find("[VEL] impulse A(m=1"); at != std::string::npos;
             at = text.find("[VEL] impulse", at + 1))
            ++n;
        return n;
    };
    auto collideOnce = [] {
        Probe a(Creature::kTypeTeki, "A"), b(Creature::kTypeTeki, "B");
        a.inverseMass = b.inverseMass = 1;
        a.velocity = Vector3f(-2.0e6f, 0, 0);
        CollPart pa = spherePart({9, 0, 0}, 5), pb = spherePart({0, 0, 0}, 6);
        a.resolveContact(&b, &pa, &pb, Vector3f(2, 0, 0));
    };
    testing::internal::CaptureStderr();
    for (int i = 0; i < 25; ++i) collideOnce();
    EXPECT_EQ(countLines(testing::internal::GetCapturedStderr()), 20);

    Creature::resetProcessState();
    testing::internal::CaptureStderr();
    collideOnce();
    EXPECT_EQ(countLines(testing::internal::GetCapturedStderr()), 1);
}

TEST_F(CreatureTest, PairsThatMustNotTouchAreLeftAlone) {
    Probe a(Creature::kTypeTeki, "A"), b(Creature::kTypeZibbi, "B");
    CollPart pa = spherePart({0, 0, 0}, 10), pb = spherePart({5, 0, 0}, 10);
    CollTree ta, tb;
    giveBody(a, pa, ta);
    giveBody(b, pb, tb);
    const struct {
        const char* what;
        void (*prepare)(Probe& first, Probe& second);
    } cases[] = {
        {"collision off", [](Probe&, Probe& second) { second.setCollisionActive(false); }},
        {"dead", [](Probe& first, Probe&) { first.setAlive(false); }},
        {"the other ignores it", [](Probe&, Probe& second) { second.ignoresOthers = true; }},
        {"stuck to the other", [](Probe& first, Probe& second) { second.startStick(&first, nullptr); }},
    };
    for (const auto& c : cases) {
        Probe x(Creature::kTypeTeki, "A"), y(Creature::kTypeZibbi, "B");
        x.collTree = &ta;
        y.collTree = &tb;
        c.prepare(x, y);
        x.checkCollision(&y);
        EXPECT_TRUE(x.heard.empty() || x.heard.back() == "stickStart:B") << c.what;
        expectVec(y.collisionPush, Vector3f(), c.what);
        y.endStick();
    }
    a.checkCollision(&b); // and the same pair untouched meets
    EXPECT_EQ(b.heard, (std::vector<std::string>{"touch:A"}));
}

// Heights between -300 and -500 report the unsafe height only; exactly -500
// is not yet out of the world.
TEST_F(CreatureTest, FallingOutOfTheWorldBelowMinus500) {
    const struct {
        float y;
        bool killFlag;
        Creature::FallResult result;
        bool aliveAfter;
    } cases[] = {
        {0, true, Creature::kAboveSafeHeight, true},       {-300, true, Creature::kAboveSafeHeight, true},
        {-300.5f, true, Creature::kBelowSafeHeight, true}, {-500, true, Creature::kBelowSafeHeight, true},
        {-500.5f, false, Creature::kOutOfWorld, true},     {-500.5f, true, Creature::kOutOfWorld, false},
    };
    for (const auto& c : cases) {
        Probe p(Creature::kTypePellet);
        p.placeAtPoint({0, c.y, 0});
        EXPECT_EQ(p.checkFallOutOfWorld(c.killFlag), c.result) << c.y;
        EXPECT_EQ(p.isAlive(), c.aliveAfter) << c.y;
    }
}

using TestMap = zbtest::NullMap;

struct Swimmer : Probe {
    void inWaterCallback(Game::WaterBox* box) override { entered.push_back(box); }
    void outWaterCallback() override { ++left; }
    std::vector<Game::WaterBox*> entered;
    int left = 0;
};

// A creature in one box that enters a second, overlapping one keeps the
// first while it still holds it; moving straight into the second runs no
// hook; only leaving all water does.
TEST_F(CreatureTest, WaterBoxesHandOverWithoutHooks) {
    TestMap map;
    Game::mapMgr = &map;
    Game::AABBWaterBox* first = map.seaMgr->addBox(BoundBox({0, -50, 0}, {100, 100, 100}));
    Game::AABBWaterBox* second = map.seaMgr->addBox(BoundBox({50, -50, 0}, {150, 100, 100}));
    first->surface = second->surface = 100;
    Swimmer s;
    Game::WaterBox* current = nullptr;
    const struct {
        float x;
        Game::WaterBox* box;
        size_t entered;
        int left;
    } steps[] = {
        {-50, nullptr, 0, 0}, {20, first, 1, 0}, {75, first, 1, 0}, {125, second, 1, 0}, {300, nullptr, 1, 1},
    };
    for (const auto& step : steps) {
        Sys::Sphere sphere({step.x, 0, 50}, 1);
        current = s.checkWater(current, sphere);
        EXPECT_EQ(current, step.box) << step.x;
        EXPECT_EQ(s.entered.size(), step.entered) << step.x;
        EXPECT_EQ(s.left, step.left) << step.x;
    }
    EXPECT_EQ(s.entered.front(), first);
    Game::mapMgr = nullptr;
}

// Birth joins the update slots and files nothing yet; re-filing keeps the
// layer and rectangle; death leaves the cells and the slot.
TEST_F(CreatureTest, BirthRefilingAndDeath) {
    Game::cellPyramidResetForTest();
    Game::CellPyramid pyramid;
    pyramid.create(Rectf(0, 0, 1000, 1000), 100);
    Game::cellPyramid = &pyramid;
    Game::UpdateMgr updates;
    updates.create(3);

    Probe early(Creature::kTypeTeki); // before the section made the manager
    early.init(nullptr);
    EXPECT_EQ(early.updateContext.mMgr, nullptr);
    EXPECT_FALSE(early.isCollisionUpdateFrame());

    Game::collisionUpdateMgr = &updates;
    Probe p(Creature::kTypeZibbi);
    p.init(nullptr);
    EXPECT_TRUE(p.isCollisionUpdateFrame()); // slot 0 is current
    EXPECT_EQ(p.updateContext.mMgr, &updates);
    EXPECT_EQ(updates.mMemberTotal, 1);
    p.placeAtPoint({150, 0, 150});
    p.updateCell();
    EXPECT_TRUE(p.isFiled());
    EXPECT_EQ(p.cellLayer, 0);
    EXPECT_EQ(p.cellRect.p1.x, 1);
    EXPECT_EQ(p.countZibbisInCell(), 1);

    p.kill(nullptr);
    EXPECT_FALSE(p.isFiled());
    EXPECT_FALSE(p.isAlive());
    EXPECT_EQ(updates.mMemberTotal, 0);
    EXPECT_EQ(p.updateContext.mMgr, nullptr);

    Game::collisionUpdateMgr = nullptr;
    Game::cellPyramid = nullptr;
}

// The collision pass hands the pair filed in one cell to the first
// creature, whose response pushes both apart.
TEST_F(CreatureTest, TheCollisionPassPushesCreaturesFiledTogetherApart) {
    Game::cellPyramidResetForTest();
    Game::CellPyramid pyramid;
    pyramid.create(Rectf(0, 0, 1000, 1000), 100);
    Game::cellPyramid = &pyramid;
    Probe a(Creature::kTypeTeki, "A"), b(Creature::kTypeTeki, "B");
    CollPart pa = spherePart({150, 0, 150}, 10), pb = spherePart({160, 0, 150}, 10);
    CollTree ta, tb;
    giveBody(a, pa, ta);
    giveBody(b, pb, tb);
    a.placeAtPoint(pa.center);
    b.placeAtPoint(pb.center);
    a.updateCell();
    b.updateCell();
    pyramid.resolveCollisions();
    EXPECT_LT(a.collisionPush.x, 0.0f);
    EXPECT_GT(b.collisionPush.x, 0.0f);
    EXPECT_EQ(a.heard.size(), 1u);
    // Past the first pass, on two update slots: the creature in its frame
    // tests and keeps its partner; out of its frame it replays the partner.
    Game::CellPyramid::setFirstPassDone();
    Game::UpdateMgr updates;
    updates.create(2);
    Game::collisionUpdateMgr = &updates;
    a.init(nullptr);
    b.init(nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        a.heard.clear();
        b.heard.clear();
        pyramid.resolveCollisions();
        EXPECT_EQ(a.heard.size() + b.heard.size(), 2u) << frame;
        updates.update();
    }
    EXPECT_GE(a.mCollisionBuffer.find(&b) + b.mCollisionBuffer.find(&a), -1) << "one of them keeps the other";
    Game::collisionUpdateMgr = nullptr;
    a.kill(nullptr);
    b.kill(nullptr);
    Game::cellPyramid = nullptr;
}

// The movement set keeps its defaults for codes a file leaves out.
TEST_F(CreatureTest, CreatureParmsReadTheirMovementSet) {
    Game::CreatureParms parms;
    EXPECT_STREQ(parms.property.name, "Creature::Property");
    std::string text = zbtest::ParamTextWriter().begin("Creature::Property").entry("s003", 4, "1.500000").end().str();
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    s.tabDepth = 0;
    parms.read(s);
    EXPECT_FLOAT_EQ(parms.property.accel.value, 1.5f);
    EXPECT_FLOAT_EQ(parms.property.friction.value, 0.5f);
    EXPECT_FLOAT_EQ(parms.property.wallReflection.value, 0.5f);
    EXPECT_FLOAT_EQ(parms.property.faceDirAdjust.value, 0.25f);
    EXPECT_FLOAT_EQ(parms.property.bounceFactor.value, 0.3f);
}

// While loading there are no viewports: every creature is far and unseen;
// a Zibbi filed in its cells still keeps it heard.
TEST_F(CreatureTest, WithoutViewportsEveryCreatureIsFarAndUnseen) {
    Game::cellPyramidResetForTest();
    Game::CellPyramid pyramid;
    pyramid.create(Rectf(0, 0, 1000, 1000), 100);
    Game::cellPyramid = &pyramid;
    Probe pellet(Creature::kTypePellet), zibbi(Creature::kTypeZibbi);
    pellet.placeAtPoint({150, 0, 150});
    pellet.updateCell();
    pellet.updateLOD(Game::CreatureLODParm());
    EXPECT_EQ(pellet.getLODInfo(), Creature::kLODFar);
    EXPECT_TRUE(pellet.isSoundCulled());
    EXPECT_FALSE(pellet.needShadow());

    zibbi.placeAtPoint({160, 0, 150});
    zibbi.updateCell();
    pellet.updateLOD(Game::CreatureLODParm());
    EXPECT_EQ(pellet.getLODInfo(), Creature::kLODFar | Creature::kLODKinInCell);
    EXPECT_FALSE(pellet.isSoundCulled());
    pellet.kill(nullptr);
    zibbi.kill(nullptr);
    Game::cellPyramid = nullptr;
}

struct Placed : Probe {
    void onPlaced() override { ++placed; }
    void doSave(Stream& st) override { st.writeInt(42); }
    void doLoad(Stream& st) override { loaded = st.readInt(); }
    int placed = 0;
    int loaded = 0;
};

// Flag value 1 puts the position ahead of the creature's own record; a load
// places it as placeAt does, without the placed hook.
TEST_F(CreatureTest, SaveAndLoadCarryThePositionUnderFlagOne) {
    Placed saved, loaded;
    saved.placeAtPoint({1.5f, -2, 300});
    std::vector<char> buffer(64);
    RamStream out(buffer.data(), int(buffer.size()));
    saved.save(out, 1);
    EXPECT_EQ(out.position, 16);
    RamStream in(buffer.data(), int(buffer.size()));
    loaded.load(in, 1);
    expectVec(loaded.getPosition(), {1.5f, -2, 300}, "loaded");
    EXPECT_EQ(loaded.loaded, 42);
    EXPECT_EQ(loaded.placed, 0);

    RamStream bare(buffer.data(), int(buffer.size()));
    saved.save(bare, 0);
    EXPECT_EQ(bare.position, 4);
    loaded.placeAt({0, 0, 0});
    EXPECT_EQ(loaded.placed, 1);
}

// A cutscene that keeps the creature controllable does not drive it; its end
// clears both; a capture turns collision off until it ends.
TEST_F(CreatureTest, MoviesAndCapturesSetTheirFlags) {
    Probe p;
    p.startMovie(false);
    EXPECT_TRUE(p.isMovieActor());
    EXPECT_TRUE(p.isMovieMotion());
    p.startMovie(true);
    EXPECT_FALSE(p.isMovieMotion());
    p.endMovie(false);
    EXPECT_FALSE(p.isMovieActor());

    Matrix34f parent;
    parent.setTranslation({10, 0, 0});
    p.startCapture(&parent);
    EXPECT_FALSE(p.isCollisionActive());
    p.endCapture();
    EXPECT_TRUE(p.isCollisionActive());
    EXPECT_EQ(p.captureMatrix, nullptr);

    auto r = zbtest::run_forked([&] {
        p.setupViewport(2);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
}

} // namespace
