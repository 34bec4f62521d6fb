// The creature sound objects over the real audio interface, whose effects
// are the game's: the slots by priority and id, the view and the scene's
// veto, the animated kind's view changes, the box test, a run without a
// sound system, the manager's list that the effects' starts and releases
// keep, and its frame that places the sounds of the objects in it.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "QSystem/QAudio/QAIObject.h"
#include "ZSM/Cluster.h"
#include "ZSM/EnemySound.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SceneMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/SeSound.h"
#include "ZSSystem/Scene.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/src/plugProjectFenmoreU/game_effects_root.h"
#include "tests/support/anim_sound_data_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/include/ZSSystem/hooks/game.h"

namespace {

// Category 1: ids 0x1000 to 0x1005; four of priority 10, one of 9, one of
// 10 again; 16 effects at once so that the objects' own choice counts.
std::vector<uint8_t> objSoundTable() {
    zbtest::SoundInfoTable t;
    for (uint8_t priority : {10, 10, 10, 10, 9, 10}) {
        zbtest::SoundInfoRecord r;
        r.priority = priority;
        t.slots[1].push_back(r);
    }
    return zbtest::InitDataWriter().infoTable(t).categoryTables(zbtest::category_tables({{{1, 1}, {16, 16}}})).bytes();
}

constexpr uint32_t objSoundId(uint32_t index) { return 0x1000 + index; }

// Owners the fakes tell apart by address.
alignas(16) char gObjSoundOwners[4][16];
Game::Creature* objSoundOwner(int i) { return reinterpret_cast<Game::Creature*>(gObjSoundOwners[i]); }

// The animated kind with its view changes counted.
class CountingAnime : public ZSM::CreatureAnime {
public:
    using CreatureAnime::CreatureAnime;
    void onBecomeVisible() override { ++shown; }
    void onBecomeHidden() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

class CreatureSounds : public ::testing::Test {
protected:
    virtual std::vector<uint8_t> soundTable() { return objSoundTable(); }
    void SetUp() override {
        api.initWith(soundTable());
        ZSM::objMgr = &mgr;
        tree.root = &root;
        tree.endScene = &root;
        ZSSystem::sceneMgr = &tree;
    }
    void TearDown() override {
        ZSSystem::sceneMgr = nullptr;
        ZSM::objMgr = nullptr;
    }
    qaitest::InterfaceOf<zstest::GameEffectsRoot> api;
    ZSM::ObjMgr mgr;
    ZSSystem::SceneMgr tree;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    Vector3f where{0.0f, 0.0f, 300.0f};
};

TEST_F(CreatureSounds, FullSlotsOfPriorityTenRefuseANineAndGiveTheLastToATen) {
    ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 4);
    for (uint32_t i = 0; i < 4; ++i) ASSERT_NE(object.startSound(objSoundId(i), 0)->sound, nullptr) << i;
    QAISound* first = object.audio.getSlot(0);
    EXPECT_EQ(object.startSound(objSoundId(4), 0)->sound, nullptr) << "priority 9 below every slot";
    EXPECT_EQ(object.audio.getSlotIndexById(objSoundId(4)), -1);
    QAISound* ten = object.startSound(objSoundId(5), 0)->sound;
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(object.audio.getSlot(3), ten) << "the last of the equals";
    EXPECT_EQ(object.audio.getSlot(0), first);
    EXPECT_TRUE(ten->objectParameters) << "the object's own pan and surround drive it";
    EXPECT_EQ(object.countPlayingHandles(), 4);
}

TEST_F(CreatureSounds, TheSameIdTakesItsSlotAndTheRestartBitAnother) {
    ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 2);
    QAISound* s = object.startSound(objSoundId(0), 0)->sound;
    ASSERT_NE(s, nullptr);
    object.startSound(objSoundId(0), 0);
    EXPECT_EQ(object.audio.getSlot(1), nullptr) << "the same id, its own slot";
    // 0x1800: the same record with the restart bit.
    EXPECT_NE(object.startSound(objSoundId(0) | 0x800, 0)->sound, nullptr);
    EXPECT_NE(object.audio.getSlot(1), nullptr);
}

