// The Onion discoveries of the story: once each, for the right captain, and
// the yellow and blue ones only once a Zibbi of that colour lives to meet
// them.
#include <cstring>
#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/LockableItems.h"
#include "Game/Pellets/Pellet.h"
#include "Rect.h"
#include "Game/Movie/MovieList.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/NaviWhistle.h"
#include "Game/PlayData/gameStages.h"
#include "tests/src/plugProjectTervaneU/enemy_fixture.h"
#include "tests/src/plugProjectTervaneU/navi_play_fixture.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/support/cell_filing.h"
#include "tests/support/enemy_lists.h"

namespace {

using namespace Game;

// The world that checkStoryEvents reads, reached through global pointers: two Onyons in their
// manager, a movie player that counts requests, and a small Zibbi pool. SetUp points the globals
// at members of this fixture, so TearDown must clear them before those members go.
class Story : public naviplay::NaviPlay {
protected:
    void SetUp() override {
        NaviPlay::SetUp();
        onionDemoResetForTest();
        // Each Onyon's kind equals its slot in onyons, 1 for red and 2 for yellow. Slot 0 belongs
        // to the blue one, which a test adds itself.
        red.kind = 1;
        yellow.kind = 2;
        onions.onyons[1] = &red;
        onions.onyons[2] = &yellow;
        ItemOnyon::mgr = &onions;
        moviePlayer = &movies;
        pool = std::make_unique<ZibbiMgr>(4);
        Game::zibbiMgr = pool.get();
        second->mController = &pad;
    }
    void TearDown() override {
        // A static outlives the test, so a value left true would hold back the events of the next
        // one.
        CameraMgr::sChanging = false;
        // The global is cleared before the pool is freed, so it never points at a dead manager.
        Game::zibbiMgr = nullptr;
        pool.reset();
        moviePlayer = nullptr;
        ItemOnyon::mgr = nullptr;
        NaviPlay::TearDown();
    }
    // The birth mode is static too: it is lifted for this one birth and put back at once. The
    // result is dereferenced straight away, so the pool must still have room.
    Zibbi& yellowZibbi() {
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        Zibbi& z = *pool->birth(nullptr);
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        zbtest::giveMotions(z, FakeZibbi::animMgr);
        z.changeShape(Zibbi::Yellow);
        return z;
    }
    // The player's frames until the asked-for scene has ended (the list
    // lacks every scene here: each ends at once); the story's events wait
    // while one plays.
    void sceneEnds() {
        // The cap of ten frames turns a scene that never ends into a failed assertion instead of a
        // hang. ASSERT_TRUE returns from this helper alone, so the calling test runs on after a
        // failure.
        for (int frame = 0; frame < 10 && !movies.isIdle(); ++frame) movies.update(nullptr, nullptr);
        ASSERT_TRUE(movies.isIdle());
    }
    Onyon red, yellow;
    ItemOnyon::Mgr onions;
    MoviePlayer movies;
    std::unique_ptr<ZibbiMgr> pool;
};

// Each refusal breaks one condition: the first captain at 124 is near enough but the wrong one,
// and the second at 125 is the right one but on the limit, which does not count. The second
// captain at 124 meets both.
TEST_F(Story, TheRedOnionIsFoundOnlyByTheCaptainOfIndexOneWithin125) {
    red.position = Vector3f(124, 0, 0);
    first->position = second->position = Vector3f(0, 0, 0);
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    red.position = Vector3f(125, 0, 0);
    second->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    red.position = Vector3f(124, 0, 0);
    // The callback does nothing. Only the address of its delegate matters, compared below with the
    // one the player was given.
    struct Owner {
        void started() {}
    } owner;
    Delegate<Owner> onStart(&owner, &Owner::started);
    section.mMovieStartCallback = &onStart;
    second->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "x03_find_red_onyon");
    EXPECT_EQ(movies.mLastStartCallback, &onStart); // the section's, as it starts
    // The flag is set along with the request: no frame of the player has run yet.
    EXPECT_TRUE(playData().isDemoFlag(36));
    second->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 1);
}

