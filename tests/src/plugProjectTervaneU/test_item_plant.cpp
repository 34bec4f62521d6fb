// The berry plants: growth through the stages, the berries they bear and
// drop, withering and revival by the fertile ground, the stem's sway, the
// generator entry and the parameter file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "Game/Interaction.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Pellets/Pellet.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/Tsuyukusa.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pellet_mgr_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/item_files.h"
#include "tests/support/assets_tree.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/param_file_writer.h"

namespace {

using Game::ItemPlant::GenPlantParm;
using Game::ItemPlant::Item;
using Game::ItemPlant::Mgr;
using Game::ItemPlant::Plant;

constexpr float kStep = 1.0f / 60.0f;

class ItemPlant : public pellettest::PelletMgrFixture {
protected:
    // The plants ask for berries by the name "fruit".
    void SetUp() override {
        PelletMgrFixture::SetUp();
        delete mgr;
        lists->lists[2] = Game::PelletConfigList();
        pellettest::readConfigs(lists->lists[2], {Block("fruit")});
        mgr = new Game::PelletMgr;
        mgr->createManagers();
        mgr->allocAll();
        Game::pelletMgr = mgr;
        ZSM::objMgr = &sounds;
        savedStep = sys ? sys->deltaTime : 0.0f;
        if (sys) sys->deltaTime = kStep;
        pc_srand(1);
    }
    void TearDown() override {
        for (Plant* p : made) delete p;
        if (sys) sys->deltaTime = savedStep;
        ZSM::objMgr = nullptr;
        Game::pelletMgr = nullptr;
        PelletMgrFixture::TearDown();
    }

    Plant* born(uint16_t fruitType = Item::kMixed) {
        auto* p = new Plant;
        made.push_back(p);
        p->postConstruct();
        p->fruitType = fruitType;
        p->init(nullptr);
        p->setPosition(Vector3f(100, 0, 0), false);
        return p;
    }
    // Frames of AI until the plant leaves its state or the time is up.
    static float runUntilLeaves(Plant* p, float limit) {
        const int from = p->getStateID();
        float t = 0.0f;
        while (p->getStateID() == from && t < limit) {
            p->doAI();
            t += kStep;
        }
        return t;
    }
    void endMotion(Plant* p) { p->onKeyEvent(animEnd); }
    // Through both growths to the large stage, with its berries.
    Plant* large(uint16_t fruitType = Item::kMixed) {
        Plant* p = born(fruitType);
        for (int i = 0; i < 2; ++i) {
            runUntilLeaves(p, 30.0f);
            endMotion(p);
        }
        return p;
    }
    void wither(Plant* p) {
        Game::InteractFarmKarero karero(nullptr, 1);
        p->stimulate(karero);
    }
    void revive(Plant* p) {
        Game::InteractFarmHaero haero(nullptr, 1);
        p->stimulate(haero);
    }
    void hit(Plant* p, float damage) {
        Game::InteractAttack attack(nullptr, damage, nullptr);
        EXPECT_TRUE(p->interactAttack(attack));
    }

    ZSM::ObjMgr sounds;
    std::vector<Plant*> made;
    float savedStep = 0.0f;
    SysShape::KeyEvent animEnd;
};

} // namespace

TEST_F(ItemPlant, ANewPlantGrowsAfterTheHeadStartAndBearsFiveBerriesWhenLarge) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    Plant* p = born();
    EXPECT_EQ(p->getStateID(), Item::kNormal);
    EXPECT_EQ(p->growTimer, 10.0f);
    EXPECT_EQ(p->stage, Item::kSmall);
    // p000 is 10 and the timer starts at 10: only the random extra is left.
    const float extra = p->extraTime;
    EXPECT_GE(extra, 0.0f);
    EXPECT_LT(extra, 3.0f);
    const float waited = runUntilLeaves(p, 30.0f);
    EXPECT_EQ(p->getStateID(), Item::kGrowUp);
    EXPECT_NEAR(waited, extra, 2 * kStep);
    EXPECT_EQ(p->getFruitCount(), 0);
    endMotion(p);
    EXPECT_EQ(p->stage, Item::kMedium);
    EXPECT_EQ(p->getStateID(), Item::kNormal);
    // Medium waits the whole p001 (10 s) plus its new extra.
    EXPECT_GT(runUntilLeaves(p, 30.0f), 10.0f);
    endMotion(p);
    EXPECT_EQ(p->stage, Item::kLarge);
    EXPECT_EQ(p->getFruitCount(), 5);
    EXPECT_TRUE(p->hasFruit());
    for (const auto& slot : p->slots) EXPECT_TRUE(slot.pellet && slot.pellet->isAlive());
}