TEST_F(CreatureSounds, OutOfViewOrVetoedNothingStarts) {
    ZSM::CreatureObj object(objSoundOwner(1), 0, &where, 2);
    zbtest::fake::sound::game().culledCreatures = {objSoundOwner(1)};
    EXPECT_EQ(object.startSound(objSoundId(0), 0)->sound, nullptr) << "out of view";
    zbtest::fake::sound::game().culledCreatures.clear();

    // A field scene (the first day's: no boss fader) refuses until its
    // object sounds start.
    ZSM::SceneMgr factory;
    auto* info = new ZSGame::SceneInfo;
    info->kind = ZSGame::ZibSceneMgr::kFirstDay;
    std::unique_ptr<ZSGame::ZibScene> field(factory.newGameScene(ZSSystem::Scene::kNoWaveScene, info));
    root.child = field.get();
    tree.endScene = field.get();
    EXPECT_EQ(object.startSound(objSoundId(0), 0)->sound, nullptr) << "before the object sounds start";
    static_cast<ZSM::Scene_Objects&>(*field).startObjectSounds();
    EXPECT_NE(object.startSound(objSoundId(0), 0)->sound, nullptr);
    object.audio.stopAll();
    root.child = nullptr;
    tree.endScene = &root;
}

// A quiet (petrified) enemy starts only its stone sounds, here the ids of
// the 0x2xxx group: an id of the table outside it is refused until the
// enemy is itself again.
TEST_F(CreatureSounds, AQuietEnemyStartsNothingButItsStoneSounds) {
    ZSM::EnemyBase enemy(objSoundOwner(0), &where, 3);
    ZSM::EnemyOwnerState quiet;
    quiet.quiet = true;
    enemy.setOwnerState(quiet);
    EXPECT_EQ(enemy.getSoundObject().startSound(objSoundId(0), 0), nullptr);
    enemy.setOwnerState(ZSM::EnemyOwnerState{});
    EXPECT_NE(enemy.getSoundObject().startSound(objSoundId(0), 0), nullptr);
    EXPECT_EQ(enemy.getCastType(), ZSM::Creature::CastType(ZSM::kCastEnemy));
    enemy.audio.stopAll();
}

// Near for an enemy is the box of its outer radius alone; the big enemies
// (and every other creature) also need one axis within the inner radius.
TEST_F(CreatureSounds, AnEnemyIsNearInsideTheOuterBoxABigOneAlsoWithinTheInnerRadius) {
    ZSM::EnemyBase enemy(objSoundOwner(0), &where, 3);
    ZSM::EnemyBig big(objSoundOwner(1), &where);
    struct Case {
        pc_vec3 other;
        bool enemyNear, bigNear;
    } cases[] = {{{250, 250, 250}, true, false}, {{250, 250, 100}, true, true}, {{300, 0, 0}, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(enemy.isNear(pc_vec3{}, c.other, 300.0f, 234.0f), c.enemyNear) << c.other.z;
        EXPECT_EQ(big.isNear(pc_vec3{}, c.other, 300.0f, 234.0f), c.bigNear) << c.other.z;
    }
}

TEST_F(CreatureSounds, WithoutASoundSystemAStartAnswersNull) {
    ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 2);
    ZSSystem::sceneMgr = nullptr;
    EXPECT_EQ(object.startSound(objSoundId(0), 0)->sound, nullptr);
    EXPECT_EQ(object.sounds, 1) << "still asked for";
}

TEST_F(CreatureSounds, AnAnimatedCreatureLeavingViewIsHiddenOnce) {
    CountingAnime object(objSoundOwner(2), &where, 2);
    object.frameWork();
    EXPECT_EQ(object.shown, 1);
    zbtest::fake::sound::game().culledCreatures = {objSoundOwner(2)};
    object.frameWork();
    object.frameWork();
    EXPECT_EQ(object.hidden, 1);
    EXPECT_FALSE(object.visible);
    zbtest::fake::sound::game().culledCreatures.clear();
    object.frameWork();
    EXPECT_EQ(object.shown, 2);
}

