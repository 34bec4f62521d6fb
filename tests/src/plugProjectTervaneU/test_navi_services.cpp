// The captain's services around his states: the electric gate and the
// finish line, his footsteps and splash, the cutscene commands, his voices
// by model, the battle's hiding per view and the danger music told to the
// sound scene.
#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActEnter.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/modes.h"
#include "ID32.h"
#include "SysShape/AnimMgr.h"
#include "Sys/Triangle.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/directed_scene.h"
#include "tests/src/plugProjectTervaneU/zibbi_fixture.h"

namespace {

using namespace Game;

// A gate facing +z at the origin.
class Gate : public Creature {
public:
    float getFaceDir() override { return 0.0f; }
};

// The flick plays its motions: the captain has a list to play them from.
struct Walking {
    Walking() {
        for (int i = 0; i < 40; ++i) anims.add(40);
        zbtest::giveMotions(navi, &anims.mgr);
        // The walk state walks: the step rates come from the parameters.
        navi.parms = &parms;
        navi.mFsm->start(&navi, NSID_Walk, nullptr);
    }
    zbtest::Anims anims;
    FakeZibbiParms parms;
    Navi navi;
};

TEST(NaviGate, ElectricGateFlicksUnlessGuardedAndTheFinishLineSqueezes) {
    struct Case {
        uint32_t tag;
        bool guarded;
        int state;
        uint8_t squeeze;
    } const cases[] = {
        {makeID32("elec"), false, NSID_Flick, 0},
        {makeID32("elec"), true, NSID_Walk, 0},
        {makeID32("finl"), false, NSID_Walk, CPlate::kSqueezeTicks},
        {makeID32("gate"), false, NSID_Walk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        PlayData::destroyGlobalForTest();
        playData().mKestorData = KestorData{};
        if (c.guarded) playData().mKestorData.mItem[1] = 1u << Navi::kShockGuardItem;
        Walking w;
        Gate gate;
        PlatInstance part;
        part.tag = c.tag;
        PlatEvent event;
        event.instance = &part;
        event.other = &gate;
        w.navi.platCallback(event);
        EXPECT_EQ(w.navi.getStateID(), c.state);
        EXPECT_EQ(w.navi.mPlate->mSqueezeCountdown, c.squeeze);
        if (c.state == NSID_Flick) {
            EXPECT_EQ(w.navi.mStateSender, &gate);
        }
    }
    PlayData::destroyGlobalForTest();
}

// The push takes the gate's normal on the captain's side: from behind the
// gate he is thrown back the other way.
TEST(NaviGate, ThePushFacesTheCaptain) {
    for (float side : {1.0f, -1.0f}) {
        Navi navi;
        Gate gate;
        navi.position = Vector3f(3.0f, 0.0f, 20.0f * side);
        NaviFlickInitArg arg = navi.gateFlick(&gate);
        EXPECT_EQ(arg.source, &gate);
        EXPECT_FLOAT_EQ(arg.velocity.z, 200.0f * side);
        EXPECT_FLOAT_EQ(arg.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(arg.velocity.y, 150.0f);
        EXPECT_FLOAT_EQ(arg.damage, navi.mParms->naviParms.elecGateDamage.value);
    }
}

TEST(NaviSounds, FootstepsSoundOnTheFloorsSurface) {
    Walking w;
    Navi& navi = w.navi;
    SysShape::KeyEvent key;
    key.type = Navi::kKeyStepLeft;
    navi.onKeyEvent(key);
    EXPECT_EQ(navi.soundObj->footsteps, 0); // no floor under him

    Sys::Triangle floor;
    floor.code.setCode(3, 0, 0);
    navi.floorTriangle = &floor;
    navi.onKeyEvent(key);
    EXPECT_EQ(navi.soundObj->lastFootstep, Navi::kSoundStepLeft);
    EXPECT_EQ(navi.soundObj->lastSurface, 3);
    key.type = Navi::kKeyStepRight;
    navi.onKeyEvent(key);
    EXPECT_EQ(navi.soundObj->lastFootstep, Navi::kSoundStepRight);
    key.type = 2; // a motion's action moment is no step
    navi.onKeyEvent(key);
    EXPECT_EQ(navi.soundObj->footsteps, 2);
    navi.floorTriangle = nullptr;
}

TEST(NaviSounds, OnlyEnteringTheWaterSplashes) {
    Navi navi;
    navi.inWaterCallback(nullptr);
    navi.inWaterCallback(nullptr);
    EXPECT_EQ(navi.soundObj->sounds, 1);
    EXPECT_EQ(navi.soundObj->lastSound, Navi::kSoundSplash);
    // One splash queued on the Zibbi effect manager's water-entry pair.
    const efx::TZbkEffectMgr& effects = *efx::TZbkEffectMgr::current();
    EXPECT_EQ(effects.mQueued[efx::TZbkEffectMgr::kQueueWaterIn]->mQueue.getNumLinks(), 1u);
    EXPECT_EQ(effects.mQueued[efx::TZbkEffectMgr::kQueueWaterIn + 1]->mQueue.getNumLinks(), 1u);
    navi.outWaterCallback();
    EXPECT_EQ(navi.effects->mFlags & efx::TNaviEffect::kWater, 0u);
    navi.inWaterCallback(nullptr);
    EXPECT_EQ(navi.soundObj->sounds, 2);
}

TEST(NaviMovie, ShadowsAndEffectsGoAndComeBack) {
    Navi navi;
    // His start points his effects at him and his antenna.
    navi.effects->init(&navi.position, &navi.antennaMtx, nullptr, 0);
    navi.effects->mFlags = efx::TNaviEffect::kWater | efx::TNaviEffect::kLight | 0x40;
    navi.movieUserCommand(Navi::kMovieShadowOff, nullptr);
    EXPECT_FALSE(navi.shadowShown);
    navi.movieUserCommand(Navi::kMovieEffectsOff, nullptr);
    EXPECT_EQ(navi.effects->mFlags, efx::TNaviEffect::kHidden);
    // A second suspension keeps the word saved by the first.
    navi.movieUserCommand(Navi::kMovieEffectsOff, nullptr);
    EXPECT_EQ(navi.effects->mLight.mItems[0].mMtx, nullptr);
    navi.movieUserCommand(Navi::kMovieEffectsOn, nullptr);
    EXPECT_EQ(navi.effects->mFlags, efx::TNaviEffect::kWater | efx::TNaviEffect::kLight | 0x40u);
    // His light is made again on his antenna.
    EXPECT_EQ(navi.effects->mLight.mItems[0].mMtx, &navi.antennaMtx);
    // Resuming what is not suspended changes nothing.
    navi.effects->mSavedFlags = 0;
    navi.movieUserCommand(Navi::kMovieEffectsOn, nullptr);
    EXPECT_EQ(navi.effects->mFlags, efx::TNaviEffect::kWater | efx::TNaviEffect::kLight | 0x40u);
    navi.movieUserCommand(Navi::kMovieShadowOn, nullptr);
    EXPECT_TRUE(navi.shadowShown);
    // Nothing to count into the Onions without Zibbis.
    navi.movieUserCommand(Navi::kMovieSquadEnterOnions, nullptr);
}

TEST(NaviMovie, TheShadowCommandsTakeHisShadowOutOfPlayAndBack) {
    ShadowMgr shadows(1);
    shadowMgr = &shadows;
    {
        Navi navi;
        navi.resetForBirth();
        ASSERT_EQ(shadows.getActiveCount(), 1);
        navi.movieUserCommand(Navi::kMovieShadowOff, nullptr);
        EXPECT_EQ(shadows.getActiveCount(), 0);
        navi.movieUserCommand(Navi::kMovieShadowOn, nullptr);
        EXPECT_EQ(shadows.getActiveCount(), 1);
    }
    shadowMgr = nullptr;
}

// A cutscene that moves its actors itself: the captains pass through each
// other and stand still in the simulation; without the flag, or with the
// cutscene over, they are bodies again.
TEST(NaviMovie, ACutsceneMovingItsActorsHoldsTheCaptains) {
    Walking a, b;
    MoviePlayer player;
    struct Case {
        int playing;
        uint8_t flags;
        bool driven;
    } const cases[] = {{1, MoviePlayer::kDrivesActors, true}, {1, 0, false}, {0, MoviePlayer::kDrivesActors, false}};
    for (const Case& c : cases) {
        player.mFlags = c.playing ? MoviePlayer::kCutscene : 0;
        player.mPlayerFlags = c.flags;
        EXPECT_EQ(a.navi.ignoresCollisionWith(&b.navi), c.driven);
        EXPECT_FALSE(a.navi.ignoresCollisionWith(&a.navi));
        a.navi.velocity = a.navi.targetVelocity = Vector3f(5.0f, 0.0f, 0.0f);
        a.navi.simulate(1.0f / 60.0f);
        EXPECT_EQ(a.navi.targetVelocity.length() == 0.0f, c.driven);
    }
    // Without a model to follow he answers his own position.
    player.mFlags |= Game::MoviePlayer::kCutscene;
    player.mPlayerFlags = MoviePlayer::kDrivesActors;
    a.navi.position = Vector3f(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(a.navi.getPosition().z, 3.0f);
}

TEST(NaviMovie, FacingTurnsTheCursorAndTheStartFadesHisLights) {
    Navi navi;
    navi.position = Vector3f(5.0f, 0.0f, 5.0f);
    navi.cursor.position = Vector3f(5.0f, 0.0f, 15.0f); // straight ahead at facing 0
    navi.movieSetFaceDir(1.5707964f);
    EXPECT_FLOAT_EQ(navi.faceDir, 1.5707964f);
    EXPECT_NEAR(navi.cursor.position.x, 15.0f, 1e-4f);
    EXPECT_NEAR(navi.cursor.position.z, 5.0f, 1e-4f);
    navi.effects->createCursor(navi.cursor.position, 20.0f);
    EXPECT_NE(navi.effects->mCursor.mOneEmitter.mRoot.child, nullptr);
    navi.onStartMovie(false);
    // The whistle ring lets go of its dots.
    EXPECT_EQ(navi.effects->mCursor.mOneEmitter.mRoot.child, nullptr);
}

TEST(NaviMovieDeath, HoleAndGeyserCommandsNeedATarget) {
    MoviePlayer player;
    EXPECT_DEATH(Navi().movieUserCommand(Navi::kMovieSquadHoleIn, &player), "no target!! HOLEIN");
    EXPECT_DEATH(Navi().movieUserCommand(Navi::kMovieSquadFountainOn, nullptr), "no target!! FOUNTAINON");
}

class NaviMovieSquad : public zbtest::ZibbiTest {};

// Into the hole goes the whole live squad; onto the geyser and into the
// cutscene wait all but the Gloamlets.
TEST_F(NaviMovieSquad, HoleTakesTheSquadGeyserAndDemoWaitLeaveGloamlets) {
    constexpr uint32_t kDemoWait = 0; // the section's call before a cutscene
    struct Case {
        uint32_t command;
        int state;
        bool gloamletGoes;
    } const cases[] = {
        {Navi::kMovieSquadHoleIn, Zibbi::kStateHoleIn, true},
        {Navi::kMovieSquadFountainOn, Zibbi::kStateFountainOn, false},
        {kDemoWait, Zibbi::kStateDemoWait, false},
    };
    for (const Case& c : cases) {
        Navi navi;
        Zibbi zibbis[3];
        const int kinds[] = {Zibbi::Blue, Zibbi::Gloamlet, Zibbi::Red};
        for (int i = 0; i < 3; ++i) {
            birth(zibbis[i], kinds[i]);
            navi.mPlate->getSlot(&zibbis[i], nullptr, false);
        }
        zibbis[2].setAlive(false);
        Gate hole;
        MoviePlayer player;
        player.focusCreature = &hole;
        if (c.command == kDemoWait)
            navi.setSquadDemoWait();
        else
            navi.movieUserCommand(c.command, &player);
        EXPECT_EQ(zibbis[0].getStateID(), c.state);
        EXPECT_EQ(zibbis[1].getStateID(), c.gloamletGoes ? c.state : int(Zibbi::kStateWalk));
        EXPECT_EQ(zibbis[2].getStateID(), Zibbi::kStateWalk);
    }
}

// The squad-into-the-Onions command: every live Zibbi heads for the Onion of
// its colour, the colours without one for the ship; with the cutscene's
// count flag they are all counted in at once.
TEST(NaviMovieOnions, EveryLiveZibbiHeadsHomeAndIsCountedWhenAsked) {
    for (bool countNow : {false, true}) {
        PlayData::destroyGlobalForTest();
        zbtest::Anims anims;
        for (int i = 0; i < 57; ++i) anims.add(40);
        FakeZibbi::animMgr = &anims.mgr;
        ZibbiMgr zibbis(4);
        zibbiMgr = &zibbis;
        const int kinds[] = {Zibbi::Blue, Zibbi::Red, Zibbi::Purple, Zibbi::Yellow};
        Zibbi* born[4];
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        for (int i = 0; i < 4; ++i) {
            born[i] = zibbis.birth(nullptr);
            zbtest::giveMotions(*born[i], &anims.mgr);
            if (kinds[i] != Zibbi::Blue) born[i]->changeShape(kinds[i]);
        }
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        born[3]->setAlive(false);
        Onyon blue, red, ship;
        ship.kind = Onyon::kKindShip;
        ItemOnyon::Mgr onyons;
        onyons.onyons[0] = &blue;
        onyons.onyons[1] = &red;
        onyons.ship = &ship;
        ItemOnyon::mgr = &onyons;
        MoviePlayer player;
        player.mCutsceneFlags = countNow ? 0x2 : 0;

        Navi().movieUserCommand(Navi::kMovieSquadEnterOnions, &player);
        if (countNow) {
            EXPECT_EQ(playData().mZibbiContainer.getTotalSum(), 3);
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(born[i]->isAlive());
        } else {
            Onyon* home[] = {&blue, &red, &ship};
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(born[i]->getCurrActionID(), ZibbiAI::ACT_Enter) << i;
                EXPECT_EQ(static_cast<ZibbiAI::ActEnter*>(born[i]->getCurrAction())->mOnyon, home[i]) << i;
            }
            EXPECT_NE(born[3]->getCurrActionID(), ZibbiAI::ACT_Enter);
            EXPECT_EQ(playData().mZibbiContainer.getTotalSum(), 0);
        }
        GameStat::clearAll(); // the walking three go with the pool, still counted
        ItemOnyon::mgr = nullptr;
        zibbiMgr = nullptr;
        FakeZibbi::animMgr = nullptr;
    }
    PlayData::destroyGlobalForTest();
}

class NaviServices : public zbtest::NaviPoolTest {};

TEST(NaviVoices, TheModelWornPicksTheVoices) {
    EXPECT_EQ(NaviMgr::voiceSetFor(0), 13);
    EXPECT_EQ(NaviMgr::voiceSetFor(1), 14);
    EXPECT_EQ(NaviMgr::voiceSetFor(2), 137);
    EXPECT_EQ(NaviMgr::voiceSetFor(5), 13);
}

// The second captain in the president's model speaks with his voices and
// wears his scale.
TEST(NaviVoices, BirthTakesTheModelInUse) {
    captains_set_current_model(1, 2);
    NaviMgr mgr;
    mgr.alloc(2);
    Navi* first = mgr.birth();
    Navi* second = mgr.birth();
    EXPECT_EQ(first->soundObj->voiceSet, ZSM::Navi::kVoiceFirst);
    EXPECT_EQ(second->soundObj->voiceSet, ZSM::Navi::kVoicePresident);
    EXPECT_FLOAT_EQ(second->getModelScale(), 1.5f);
    EXPECT_FLOAT_EQ(first->getModelScale(), 1.3f);
    captains_set_current_model(1, 1);
    delete[] mgr.objects;
    delete[] mgr.freeFlags;
}

// At birth the antenna light takes the colouring of the model worn, the
// second captain's turned over when both wear one captain model; the body
// takes the model's scale.
TEST(NaviBirth, LightAndScaleFollowTheModelsWorn) {
    struct Case {
        int firstModel, secondModel;
        int secondLight;
        float secondScale;
    } const cases[] = {
        {0, 1, 1, 1.5f}, // each his own
        {0, 0, 1, 1.3f}, // both the first's: told apart by the light
        {1, 1, 0, 1.5f},
        {0, 5, 1, 1.3f}, // a creature model keeps its own colouring
    };
    for (const Case& c : cases) {
        captains_set_current_model(0, c.firstModel);
        captains_set_current_model(1, c.secondModel);
        Navi first(0), second(1);
        first.init(nullptr);
        second.init(nullptr);
        EXPECT_EQ(second.effects->mLight.mLightSet, c.secondLight) << c.firstModel << " " << c.secondModel;
        EXPECT_FLOAT_EQ(second.scale.y, c.secondScale);
        EXPECT_EQ(second.effects->mFlags & efx::TNaviEffect::kLight, efx::TNaviEffect::kLight);
    }
    captains_set_current_model(0, 0);
    captains_set_current_model(1, 1);
}

// A cutscene that shows only its actors takes the other captains' effects
// away; a dead captain gets his back only with his life.
TEST_F(NaviServices, OnlyTheCutscenesActorsKeepTheirEffects) {
    second->setFlag(Creature::kFlagMovieActor, true);
    const uint32_t lit = second->effects->mFlags;
    mgr.showAllNavis(false);
    EXPECT_EQ(mgr.drawFlags & 1, 1);
    EXPECT_EQ(first->effects->mFlags, efx::TNaviEffect::kHidden);
    EXPECT_EQ(second->effects->mFlags, lit);
    second->setFlag(Creature::kFlagMovieActor, false);

    first->setAlive(false);
    mgr.showAllNavis(true);
    EXPECT_EQ(mgr.drawFlags & 1, 0);
    EXPECT_EQ(first->effects->mFlags, efx::TNaviEffect::kHidden);
    first->setAlive(true);
    // The light of the captain the headset is in stays dark.
    efx::TNaviEffect::setHeadsetNavi(first->effects);
    first->effects->mLight.setMtxPtr(nullptr);
    mgr.showAllNavis(true);
    EXPECT_EQ(first->effects->mFlags & efx::TNaviEffect::kLight, efx::TNaviEffect::kLight);
    EXPECT_EQ(first->effects->mLight.mItems[0].mMtx, nullptr);
    efx::TNaviEffect::setHeadsetNavi(nullptr);
}

TEST_F(NaviServices, BattleHidesEachCaptainFromTheOtherView) {
    GameSystem system(nullptr);
    gameSystem = &system;
    ZibbiMgr zibbis(0);
    zibbiMgr = &zibbis;
    constexpr uint8_t kViews = Creature::kLODViewport0 | (Creature::kLODViewport0 << 1);
    struct Case {
        int mode;
        uint8_t hideBits;
        uint8_t firstViews, secondViews;
    } const cases[] = {
        {GAME_MODE_VERSUS, 0x1, kViews, Creature::kLODViewport0 << 1},
        {GAME_MODE_VERSUS, 0x2, Creature::kLODViewport0, kViews},
        {GAME_MODE_VERSUS, 0x3, Creature::kLODViewport0, Creature::kLODViewport0 << 1},
        {GAME_MODE_STORY, 0x3, kViews, kViews},
    };
    for (const Case& c : cases) {
        system.mMode = c.mode;
        zibbis.mBattleHideBits = c.hideBits;
        first->lodFlags = second->lodFlags = kViews;
        mgr.doEntry();
        EXPECT_EQ(first->lodFlags & kViews, c.firstViews) << int(c.hideBits);
        EXPECT_EQ(second->lodFlags & kViews, c.secondViews) << int(c.hideBits);
    }
    zibbiMgr = nullptr;
    gameSystem = nullptr;
}

TEST_F(NaviServices, DangerIsToldToTheScenesDirector) {
    first->mController = &pad;
    GameSystem system(nullptr);
    gameSystem = &system;
    mgr.doSimulation(0.0f); // no director: nobody to tell

    zbtest::DirectedScene music;
    ZSSystem::DirectorBase& director = *music.director(ZSM::DirectorMgr_Scene::kLife);
    ASSERT_EQ(ZSM::currentDangerDirector(), &director);
    first->health = 40.0f;
    mgr.doSimulation(0.0f);
    EXPECT_TRUE(director.isOn());
    first->health = 60.0f;
    mgr.doSimulation(0.0f);
    EXPECT_EQ(director.state, ZSSystem::DirectorBase::kEnding);

    // In a challenge the section's vote decides, on raw health: a living
    // captain never turns the track on.
    system.mMode = GAME_MODE_CHALLENGE_1P;
    first->health = 40.0f;
    mgr.doSimulation(0.0f);
    EXPECT_FALSE(director.isOn()); // without the vote, nothing is told
    mgr.createDangerVote();
    second->health = 0.5f;
    mgr.doSimulation(0.0f);
    EXPECT_FALSE(director.isOn()); // the vote's own first votes stood for this frame
    mgr.doSimulation(0.0f);
    EXPECT_TRUE(director.isOn());
    second->health = 0.6f;
    mgr.doSimulation(0.0f);
    EXPECT_FALSE(director.isOn());
    gameSystem = nullptr;
}

// The sound object steps with his frame; the manager's end of the captains
// takes them out of the creature sound list.
TEST_F(NaviServices, SoundObjectStepsAndLeavesTheListAtTheEnd) {
    // His effects step with his frame too: in shallow water, his ripples.
    float surface = first->position.y + 5.0f;
    first->effects->mWaterHeight = &surface;
    first->effects->mFlags |= efx::TNaviEffect::kWater;
    first->doAI();
    first->doAI();
    EXPECT_EQ(first->soundObj->frames, 2);
    EXPECT_NE(first->effects->mHamonAContext.parent, nullptr);
    EXPECT_NE(first->effects->mHamonBContext.parent, nullptr);
    first->outWaterCallback();
    mgr.killAll();
    EXPECT_FALSE(first->soundObj->linked);
    EXPECT_FALSE(second->soundObj->linked);
}

} // namespace