TEST_F(ItemPlant, TheFruitTypeChoosesTheBerriesColours) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    struct Case {
        uint16_t type;
        int minPurple, maxPurple;
    } cases[] = {{Item::kRedOnly, 0, 0}, {Item::kPurpleOnly, 5, 5}, {Item::kMixed, 0, 5}};
    for (const Case& c : cases) {
        Plant* p = large(c.type);
        int purple = 0;
        for (const auto& slot : p->slots) purple += slot.pellet && slot.pellet->mColour != 0 ? 1 : 0;
        EXPECT_GE(purple, c.minPurple) << c.type;
        EXPECT_LE(purple, c.maxPurple) << c.type;
        p->killAllFruits();
    }
    // Mixed: about one in ten, each berry drawn on its own.
    Plant* p = large(Item::kMixed);
    int purple = 0, total = 0;
    for (int round = 0; round < 200; ++round) {
        p->killAllFruits();
        p->bearFruits();
        for (const auto& slot : p->slots) {
            if (!slot.pellet) continue;
            ++total;
            purple += slot.pellet->mColour != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(total, 1000);
    EXPECT_GT(purple, 60);
    EXPECT_LT(purple, 140);
}

TEST_F(ItemPlant, DamageAbove300DropsTheBerryNearestTheOrigin) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    Plant* p = large(Item::kRedOnly);
    // Spread the berries so one is plainly nearest the origin.
    for (int i = 0; i < Plant::kFruitSlots; ++i)
        p->slots[i].pellet->mPosition = Vector3f(float(50 + 10 * ((i + 3) % 5)), 0, 0);
    Game::Pellet* nearest = p->slots[2].pellet; // (50, 0, 0)
    hit(p, 200.0f);
    EXPECT_EQ(p->getStateID(), Item::kDamaged);
    EXPECT_EQ(p->getFruitCount(), 5);
    hit(p, 100.0f); // 300 is not above
    EXPECT_EQ(p->getFruitCount(), 5);
    hit(p, 1.0f);
    EXPECT_EQ(p->getFruitCount(), 4);
    EXPECT_EQ(p->slotOf(nearest), -1);
    EXPECT_EQ(p->damageSum, 0.0f);
    EXPECT_TRUE(nearest->isAlive());
    endMotion(p);
    EXPECT_EQ(p->getStateID(), Item::kNormal);
}

TEST_F(ItemPlant, AWitherRequestDuringAHitOrGrowthWaitsForTheMotionsEnd) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    struct Case {
        const char* what;
        bool duringGrowth;
    } cases[] = {{"hit", false}, {"growth", true}};
    for (const Case& c : cases) {
        Plant* p = born();
        if (c.duringGrowth)
            runUntilLeaves(p, 30.0f);
        else
            hit(p, 10.0f);
        wither(p);
        EXPECT_NE(p->getStateID(), Item::kKareru) << c.what;
        endMotion(p);
        EXPECT_EQ(p->getStateID(), Item::kKareru) << c.what;
        EXPECT_EQ(p->stage, Item::kWithered) << c.what;
    }
}

TEST_F(ItemPlant, WitheringKillsTheBerriesAndARevivedPlantStartsSmall) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    Plant* p = large(Item::kRedOnly);
    Game::Pellet* berry = p->slots[0].pellet;
    wither(p);
    EXPECT_EQ(p->getStateID(), Item::kKareru);
    EXPECT_EQ(p->getFruitCount(), 0);
    EXPECT_FALSE(berry->isAlive());
    EXPECT_TRUE(p->isAlive());
    // A grow request during the wither motion waits for it to finish.
    revive(p);
    p->doAI();
    EXPECT_EQ(p->stage, Item::kWithered);
    endMotion(p);
    EXPECT_FALSE(p->isAlive());
    p->doAI(); // the kept request revives it now
    EXPECT_TRUE(p->isAlive());
    // Another key type does not end the revival.
    SysShape::KeyEvent cue;
    cue.type = 7;
    p->onKeyEvent(cue);
    EXPECT_EQ(p->getStateID(), Item::kKareru);
    endMotion(p);
    EXPECT_EQ(p->getStateID(), Item::kNormal);
    EXPECT_EQ(p->stage, Item::kSmall);
    EXPECT_EQ(p->getFruitCount(), 0);
    // Hits on a withered plant do nothing.
    wither(p);
    hit(p, 1000.0f);
    EXPECT_EQ(p->damageSum, 0.0f);
}

