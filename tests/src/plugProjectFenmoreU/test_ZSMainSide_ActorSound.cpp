// The captain's and the Zibbi's sound objects over the real audio
// interface: colour kind 5's voices, the voice gate, the held voice line,
// a creature-model captain's voices and the cutscene's quiet voice.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZSM/ActorSound.h"
#include "ZSM/SceneMgr.h"
#include "ZSM/Scenes.h"
#include "ZSM/ZibbiChorus.h"
#include "ZSGame/SeMgr.h"
#include "ZSSystem/Scene.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/fakes/include/ZSSystem/hooks/game.h"

namespace {

// Categories 0 (the captains' voices, 0x800-0x8FF) and 2 (the Zibbis',
// 0x2800-0x28FF): a record for every index, 8 at once each.
std::vector<uint8_t> actorVoiceTable() {
    zbtest::SoundInfoTable t;
    for (int category : {0, 2})
        for (int i = 0; i < 256; ++i) {
            zbtest::SoundInfoRecord r;
            r.priority = 50;
            // An id's low byte is its index here: 10246 is 0x2806, so category 2, record 6, and
            // 2170 is 0x87A, so category 0, record 122.
            t.slots[size_t(category)].push_back(r);
        }
    return zbtest::InitDataWriter()
        .infoTable(t)
        .categoryTables(zbtest::category_tables({{{8, 8}, {8, 8}, {8, 8}}}))
        .bytes();
}

// Four distinct addresses that stand for creatures. No Game::Creature is ever built in them, so
// they serve only as keys for the fake game's maps and sets and must not be read through.
alignas(16) char gActorOwners[4][16];
Game::Creature* actorOwner(int i) { return reinterpret_cast<Game::Creature*>(gActorOwners[i]); }

// What a slot of the object plays; 0 for nothing.
uint32_t playing(ZSM::Creature& object, int slot) {
    // An empty slot gives null, turned into 0 so that tests can compare ids without a check of
    // their own.
    QAISound* s = object.getSoundObject().getSlot(slot);
    return s ? s->id : 0;
}

// Sets up the audio interface with the voice table, an object manager and a one-scene tree. Tests
// make their actors as locals, which are gone before TearDown clears the global pointers.
class ActorVoices : public ::testing::Test {
protected:
    void SetUp() override {
        api.initWith(actorVoiceTable());
        ZSM::objMgr = &mgr;
        tree.root = &root;
        // The end scene is the one a test swaps to put a cutscene on; it starts as the root
        // itself.
        tree.endScene = &root;
        ZSSystem::sceneMgr = &tree;
    }
    void TearDown() override {
        ZSSystem::sceneMgr = nullptr;
        ZSM::objMgr = nullptr;
    }
    // Declared first and so destroyed last, after the manager and the scenes.
    qaitest::Interface api;
    ZSM::ObjMgr mgr;
    ZSSystem::SceneMgr tree;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    Vector3f where{0.0f, 0.0f, 100.0f};
};

TEST_F(ActorVoices, KindFiveVoicesItsOwnAndDropsTheRest) {
    ZSM::Zibbi five(actorOwner(0), &where), red(actorOwner(1), &where);
    // The kinds are filled in after both Zibbis exist, so a kind has to be looked up when a sound
    // is asked for, not when the object is made.
    zbtest::fake::sound::game().zibbiKinds = {{actorOwner(0), 5}, {actorOwner(1), 1}};
    struct Case {
        ZSM::Zibbi* zibbi;
        uint32_t asked;
        uint32_t heard;
    } cases[] = {{&five, 10244, 0}, {&five, 10246, 10355}, {&red, 10246, 10246}, {&five, 10245, 10245}};
    // For kind 5, 10244 is dropped, 10246 becomes 10355 and 10245 passes unchanged; kind 1 keeps
    // 10246 as asked. Stopping everything after each case keeps one case's voice out of the next.
    for (const Case& c : cases) {
        QAISound* s = ZSM::startFakeZibbiSound(*c.zibbi, c.asked, 0, 0);
        EXPECT_EQ(s ? s->id : 0, c.heard) << c.asked;
        c.zibbi->getSoundObject().stopAll();
    }
}

TEST_F(ActorVoices, TheVoiceGateHoldsBackVoicesAboveItsTicks) {
    ZSM::Zibbi zibbi(actorOwner(1), &where);
    // A voice passes when its level is no higher than the gate, so with 5 ticks level 5 is heard
    // and level 6 is not.
    zibbi.voiceGate = 5;
    EXPECT_EQ(ZSM::startFakeZibbiSound(zibbi, 10246, 6, 0), nullptr) << "level 6 with 5 ticks";
    EXPECT_NE(ZSM::startFakeZibbiSound(zibbi, 10246, 5, 0), nullptr) << "level 5";
    zibbi.getSoundObject().stopAll();
    // Closing puts the gate at 0. From there frameWork adds one for a frame with a game tick and
    // nothing for a frame without, so it goes 0, 0, 1 below.
    zibbi.closeVoiceGate();
    zbtest::fake::sound::game().tickFrame = false;
    zibbi.frameWork();
    EXPECT_EQ(zibbi.voiceGate, 0) << "a frame without a game tick";
    zbtest::fake::sound::game().tickFrame = true;
    zibbi.frameWork();
    EXPECT_EQ(zibbi.voiceGate, 1) << "a game tick in view counts";
    zibbi.openVoiceGate();
    EXPECT_NE(ZSM::startFakeZibbiSound(zibbi, 10246, 90, 0), nullptr) << "open: every level";
    zibbi.getSoundObject().stopAll();
}

TEST_F(ActorVoices, AHeldLineIsCutShortByTheCallsThatFollowIt) {
    ZSM::Navi captain(actorOwner(0), &where);
    // 2170 is one of the lines the captain holds: startSound itself keeps it in heldVoice.
    QAISound* held = captain.startSound(2170, 0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(captain.heldVoice, held);
    ASSERT_NE(captain.startSound(2189, 0), nullptr);
    EXPECT_EQ(captain.heldVoice, nullptr);
    // Both slots are checked, as the line that follows need not land in the slot the held one had.
    EXPECT_EQ(playing(captain, 0) == 2170 || playing(captain, 1) == 2170, false) << "the held line stopped";
    captain.getSoundObject().stopAll();
}

// The whistle is asked for every frame he blows: a whistle already playing
// runs on; once it has ended the next ask starts it again.
TEST_F(ActorVoices, TheWhistleRunsOnWhileItPlaysAndStartsAgainOnceEnded) {
    ZSM::Navi captain(actorOwner(0), &where);
    QAISound* whistle = captain.startWhistle();
    ASSERT_NE(whistle, nullptr);
    EXPECT_EQ(whistle->id, ZSM::Navi::kWhistle);
    // The counter tells a real start from a repeated ask: the second ask returns the same sound
    // and leaves it alone, and the ask after stopAll raises it by one.
    const int asked = captain.sounds;
    EXPECT_EQ(captain.startWhistle(), whistle);
    EXPECT_EQ(captain.sounds, asked) << "not started again";
    captain.getSoundObject().stopAll();
    QAISound* again = captain.startWhistle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(captain.sounds, asked + 1);
    captain.getSoundObject().stopAll();
}

TEST_F(ActorVoices, TheTypedLineFollowsTheCaptainOrHisCreatureModel) {
    struct Case {
        const char* what;
        int voiceSet;
        bool creature;
        uint32_t heard;
    } cases[] = {
        {"the first captain", ZSM::Navi::kVoiceFirst, false, 2192},
        {"the second captain", ZSM::Navi::kVoiceSecond, false, 2193},
        {"the president", ZSM::Navi::kVoicePresident, false, 2194},
        {"a creature model", ZSM::Navi::kVoiceFirst, true, 10250},
    };
    for (const Case& c : cases) {
        ZSM::Navi captain(actorOwner(0), &where);
        // The index is 1 in each case, so the differing lines come from the voice set alone. It
        // also has to match the entry in creatureCaptains for the creature case.
        captain.setIndex(1);
        captain.setVoiceSet(c.voiceSet);
        zbtest::fake::sound::game().creatureCaptains.clear();
        if (c.creature) zbtest::fake::sound::game().creatureCaptains = {1};
        // heldVoice is also written by hand, so the creature case doesn't rely on startSound
        // keeping the line for it. Whether a sound really started is checked only for the other
        // cases.
        captain.heldVoice = captain.startSound(2170, 0);
        const bool wasHeld = captain.heldVoice != nullptr;
        QAISound* s = captain.startSound(2063, 0);
        // One asked id, 2063, gives four answers. The creature model's, 10250, lies in the Zibbis'
        // category (0x280A), not in the captains'.
        EXPECT_EQ(s ? s->id : 0, c.heard) << c.what;
        if (c.creature) {
            EXPECT_EQ(captain.heldVoice, nullptr) << c.what << ": a creature voice lets the held line go";
        } else {
            EXPECT_TRUE(wasHeld) << c.what;
        }
        captain.getSoundObject().stopAll();
    }
    zbtest::fake::sound::game().creatureCaptains.clear();
}

TEST_F(ActorVoices, ACaptainsRappaStandsInHisSlotWithHisVoiceSetWhileHeLives) {
    struct Case {
        int index;
        bool president;
        uint32_t soundNo;
    } cases[] = {{0, false, 13}, {1, false, 14}, {1, true, 137}};
    for (const Case& c : cases) {
        {
            // The inner block ends the captain's life before the last check of the case, which
            // needs his slot to be empty again.
            ZSM::Navi captain(actorOwner(0), &where);
            captain.setIndex(c.index);
            if (c.president) captain.setRappaId137();
            // The slot points at a member inside the captain, so it would dangle if he didn't give
            // it up when destroyed.
            EXPECT_EQ(ZSGame::Rappa::ofCaptain(c.index), &captain.rappa) << c.index;
            EXPECT_EQ(ZSGame::Rappa::ofCaptain(1 - c.index), nullptr) << c.index;
            EXPECT_EQ(captain.rappa.soundNo, c.soundNo) << c.index;
            // The president has index 1 like the second captain, yet his voice type is 2, so the
            // type can't be taken from the index alone.
            EXPECT_EQ(captain.getVoiceType(), c.president ? 2 : c.index) << c.index;
        }
        EXPECT_EQ(ZSGame::Rappa::ofCaptain(c.index), nullptr) << "a captain who goes leaves his slot";
    }
}

TEST_F(ActorVoices, ACutsceneKeepsOneVoiceQuiet) {
    ZSM::Zibbi zibbi(actorOwner(1), &where);
    ZSM::Navi captain(actorOwner(0), &where);
    // Both actors are named as creatures of the movie, and the cutscene is made the end scene
    // below; the quiet voice is tried under both conditions together.
    zbtest::fake::sound::game().movieCreatures = {actorOwner(0), actorOwner(1)};
    ZSM::Scene_Demo cutscene(ZSSystem::Scene::kNoWaveScene, new ZSGame::SceneInfo);
    tree.endScene = &cutscene;
    // The same rule is tried on both kinds of actor through their common base: 10292 stays silent
    // and its neighbour 10291 is heard, so the cutscene doesn't mute voices in general.
    for (ZSM::CreatureObj* object :
         {static_cast<ZSM::CreatureObj*>(&zibbi), static_cast<ZSM::CreatureObj*>(&captain)}) {
        EXPECT_EQ(ZSM::startFakeZibbiSound(*object, 10292, 0, 0), nullptr);
        EXPECT_NE(ZSM::startFakeZibbiSound(*object, 10291, 0, 0), nullptr);
        object->getSoundObject().stopAll();
    }
    // The cutscene is a local, so the tree must stop pointing at it before the test ends.
    tree.endScene = &root;
    zbtest::fake::sound::game().movieCreatures.clear();
}

// A cutscene's start stops the captains' two loops and held lines and the
// Zibbis' loops; their other sounds play on.
TEST_F(ActorVoices, ACutscenesStartStopsTheCaptainsAndZibbisLoops) {
    ZSM::Navi captain(actorOwner(0), &where);
    ZSM::Zibbi zibbi(actorOwner(1), &where);
    // The actors whose sounds the cutscene's start is to stop are listed here, in the fake game.
    zbtest::fake::sound::game().actorSounds = {&captain, &zibbi};
    ZSM::SceneMgr factory;
    auto* info = new ZSGame::SceneInfo;
    info->kind = ZSGame::ZibSceneMgr::kFirstDay;
    // The first day's kind yields a game scene, which the cast to Scene_Game further down relies
    // on. The unique_ptr owns it, while root.child only borrows it.
    std::unique_ptr<ZSGame::ZibScene> field(factory.newGameScene(ZSSystem::Scene::kNoWaveScene, info));
    root.child = field.get();
    captain.startSound(10347, 0);
    captain.startSound(2170, 0);
    ASSERT_NE(captain.heldVoice, nullptr);
    // The second argument is the slot: the loop goes in slot 0 and the ordinary sound in slot 1,
    // so one can stop while the other is seen to go on.
    zibbi.start(10366, 0, 0);
    zibbi.start(10291, 1, 0);
    ASSERT_EQ(playing(zibbi, 0), 10366u);
    static_cast<ZSM::Scene_Game&>(*field).onDemoStart();
    // An index of -1 means that no slot holds the id any more.
    EXPECT_EQ(captain.getSoundObject().getSlotIndexById(10347), -1);
    EXPECT_EQ(captain.heldVoice, nullptr);
    EXPECT_EQ(captain.getSoundObject().getSlotIndexById(2170), -1);
    EXPECT_EQ(zibbi.getSoundObject().getSlotIndexById(10366), -1);
    EXPECT_EQ(playing(zibbi, 1), 10291u) << "not a loop";
    zibbi.getSoundObject().stopAll();
    // The scene is freed at the end of the test, before the fixture's root, so the link is cut
    // first.
    root.child = nullptr;
    zbtest::fake::sound::game().actorSounds.clear();
}

// The sets 13, 14 and 137 are the same numbers a captain's rappa carries as its soundNo. Each
// picks its own effect and its own voice.
TEST_F(ActorVoices, TheCaptainsTypedSoundsFollowHisVoiceTypeAndHisFootstepsPlay) {
    ZSM::Navi captain(actorOwner(0), &where);
    struct Case {
        int voiceSet;
        uint32_t se;
        uint32_t voice;
    } cases[] = {{13, 7, 2056}, {14, 159, 2209}, {137, 160, 2210}};
    for (const Case& c : cases) {
        captain.setVoiceSet(c.voiceSet);
        captain.startTypeSe();
        // Read from lastSound instead of a slot: 7, 159 and 160 lie outside the two id ranges the
        // voice table describes.
        EXPECT_EQ(captain.lastSound, c.se) << c.voiceSet;
        captain.startTypeVoice();
        EXPECT_EQ(captain.lastSound, c.voice) << c.voiceSet;
        captain.getSoundObject().stopAll();
    }
    EXPECT_NE(captain.startFootstep(2112, 4), nullptr);
    EXPECT_EQ(captain.lastSurface, 4);
    EXPECT_EQ(playing(captain, 0), 2112u);
    captain.getSoundObject().stopAll();
}

// Each footstep tells its sound the ground it falls on, so the effect data
// can play the step of water, metal or earth.
TEST_F(ActorVoices, AFootstepTellsItsSoundTheSurface) {
    ZSM::Navi captain(actorOwner(0), &where);
    for (int surface : {0, 4, 9}) {
        // The cast gives null both for a footstep that didn't start and for a sound that isn't an
        // effect, so the assertion below covers the two at once.
        auto* step = dynamic_cast<QAISe*>(captain.startFootstep(2080, surface));
        ASSERT_NE(step, nullptr) << surface;
        EXPECT_EQ(step->portValues[ZSM::Navi::kSurfacePort], surface);
        // The value alone proves little for surface 0, which an untouched port could hold as well;
        // the pending bit shows that the port was written.
        EXPECT_TRUE(step->pendingPortMask & (1u << ZSM::Navi::kSurfacePort));
        captain.getSoundObject().stopAll();
    }
}

// One of the two variants, the first more often, in the captain's voice
// type's variant; walking, he lets his held line go; without the sound-effect
// manager (a silent run) nothing starts.
TEST_F(ActorVoices, AVariantVoicePlaysOneOfTwoInTheCaptainsVoiceType) {
    ZSM::Navi captain(actorOwner(0), &where);
    // Asked before any manager is installed, and it has to come back with null instead of using
    // the missing manager.
    EXPECT_EQ(captain.startVariantVoice(2100, 1), nullptr) << "no sound-effect manager";
    captain.setVoiceSet(ZSM::Navi::kVoiceSecond);
    // Started once, outside the loop, so it is the first round that has a held line to drop; later
    // rounds check that none comes back.
    captain.startSound(2170, 0);
    ASSERT_NE(captain.heldVoice, nullptr);
    ZSGame::SeMgr manager;
    ZSGame::seMgr = &manager;
    // This entry is what makes the captain count as walking, the condition for letting the held
    // line go.
    zbtest::fake::sound::game().walkers.insert(actorOwner(0));
    int first = 0;
    for (int round = 0; round < 40; ++round) {
        QAISound* voice = captain.startVariantVoice(2100, 1);
        ASSERT_NE(voice, nullptr) << round;
        EXPECT_TRUE(voice->id == 2102 || voice->id == 2103) << voice->id;
        // The comparison adds 1 for the first variant, 2102, and 0 for 2103.
        first += voice->id == 2102;
        // The effect waits for its track: the port's value is held for it.
        auto* effect = dynamic_cast<QAISe*>(voice);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->portValues[ZSM::Navi::kVoiceTypePort], 1) << "the second captain's variant";
        EXPECT_TRUE(effect->pendingPortMask & (1u << ZSM::Navi::kVoiceTypePort));
        EXPECT_EQ(captain.heldVoice, nullptr) << "walking, he let his held line go";
        // The manager is shared, so the weighting used for this choice must not stay behind for
        // the next user of variantParam.
        EXPECT_EQ(manager.variantParam, ZSGame::SeMgr::kUniform) << "restored";
        captain.getSoundObject().stopAll();
    }
    // With a chance of 0.7, about 28 of the 40 rounds give the first variant. The bounds leave
    // room for luck, but fail if the choice leans to the second or if the second never comes.
    EXPECT_GT(first, 20) << "the first variant at 0.7";
    EXPECT_LT(first, 40);
    // The manager is a local and the fixture's TearDown doesn't touch this pointer, so the test
    // has to clear it itself.
    ZSGame::seMgr = nullptr;
}

// A Zibbi's contact sound plays at the other creature's object and place,
// in the Zibbi's voice: through that object's own rules (out of view it is
// silent) or on a delay checker of the sound-effect manager, which holds
// the family back; without the manager (a silent run) nothing starts.
TEST_F(ActorVoices, AContactSoundPlaysAtTheOtherCreaturesObjectInTheZibbisVoice) {
    using Route = ZSM::Zibbi::ContactRoute;
    // A place of its own, so that a sound at the other creature can be told from one at the Zibbi.
    // The checks compare position pointers, not coordinates.
    Vector3f there{300.0f, 0.0f, 40.0f};
    ZSM::Zibbi five(actorOwner(0), &where);
    ZSM::CreatureObj other(actorOwner(2), 0, &there);
    zbtest::fake::sound::game().zibbiKinds = {{actorOwner(0), 5}};
    const pc_vec3* otherPlace = other.getSoundObject().getPosition();

    QAISound* heard = five.startAt(other.getSoundObject(), 10246, Route::OtherObject);
    ASSERT_NE(heard, nullptr);
    // The id is changed by the kind of the Zibbi that speaks, although the sound is played on the
    // other creature's object, which has no kind listed.
    EXPECT_EQ(heard->id, 10355u) << "kind 5's own id";
    EXPECT_EQ(heard->position, otherPlace) << "at the other creature";
    EXPECT_EQ(playing(other, 0), 10355u);
    EXPECT_EQ(five.countPlayingHandles(), 0) << "nothing on the Zibbi's own object";
    EXPECT_EQ(five.startAt(other.getSoundObject(), 10244, Route::OtherObject), nullptr) << "dropped for kind 5";
    other.getSoundObject().stopAll();

    // Only the other creature is out of view; the Zibbi itself is not, so the silence shows whose
    // view counts on this route.
    zbtest::fake::sound::game().culledCreatures = {actorOwner(2)};
    EXPECT_EQ(five.startAt(other.getSoundObject(), 10246, Route::OtherObject), nullptr) << "the other out of view";
    zbtest::fake::sound::game().culledCreatures.clear();

    EXPECT_EQ(five.startAt(other.getSoundObject(), 10246, Route::Checker, 1), nullptr) << "no sound-effect manager";
    ZSGame::SeMgr manager;
    ZSGame::seMgr = &manager;
    heard = five.startAt(other.getSoundObject(), 10246, Route::Checker, 1);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->id, 10355u);
    EXPECT_EQ(heard->position, otherPlace);
    // The Zibbi remembers the last request: the checker's number and that it went through another
    // object.
    EXPECT_EQ(five.last.channel, 1);
    EXPECT_TRUE(five.last.viaOther);
    // With the first sound stopped, the refusal on the next line can only come from checker 1's
    // delay, not from a voice that is still playing.
    other.getSoundObject().stopAll();
    EXPECT_EQ(five.startAt(other.getSoundObject(), 10246, Route::Checker, 1), nullptr) << "checker 1 holds it back";
    EXPECT_NE(five.startAt(other.getSoundObject(), 10246, Route::Checker, 2), nullptr) << "another checker is free";
    other.getSoundObject().stopAll();
    ZSGame::seMgr = nullptr;
}