TEST_F(Story, NothingStartsInBattleOrChallengeOrDuringACameraChange) {
    red.position = Vector3f(10, 0, 0);
    second->position = Vector3f(0, 0, 0);
    for (int mode : {GAME_MODE_VERSUS, GAME_MODE_CHALLENGE_1P, GAME_MODE_CHALLENGE_2P}) {
        system->mMode = mode;
        second->checkStoryEvents();
    }
    // Back in story mode, so that the camera change is the one thing left to hold the scene back.
    system->mMode = GAME_MODE_STORY;
    CameraMgr::sChanging = true;
    second->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    CameraMgr::sChanging = false;
    // The same captain at the same place now starts the scene. The zeros before came from the mode
    // and the camera, and the refused checks left nothing behind that blocks it.
    second->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 1);
}

TEST_F(Story, TheYellowOnionWaitsForALiveYellowZibbiSayingSoOnce) {
    // At 1000 units and with the first captain, this would fail both of the red Onion's
    // conditions. The yellow one depends on neither.
    yellow.position = Vector3f(1000, 0, 0);
    first->position = Vector3f(0, 0, 0);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) first->checkStoryEvents();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(movies.mRequests, 0);
    // A refusal must leave the flag clear, or the scene could not play once a yellow Zibbi lives.
    EXPECT_FALSE(playData().isDemoFlag(42));
    // Equal first and last positions mean that three calls printed the name no more than once.
    EXPECT_EQ(said.find("x10_find_yellow_onyon"), said.rfind("x10_find_yellow_onyon")) << said;
    Zibbi& z = yellowZibbi();
    first->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "x10_find_yellow_onyon");
    EXPECT_EQ(movies.focusCreature, &z);
    EXPECT_TRUE(playData().isDemoFlag(42));
}

TEST_F(Story, AllThreeOnionsMayStartInOneFrameTheBlueOneCastingItsActors) {
    Onyon blue;
    blue.kind = 0;
    onions.onyons[0] = &blue;
    red.position = yellow.position = blue.position = Vector3f(50, 0, 0);
    second->position = Vector3f(0, 0, 0);
    yellowZibbi();
    Zibbi* blues[2];
    // Unlike yellowZibbi, there is no changeShape here: the test relies on a newborn Zibbi
    // counting as blue. With the yellow one, three of the pool are in use.
    for (Zibbi*& z : blues) {
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        z = pool->birth(nullptr);
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        zbtest::giveMotions(*z, FakeZibbi::animMgr);
    }
    enemytest::FakeEnemy cast(27), other(5);
    {
        zbtest::EnemyLists enemies;
        // Both enemies are listed under manager 5, so only the number each was built with tells
        // them apart: 27 joins the cast and 5 does not.
        enemies.addMgr(5, {&other, &cast});
        second->checkStoryEvents();
    }
    EXPECT_EQ(movies.mRequests, 3);
    // The player keeps only its newest request, so this also shows that the blue scene is asked
    // for last of the three.
    EXPECT_STREQ(movies.mLastRequest, "x11_find_blue_onyon");
    EXPECT_EQ(movies.focusCreature, blues[1]); // the last blue one
    // The player is given the address of the position, not a copy, and so can follow the Zibbi as
    // it moves.
    EXPECT_EQ(movies.mLastFollow, &blues[1]->position);
    EXPECT_TRUE(blues[0]->isMovieActor() && blues[1]->isMovieActor() && cast.isMovieActor());
    EXPECT_FALSE(other.isMovieActor());
    for (int flag : {36, 42, 43}) EXPECT_TRUE(playData().isDemoFlag(flag)) << flag;
}