// Once the section is set up and the day's music plays, a living plant is
// among its sound scene's active objects; withered it leaves them, revived it
// joins again. Before that nothing changes.
TEST_F(ItemPlant, TheSoundObjectIsActiveUnlessWithered) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    Plant* p = born(Item::kRedOnly);
    auto* sound = dynamic_cast<ZSM::Tsuyukusa*>(p->mSoundCreature);
    ASSERT_NE(sound, nullptr);
    // Placed for the listener each frame among the scene's objects: its
    // place is the plant's (without one the scene's frame stops the game).
    const pc_vec3* at = sound->getSoundObject().getPosition();
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(static_cast<const void*>(at), static_cast<const void*>(p->getSoundPosition()));
    p->doAI();
    EXPECT_FALSE(sound->active) << "the day has not started";
    system.mFlags = 0x1;
    p->doAI();
    EXPECT_FALSE(sound->active) << "no music yet";
    system.mFlags = 0x3;
    p->doAI();
    EXPECT_TRUE(sound->active);
    p->doAI();
    EXPECT_EQ(sound->joins, 1) << "the same flag again changes nothing";
    wither(p);
    p->doAI();
    EXPECT_FALSE(sound->active);
    EXPECT_EQ(sound->leaves, 1);
    revive(p);
    endMotion(p);
    p->doAI(); // the revival starts
    endMotion(p);
    EXPECT_EQ(p->stage, Item::kSmall);
    p->doAI();
    EXPECT_TRUE(sound->active);
    EXPECT_EQ(sound->joins, 2);
    system.mFlags = 0;
}

// With a model and the kind's motions, withering plays the stage's motion
// with the withered pose blended in over 30 frames; the blend's end is the
// end of the withering.
TEST_F(ItemPlant, WitheringBlendsTheWitheredPoseInAndItsEndWithersThePlant) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        sys = zbtest::standInSystem(kStep);
        zbtest::Anims anims;
        for (int i = 0; i < 13; ++i) anims.add(400);
        Mgr plants;
        plants.mAnimMgr = &anims.mgr;
        Plant* p = new Plant;
        p->postConstruct();
        p->mMgr = &plants;
        p->model = new SysShape::Model(gcutest::loadModelData(zbtest::oneTriangleModel()), 0, 2);
        p->fruitType = Item::kRedOnly;
        p->init(nullptr);
        p->setPosition(Vector3f(100, 0, 0), false);
        HCHECK(p->mBlend.first.manager != nullptr);
        HCHECK(!p->mBlend.blending);
        HCHECK_EQ(p->mBlend.second.animation->id, 5); // the withered pose waits in the second animator
        HCHECK_EQ(p->mBlend.first.animation->id, 0);  // idle while small

        wither(p);
        HCHECK_EQ(p->getStateID(), int(Item::kKareru));
        HCHECK(p->mBlend.blending);
        HCHECK(p->mBlend.blendLength == 30.0f);
        HCHECK(p->blendSpeed == 30.0f);
        HCHECK_EQ(p->mBlend.first.animation->id, int(Item::kSmall));
        int frames = 0;
        while (p->isAlive() && frames < 200) {
            p->doAnimation();
            ++frames;
        }
        HCHECK(!p->isAlive());
        HCHECK(frames >= 58 && frames <= 62); // 30 blend frames at 30 a second
        HCHECK(p->model->joints[0].q3dJoint->mtxCalc == p->mBlend.getCalc());
        // The revival stops the blend and plays its own motion.
        revive(p);
        p->doAI();
        HCHECK(!p->mBlend.blending);
        HCHECK_EQ(p->mBlend.first.animation->id, 12);
    }));
}

