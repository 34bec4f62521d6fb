// The pellet kinds' own hooks as their callers reach them: the treasures'
// and equipment's carry sounds through lifting, dropping and the battle's
// team changes (with the onion a battle treasure's sound heads for), the
// treasures' battle roles, the number pellets' glitter and the rotten fruit's
// effect; the battle's notices of every pellet born and dead; and a body
// carried as a carcass pellet: its birth, its collision sphere on the body's
// joint, its carry motions and its death letting go of the body.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletView.h"
#include "Game/Sections/VsGameSection.h"
#include "Matrix34f.h"
#include "ZSM/PelletSound.h"
#include "tests/support/live_emitters.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/src/sysCommonU/panic_expect.h"

using namespace Game;
using ZSM::CarrySound;

namespace {

class KindHooks : public pellettest::PelletMgrFixture {
protected:
    std::vector<Block> treasureBlocks() override {
        return {Block("gem"), Block("be_dama_red_l"), Block("be_dama_blue_l"), Block("be_dama_yellow_l"),
                Block("flower_red")};
    }
    void SetUp() override {
        ZSM::objMgr = &sounds;
        setMode(startMode);
        PelletMgrFixture::SetUp();
        onyons.onyons[0] = &blue;
        ItemOnyon::mgr = &onyons;
    }
    void TearDown() override {
        ItemOnyon::mgr = nullptr;
        PelletMgrFixture::TearDown();
        ZSM::objMgr = nullptr;
    }
    Pellet* birth(int kind, const char* name, int index) {
        PelletInitArg arg = argOf(kind, name, index);
        return mgr->birth(&arg);
    }
    static ZSM::Zudarur& carryOf(Pellet* p) { return *static_cast<ZSM::Zudarur*>(p->mSoundObj); }