// A voice through a checker at the Zibbi's own object passes the voice gate
// and the cutscene's quiet voice first.
TEST_F(ActorVoices, AVoiceThroughACheckerPassesTheGateFirst) {
    ZSM::Zibbi red(actorOwner(1), &where);
    zbtest::fake::sound::game().zibbiKinds = {{actorOwner(1), 1}};
    // Installed before the first ask, so a null below comes from the gate and not from a missing
    // manager.
    ZSGame::SeMgr manager;
    ZSGame::seMgr = &manager;
    red.voiceGate = 5;
    // The third argument is the level, compared with the gate as for any other voice: 6 against 5
    // is refused, 5 is let through.
    EXPECT_EQ(red.startVoice(10246, 0, 6, 0), nullptr) << "level 6 with 5 ticks";
    QAISound* voice = red.startVoice(10246, 3, 5, 0);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->position, red.getSoundObject().getPosition()) << "at the Zibbi";
    red.getSoundObject().stopAll();
    ZSGame::seMgr = nullptr;
}

// The chorus on the first day's scene of play: a captain walks with the
// squad behind him.
class ChorusVoices : public ActorVoices {
protected:
    void SetUp() override {
        // The base goes first, because the scene made below is hung under its root and uses the
        // tree it has installed.
        ActorVoices::SetUp();
        auto* info = new ZSGame::SceneInfo;
        info->kind = ZSGame::ZibSceneMgr::kFirstDay;
        field.reset(factory.newGameScene(ZSSystem::Scene::kNoWaveScene, info));
        root.child = field.get();
        // Borrowed from the scene that `field` owns, so it is valid only as long as that scene.
        chorus = static_cast<ZSM::Scene_Game&>(*field).chorus;
        // In order: the squad is walking, the steered captain (-1 for none), whether the squad is
        // full, and the size of the formation, where 0 means there is none.
        fake().chorusWalk = {true, 0, false, 6};
    }
    void TearDown() override {
        // The scene is freed after TearDown, when the fixture's members go, so the root lets go of
        // it here.
        root.child = nullptr;
        ActorVoices::TearDown();
    }
    static zbtest::fake::sound::Game& fake() { return zbtest::fake::sound::game(); }
    // A Zibbi of colour kind 1 walking in formation slot `slot`.
    ZSM::Zibbi& walker(int i, int slot) {
        // Each Zibbi has its own allocation, so a reference returned earlier stays valid when the
        // vector grows. They are destroyed after TearDown, but before the scene and the base's
        // managers.
        walkers.push_back(std::make_unique<ZSM::Zibbi>(actorOwner(i), &where));
        fake().walkers.insert(actorOwner(i));
        fake().formationSlots[actorOwner(i)] = slot;
        fake().zibbiKinds[actorOwner(i)] = 1;
        return *walkers.back();
    }
    ZSM::SceneMgr factory;
    std::unique_ptr<ZSGame::ZibScene> field;
    ZSM::ZibbiChorus* chorus = nullptr;
    std::vector<std::unique_ptr<ZSM::Zibbi>> walkers;
};