// The debug text: the sway's load from the clingers and berries with both
// counts, then the sway's angle and speed.
TEST_F(ItemPlant, TheDebugTextShowsTheLoadAndTheSway) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    Plant* p = large(Item::kRedOnly);
    p->stuckCount = 3;
    p->mStem.theta = 0.31f;
    p->mStem.omega = -1.5f;
    char load[Plant::kDebugLine];
    char sway[Plant::kDebugLine];
    p->debugLines(load, sway);
    EXPECT_STREQ(load, "m 0.6 (5/3)");
    EXPECT_STREQ(sway, "0.3 -1.5");
}

TEST_F(ItemPlant, AnEaterTakesTheNearestBerry) {
    animEnd.type = SysShape::KeyEvent::kAnimEnd;
    Plant* p = large(Item::kPurpleOnly);
    for (int i = 0; i < Plant::kFruitSlots; ++i) p->slots[i].pellet->mPosition = Vector3f(float(10 * i), 0, 0);
    Plant eater;
    eater.position = Vector3f(31, 0, 0);
    Game::InteractEat eat(&eater);
    EXPECT_TRUE(p->stimulate(eat));
    EXPECT_EQ(eat.mResult, 1);
    EXPECT_EQ(p->slots[3].pellet, nullptr);
    EXPECT_EQ(p->getFruitCount(), 4);
    p->killAllFruits();
    Game::InteractEat none(&eater);
    EXPECT_FALSE(p->stimulate(none));
}

TEST_F(ItemPlant, TheSwayStaysWithinItsLimits) {
    Plant p;
    for (float target : {10.0f, -10.0f}) {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 600; ++i) {
            p.updateStem(kStep, target);
            lo = std::min(lo, p.mStem.theta);
            hi = std::max(hi, p.mStem.theta);
        }
        EXPECT_GE(lo, Plant::kSwayMin);
        EXPECT_LE(hi, Plant::kSwayMax);
    }
    // The load leans it by at most 35 degrees.
    p.stuckCount = 30;
    EXPECT_NEAR(p.swayTarget(), 0.6108653f, 1e-6f);
    p.stuckCount = 2;
    EXPECT_NEAR(p.swayTarget(), 0.2f * 0.6108653f, 1e-6f);
}

TEST_F(ItemPlant, StuckCountsOnlySpheresAndNeverGoesBelowZero) {
    Plant p;
    CollPart sphere, tube;
    tube.type = COLLTYPE_TUBETREE;
    Plant clinger;
    clinger.stickPart = &tube;
    p.onStickStart(&clinger);
    EXPECT_EQ(p.stuckCount, 0);
    clinger.stickPart = &sphere;
    p.onStickStart(&clinger);
    EXPECT_EQ(p.stuckCount, 1);
    p.onStickEnd(&clinger);
    p.onStickEnd(&clinger);
    EXPECT_EQ(p.stuckCount, 0);
    clinger.stickPart = nullptr;
}

TEST_F(ItemPlant, TheGeneratorEntryKeepsTheFruitType) {
    Mgr plants;
    GenPlantParm written;
    written.fruitType = Item::kPurpleOnly;
    for (int mode : {STREAM_MODE_BINARY, STREAM_MODE_TEXT}) {
        std::vector<char> buffer(256, 0);
        RamStream out(buffer.data(), int(buffer.size()));
        out.mode = mode;
        out.tabDepth = 1;
        plants.generatorWrite(out, &written);
        const int size = out.position;
        struct Case {
            const char* what;
            uint32_t version;
            int keep;
            uint16_t expected;
        } cases[] = {{"whole", makeID32("0001"), size, Item::kPurpleOnly},
                     {"version 0000 reads nothing", makeID32("0000"), size, Item::kRedOnly},
                     {"cut", makeID32("0001"), 1, Item::kRedOnly},
                     {"empty", makeID32("0001"), 0, Item::kRedOnly}};
        for (const Case& c : cases) {
            RamStream in(buffer.data(), c.keep);
            in.mode = mode;
            GenPlantParm read;
            plants.generatorRead(in, &read, c.version);
            EXPECT_EQ(read.fruitType, c.expected) << c.what << " mode " << mode;
        }
    }
    EXPECT_EQ(plants.generatorLocalVersion(), makeID32("0001"));
    std::unique_ptr<Game::GenItemParm> fresh(plants.generatorNewItemParm());
    EXPECT_EQ(static_cast<GenPlantParm*>(fresh.get())->fruitType, Item::kMixed);
}