    int startMode = GAME_MODE_STORY;
    ZSM::ObjMgr sounds;
    ItemOnyon::Mgr onyons;
    Onyon blue; // onion 0; onion 1 is not born
};

class KindHooksInBattle : public KindHooks {
protected:
    KindHooksInBattle() { startMode = GAME_MODE_VERSUS; }
};

TEST_F(KindHooks, TreasuresAndEquipmentAreHeardLiftedDroppedAndStopped) {
    for (const auto& [kind, name, index] : {std::tuple{3, "gem", 0}, std::tuple{4, "key", 0}}) {
        Pellet* p = birth(kind, name, index);
        ASSERT_NE(p, nullptr) << name;
        p->startLift();
        p->endLift(false);
        p->startLift();
        p->onCarryStop();
        const std::vector<CarrySound> heard = {CarrySound::Lift, CarrySound::Drop, CarrySound::LiftAgain,
                                               CarrySound::Stop};
        EXPECT_EQ(carryOf(p).carrySounds, heard) << name;
    }
    // Outside the battle a treasure's sound has role 0, heads for no onion
    // and is made without the battle flag.
    auto& flower = static_cast<ZSM::PelletZudarur&>(carryOf(birth(3, "flower_red", 4)));
    EXPECT_FALSE(flower.battle);
    EXPECT_EQ(flower.role, 0);
    EXPECT_EQ(flower.carrier, nullptr);
}

TEST_F(KindHooks, ASoundObjectOfAnotherKindStopsTheGame) {
    for (const auto& [kind, name] : {std::pair{3, "gem"}, std::pair{4, "key"}}) {
        Pellet* p = birth(kind, name, 0);
        ZSM::CreatureObj* own = p->mSoundObj;
        ZSM::CreatureObj stray(p, kPelletEventSound);
        p->mSoundObj = &stray;
        EXPECT_TRUE(panicsWith([&] { p->onFirstLift(); }, "Z2Assert")) << name;
        EXPECT_TRUE(panicsWith([&] { p->onLiftAgain(); }, "Z2Assert")) << name;
        EXPECT_TRUE(panicsWith([&] { p->onDrop(); }, "Z2Assert")) << name;
        EXPECT_TRUE(panicsWith([&] { p->onCarryStop(); }, "Z2Assert")) << name;
        p->mSoundObj = own;
        // Without a sound layer the hooks have nothing to play on.
        p->mSoundObj = nullptr;
        p->onFirstLift();
        p->mSoundObj = own;
    }
}

TEST_F(KindHooksInBattle, TreasuresTakeTheirRolesAndTheBattleFlag) {
    const std::tuple<const char*, int, int, int> cases[] = {
        {"gem", 0, 0, 255},      {"be_dama_red_l", 1, 2, 1}, {"be_dama_blue_l", 2, 3, 0}, {"be_dama_yellow_l", 3, 4, 2},
        {"flower_red", 4, 1, 2},
    };
    for (const auto& [name, index, role, team] : cases) {
        Pellet* p = birth(3, name, index);
        ASSERT_NE(p, nullptr) << name;
        auto& sound = static_cast<ZSM::PelletZudarur&>(carryOf(p));
        EXPECT_TRUE(sound.battle) << name;
        EXPECT_EQ(sound.role, role) << name;
        EXPECT_EQ(p->getBattleTeam(), team) << name;
        p->kill(nullptr);
    }
}

// Team 0 scores the red marble at onion 0, team 1 the blue one at onion 1;
// both the flower and the yellow marble. Only onion 0 stands here.
TEST_F(KindHooksInBattle, ATeamIsHeardLiftingOnlyWhatItsOnionScores) {
    Onyon stale;
    const struct Case {
        const char* name;
        int index;
        int team;
        bool heard;
        Onyon* target;
    } cases[] = {
        {"be_dama_red_l", 1, 0, true, &blue},    {"flower_red", 4, 0, true, &blue},
        {"be_dama_yellow_l", 3, 0, true, &blue}, {"be_dama_blue_l", 2, 0, false, nullptr},
        {"gem", 0, 0, false, nullptr},           {"be_dama_blue_l", 2, 1, false, nullptr}, // onion 1 not born
        {"be_dama_red_l", 1, 1, false, nullptr}, {"be_dama_red_l", 1, 2, false, &stale},   // no team: untouched
    };
    for (const Case& c : cases) {
        Pellet* p = birth(3, c.name, c.index);
        auto& sound = static_cast<ZSM::PelletZudarur&>(carryOf(p));
        // The pool slot's pellet comes back with the same sound object and
        // the last carriers' team.
        sound.carrySounds.clear();
        p->mCarryTeam = Pellet::kNeutralTeam;
        sound.setCarrier(&stale, 0);
        p->setCarryTeam(c.team); // a change of team in the battle is a first lift
        const std::vector<CarrySound> heard =
            c.heard ? std::vector<CarrySound>{CarrySound::Lift} : std::vector<CarrySound>{};
        EXPECT_EQ(sound.carrySounds, heard) << c.name << " team " << c.team;
        EXPECT_EQ(sound.carrier, c.target) << c.name << " team " << c.team;
        // A lift after the first one is heard by the same rule.
        p->startLift();
        p->endLift(false);
        p->mCarryTeam = c.team;
        p->startLift();
        EXPECT_EQ(sound.carrySounds.size(), c.heard ? 4u : 1u) << c.name << " team " << c.team;
        if (c.heard) {
            EXPECT_EQ(sound.carrySounds.back(), CarrySound::LiftAgain);
        }
        p->kill(nullptr);
    }
}

// The section a birth or death reports to: which pellet, born or dead.
struct NoticeSection final : BaseGameSection {
    bool sendMessage(GameMessage& message) override {
        if (auto* born = dynamic_cast<GameMessagePelletBorn*>(&message)) notices.emplace_back(true, born->pellet);
        if (auto* dead = dynamic_cast<GameMessagePelletDead*>(&message)) notices.emplace_back(false, dead->pellet);
        return true;
    }
    std::vector<std::pair<bool, Pellet*>> notices;
};

TEST_F(KindHooksInBattle, EveryPelletBornOrDeadIsReportedToTheSection) {
    NoticeSection section;
    system.mSection = &section;
    Pellet* marble = birth(3, "be_dama_yellow_l", 3);
    Pellet* number = birth(0, "number1", 0);
    marble->kill(nullptr);
    const std::vector<std::pair<bool, Pellet*>> heard = {{true, marble}, {true, number}, {false, marble}};
    EXPECT_EQ(section.notices, heard);
    // Outside the battle nothing is reported.
    setMode(GAME_MODE_STORY);
    section.notices.clear();
    birth(3, "be_dama_yellow_l", 3)->kill(nullptr);
    EXPECT_TRUE(section.notices.empty());
    system.mSection = nullptr;
}

TEST_F(KindHooks, ANumberPelletsGlitterFollowsItAndStartsAgainWhenLetGo) {
    zbtest::effects::TestWorldEffects effects;
    auto* p = static_cast<PelletNumber::Object*>(birth(0, "number10", 2));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mGlitter.mPosition, &p->mPosition);
    EXPECT_TRUE(zbtest::effects::liveEmitters().empty()) << "not started at birth";
    p->setPosition(Vector3f(30.0f, 0.0f, -40.0f), false);
    Matrix34f hold;
    hold.makeT(Vector3f(30.0f, 0.0f, -40.0f));
    p->startCapture(&hold);
    p->endCapture();
    // The config index (2: its size) picks the emitter: 323.
    ASSERT_EQ(zbtest::effects::liveIds(), std::vector<uint16_t>{323});
    EXPECT_EQ(zbtest::effects::keptWithId(323), 1);
    EXPECT_TRUE(zbtest::effects::allLiveAt(p->getPosition()));
}