// An enemy's object that comes into view has its owner hand over its
// animation's sound keys again: once each time, not while it stays in view.
TEST_F(CreatureSounds, AnEnemyComingIntoViewHasItsOwnerHandOverItsKeysAgain) {
    auto& fake = zbtest::fake::sound::game();
    ZSM::EnemyBase enemy(objSoundOwner(1), &where, 3);
    int resyncs = 0;
    enemy.setKeysResync([](void* count) { ++*static_cast<int*>(count); }, &resyncs);
    enemy.frameWork();
    enemy.frameWork();
    EXPECT_EQ(resyncs, 1);
    fake.culledCreatures = {objSoundOwner(1)};
    enemy.frameWork();
    fake.culledCreatures.clear();
    enemy.frameWork();
    EXPECT_EQ(resyncs, 2);
}

// The owner's animation frame plays the entry through the animated kind's
// own checks: in view it starts, out of view or vetoed it does not; the
// same data again changes nothing.
TEST_F(CreatureSounds, AnAnimationEntryPlaysOnlyInViewAndUnvetoed) {
    zbtest::AnimSoundEntry e;
    e.id = objSoundId(0);
    e.startFrame = e.endFrame = 10;
    const std::vector<uint8_t> data = zbtest::anim_sound_data({e});
    struct Case {
        const char* what;
        bool culled;
        bool vetoed;
        bool heard;
    } cases[] = {{"in view", false, false, true}, {"out of view", true, false, false}, {"vetoed", false, true, false}};
    for (const Case& c : cases) {
        CountingAnime object(objSoundOwner(3), &where, 2);
        object.setAnimSound(data.data(), uint32_t(data.size()), QAIAnimeSound::kForward, 0.0f, 100.0f);
        object.setAnimSound(data.data(), uint32_t(data.size()), QAIAnimeSound::kBackward, 0.0f, 100.0f);
        zbtest::fake::sound::game().creatureAnims = {{objSoundOwner(3), {10.0f, 1.0f}}};
        ZSM::SceneMgr factory;
        auto* info = new ZSGame::SceneInfo;
        info->kind = ZSGame::ZibSceneMgr::kFirstDay;
        std::unique_ptr<ZSGame::ZibScene> field(factory.newGameScene(ZSSystem::Scene::kNoWaveScene, info));
        root.child = field.get();
        tree.endScene = field.get();
        if (!c.vetoed) static_cast<ZSM::Scene_Objects&>(*field).startObjectSounds();
        if (c.culled) zbtest::fake::sound::game().culledCreatures = {objSoundOwner(3)};
        // Out of view the frame does not reach the animation: its start is
        // asked for directly, as the library would.
        if (c.culled)
            object.audio.playActorAnimSound(object.audio.getPosition(), 10.0f, 1.0f, 0);
        else
            object.frameWork();
        QAISound* s = object.audio.getSlot(0);
        EXPECT_EQ(s != nullptr && s->id == objSoundId(0), c.heard) << c.what;
        object.audio.stopAll();
        zbtest::fake::sound::game().culledCreatures.clear();
        root.child = nullptr;
        tree.endScene = &root;
    }
    zbtest::fake::sound::game().creatureAnims.clear();
}

// An object scene made while a manager exists steps it; the manager that
// goes first lets the scene know, and the scene that goes first lets go.
TEST_F(CreatureSounds, TheObjectSceneAndTheManagerForgetEachOtherWhicheverGoesFirst) {
    ZSM::SceneMgr factory;
    auto firstDay = [] {
        auto* info = new ZSGame::SceneInfo;
        info->kind = ZSGame::ZibSceneMgr::kFirstDay;
        return info;
    };
    {
        auto* early = new ZSM::ObjMgr;
        ZSM::objMgr = early;
        std::unique_ptr<ZSGame::ZibScene> field(factory.newGameScene(ZSSystem::Scene::kNoWaveScene, firstDay()));
        auto& objects = static_cast<ZSM::Scene_Objects&>(*field);
        EXPECT_EQ(objects.objMgr, early);
        EXPECT_EQ(early->objectsScene, &objects);
        delete early;
        EXPECT_EQ(objects.objMgr, nullptr);
        field->exec();
    }
    ZSM::objMgr = &mgr;
    {
        std::unique_ptr<ZSGame::ZibScene> field(factory.newGameScene(ZSSystem::Scene::kNoWaveScene, firstDay()));
        EXPECT_EQ(mgr.objectsScene, field.get());
    }
    EXPECT_EQ(mgr.objectsScene, nullptr);
}

