// The living items on a flat course: a berry plant grown large with its five
// berries, an insect swarm after a few seconds of flight and a weed patch,
// each born and run by its own manager. Drawn from straight above as boxes
// where the items put their parts (the plant's stem brown, its berries red
// or purple by their colour, the bugs dark, the weeds pale) on a green
// ground, kept as a PNG and read back at the stem, every berry and every
// weed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/GameSystem.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Items/ItemUjamushi.h"
#include "Game/Items/ItemWeed.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "ZSM/ObjMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/plugProjectTervaneU/flat_world.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

constexpr float kFrameTime = 1.0f / 30.0f;
const zbtest::topview::View kView{Vector3f(0, 0, 0), 100.0f};

constexpr zbtest::topview::Colour kGround{40, 160, 40, 255};
constexpr zbtest::topview::Colour kStem{120, 70, 20, 255};
constexpr zbtest::topview::Colour kRedBerry{230, 20, 40, 255};
constexpr zbtest::topview::Colour kPurpleBerry{130, 30, 170, 255};
constexpr zbtest::topview::Colour kBug{30, 30, 30, 255};
constexpr zbtest::topview::Colour kWeed{200, 240, 150, 255};

const Vector3f kPlantAt(-60, 0, 30);
const Vector3f kSwarmAt(0, 0, 0);
const Vector3f kPatchAt(30, 0, -20);