namespace {
class PlantParmsFile : public zbtest::AssetsTreeTest {};
} // namespace

TEST_F(PlantParmsFile, TheFileSetsThePlantGroupAndACutOneKeepsWhatItGave) {
    const std::string whole = zbtest::ParamTextWriter()
                                  .begin("Plant::Parms")
                                  .entry("p000", 4, "20.000000", "grow small")
                                  .entry("p002", 4, "500.000000", "drop")
                                  .end()
                                  .str();
    struct Case {
        const char* what;
        std::string text;
        float grow, drop;
    } cases[] = {{"whole", whole, 20.0f, 500.0f},
                 {"cut", whole.substr(0, whole.find("p002")), 20.0f, 300.0f},
                 {"corrupt", "{p0\xff\x01 garbage", 10.0f, 300.0f},
                 {"empty", "", 10.0f, 300.0f}};
    for (const Case& c : cases) {
        tree.write("user/Yovan/item/plantParms.txt", c.text);
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            heaptest::makeRoot(4u << 20);
            Mgr plants;
            HCHECK_EQ(plants.mParms.parms.growSmall.value, c.grow);
            HCHECK_EQ(plants.mParms.parms.dropDamage.value, c.drop);
            HCHECK_EQ(plants.getItemID(), makeID32("plnt"));
        })) << c.what;
    }
}

namespace {
// A living creature clinging to the plant that counts the shakes it gets.
struct Clinger : Plant {
    bool stimulate(Game::Interaction& interaction) override {
        if (dynamic_cast<Game::InteractDrop*>(&interaction)) ++shakes;
        return true;
    }
    int shakes = 0;
};
} // namespace

TEST_F(ItemPlant, EveryHitShakesTheLivingClingersAndOnlyThem) {
    Plant* p = born();
    CollPart sphere;
    Clinger alive, dead;
    alive.setAlive(true);
    ASSERT_TRUE(alive.startStick(p, &sphere));
    ASSERT_TRUE(dead.startStick(p, &sphere));
    dead.setAlive(false);
    EXPECT_EQ(p->stuckCount, 2);
    hit(p, 1.0f);
    EXPECT_EQ(alive.shakes, 1);
    EXPECT_EQ(dead.shakes, 0);
    p->onKeyEvent(animEnd);
    hit(p, 1.0f);
    EXPECT_EQ(alive.shakes, 2);
    alive.endStick();
    dead.endStick();
    EXPECT_EQ(p->stuckCount, 0);
}

TEST_F(ItemPlant, AGeneratorCallWithoutItsParameterStops) {
    Mgr plants;
    Vector3f at, turn;
    RamStream stream(nullptr, 0);
    EXPECT_DEATH(plants.birthFromGenerator(at, turn, nullptr), "itemPlant\" on line 1469");
    EXPECT_DEATH(plants.generatorWrite(stream, nullptr), "itemPlant\" on line 1448");
    EXPECT_DEATH(plants.generatorRead(stream, nullptr, makeID32("0001")), "itemPlant\" on line 1458");
}

// --- the colour animation ------------------------------------------------------------

namespace {

using Colour = std::array<uint8_t, 4>;
constexpr Colour kGreen = {0x21, 0xc4, 0x35, 0xff}; // frame 0: alive
constexpr Colour kBrown = {0x8a, 0x5b, 0x17, 0xff}; // frame 1: withered
constexpr const char* kPlantFolder = "user/Tervane/objects/plants";

// One triangle whose material "leaf" draws flat in its material colour.
zbtest::ModelFileContents leafModel() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    zbtest::makeUnlitColoured(s, {1, 2, 3, 255});
    s.materials.names = {"leaf"};
    return s;
}

std::vector<uint8_t> leafColours() { return zbtest::materialColourAnimation("leaf", kGreen, kBrown); }

Q3DAnmColor* loadColours(std::vector<uint8_t>& bytes) {
    return dynamic_cast<Q3DAnmColor*>(Q3DAnmLoader::load(bytes.data(), uint32_t(bytes.size())));
}