TEST_F(CreatureSounds, TheBoxTestWantsEveryAxisInsideAndOneCloseAxis) {
    ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 2);
    const pc_vec3 origin{0.0f, 0.0f, 0.0f};
    struct Case {
        pc_vec3 at;
        bool near;
    } cases[] = {
        {{250.0f, 250.0f, 250.0f}, false},
        {{250.0f, 250.0f, 100.0f}, true},
        {{300.0f, 0.0f, 0.0f}, false},
        {{-299.0f, 234.0f, 299.0f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(object.isNear(c.at, origin, 300.0f, 234.0f), c.near) << c.at.x << " " << c.at.y << " " << c.at.z;
}

// The manager's frame places what the objects play: seen from the listener
// (here the identity camera) the creature 300 units behind is at 300 with
// the full surround, kept as 0..127 for its effects; an object without
// sounds is not in the list and not placed.
TEST_F(CreatureSounds, TheManagersFramePlacesTheSoundsOfObjectsThatHaveAny) {
    static const pc_mtx34 identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    static const pc_vec3 eye{0.0f, 0.0f, 0.0f};
    api.basic->setCamera(0, &eye, &eye, identity);
    ZSM::CreatureObj sounding(objSoundOwner(0), 0, &where, 2);
    Vector3f elsewhere{100.0f, 0.0f, 0.0f};
    ZSM::CreatureObj quiet(objSoundOwner(1), 0, &elsewhere, 2);
    QAISound* s = sounding.startSound(objSoundId(0), 0)->sound;
    ASSERT_NE(s, nullptr);
    mgr.exec();
    EXPECT_FLOAT_EQ(sounding.audio.getDistance(), 300.0f);
    EXPECT_FLOAT_EQ(s->cameraRecord(0).distance, 300.0f);
    EXPECT_FLOAT_EQ(sounding.audio.getSurround(), 127.0f);
    EXPECT_NEAR(sounding.audio.getPan(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(quiet.audio.getDistance(), 0.0f) << "nothing to place";
    EXPECT_FALSE(mgr.contains(&quiet));
    sounding.audio.stopAll();
}

// A distance record given to a started sound becomes the effect's own
// curve: the ship's hum at a quarter of its volume near the listener, and
// silent beyond its far distance.
TEST_F(CreatureSounds, ADistanceRecordOnTheHandleIsTheStartedEffectsOwnCurve) {
    ZSM::CreatureObj ship(objSoundOwner(0), 0, &where, 2);
    ZSM::SoundHandle* handle = ship.startSound(objSoundId(0), 0);
    auto* effect = dynamic_cast<ZSM::SeSound*>(handle->sound);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->distanceParmOwn.ownCurve, 0) << "the category's curve until a record is given";
    handle->setDistance(0.25f, 300.0f, 0.5f, 1000.0f);
    EXPECT_EQ(effect->distanceParmOwn.ownCurve, 1);
    EXPECT_EQ(effect->distanceParmOwn.nearVolume, 0.25f);
    EXPECT_EQ(effect->distanceParmOwn.middleDistance, 300.0f);
    EXPECT_EQ(effect->distanceParmOwn.middleVolume, 0.5f);
    EXPECT_EQ(effect->distanceParmOwn.farDistance, 1000.0f);
    EXPECT_EQ(effect->distanceParmOwn.shortDistance, 0.0f);
    EXPECT_FLOAT_EQ(effect->distanceParmOwn.calcVolume(50.0f, 0), 0.25f);
    EXPECT_EQ(handle->volume, 0.25f);
    ship.audio.stopAll();
}

// An object is in the list while it has sounds: its first start puts it
// in once, a second sound beside the first adds nothing, the release of
// one of two keeps it, the last release takes it out; a sound that takes
// the same slot again keeps it in.
TEST_F(CreatureSounds, AnObjectIsListedFromItsFirstSoundUntilItsLastEnds) {
    ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 2);
    ZSM::CreatureObj other(objSoundOwner(1), 0, &where, 2);
    EXPECT_EQ(mgr.count(), 0) << "not listed by its making";
    ASSERT_NE(object.startSound(objSoundId(0), 0)->sound, nullptr);
    EXPECT_TRUE(mgr.contains(&object));
    EXPECT_EQ(mgr.count(), 1);
    ASSERT_NE(object.startSound(objSoundId(1), 0)->sound, nullptr);
    EXPECT_EQ(object.countPlayingHandles(), 2);
    EXPECT_EQ(mgr.count(), 1) << "no second link";
    ASSERT_NE(object.startSound(objSoundId(1), 0)->sound, nullptr) << "the same id into its own slot";
    EXPECT_EQ(mgr.count(), 1);
    ASSERT_NE(other.startSound(objSoundId(2), 0)->sound, nullptr);
    EXPECT_EQ(mgr.count(), 2);
    EXPECT_EQ(mgr.list.child, &object) << "in the order the first sounds started";
    object.audio.stopById(objSoundId(0), 0);
    EXPECT_TRUE(mgr.contains(&object)) << "one sound left";
    object.audio.stopById(objSoundId(1), 0);
    EXPECT_FALSE(mgr.contains(&object)) << "the last sound ended";
    EXPECT_EQ(mgr.count(), 1);
    ASSERT_NE(object.startSound(objSoundId(3), 0)->sound, nullptr);
    EXPECT_TRUE(mgr.contains(&object)) << "a new first sound";
    object.audio.stopAll();
    other.audio.stopAll();
    EXPECT_EQ(mgr.count(), 0);
}

// Slots full of the same priority: the evicted sound ends before the new
// one takes its slot, and the object stays listed throughout.
TEST_F(CreatureSounds, AnEvictionKeepsTheObjectListed) {
    ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 1);
    ASSERT_NE(object.startSound(objSoundId(0), 0)->sound, nullptr);
    ASSERT_NE(object.startSound(objSoundId(5), 0)->sound, nullptr) << "10 replaces 10";
    EXPECT_EQ(object.audio.getSlot(0)->id, objSoundId(5));
    EXPECT_EQ(mgr.count(), 1);
    object.audio.stopAll();
    EXPECT_EQ(mgr.count(), 0);
}

// The animated kind's frame sounds join it too.
TEST_F(CreatureSounds, AnAnimationSoundListsItsObject) {
    CountingAnime object(objSoundOwner(2), &where, 2);
    QAISound* slot = nullptr;
    ASSERT_NE(object.startAnimSound(objSoundId(0), &slot, object.audio.getPosition(), 0), nullptr);
    EXPECT_TRUE(mgr.contains(&object)) << "a sound held outside its slots still lists it";
    slot->stop(0);
    EXPECT_FALSE(mgr.contains(&object));
}

// An object destroyed while listed leaves the list, and the sounds it
// still had end with it, none of them reaching for it afterwards; the
// same for an object whose library part goes alone (its heap emptied).
TEST_F(CreatureSounds, AnObjectDestroyedWhileListedLeavesTheList) {
    auto object = std::make_unique<ZSM::CreatureObj>(objSoundOwner(0), 0, &where, 2);
    QAISound* s = object->startSound(objSoundId(0), 0)->sound;
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(mgr.contains(object.get()));
    object.reset();
    EXPECT_EQ(mgr.count(), 0);
    EXPECT_EQ(s->state, QAISound::kFree) << "its sound ended with it";

    ZSM::CreatureObj alone(objSoundOwner(1), 0, &where, 2);
    ASSERT_NE(alone.startSound(objSoundId(1), 0)->sound, nullptr);
    ASSERT_TRUE(mgr.contains(&alone));
    using Part = decltype(alone.audio);
    alone.audio.~Part();
    EXPECT_EQ(mgr.count(), 0) << "the part going alone takes the object out";
    new (&alone.audio) Part(alone, ZSM::soundPositionOf(&where), 2);
}

// The manager that goes first stops the sounds of the objects it lists, so
// that no later release looks for a manager that is gone.
TEST_F(CreatureSounds, TheManagerGoingStopsItsObjectsSounds) {
    ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 2);
    QAISound* s = nullptr;
    {
        ZSM::ObjMgr section;
        ZSM::objMgr = &section;
        s = object.startSound(objSoundId(0), 0)->sound;
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(section.contains(&object));
    }
    EXPECT_EQ(ZSM::objMgr, nullptr);
    EXPECT_EQ(object.countPlayingHandles(), 0);
    EXPECT_EQ(s->state, QAISound::kFree);
    ZSM::objMgr = &mgr;
}