// The pellets, cave entrances and the cell pyramid the captains stand in.
class Discoveries : public Story {
protected:
    void SetUp() override {
        Story::SetUp();
        // The old play data goes first and the new is made after the shape is set, so that it is
        // built to the small shape.
        PlayData::destroyGlobalForTest();
        playDataShape() = playtest::smallShape();
        PlayData::createGlobal();
        playData().mCaveSaveData.mCourseIndex = 1;
        // Takes the base fixture's Onyons out of reach, so that the request counts below are of
        // the discoveries alone.
        ItemOnyon::mgr = nullptr;
        lockableItems = &items;
        ItemCave::mgr = &caves;
        course.courseIndex = 1;
        section.course = &course;
        system->mFlags |= GAMESYS_ACTIVE_PLAY;
        cellPyramidResetForTest();
        pyramid.create(Rectf(-1000, -1000, 2000, 2000), 100.0f);
        cellPyramid = &pyramid;
    }
    void TearDown() override {
        cellPyramid = nullptr;
        ItemCave::mgr = nullptr;
        lockableItems = nullptr;
        Story::TearDown();
        PlayData::destroyGlobalForTest();
        // The shape goes back to its default only once the data built from it is gone.
        playDataShape() = PlayDataShape{};
    }
    // Moves the position and the sphere's centre together, then files the captain in the pyramid.
    // Setting the position alone would leave a search by cells or spheres looking at the old
    // place.
    void standAt(Navi& navi, const Vector3f& at) {
        navi.position = navi.boundingSphere.center = at;
        zbtest::fileInPyramid(pyramid, navi, 10.0f);
    }
    Pellet& item(int index, const Vector3f& at) {
        Pellet& p = pellets.emplace_back();
        p.mKind = 4;
        p.mConfigIndex = index;
        p.baseMatrix.setTranslation(at);
        p.mPosition = at;
        items.pellets.push_back(&p);
        return p;
    }
    ItemCave::Item& cave(const char* id, uint32_t code, const Vector3f& at) {
        ItemCave::Item& c = entrances.emplace_back();
        // Copies four characters without a terminator, so the id must be at least four long.
        std::memcpy(c.caveId, id, 4);
        c.caveCode = code;
        c.position = at;
        c.mBoundingSphere = Sys::Sphere(at, 0.0f); // a point, until the kind keeps its own
        caves.items.push_back(&c);
        return c;
    }
    LockableItems items;
    CourseInfo course;
    ItemCave::Mgr caves;
    CellPyramid pyramid;
    // The item lists keep pointers to these elements. Adding at the end of a deque leaves them
    // valid, where a growing vector could move them.
    std::deque<Pellet> pellets;
    std::deque<ItemCave::Item> entrances;
};

TEST_F(Discoveries, AnItemOtherThanTenAndElevenStartsOnItsFirstFrameWherever) {
    first->position = Vector3f(0, 0, 0);
    item(10, {900, 0, 900});
    Pellet& blocked = item(3, {900, 0, 900});
    blocked.mPickupDelay = 1.0f;
    item(4, {800, 0, 800});
    first->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "s16_find_item_04");
    EXPECT_TRUE(playData().isFindItemDemoFlag(4));
    EXPECT_FALSE(playData().isFindItemDemoFlag(3));
    // Without this, a scene still playing could hold the events back, and the unchanged count
    // would prove nothing about items 10 and 3.
    sceneEnds();
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 1); // 10 waits for someone near, 3 for its delay
    // 50 from item 10, which has waited in the list since the start.
    standAt(*first, {900, 0, 950});
    first->checkStoryEvents();
    EXPECT_STREQ(movies.mLastRequest, "s16_find_item_10");
}