// A Zibbi that has walked ten ticks chimes in on its set's chance: the
// first active frame, then once every 72 frames; its slot picks the voice.
TEST_F(ChorusVoices, AWalkingZibbiChimesInOnTheSetsChanceWithItsSlotsVoice) {
    ZSM::Zibbi& zibbi = walker(0, 6);
    std::vector<int> voicedAt;
    for (int frame = 1; frame <= 150; ++frame) {
        // The chorus runs before the Zibbi, so a chance that opens in a frame can be taken in that
        // same frame.
        chorus->exec();
        zibbi.frameWork();
        if (playing(zibbi, 0) == 10368u || playing(zibbi, 1) == 10368u) {
            voicedAt.push_back(frame);
            // Stopped at once, so that one voice is noted for one frame only.
            zibbi.getSoundObject().stopAll();
        }
    }
    // Chances come at frames 1, 1 + 72 = 73 and 73 + 72 = 145. The walk count is 0 after frame 1
    // and 149 after frame 150, so only the first chance comes too early.
    EXPECT_EQ(voicedAt, (std::vector<int>{73, 145})) << "frame 1's chance came before ten ticks of walking";
    EXPECT_EQ(zibbi.walkCount, 149);
    // This empties the fake game's set of walking creatures, not the fixture's vector of the same
    // name; the Zibbi lives on and its count falls back on the next frame.
    fake().walkers.clear();
    zibbi.frameWork();
    EXPECT_EQ(zibbi.walkCount, ZSM::Zibbi::kNotWalking);
}