// The glitter of a pellet that dies fades; one whose pellet is freed while
// it runs ends at once, and the manager's next pass reads nothing freed.
TEST_F(KindHooks, ADeadOrFreedNumberPelletTakesItsGlitterWithIt) {
    zbtest::effects::TestWorldEffects effects;
    auto* p = static_cast<PelletNumber::Object*>(birth(0, "number1", 0));
    ASSERT_NE(p, nullptr);
    efx::ArgPelType arg(p->getPosition(), 0);
    ASSERT_TRUE(p->mGlitter.create(&arg));
    ASSERT_EQ(zbtest::effects::keptWithId(322), 1);
    p->kill(nullptr);
    EXPECT_EQ(zbtest::effects::keptWithId(322), 0);
    EXPECT_EQ(zbtest::effects::fadingWithId(322), 1);
    effects.clear();

    auto* freed = new PelletNumber::Object;
    freed->mGlitter.setPosPtr(&freed->mPosition);
    ASSERT_TRUE(freed->mGlitter.create(&arg));
    ASSERT_EQ(zbtest::effects::liveWithId(322), 1);
    delete freed;
    EXPECT_TRUE(zbtest::effects::liveEmitters().empty());
    particleMgr->emitterMgr->calcAll();
}

// An Onion gives more seeds for a number pellet of its own colour, which
// it asks the pellet for.
TEST_F(KindHooks, ANumberPelletAnswersTheColourItWasBornIn) {
    for (int colour : {0, 1, 2}) {
        PelletNumberInitArg arg(5, colour);
        Pellet* p = mgr->birth(&arg);
        ASSERT_NE(p, nullptr) << "colour " << colour;
        EXPECT_EQ(p->getPelletColor(), colour);
    }
}

TEST_F(KindHooks, ARottenFruitFallsApartInTheEffectOfItsColour) {
    for (const auto& [colour, effect] :
         {std::pair{0, "TFruitsDownR"}, std::pair{1, "TFruitsDownP"}, std::pair{3, "TFruitsDownP"}}) {
        auto* fruit = static_cast<PelletFruit::Object*>(birth(2, "berry", 0));
        fruit->mColour = colour;
        fruit->setPosition(Vector3f(5.0f, 0.0f, 7.0f), false);
        fruit->mLifeTime = 0.0f;
        zbtest::effects::TestWorldEffects world;
        fruit->updateKind();
        EXPECT_FALSE(fruit->isAlive());
        EXPECT_EQ(zbtest::effects::liveIds(), zbtest::effects::effectClass(effect)->ids) << "colour " << colour;
        EXPECT_TRUE(zbtest::effects::allLiveAt(fruit->getPosition()));
    }
}