TEST_F(Discoveries, APomOfAColourNotYetFoundPlaysItsCutsceneOnce) {
    enemytest::FakeEnemy black(5, 10.0f), white(5, 10.0f), elsewhere(5, 10.0f);
    for (auto* pom : {&black, &white, &elsewhere}) pom->putAt({0, 0, 300});
    black.pomColour = 3;
    white.pomColour = elsewhere.pomColour = 4;
    {
        zbtest::EnemyLists enemies;
        enemies.addMgr(5, {&elsewhere});
        enemies.addMgr(82, {&black, &white});
        // Flag 26 marks the black pom's colour, 3, as found, which leaves white. The third enemy
        // shares white's colour but is listed under manager 5 instead of 82, so it is no
        // candidate.
        playData().setDemoFlag(26);
        standAt(*first, {0, 0, 0}); // 300 from them: within 10 + 350
        first->checkStoryEvents();
        first->checkStoryEvents();
    }
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "g38_find_whitepom");
    EXPECT_EQ(movies.focusCreature, &white);
    EXPECT_TRUE(white.isMovieActor());
    EXPECT_FALSE(black.isMovieActor() || elsewhere.isMovieActor());
    EXPECT_TRUE(playData().isDemoFlag(25));
}

TEST_F(Discoveries, TheSecondCaptainsBodyIsFoundOnlyLyingFree) {
    // The first captain's body and a plain treasure lie nearer: neither is his.
    for (const uint8_t other : {Pellet::SpecialKesto, Pellet::SpecialNone}) {
        Pellet& near = pellets.emplace_back();
        near.mKind = 3;
        near.mSpecialType = other;
        near.baseMatrix.setTranslation({0, 0, 10});
        items.pellets.push_back(&near);
    }
    Pellet& body = pellets.emplace_back();
    body.mKind = 3;
    body.mSpecialType = Pellet::SpecialWemsy;
    body.baseMatrix.setTranslation({0, 0, 150});
    Matrix34f held;
    // Only the pointer counts: any matrix here means that the body is being held.
    body.captureMatrix = &held;
    items.pellets.push_back(&body);
    playData().setDemoFlag(1); // the treasure row has played
    standAt(*first, {0, 0, 0});
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    body.captureMatrix = nullptr;
    first->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "g37_get_wemmet");
    EXPECT_TRUE(playData().isDemoFlag(24));
}

TEST_F(Discoveries, ARockIsFoundWithinItsRadiusAndForty) {
    Creature rock;
    // The plain Creature's radius adds nothing noticeable: 41 is already too far, while 39 falls
    // within the forty.
    rock.baseMatrix.setTranslation({0, 0, 41});
    items.rocks.push_back(&rock);
    standAt(*first, {0, 0, 0});
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    rock.baseMatrix.setTranslation({0, 0, 39});
    first->checkStoryEvents();
    EXPECT_STREQ(movies.mLastRequest, "g19_find_rock");
    EXPECT_EQ(movies.mLastAngle, 0.0f);
    EXPECT_TRUE(playData().isDemoFlag(9));
}

// The red drop's row comes first, only for a waiting or shrinking drop
// within 40 of this captain; the black one's only when the red one plays
// nothing.
TEST_F(Discoveries, DropsAreFoundRedFirstWhileTheyWaitOrShrink) {
    ItemHoney::Mgr dropMgr;
    dropMgr.mMonoObjectMgr.alloc(3);
    ItemHoney::Item* drops = dropMgr.mMonoObjectMgr.objects;
    // One birth for each slot puts all three in use, so they can be set up by index below.
    for (int i = 0; i < 3; ++i) dropMgr.birth()->setAlive(true);
    drops[0].kind = 1;
    drops[0].state = ItemHoney::Item::kFall;
    drops[0].mBoundingSphere = Sys::Sphere({0, 0, 10}, 0.0f);
    drops[1].kind = 2;
    drops[1].state = ItemHoney::Item::kWait;
    drops[1].mBoundingSphere = Sys::Sphere({0, 0, 20}, 0.0f);
    drops[2].kind = 1;
    drops[2].state = ItemHoney::Item::kWait;
    drops[2].mBoundingSphere = Sys::Sphere({0, 0, 41}, 0.0f);
    ItemHoney::mgr = &dropMgr;
    standAt(*first, {0, 0, 0});
    // The falling red drop is not found and the waiting one is too far: the
    // black drop plays.
    first->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "g2E_black_extract");
    EXPECT_TRUE(playData().isDemoFlag(17));
    sceneEnds();
    // A shrinking red drop within reach plays once.
    drops[0].state = ItemHoney::Item::kShrink;
    first->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 2);
    EXPECT_STREQ(movies.mLastRequest, "g2D_red_extract");
    EXPECT_TRUE(playData().isDemoFlag(16));
    sceneEnds();
    // No scene is playing and the drop still shrinks within reach, so only what its first scene
    // marked can stop a second.
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 2);
    ItemHoney::mgr = nullptr;
    // These arrays are freed by hand, after the global that leads to them is cleared.
    delete[] dropMgr.mMonoObjectMgr.objects;
    delete[] dropMgr.mMonoObjectMgr.freeFlags;
}