bool holds(const uint8_t* bytes, uint32_t size, const Colour& c) {
    const uint8_t* end = bytes + size;
    return std::search(bytes, end, c.begin(), c.end()) != end;
}

// The colour the model's first material packet was written with this frame.
bool packetShows(const Plant& p, const Colour& c) {
    const Q3DSwapDisplayList* list = p.model->q3dModel->matPackets[0].displayList;
    return list && list->front && holds(list->front, list->size, c);
}

// The plant's folder: the model, the colour animation when given (cut to
// `keep` bytes when asked) and the thirteen motions with their list.
void writePlantFolder(zbtest::AssetsTree& tree, bool withColours, size_t keep = ~size_t(0)) {
    zbtest::RarcWriter arc("arc");
    arc.root().file("model.bmd", zbtest::buildModelFile(leafModel()).bytes);
    if (withColours) {
        std::vector<uint8_t> bpk = leafColours();
        bpk.resize(std::min(keep, bpk.size()));
        arc.root().file("model.bpk", bpk);
    }
    std::vector<zbtest::ItemAnim> anims;
    for (int i = 0; i < 13; ++i) anims.push_back({"m" + std::to_string(i) + ".bck", 30, {}});
    for (const zbtest::ItemAnim& a : anims) arc.root().file(a.file, zbtest::itemKeyAnimation(a.frames));
    zbtest::RarcWriter texts("texts");
    texts.root().file("plantanimmgr.txt", zbtest::itemAnimList(anims));
    tree.write(std::string(kPlantFolder) + "/arc.szs", zbtest::yaz0_compress(arc.build()));
    tree.write(std::string(kPlantFolder) + "/texts.szs", zbtest::yaz0_compress(texts.build()));
}

class PlantColours : public zbtest::AssetsTreeTest {};

// In a child with a heap of its own: the stand-in system, the sounds and the
// plant kind with thirteen motions, over the leaf model's data.
struct PlantKind {
    explicit PlantKind(uint32_t heapSize = 8u << 20) : root(heaptest::makeRoot(heapSize)) {
        sys = zbtest::standInSystem(kStep);
        ZSM::objMgr = new ZSM::ObjMgr;
        for (int i = 0; i < 13; ++i) anims.add(400);
        plants.mAnimMgr = &anims.mgr;
        data = gcutest::loadModelData(leafModel());
    }
    QKRHeap* root;
    zbtest::Anims anims;
    Mgr plants;
    Q3DModelData* data = nullptr;
};

} // namespace

// Two plants on one model data, one alive (frame 0) and one withered
// (frame 1), entered one after the other in the same frame: each model's
// material is written with its own plant's colour, though the animation
// and the material are shared.
TEST_F(PlantColours, EachPlantsModelIsWrittenWithItsOwnColourFrame) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        PlantKind kind;
        Mgr& plants = kind.plants;
        Q3DModelData* data = kind.data;
        std::vector<uint8_t> bytes = leafColours();
        plants.mColourAnim = loadColours(bytes);
        HCHECK(plants.mColourAnim != nullptr);
        plants.mColourAnim->resolveMaterialIds(data);
        HCHECK(data->materialTable.getMaterial(0)->materialAnm == nullptr);

        Plant* alive = new Plant;
        Plant* withered = new Plant;
        for (Plant* p : {alive, withered}) {
            p->postConstruct();
            p->mMgr = &plants;
            p->model = new SysShape::Model(data, 0, 2);
            p->init(nullptr);
        }
        Q3DMaterial* leaf = data->materialTable.getMaterial(0);
        HCHECK(leaf->materialAnm != nullptr);
        HCHECK(leaf->materialAnm->color[0].isOn() && leaf->materialAnm->color[0].anm == plants.mColourAnim);
        HCHECK(alive->colourFrame == 0.0f); // a new plant shows frame 0
        withered->startColourFade(Item::kFadeUp);
        HCHECK(withered->colourFrame == 1.0f);

        Q3DDrawBuffer opaque, translucent;
        opaque.allocBuffer(8);
        translucent.allocBuffer(8);
        q3dSys.drawBuffers[0] = &opaque;
        q3dSys.drawBuffers[1] = &translucent;
        struct Step {
            Plant* plant;
            Colour own;
        } steps[] = {{alive, kGreen}, {withered, kBrown}};
        for (const Step& s : steps) {
            s.plant->onEntryModel();
            s.plant->model->q3dModel->entry();
            const GXColor* c = leaf->colorBlock->getMaterialColor(0);
            HCHECK(c && c->r == s.own[0] && c->g == s.own[1] && c->b == s.own[2]);
        }
        // After both: the first plant's list still holds its own colour.
        HCHECK(packetShows(*alive, kGreen) && !packetShows(*alive, kBrown));
        HCHECK(packetShows(*withered, kBrown) && !packetShows(*withered, kGreen));
        q3dSys.drawBuffers[0] = q3dSys.drawBuffers[1] = nullptr;
    }));
}