// On a course in story play a berry lasts as long as the plants' parameter
// says.
TEST_F(KindHooks, FruitTakesItsRotTimeFromThePlants) {
    ItemPlant::Mgr plants;
    plants.mParms.parms.rotTime.value = 12.5f;
    ItemPlant::mgr = &plants;
    auto* fruit = static_cast<PelletFruit::Object*>(birth(2, "berry", 0));
    ItemPlant::mgr = nullptr;
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->mLifeTime, 12.5f);
}

// A body turned up on its side: its up axis lies along the world's x.
TEST_F(KindHooks, ABodyBecomesACarcassPelletRaisedByItsOffsetInTheBodysAxes) {
    ASSERT_EQ(PelletView::birth, &PelletMgr::birthBodyPellet);
    lists->lists[1].configs[0].offset = Vector3f(0.0f, 10.0f, 0.0f);
    Matrix34f onItsSide;
    onItsSide.makeIdentity();
    onItsSide.m[0][0] = 0.0f, onItsSide.m[0][1] = 1.0f;
    onItsSide.m[1][0] = -1.0f, onItsSide.m[1][1] = 0.0f;
    Creature enemy;
    PelletView view;
    PelletViewArg arg;
    arg.name = "beetle";
    arg.position = Vector3f(100.0f, 0.0f, 50.0f);
    arg.matrix = &onItsSide;
    arg.creature = &enemy;
    arg.scale = Vector3f(2.0f, 2.0f, 2.0f);
    view.becomePellet(arg);
    auto* p = static_cast<Pellet*>(view.getCarrier());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getKind(), PelletCarcass::Object::kKind);
    EXPECT_EQ(p->mBody, &view);
    EXPECT_EQ(view.owner, &enemy);
    EXPECT_EQ(p->getPosition(), Vector3f(110.0f, 4.0f, 50.0f)); // half the config's height of 8 up
    EXPECT_TRUE(p->mLanded);
    EXPECT_EQ(p->scale, Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(p->lodFlags & 0x34, 0x34);
    // A name no carcass config has: no pellet, and the view owns nothing.
    PelletView none;
    arg.name = "nothing";
    none.becomePellet(arg);
    EXPECT_EQ(none.getCarrier(), nullptr);
    EXPECT_EQ(none.owner, nullptr);
    // A body pellet must have its creature.
    arg.name = "beetle";
    arg.creature = nullptr;
    EXPECT_TRUE(panicsWith([&] { PelletView().becomePellet(arg); }, "Z2Assert"));
}

// A body that says where its sphere sits and notes what it is told.
class RecordingBody : public PelletView {
public:
    SysShape::Model* viewGetShape() override { return shape; }
    int viewGetCollTreeJointIndex() override { return 2; }
    Vector3f viewGetCollTreeOffset() override { return Vector3f(1.0f, 2.0f, 3.0f); }
    void viewStartCarryMotion() override { ++started; }
    void viewEndCarryMotion() override { ++ended; }
    void viewOnBecomePellet() override {
        ++became;
        ownerWhenTold = owner;
    }
    void viewOnPelletKilled() override {
        ++killed;
        carrierWhenKilled = getCarrier();
    }

    SysShape::Model* shape = nullptr;
    int started = 0, ended = 0, became = 0, killed = 0;
    Creature* ownerWhenTold = reinterpret_cast<Creature*>(1);
    Creature* carrierWhenKilled = nullptr;
};