TEST_F(Discoveries, ACaveIsFoundOnceNeverAgainAtItsSecondEntrance) {
    cave("tc01", playtest::kCaveA, {0, 0, 100});
    cave("tc01", playtest::kCaveA, {300, 0, 100});
    // The cave's waiting entries become playable; another cave's stay.
    MovieList list{MovieList::Empty{}};
    // The first row is the one to change. The second has its mode but names another cave, and the
    // third names the cave but has another mode.
    const struct {
        const char* folder;
        uint8_t mode;
    } rows[] = {{"g05_find_cave_tc01", 19}, {"g05_find_cave_tc02", 19}, {"g06_cave_tc01", 5}};
    MovieConfig* records[3];
    for (int i = 0; i < 3; ++i) {
        records[i] = new MovieConfig;
        records[i]->setFolder(rows[i].folder);
        records[i]->originMode = rows[i].mode;
        list.head.add(records[i]);
    }
    movieList = &list;
    standAt(*first, {0, 0, 50});
    first->checkStoryEvents();
    // The list is a local, so the global is cleared before the first ASSERT, which may leave the
    // test early.
    movieList = nullptr;
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "g05_find_cave_tc01");
    EXPECT_FALSE(playData().isCaveFirstTime(1, playtest::kCaveA));
    EXPECT_EQ(records[0]->originMode, 11);
    EXPECT_EQ(records[1]->originMode, 19);
    EXPECT_EQ(records[2]->originMode, 5);
    // 40 from the second entrance, well within reach. Both entrances share one cave code, and the
    // discovery is kept by course and code, not by entrance.
    standAt(*first, {300, 0, 60});
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 1);
}

// The discovery is marked on the section's current course: a section that
// gives none finds no cave.
TEST_F(Discoveries, ACaveIsFoundOnlyOnTheSectionsCourse) {
    cave("tc01", playtest::kCaveA, {0, 0, 100});
    standAt(*first, {0, 0, 50});
    section.course = nullptr;
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    section.course = &course;
    // Nothing but the course has changed, so the refusal cannot have marked the cave as found.
    first->checkStoryEvents();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_FALSE(playData().isCaveFirstTime(1, playtest::kCaveA));
}

TEST_F(Discoveries, WithNoOneNearNoCaveIsFoundTheOtherCaptainCounts) {
    cave("tc02", playtest::kCaveB, {0, 0, 100});
    standAt(*first, {0, 0, 39}); // 61 away: beyond its radius and 60
    first->checkStoryEvents();
    EXPECT_EQ(movies.mRequests, 0);
    // 59 from the entrance, just inside the 60. The check still runs on the first captain, who has
    // not moved.
    standAt(*second, {0, 0, 41});
    first->checkStoryEvents();
    EXPECT_STREQ(movies.mLastRequest, "g05_find_cave_tc02");
}

} // namespace