TEST_F(ChorusVoices, TheSetFollowsTheSquadAndAtMostThreeZibbisAFrameAreHeard) {
    struct Case {
        const char* name;
        ZSChorusWalk walk;
        int32_t state;
        bool allow;
    } cases[] = {
        {"walking", {true, 0, false, 6}, ZSM::ZibbiChorus::kOrdinary, true},
        {"full squad", {true, 1, true, 6}, ZSM::ZibbiChorus::kFullSquad, true},
        {"standing", {false, 0, true, 6}, ZSM::ZibbiChorus::kFullSquad, false},
        {"no formation", {true, 0, false, 0}, ZSM::ZibbiChorus::kOrdinary, false},
        {"no captain steered", {true, -1, true, 6}, ZSM::ZibbiChorus::kOrdinary, false},
    };
    // The set and the permission are decided apart: a full squad standing still keeps the full set
    // but may not sing, and without a steered captain the ordinary set is used even though the
    // squad is full.
    for (const Case& c : cases) {
        fake().chorusWalk = c.walk;
        chorus->exec();
        EXPECT_EQ(chorus->state, c.state) << c.name;
        EXPECT_EQ(chorus->allow, c.allow) << c.name;
    }
    fake().chorusWalk = {true, 0, true, 6};
    // The count is set by hand to the ten ticks a Zibbi must have walked, so the limit on voices
    // is the one thing that can silence one of them.
    for (int i = 0; i < 4; ++i) walker(i, i).walkCount = 10;
    chorus->exec();
    for (int frame = 1; frame <= 300; ++frame) chorus->exec();
    ASSERT_TRUE(chorus->voices[ZSM::ZibbiChorus::kFullSquad].trigger) << "300 frames after its first chance";
    int heard = 0;
    for (int i = 0; i < 4; ++i) {
        ZSM::Zibbi& z = *walkers[size_t(i)];
        // All four are offered without another exec between them, so they count as one frame.
        chorus->offerZibbi(z);
        // Odd and even slots take different voices: 10373 for 0 and 2, 10374 for 1 and 3.
        heard += z.getSoundObject().getSlotIndexById(10373 + uint32_t(i % 2)) >= 0;
        // Each voice is stopped before the next offer, so the limit of three must count the Zibbis
        // already heard in the frame, not the voices still playing.
        z.getSoundObject().stopAll();
    }
    EXPECT_EQ(heard, 3) << "the fourth Zibbi of the frame is not heard";
    EXPECT_EQ(chorus->voices[ZSM::ZibbiChorus::kFullSquad].sinceStart, 0);
}

} // namespace