// Models come from the kernel's allocator: the road runs in a child.
TEST_F(KindHooks, ABodyPelletRidesOnTheBodysJointAndItsDeathLetsGoOfTheBody) {
    lists->lists[1].configs[0].pRadius = 7.0f;
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        SysShape::Model model(gcutest::loadModelData(gcutest::rootWithJoints(2)), 0, 1);
        Creature enemy;
        RecordingBody view;
        view.shape = &model;
        PelletViewArg arg;
        arg.name = "beetle";
        arg.creature = &enemy;
        auto* p = static_cast<Pellet*>(view.becomePellet(arg));
        HCHECK(p != nullptr);
        if (!p) return;
        HCHECK(view.became == 1);
        HCHECK(view.ownerWhenTold == nullptr); // told before it learns whose body it is
        HCHECK(view.owner == &enemy);
        HCHECK(p->model == nullptr);
        // One sphere of "p_radius" on the body's joint 2, moved by its offset.
        HCHECK(p->collTree != nullptr);
        if (!p->collTree) return;
        CollPart* root = p->collTree->root;
        HCHECK(root && root->model == &model && root->jointIndex == 2);
        if (!root) return;
        HCHECK(root->radius == 7.0f && root->offset == Vector3f(1.0f, 2.0f, 3.0f));
        HCHECK(root->getNext() == nullptr && !root->hasChild());
        pc_mtx34& joint = *model.getMatrix(2);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) joint[r][c] = r == c ? 1.0f : 0.0f;
        joint[0][3] = 10.0f, joint[1][3] = 20.0f, joint[2][3] = 30.0f;
        p->collTree->update();
        HCHECK(root->center == Vector3f(11.0f, 22.0f, 33.0f));
        // The body is drawn at the pellet, lowered by half the height of 8.
        p->baseMatrix.makeT(Vector3f(5.0f, 6.0f, 7.0f));
        Matrix34f drawn;
        HCHECK(view.makeViewMatrix(drawn) && drawn.getTranslation() == Vector3f(5.0f, 2.0f, 7.0f));
        // The carcass has no motions of its own: lifting and putting down
        // start and end the body's.
        p->startLift();
        HCHECK(view.started == 1 && view.ended == 0);
        p->endLift(false);
        HCHECK(view.ended == 1);
        p->startLift();
        p->endLift(true); // a put-down that keeps the motion
        HCHECK(view.started == 2 && view.ended == 1);
        // Death: the body hears while it still holds the pellet; then the two
        // part.
        p->kill(nullptr);
        HCHECK(view.killed == 1 && view.carrierWhenKilled == p);
        HCHECK(view.getCarrier() == nullptr && p->mBody == nullptr);
        HCHECK(p->collTree == nullptr); // its parts are back in the pool
        HCHECK(!view.makeViewMatrix(drawn));
        HCHECK(PelletCarcass::mgr->mCollParts.liveCount == 0);
        // The slot born again as a plain carcass is nobody's body and tells
        // the old one nothing more.
        PelletInitArg plain = argOf(1, "beetle", 0);
        Pellet* again = mgr->birth(&plain);
        HCHECK(again == p);
        if (!again) return;
        HCHECK(again->mBody == nullptr && again->collTree == nullptr);
        again->kill(nullptr);
        HCHECK(view.killed == 1);
    }));
}

// A body that gives no model gets no collision; a body that let go first,
// or whose pellet could not be made, is told nothing.
TEST_F(KindHooks, ABodyWithoutAShapeGetsNoSphereAndOnlyTheCarryingBodyIsTold) {
    Creature enemy;
    RecordingBody view;
    PelletViewArg arg;
    arg.name = "beetle";
    arg.creature = &enemy;
    auto* p = static_cast<Pellet*>(view.becomePellet(arg));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->collTree, nullptr);
    p->kill(nullptr);
    EXPECT_EQ(view.killed, 1);
    // A body that let go of its pellet first (an enemy gone while carried)
    // hears nothing of its death.
    RecordingBody gone;
    auto* left = static_cast<Pellet*>(gone.becomePellet(arg));
    ASSERT_NE(left, nullptr);
    gone.clearCarrier();
    left->kill(nullptr);
    EXPECT_EQ(gone.killed, 0);
    EXPECT_EQ(left->mBody, nullptr);
    RecordingBody none;
    arg.name = "nothing";
    EXPECT_EQ(none.becomePellet(arg), nullptr);
    EXPECT_EQ(none.became, 0);
    EXPECT_EQ(none.owner, nullptr);
}

} // namespace