// The berries are fruit pellets of the name "fruit".
void readFruitList(Game::PelletConfigList& list) {
    std::string text = zbtest::pelletConfigText({zbtest::PelletConfigBlock("fruit")});
    RamStream stream(text.data(), int(text.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    list.read(stream);
}

// Through the plant's head start and both growths: large, with berries.
void growLarge(Game::ItemPlant::Plant& plant) {
    SysShape::KeyEvent motionEnd;
    motionEnd.type = SysShape::KeyEvent::kAnimEnd;
    for (int growth = 0; growth < 2; ++growth) {
        const int from = plant.getStateID();
        for (int frame = 0; frame < 2000 && plant.getStateID() == from; ++frame) plant.doAI();
        plant.onKeyEvent(motionEnd);
    }
}

} // namespace

TEST(LivingDraw, APlantWithBerriesASwarmAndAWeedPatchStandWhereTheyGrew) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "living.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        zbtest::FlatZibbiWorld world(kFrameTime);
        ZSM::objMgr = new ZSM::ObjMgr;
        Game::GameSystem system(nullptr);
        Game::gameSystem = &system;
        pc_srand(11);

        auto* lists = new Game::PelletList::Mgr(Game::PelletList::Mgr::Empty{});
        readFruitList(lists->lists[2]);
        Game::PelletList::mgr = lists;
        auto* pellets = new Game::PelletMgr;
        pellets->createManagers();
        pellets->allocAll();
        Game::pelletMgr = pellets;

        Game::ItemPlant::Mgr plants;
        Game::ItemPlant::GenPlantParm mixed; // red berries, about one in ten purple
        mixed.fruitType = Game::ItemPlant::Item::kMixed;
        Vector3f plantAt = kPlantAt, noTurn;
        auto* plant = static_cast<Game::ItemPlant::Plant*>(plants.birthFromGenerator(plantAt, noTurn, &mixed));
        growLarge(*plant);
        HCHECK_EQ(plant->stage, Game::ItemPlant::Item::kLarge);
        HCHECK_EQ(plant->getFruitCount(), Game::ItemPlant::Plant::kFruitSlots);

        Game::ItemUjamushi::Mgr swarms;
        swarms.sets.add();
        Game::ItemUjamushi::GenUjamushiParm bugs;
        bugs.count = 40;
        Vector3f swarmAt = kSwarmAt;
        auto* swarm = static_cast<Game::ItemUjamushi::Item*>(swarms.birthFromGenerator(swarmAt, noTurn, &bugs));
        for (int frame = 0; frame < 90; ++frame) {
            swarm->ownFlock->visible[0] = 1;
            swarm->doAI();
        }

        Game::ItemWeed::Mgr patches;
        Game::ItemWeed::GenWeedParm weeds;
        weeds.kind = Game::ItemWeed::Item::kWeeds;
        weeds.count = 12;
        Vector3f patchAt = kPatchAt;
        auto* patch = static_cast<Game::ItemWeed::Item*>(patches.birthFromGenerator(patchAt, noTurn, &weeds));
        Game::ItemWeed::WeedMgr& pieces = *patch->ownFlock;
        HCHECK_EQ(pieces.getNumObjects(), 12);

        using namespace zbtest::topview;
        Q3DModelData* ground = drawrun::loadBox(kGround);
        Q3DModelData* stem = drawrun::loadBox(kStem);
        Q3DModelData* red = drawrun::loadBox(kRedBerry);
        Q3DModelData* purple = drawrun::loadBox(kPurpleBerry);
        Q3DModelData* bug = drawrun::loadBox(kBug);
        Q3DModelData* weed = drawrun::loadBox(kWeed);
        HCHECK(ground && stem && red && purple && bug && weed);
        if (!ground || !stem || !red || !purple || !bug || !weed) return;

        // Higher boxes are nearer from above: the berries over the stem, the
        // pieces and bugs over the ground.
        const int total = 2 + Game::ItemPlant::Plant::kFruitSlots + swarm->ownFlock->getNumObjects() + pieces.capacity;
        std::unique_ptr<Q3DModel[]> boxes(new Q3DModel[total]);
        int used = 0;
        auto stand = [&](Q3DModelData* data, const Vector3f& at, float size, float height) {
            HCHECK(used < total);
            HCHECK_EQ(standBox(boxes[used++], data, at, size, height), 0);
        };
        stand(ground, kView.centre - Vector3f(0, 1, 0), 4 * kView.halfView, 1.0f);
        stand(stem, plant->position, 14.0f, 40.0f);
        std::vector<std::pair<Vector3f, bool>> berries;
        for (const Game::ItemPlant::FruitSlot& slot : plant->slots) {
            const Vector3f at = plant->fruitParent->mtxMult(slot.local.getTranslation());
            const bool isPurple = slot.pellet->mColour != 0;
            berries.push_back({at, isPurple});
            stand(isPurple ? purple : red, Vector3f(at.x, 50.0f + at.y, at.z), 8.0f, 5.0f);
        }
        std::vector<Vector3f> bugPlaces;
        for (int i = 0; i < swarm->ownFlock->capacity; ++i) {
            if (!swarm->ownFlock->isAlive(i)) continue;
            bugPlaces.push_back(swarm->ownFlock->objects[i].position);
            stand(bug, Vector3f(bugPlaces.back().x, 2.0f, bugPlaces.back().z), 6.0f, 3.0f);
        }
        std::vector<Vector3f> weedPlaces;
        for (int i = 0; i < pieces.capacity; ++i) {
            weedPlaces.push_back(pieces.objects[i].position);
            stand(weed, Vector3f(weedPlaces.back().x, 1.0f, weedPlaces.back().z), 8.0f, 4.0f);
        }

        zbtest::Picture seen;
        HCHECK(drawAndKeep(kView, boxes.get(), used, png, seen));
        HCHECK(is(kView.colourAt(seen, plant->position), kStem));
        // Two slots share a place seen from above; the higher berry shows.
        for (const auto& [at, isPurple] : berries) {
            const auto shown = kView.colourAt(seen, at);
            HCHECK(is(shown, kRedBerry) || is(shown, kPurpleBerry));
        }
        HCHECK(is(kView.colourAt(seen, berries[0].first), berries[0].second ? kPurpleBerry : kRedBerry));
        for (const Vector3f& at : weedPlaces) HCHECK(shownNear(kView, seen, at, 2.0f, kWeed));
        int bugsShown = 0;
        for (const Vector3f& at : bugPlaces) bugsShown += shownNear(kView, seen, at, 2.0f, kBug) ? 1 : 0;
        HCHECK(bugsShown > 0);
        HCHECK(is(kView.colourAt(seen, Vector3f(-60, 0, -80)), kGround));
        HCHECK(is(kView.colourAt(seen, Vector3f(-90, 0, 90)), kGround));

        Game::pelletMgr = nullptr;
        Game::gameSystem = nullptr;
    }));
}
