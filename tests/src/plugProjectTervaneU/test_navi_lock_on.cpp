// What the captain can lock on to, where a throw aims on it, the Quick Throw
// laser's stop in the air, and the pad's lock-on with the squad's charge.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Navi/Navi.h"
#include "src/plugProjectTervaneU/creatures/enemyWalk.h"
#include "tests/src/plugProjectTervaneU/lock_on_fixture.h"

namespace {

using namespace Game;
using lockontest::LockOnWorld;
using lockontest::presses;

// Runs the lockable walk and returns what it visited, in visit order. The callback captures
// nothing, so the list reaches it through the context pointer; it returns true each time so that
// the walk goes on to the end.
std::vector<Creature*> visitedLockables() {
    std::vector<Creature*> out;
    lockables::forEach(
        [](Creature& c, void* ctx) {
            static_cast<std::vector<Creature*>*>(ctx)->push_back(&c);
            return true;
        },
        &out);
    return out;
}

// Steps on by one character after each find, so overlapping matches count too. A plain find would
// not tell a line printed once from one printed twice.
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using Lockables = LockOnWorld;

// The blossom is alive and has parts, yet the walk yields only the pellet it holds. Aiming at that
// pellet gives the centre and radius of the blossom's "head" part, (3, 30, 1) and 6, not the
// pellet's own place at height 25 nor the wider "root" part.
TEST_F(Lockables, APelletBlossomIsNeverLockedItsPelletAimsAtTheFlower) {
    auto& blossom = enemy({0, 0, 0}, lockables::kPelletBlossom);
    blossom.addPart("root", {0, 10, 0}, 20.0f, false);
    blossom.addPart("head", {3, 30, 1}, 6.0f, false);
    Pellet& held = pellet({0, 25, 0});
    Matrix34f flower;
    held.captureMatrix = &flower;
    blossom.heldPellet = &held;

    EXPECT_EQ(visitedLockables(), std::vector<Creature*>{&held});
    const NaviAimPart part = Navi::getAimPart(&held);
    EXPECT_EQ(part.position, Vector3f(3, 30, 1));
    EXPECT_FLOAT_EQ(part.radius, 6.0f);
    EXPECT_STREQ(part.description, "its Pellet Blossom's flower");
    EXPECT_TRUE(part.upInAir);
}

// Being alive is needed in every case. Among the living, the attackable answer decides for an
// ordinary kind, a Pellet Blossom is refused even when attackable, and a bomb rock is accepted
// even when it is not.
TEST_F(Lockables, EnemiesCountByLifeAttackableAnswerAndKind) {
    struct Case {
        bool alive, attackable;
        int kind;
        bool lockable;
    } cases[] = {
        {true, true, 5, true},
        {true, true, lockables::kPelletBlossom, false},
        {true, false, lockables::kBombRock, true}, // a bomb rock refusing attack
        {true, false, 5, false},
        {false, true, 5, false},
        {false, false, lockables::kBombRock, false},
    };
    for (const Case& c : cases) {
        auto& e = enemy({0, 0, 0}, c.kind);
        e.setAlive(c.alive);
        e.attackable = c.attackable;
        EXPECT_EQ(lockables::isLockable(&e), c.lockable) << c.kind << " " << c.attackable << " " << c.alive;
    }
}

// The pellets are made before the enemy, yet the enemy must come first, so the order is that of
// the walk and not of creation. The pressed floor, the dead rock and the unpickable pellet are
// each listed beside something that is accepted, which shows that they are passed over one by one
// without ending the walk.
TEST_F(Lockables, VisitOrderIsEnemiesPelletsItemsAndFloorsNotPressedDown) {
    auto& floorDown = floors.emplace_back();
    floorDown.isDown = 1;
    auto& floorUp = floors.emplace_back();
    items.downFloors = {&floorDown, &floorUp};
    Creature gate, deadRock;
    deadRock.setAlive(false);
    items.gates = {&gate};
    items.rocks = {&deadRock};
    Pellet& unpickable = pellet({0, 0, 0});
    unpickable.mPickable = false;
    Pellet& p = pellet({1, 0, 0});
    auto& e = enemy({5, 0, 0});

    EXPECT_EQ(visitedLockables(), (std::vector<Creature*>{&e, &p, &gate, &floorUp}));
    EXPECT_FALSE(lockables::isLockable(&floorDown));
    EXPECT_TRUE(lockables::isLockable(&floorUp));
}

// On a hit the four floats receive the part's centre and then its radius, not the point where the
// laser meets it: the result is (150, 30, 2) though the laser runs along z = 0. On a miss the call
// returns false and leaves the floats as they were.
TEST_F(Lockables, TheLaserStopsAtTheNearerAerialPartNeverAtOneOnTheGround) {
    enemy({100, 12, 0}, 5, 10.0f); // 12 up: on the ground
    enemy({200, 40, 0}, 5, 10.0f); // farther along, listed first
    enemy({150, 30, 2}, 5, 8.0f);  // nearer the start
    float out[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(Navi::testLaserParts({0, 30, 0}, {300, 30, 0}, out));
    EXPECT_EQ(Vector3f(out[0], out[1], out[2]), Vector3f(150, 30, 2));
    EXPECT_FLOAT_EQ(out[3], 8.0f);

    // The enemies live in fakeEnemies while the manager lists only their addresses, so both are
    // emptied before the next search.
    fakeEnemies.clear();
    enemies->clear(0);
    enemy({100, 12, 0}, 5, 10.0f);
    float untouched[4] = {7, 7, 7, 7};
    // The first laser passed 18 above the low enemy. This one runs level with its centre at height
    // 12, so only the rule about parts on the ground can turn it down.
    EXPECT_FALSE(Navi::testLaserParts({0, 12, 0}, {300, 12, 0}, untouched));
    EXPECT_EQ(untouched[0], 7.0f);
}

// Of two at one distance both searches keep the first walked: the managers
// in their order, each one's pool in its order, the dead passed by.
TEST_F(Lockables, OfTwoAtOneDistanceTheSearchesKeepTheFirstWalked) {
    const int other = enemies->addMgr(6);
    // The manager is given the element's address and the callers keep the reference while more are
    // added, so fakeEnemies has to be a container whose elements stay put as it grows.
    auto listed = [&](int mgrIndex, const Vector3f& at, float radius) -> enemytest::FakeEnemy& {
        auto& e = fakeEnemies.emplace_back(5, radius);
        e.putAt(at);
        e.setAlive(true);
        enemies->add(mgrIndex, &e);
        return e;
    };
    // Enemy a is always added before b. Within one manager a therefore wins, but with a in the
    // later manager and b in manager 0 the walk meets b first, although it was added last.
    struct Case {
        int mgrA, mgrB;
        bool aFirst;
    } cases[] = {{0, 0, true}, {0, other, true}, {other, 0, false}, {other, other, true}};
    for (const Case& c : cases) {
        enemies->clear(0);
        enemies->clear(other);
        fakeEnemies.clear();
        auto& dead = listed(c.mgrA, {0, 30, 60}, 12.0f); // nearer both searches than either
        // Death is marked twice because the checks differ: setAlive(false) alone makes isLockable
        // refuse an enemy, and clearing the status flag alone keeps one out of the enemy walk.
        dead.setAlive(false);
        dead.statusFlags &= ~EnemyBase::Alive;
        // Both stand 5 to the side of the cursor and of the laser, at the same depth. Their radii
        // differ, 10 and 8, so a wrong pick shows up and a choice by size would fail the cases
        // that b should win.
        auto& a = listed(c.mgrA, {-5, 30, 60}, 10.0f);
        auto& b = listed(c.mgrB, {5, 30, 60}, 8.0f);
        const Creature* winner = c.aFirst ? &a : &b;
        EXPECT_EQ(Navi::findLockTarget(NaviLockOn{}, {0, 0, 60}), winner) << c.mgrA << c.mgrB;
        float out[4] = {};
        ASSERT_TRUE(Navi::testLaserParts({0, 30, 0}, {0, 30, 300}, out));
        EXPECT_EQ(Vector3f(out[0], out[1], out[2]), winner->baseMatrix.getTranslation()) << c.mgrA << c.mgrB;
    }
}

// A section's enemies are gathered for the searches in one call; more of
// them than the room kept from search to search still all take part.
TEST_F(Lockables, TheSearchesReachEveryEnemyOfALargeSection) {
    // The 700 stand in rows of 30, 40 apart, starting at (2000, 30, 2000), far from the cursor and
    // the laser. The one enemy within reach is added after them, so a gathering cut short at its
    // first room would lose exactly that one.
    for (int i = 0; i < 700; ++i) enemy({2000.0f + 40.0f * float(i % 30), 30.0f, 2000.0f + 40.0f * float(i / 30)});
    auto& last = enemy({0, 30, 60}, 5, 10.0f);
    EXPECT_EQ(Navi::findLockTarget(NaviLockOn{}, {0, 0, 60}), &last);
    float out[4] = {};
    ASSERT_TRUE(Navi::testLaserParts({0, 30, 0}, {0, 30, 300}, out));
    EXPECT_EQ(Vector3f(out[0], out[1], out[2]), last.baseMatrix.getTranslation());
}

// The held pellet stands off the laser, its flower on it.
TEST_F(Lockables, TheLaserStopsAtAHeldPelletsFlower) {
    auto& blossom = enemy({100, 0, 60}, lockables::kPelletBlossom);
    blossom.addPart("root", {100, 10, 60}, 20.0f, false);
    blossom.addPart("head", {100, 30, 2}, 6.0f, false);
    Pellet& held = pellet({100, 25, 60});
    Matrix34f flower;
    held.captureMatrix = &flower;
    blossom.heldPellet = &held;
    float out[4] = {};
    ASSERT_TRUE(Navi::testLaserParts({0, 30, 0}, {300, 30, 0}, out));
    EXPECT_EQ(Vector3f(out[0], out[1], out[2]), Vector3f(100, 30, 2));
    EXPECT_FLOAT_EQ(out[3], 6.0f);
}

// Every call but the reported one measures the gathered enemies ahead of
// its closer looks; the reported call takes the plain walk that counts them
// all. Both find the same part, to the bit, across a field larger than the
// room the near ones are kept in: three heights, the dead, a kind never
// locked, lasers every way and ones whose ends fall among the enemies.
TEST_F(Lockables, EveryLaserCallFindsWhatThePlainCountedWalkFinds) {
    // Each enemy is turned 2.39996 radians, about 137.5 degrees, from the one before and stands 3
    // farther out, which spreads them over a disc of radius 1197 without lining them up. The
    // remainders by 11, 7, 3 and 5 mix kind, death, height and radius independently.
    for (int i = 0; i < 400; ++i) {
        const float angle = float(i) * 2.39996f, reach = 3.0f * float(i);
        const int kind = i % 11 == 0 ? lockables::kPelletBlossom : 5;
        auto& e = enemy({std::sin(angle) * reach, float(i % 3) * 20.0f, std::cos(angle) * reach}, kind,
                        6.0f + float(i % 5) * 3.0f);
        if (i % 7 == 0) {
            e.setAlive(false);
            e.statusFlags &= ~EnemyBase::Alive;
        }
    }
    const std::pair<Vector3f, Vector3f> lasers[] = {{{0, 30, 0}, {300, 30, 200}},   {{0, 30, 0}, {-300, 60, -200}},
                                                    {{-400, 20, 0}, {400, 20, 0}},  {{50, 30, 50}, {60, 30, 55}},
                                                    {{0, 45, -500}, {0, 45, 500}},  {{900, 30, 900}, {1000, 30, 900}},
                                                    {{-120, 40, 80}, {200, 0, -90}}};
    for (const auto& [start, end] : lasers) {
        // With the count reset, the next call is an ordinary one. Setting it to one below
        // kReportCall afterwards makes the second call the reported one, so the same laser goes
        // through both ways of searching. The capture only keeps the report off the console.
        quickThrowLaserPartsStats.resetForTest();
        float gathered[4] = {-1, -1, -1, -1};
        const bool gatheredHit = Navi::testLaserParts(start, end, gathered);
        quickThrowLaserPartsStats.calls = ScopeTimerStats::kReportCall - 1;
        testing::internal::CaptureStdout();
        float plain[4] = {-1, -1, -1, -1};
        const bool plainHit = Navi::testLaserParts(start, end, plain);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(gatheredHit, plainHit) << start.x << " " << end.x;
        // Both arrays start at -1 and a miss writes nothing, so the byte comparison holds for
        // misses as well as for hits.
        EXPECT_EQ(std::memcmp(gathered, plain, sizeof plain), 0) << start.x << " " << end.x;
    }
}

// A gathering holds the living enemies in the framework's walk order, more
// of them than its room first holds; one made while another holds the
// shared room (a search inside another's visit) holds the same list in a
// room of its own, and the shared room is free again once both are gone.
TEST_F(Lockables, AGatheringListsTheLivingAsTheWalkDoesAndOneInsideAnotherToo) {
    // Every ninth enemy from 0 to 297 is marked dead, 34 of 300, which leaves the 266 expected
    // below.
    for (int i = 0; i < 300; ++i) {
        auto& e = enemy({float(i), 0, 0}, 5, 10.0f);
        if (i % 9 == 0) e.statusFlags &= ~EnemyBase::Alive;
    }
    std::vector<Creature*> walked;
    walkEnemies(-1, [&](Creature* enemy) {
        walked.push_back(enemy);
        return true;
    });
    ASSERT_EQ(walked.size(), 266u);
    auto listOf = [](const GatheredEnemies& g) { return std::vector<Creature*>(g.enemies(), g.enemies() + g.count()); };
    {
        const GatheredEnemies outer;
        EXPECT_EQ(listOf(outer), walked);
        EXPECT_TRUE(enemyGathering().busy);
        {
            // The outer gathering still holds the shared room, so this one has to use another; the
            // differing list addresses prove it. When it ends it must leave the busy mark alone,
            // since clearing it would let a later search overwrite the list the outer one is still
            // reading.
            const GatheredEnemies inner;
            EXPECT_EQ(listOf(inner), walked);
            EXPECT_NE(inner.enemies(), outer.enemies());
        }
        EXPECT_TRUE(enemyGathering().busy) << "the inner gathering never held the shared room";
        EXPECT_EQ(listOf(outer), walked);
    }
    EXPECT_FALSE(enemyGathering().busy);
    std::vector<Creature*> visited;
    // The visitor adds the enemy before it answers, so it returns false on the hundredth, and that
    // one is still part of the result.
    walkEnemiesGathered([&](Creature* enemy) {
        visited.push_back(enemy);
        return visited.size() < 100;
    });
    EXPECT_EQ(visited, std::vector<Creature*>(walked.begin(), walked.begin() + 100)) << "a visit stops the walk";
}

// The enemy's centre lies on the laser itself, so only the laser's length of 0.9 can explain the
// miss. Such a call returns before it is counted and so does not bring the timing report nearer.
TEST_F(Lockables, ALaserUnderOneUnitFindsNothingAndIsNotTimed) {
    enemy({0.5f, 30, 0}, 5, 10.0f);
    float out[4] = {};
    EXPECT_FALSE(Navi::testLaserParts({0, 30, 0}, {0.9f, 30, 0}, out));
    EXPECT_EQ(quickThrowLaserPartsStats.calls, 0);
}

// The first 299 calls must print nothing. The 300th is the first of the next 50, and the 49 after
// it must not print the line again.
TEST_F(Lockables, TheTimingLineIsPrintedOnceAtTheThreeHundredthCall) {
    enemy({50, 40, 0}, 5, 10.0f);
    float out[4];
    testing::internal::CaptureStdout();
    for (int i = 0; i < 299; ++i) Navi::testLaserParts({0, 30, 0}, {100, 30, 0}, out);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    for (int i = 0; i < 50; ++i) Navi::testLaserParts({0, 30, 0}, {100, 30, 0}, out);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(text, "Quick Throw's laser part test (per frame while held): 300 calls"), 1) << text;
    EXPECT_EQ(countOf(text, "(1 lockables; 1 near enough to look at closely, the last time)"), 1) << text;
}

using LockOn = LockOnWorld;

// The enemy's target radius is 15, so the limit is 27 from the cursor, tried 0.1 to either side.
// The records are cleared before the enemies are destroyed, so the second round starts with no
// lock from the first.
TEST_F(LockOn, AutomaticLocksWithinTheTargetRadiusAndTwelve) {
    // Setting 2 is Automatic, 1 is Manual and 0 turns the lock-on off.
    settings_store.lockOn = 2;
    for (float gap : {26.9f, 27.1f}) {
        lock_on::clearRecords();
        fakeEnemies.clear();
        enemies->clear(0);
        auto& e = enemy({0, 0, 60});
        first->whistle.offset = Vector3f(gap, 0, 60);
        frame();
        EXPECT_EQ(record(0).target, gap < 27.0f ? &e : nullptr) << gap;
    }
}

// The cursor is 1 from one enemy and 6 from the other, both well inside the lock's reach. The
// farther one is added first, so walk order alone would pick the wrong one.
TEST_F(LockOn, OfTwoTargetsTheNearestToTheCursorIsLocked) {
    settings_store.lockOn = 2;
    enemy({0, 0, 60});
    auto& nearer = enemy({5, 0, 60});
    first->whistle.offset = Vector3f(6, 0, 60);
    frame();
    EXPECT_EQ(record(0).target, &nearer);
}

TEST_F(LockOn, AReleasedTargetIsNotRelockedUntilTheCursorHasLeftIt) {
    settings_store.lockOn = 2;
    auto& e = enemy({0, 0, 60});
    first->whistle.offset = Vector3f(0, 0, 60);
    frame();
    ASSERT_EQ(record(0).target, &e);
    presses().lock[0] = true;
    frame();
    EXPECT_EQ(record(0).target, nullptr);
    EXPECT_EQ(record(0).released, &e);
    // The cursor still rests on the enemy here. Without the released record, Automatic would lock
    // it again on the very next frame and the press would seem to do nothing.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(record(0).target, nullptr);
    first->whistle.offset = Vector3f(0, 0, 90); // 30 away: beyond 15 + 12
    frame();
    EXPECT_EQ(record(0).released, nullptr);
    first->whistle.offset = Vector3f(0, 0, 60);
    frame();
    EXPECT_EQ(record(0).target, &e);
}

// Ten frames with the cursor right on the enemy lock nothing; one press locks it and the next lets
// it go. Nothing locks by itself in this mode, so there is no need to remember what was released.
TEST_F(LockOn, ManualNeverLocksWithoutAPress) {
    settings_store.lockOn = 1;
    auto& e = enemy({0, 0, 60});
    first->whistle.offset = Vector3f(0, 0, 60);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(record(0).target, nullptr);
    presses().lock[0] = true;
    frame();
    EXPECT_EQ(record(0).target, &e);
    presses().lock[0] = true;
    frame();
    EXPECT_EQ(record(0).target, nullptr);
    EXPECT_EQ(record(0).released, nullptr); // Manual keeps no released target
}

TEST_F(LockOn, ALockIsDroppedBeyondTheTargetRadiusAndTwiceTheCursorReach) {
    settings_store.lockOn = 1;
    const float reach = first->mParms->naviParms.cursorRadiusMax.value;
    auto& e = enemy({0, 0, 60});
    first->whistle.offset = Vector3f(0, 0, 60);
    presses().lock[0] = true;
    frame();
    ASSERT_EQ(record(0).target, &e);
    first->whistle.offset = Vector3f(3, 0, 3); // where the control would move it
    first->position = Vector3f(0, 0, 60 - (15.0f + 2 * reach) + 0.5f);
    frame();
    EXPECT_EQ(record(0).target, &e);
    first->position = Vector3f(0, 0, 60 - (15.0f + 2 * reach) - 0.5f);
    frame();
    EXPECT_EQ(record(0).target, nullptr);
    EXPECT_EQ(first->whistle.offset, Vector3f(0, 0, 60)); // the saved cursor back
}

// A target its manager has freed since the last frame is dropped without
// being read (the address sanitizer watches the read).
TEST_F(LockOn, ATargetFreedByItsManagerIsDroppedUnread) {
    settings_store.lockOn = 2;
    // Made with new rather than through the fixture, because it has to be destroyed in the middle
    // of the test while a record still holds its address.
    auto* e = new enemytest::FakeEnemy(5);
    e->putAt({0, 0, 60});
    e->setAlive(true);
    enemies->add(0, e);
    first->whistle.offset = Vector3f(0, 0, 60);
    frame();
    ASSERT_EQ(record(0).target, e);
    presses().lock[0] = true;
    frame();
    ASSERT_EQ(record(0).released, e);
    enemy({0, 0, 300}); // whatever the manager holds now
    enemies->remove(0, e);
    delete e;
    frame();
    EXPECT_EQ(record(0).released, nullptr);
    // and a locked one
    auto* f = new enemytest::FakeEnemy(5);
    f->putAt({0, 0, 60});
    f->setAlive(true);
    enemies->add(0, f);
    frame();
    // The new enemy may have been given the old one's address. A released record left behind would
    // then match it and keep Automatic from locking it.
    ASSERT_EQ(record(0).target, f);
    enemies->remove(0, f);
    delete f;
    frame();
    EXPECT_EQ(record(0).target, nullptr);
}

TEST_F(LockOn, SwitchingCaptainsInSinglePlayerDropsBothLocks) {
    settings_store.lockOn = 2;
    auto& e = enemy({0, 0, 60});
    first->whistle.offset = Vector3f(0, 0, 60);
    frame(first);
    ASSERT_EQ(record(0).target, &e);
    // Only the first captain has had a frame so far, so the second one's record is filled by hand
    // to show that the switch clears both.
    record(1).target = &e;
    // Standing this far off, the second captain has no enemy near his cursor to lock afresh during
    // his own frame.
    second->position = Vector3f(500, 0, 500);
    frame(second);
    EXPECT_EQ(record(0).target, nullptr);
    EXPECT_EQ(record(1).target, nullptr);
}

// Neither the enemy nor the cursor moves between the two frames, so only the change of mode can
// have dropped the lock.
TEST_F(LockOn, ModeOffClearsTheRecords) {
    settings_store.lockOn = 2;
    enemy({0, 0, 60});
    first->whistle.offset = Vector3f(0, 0, 60);
    frame();
    ASSERT_NE(record(0).target, nullptr);
    settings_store.lockOn = 0;
    frame();
    EXPECT_EQ(record(0).target, nullptr);
}

using Cursor = LockOnWorld;

// Unlocked, a quarter turn takes (0, 0, 50) to (50, 0, 0) for the cursor and its saved copies.
// Locked, savedCursor alone turns again, to (0, 0, -50), while the cursor and savedCursor2 stay at
// x = 50.
TEST_F(Cursor, TheCameraTurnTurnsOnlyTheSavedCursorWhileLocked) {
    const float quarter = 1.5707964f;
    first->whistle.offset = Vector3f(0, 0, 50);
    record(0).savedCursor = record(0).savedCursor2 = Vector3f(0, 0, 50);
    Navi::turnCursor(first, quarter);
    EXPECT_NEAR(first->whistle.offset.x, 50.0f, 0.2f);
    EXPECT_NEAR(first->whistle.offset.z, 0.0f, 0.2f);
    EXPECT_NEAR(record(0).savedCursor2.x, 50.0f, 0.2f);

    auto& e = enemy({0, 0, 60});
    record(0).target = &e;
    Navi::turnCursor(first, quarter);
    EXPECT_NEAR(first->whistle.offset.x, 50.0f, 0.2f); // the cursor stays on the target
    EXPECT_NEAR(record(0).savedCursor.z, -50.0f, 0.2f);
    EXPECT_NEAR(record(0).savedCursor2.x, 50.0f, 0.2f);
}

// The length is taken along the ground: (30, 7, 40) gives 50, and the height 7 is kept but not
// counted. The offset (3, 0, 3) is only about 4.2 long, so the cursor goes 40 ahead instead. While
// a target is locked the reset changes nothing.
TEST_F(Cursor, TheResetPutsTheCursorAheadAtItsOwnLengthOrForty) {
    first->faceDir = 0.0f;
    first->whistle.offset = Vector3f(30, 7, 40);
    Navi::resetCursorForward(first);
    EXPECT_NEAR(first->whistle.offset.x, 0.0f, 0.2f);
    EXPECT_NEAR(first->whistle.offset.z, 50.0f, 0.2f);
    EXPECT_EQ(first->whistle.offset.y, 7.0f);
    EXPECT_EQ(record(0).savedCursor, first->whistle.offset);
    first->whistle.offset = Vector3f(3, 0, 3);
    Navi::resetCursorForward(first);
    EXPECT_NEAR(first->whistle.offset.z, 40.0f, 0.2f);
    auto& e = enemy({0, 0, 60});
    record(0).target = &e;
    first->whistle.offset = Vector3f(3, 0, 3);
    Navi::resetCursorForward(first);
    EXPECT_EQ(first->whistle.offset, Vector3f(3, 0, 3));
}

using Charge = LockOnWorld;

// The near Zibbi stands 54 from the enemy, inside 55, and is sent on the frame of the press. The
// far one, 100 away, waits for the timer. The third stands right on the enemy but belongs to the
// second captain, so it is never sent.
TEST_F(Charge, APressOnALockedEnemySendsTheNearOnesAtOnceTheRestWhenItEnds) {
    settings_store.lockOn = 2;
    settings_store.charge = 1;
    auto& e = enemy({0, 0, 60});
    Zibbi& near = member(*first, {0, 0, 60 - 54.0f}); // within 15 + 40
    Zibbi& far = member(*first, {0, 0, -40});
    Zibbi& other = member(*second, {0, 0, 60});
    first->whistle.offset = Vector3f(0, 0, 60);
    frame();
    ASSERT_EQ(record(0).target, &e);
    presses().swarm[0] = true;
    testing::internal::CaptureStdout();
    frame();
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find("type=2 setting=1 chargeable=1"), std::string::npos) << line;
    // The frame of the press both starts the timer at 2.5 seconds and takes one step off it. At 60
    // frames a second that leaves 149 of the 150 frames, give or take one for rounding, as checked
    // at the end.
    EXPECT_FLOAT_EQ(record(0).chargeTimer, 2.5f - 1.0f / 60.0f);
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].zibbi, &near);
    EXPECT_EQ(attacks[0].target, &e);
    int frames = 0;
    // The frame limit keeps a timer that never runs out from hanging the test.
    while (record(0).chargeTimer > 0.0f && frames < 1000) {
        frame();
        ++frames;
    }
    // Ten more frames after the end show that the rest are sent once and not again on each later
    // frame.
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_EQ(attacks.size(), 2u);
    EXPECT_EQ(attacks[1].zibbi, &far);
    EXPECT_NE(attacks[1].zibbi, &other);
    EXPECT_NEAR(frames, 149, 1);
}

// The press is logged even when nothing can be charged, with chargeable=0 and the target's type,
// or -1 without a target. The squad member stands 2 from the locked pellet, so distance is not
// what keeps it back.
TEST_F(Charge, APressOnAPelletOrOnNothingLogsAndStartsNoCharge) {
    settings_store.lockOn = 2;
    settings_store.charge = 1;
    member(*first, {0, 0, 58});
    pellet({0, 0, 60});
    first->whistle.offset = Vector3f(0, 0, 60);
    frame();
    ASSERT_NE(record(0).target, nullptr);
    presses().swarm[0] = true;
    testing::internal::CaptureStdout();
    frame();
    std::string line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find("type=1025 setting=1 chargeable=0"), std::string::npos) << line;
    EXPECT_EQ(record(0).chargeTimer, 0.0f);
    EXPECT_TRUE(attacks.empty());

    items.pellets.clear();
    // This frame lets the lock notice that the pellet is gone, so that the next press is made with
    // no target at all.
    frame();
    ASSERT_EQ(record(0).target, nullptr);
    presses().swarm[0] = true;
    testing::internal::CaptureStdout();
    frame();
    line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find("type=-1 setting=1 chargeable=0"), std::string::npos) << line;
}

} // namespace