// The manager finds "model.bpk" among the mounted archives and resolves its
// material; a missing one, or one cut in its header, is one log line and
// plants without colour animation, which are born and entered as before. One
// cut in its block loads with the tables that fit: here none, so it names
// no material and colours nothing.
TEST_F(PlantColours, TheKindLoadsModelBpkAndAMissingOrCutOneLeavesThePlantsUncoloured) {
    struct Case {
        const char* what;
        bool withColours;
        size_t keep;
        bool loaded, drives;
    } cases[] = {{"whole", true, ~size_t(0), true, true},
                 {"missing", false, 0, false, false},
                 {"cut in the header", true, 20, false, false},
                 {"cut in the block", true, 60, true, false}};
    for (const Case& c : cases) {
        writePlantFolder(tree, c.withColours, c.keep);
        auto r = heaptest::inChild([&] {
            heaptest::makeRoot(8u << 20);
            LoadResource::Mgr::create();
            ZSM::objMgr = new ZSM::ObjMgr;
            sys = zbtest::standInSystem(kStep);
            Mgr plants;
            plants.loadResources();
            HCHECK(plants.getModelData(0) != nullptr);
            HCHECK((plants.mColourAnim != nullptr) == c.loaded);
            if (plants.mColourAnim) HCHECK((plants.mColourAnim->getMaterialId(0) == 0) == c.drives);
            Plant* p = new Plant;
            p->postConstruct();
            p->mMgr = &plants;
            p->init(nullptr);
            HCHECK((p->colourAnim != nullptr) == c.loaded);
            const Q3DMaterialAnm* record = plants.getModelData(0)->materialTable.getMaterial(0)->materialAnm;
            HCHECK((record && record->color[0].isOn()) == c.drives);
            p->onEntryModel();
            HCHECK(p->colourFrame == 0.0f);
        });
        EXPECT_CHILD_OK(r) << c.what;
        const bool logged = r.out.find("[Plant] no colour animation in \"model.bpk\"") != std::string::npos;
        EXPECT_EQ(logged, !c.loaded) << c.what;
    }
}

// The plant's collision parts are its own: a plant born again gives the last
// birth's six parts back before it builds new ones, and a plant that goes
// takes its parts along. What else a birth keeps (its motions' records) is
// less than one part.
TEST_F(PlantColours, ABirthAndTheEndGiveTheCollisionPartsBack) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        PlantKind kind;
        QKRHeap* root = kind.root;
        Mgr& plants = kind.plants;
        auto* model = new SysShape::Model(kind.data, 0, 2);
        const int64_t unborn = root->getTotalFreeSize();
        Plant* p = new Plant;
        p->postConstruct();
        p->mMgr = &plants;
        p->model = model;
        const int64_t before = root->getTotalFreeSize();
        p->init(nullptr);
        HCHECK(p->collTree && p->collTree->root && p->collTree->root->getChild());
        const int64_t born = root->getTotalFreeSize();
        HCHECK(before - born >= int64_t(6 * sizeof(CollPart)));
        for (int again = 0; again < 3; ++again) {
            const int64_t was = root->getTotalFreeSize();
            p->kill(nullptr);
            p->init(nullptr);
            HCHECK(was - root->getTotalFreeSize() < int64_t(sizeof(CollPart)));
        }
        const int64_t alive = root->getTotalFreeSize();
        delete p;
        HCHECK(root->getTotalFreeSize() - alive >= int64_t(6 * sizeof(CollPart)));
        HCHECK(unborn - root->getTotalFreeSize() < int64_t(sizeof(CollPart)) * 4);
    }));
}