// Without a manager an object's first sound, or its last release, stops
// the program.
TEST_F(CreatureSounds, WithoutAManagerTheFirstSoundOrTheLastReleaseStopsTheProgram) {
    const std::string where137 = "in \"include/ZSSystem/ZSCommon\" on line 137";
    const zbtest::ChildResult start = zbtest::run_forked([&] {
        ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 2, ZSM::Creature::ManagerCheck::Skipped);
        ZSM::objMgr = nullptr;
        object.startSound(objSoundId(0), 0);
        return 0;
    });
    EXPECT_FALSE(start.exited_with(0));
    EXPECT_NE((start.out + start.err).find(where137), std::string::npos) << start.err;
    const zbtest::ChildResult release = zbtest::run_forked([&] {
        ZSM::CreatureObj object(objSoundOwner(0), 0, &where, 2);
        object.startSound(objSoundId(0), 0);
        ZSM::objMgr = nullptr;
        object.audio.stopAll();
        return 0;
    });
    EXPECT_FALSE(release.exited_with(0));
    EXPECT_NE((release.out + release.err).find(where137), std::string::npos) << release.err;
}

// The swarms' hums: category 3, whose ids 12370 to 12372 are its slots 82
// to 84.
class SwarmSounds : public CreatureSounds {
protected:
    std::vector<uint8_t> soundTable() override {
        zbtest::SoundInfoTable t;
        t.slots[3].resize(85, zbtest::SoundInfoRecord{.priority = 10});
        return zbtest::InitDataWriter()
            .infoTable(t)
            .categoryTables(zbtest::category_tables({{{1, 1}, {1, 1}, {1, 1}, {4, 4}}}))
            .bytes();
    }
    std::vector<uint32_t> playing(ZSM::Cluster& swarm) {
        std::vector<uint32_t> ids;
        for (uint32_t id : {12370u, 12371u, 12372u})
            if (swarm.audio.getSlotIndexById(id) >= 0) ids.push_back(id);
        return ids;
    }
    ZSM::ClusterFactory factory;
};

TEST_F(SwarmSounds, EachHumPlaysForTheCountsOfItsPartFadedInAndOut) {
    struct Case {
        int members;
        std::vector<uint32_t> playing;
    } cases[] = {
        {0, {12370}},         {5, {12370}},         {8, {12370, 12371}}, {14, {12370, 12371}}, {15, {12371}},
        {16, {12371, 12372}}, {22, {12371, 12372}}, {23, {12372}},       {25, {12372}},        {26, {}},
    };
    for (const Case& c : cases) {
        ZSM::Cluster swarm(objSoundOwner(0), factory, &where);
        swarm.frameWorkWithCount(c.members);
        EXPECT_EQ(playing(swarm), c.playing) << c.members;
        EXPECT_EQ(swarm.frames, 1) << "the object's own frame ran first";
        swarm.audio.stopAll();
    }
}

TEST_F(SwarmSounds, TheSameCountAgainKeepsItsHumsAndAFourthPartStopsTheProgram) {
    ZSM::Cluster swarm(objSoundOwner(0), factory, &where);
    swarm.frameWorkWithCount(10);
    const int slot = swarm.audio.getSlotIndexById(12370);
    ASSERT_GE(slot, 0);
    QAISound* hum = swarm.audio.getSlot(slot);
    swarm.frameWorkWithCount(10);
    EXPECT_EQ(swarm.audio.getSlot(swarm.audio.getSlotIndexById(12370)), hum) << "held, not restarted";
    swarm.audio.stopAll();
    EXPECT_EQ(factory.getPartData(2).id, 12370u);
    const zbtest::ChildResult r = zbtest::run_forked([&] {
        factory.getPartData(3);
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("in \"src/utilityU/ZSMainSide_Se\" on line 62"), std::string::npos) << r.err;
}

} // namespace
