// The kind managers' resources from the pellet folder: the used configs'
// model data out of their archives, models made at birth, and the lines that
// stop the game when a piece is missing.
#include <gtest/gtest.h>

#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/Pellets/PelletList.h"
#include "LoadResource.h"
#include "ModelMgr.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "SysShape/Model.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/item_files.h"

using namespace Game;
using Block = zbtest::PelletConfigBlock;

namespace {

constexpr const char* kFolder = "user/Yovan/Pellet/us/";

std::vector<uint8_t> textsArchive() {
    zbtest::RarcWriter w("texts");
    w.root().file("readme.txt", std::string_view("texts\n"));
    return zbtest::yaz0_compress(w.build());
}

struct Folder {
    bool withTexts = true;
    bool withModel = true;
};

void writeFolder(zbtest::AssetsTree& tree, const Folder& f) {
    zbtest::ItemFiles files;
    files.withModel = f.withModel;
    tree.write(std::string(kFolder) + "arc.szs", zbtest::itemMainArchiveSzs(files));
    for (const char* texts : {"pellet_texts.szs", "zudarur_texts.szs", "item_texts.szs"})
        if (f.withTexts || std::string(texts) != "pellet_texts.szs")
            tree.write(std::string(kFolder) + texts, textsArchive());
}

// The managers over lists whose first number config has a model, on a
// section heap with its loader.
PelletMgr* loadManagers(const std::vector<Block>& numbers, const std::vector<Block>& treasures = {}) {
    heaptest::makeRoot(48u << 20);
    new System(); // the system heap and the current-heap stack of the number and fruit model pools
    if (!LoadResource::mgr) LoadResource::Mgr::create();
    auto* lists = new PelletList::Mgr(PelletList::Mgr::Empty{});
    pellettest::readConfigs(lists->lists[0], numbers);
    if (!treasures.empty()) pellettest::readConfigs(lists->lists[3], treasures);
    PelletList::mgr = lists;
    auto* mgr = new PelletMgr;
    mgr->createManagers();
    mgr->allocAll();
    return mgr;
}

std::vector<Block> numbers(const char* archive = "arc.szs", const char* bmd = "model.bmd") {
    return {Block("number1").set("archive", archive).set("bmd", bmd), Block("number5"), Block("number10"),
            Block("number20")};
}

class PelletMgrLoad : public zbtest::AssetsTreeTest {};

TEST_F(PelletMgrLoad, UsedConfigsGetTheirModelDataAndPelletsTheirModels) {
    writeFolder(tree, {});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        PelletMgr* mgr = loadManagers(numbers());
        HCHECK(PelletNumber::mgr->getModelData(0) != nullptr);
        HCHECK(PelletNumber::mgr->getModelData(1) == nullptr); // "bmd" "null"
        PelletNumberInitArg one(1, 0), five(5, 0);
        Pellet* withModel = mgr->birth(&one);
        Pellet* without = mgr->birth(&five);
        HCHECK(withModel && withModel->model != nullptr);
        HCHECK(without && without->model == nullptr);
        // Two pellets of one config have models of their own.
        Pellet* again = mgr->birth(&one);
        HCHECK(again->model != nullptr && again->model != withModel->model);
    }));
}

TEST_F(PelletMgrLoad, PelletsWithAModelGetOneSphereOfTheirRadiusFromTheKindsParts) {
    writeFolder(tree, {});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        std::vector<Block> configs = numbers();
        configs[0].set("radius", 17.0f);
        PelletMgr* mgr = loadManagers(configs);
        PelletNumberInitArg one(1, 0), five(5, 0);
        Pellet* p = mgr->birth(&one);
        HCHECK(p->collTree != nullptr);
        Sys::Sphere bounds;
        HCHECK(p->collTree && p->collTree->getBoundingSphere(bounds) != nullptr);
        HCHECK_EQ(bounds.radius, 17.0f);
        HCHECK(mgr->birth(&five)->collTree == nullptr); // no model, no tree
        // Parts go back to the pool with each new birth: many more births
        // than the 128 parts never run the pool dry.
        for (int i = 0; i < 300; ++i) {
            p->kill(nullptr);
            p = mgr->birth(&one);
        }
        HCHECK(p->collTree != nullptr);
    }));
}

// "code" bit 1 puts every material of the model in draw mode 2 (bits 12-15
// of its mode word); without it the loaded mode stays.
TEST_F(PelletMgrLoad, CodeBitOneSetsTheMaterialsDrawMode) {
    writeFolder(tree, {});
    for (const char* code : {"2", "0"})
        EXPECT_CHILD_OK(heaptest::inChild([code] {
            std::vector<Block> configs = numbers();
            configs[0].set("code", code);
            loadManagers(configs);
            Q3DModelData* data = PelletNumber::mgr->getModelData(0);
            HCHECK(data && data->materialTable.count > 0);
            if (!data) return;
            for (uint16_t i = 0; i < data->materialTable.count; ++i) {
                const uint32_t mode = data->materialTable.getMaterial(i)->materialMode;
                if (code[0] == '2')
                    HCHECK_EQ(mode & 0xF000u, 0x2000u);
                else
                    HCHECK_EQ(mode & 0xF000u, 0u);
            }
        })) << "code "
            << code;
}

// The four values' models come from a pool of 64 heaps, one per pool slot:
// each made ready once (its lists made and locked), remade on its slot's
// heap at every birth; the pool goes with the configs.
TEST_F(PelletMgrLoad, NumberModelsComeReadyFromTheSharedPool) {
    writeFolder(tree, {});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        PelletMgr* mgr = loadManagers(numbers());
        const SharedPelletModels& shared = PelletNumber::mgr->mShared;
        HCHECK(shared.models != nullptr);
        HCHECK_EQ(shared.models ? shared.models->heapCount : 0, 64);
        HCHECK(PelletFruit::mgr->mShared.models == nullptr); // no fruit has a model
        PelletNumberInitArg one(1, 0), five(5, 0);
        Pellet* p = mgr->birth(&one);
        HCHECK(p && p->model && p->model->q3dModel);
        if (!p || !p->model || !p->model->q3dModel) return;
        Q3DModel* q3d = p->model->q3dModel;
        HCHECK_EQ(q3d->displayListFlags, 0x1000200u);
        HCHECK((q3d->matPackets[0].flags & Q3DPacket::kLocked) != 0);
        HCHECK(mgr->birth(&five)->model == nullptr);
        // A pellet born again in its slot gets a fresh model on the same heap.
        const int slot = p->mPoolIndex;
        p->kill(nullptr);
        Pellet* again = mgr->birth(&one);
        HCHECK_EQ(again->mPoolIndex, slot);
        HCHECK(again->model != nullptr);
        PelletNumber::mgr->resetMgrAndConfigs();
        HCHECK(PelletNumber::mgr->mShared.models == nullptr);
    }));
}

// A treasure marked used once the pools stand (the encyclopedia's specimen)
// is loaded by its manager's resource load, once; what a freed heap held is
// loaded again, the numbers' shared model pool with it.
TEST_F(PelletMgrLoad, ResourceLoadsReadWhatWasMarkedLaterOrForgottenOnce) {
    writeFolder(tree, {});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        PelletMgr* mgr = loadManagers(numbers(), {Block("gem").set("archive", "arc.szs").set("bmd", "model.bmd")});
        BasePelletMgr* treasures = mgr->getMgrByKind(PelletZudarur::Object::kKind);
        HCHECK(treasures->getModelData(0) == nullptr); // not used when the pool was built
        HCHECK(!treasures->isLoaded(0));
        PelletInitArg gem;
        gem.kind = PelletZudarur::Object::kKind;
        gem.name = "gem";
        gem.configIndex = 0;
        HCHECK(mgr->setUse(&gem));
        treasures->loadResources();
        Q3DModelData* loaded = treasures->getModelData(0);
        HCHECK(loaded != nullptr && treasures->isLoaded(0));
        treasures->loadResources();
        HCHECK(treasures->getModelData(0) == loaded); // not loaded a second time
        Pellet* born = mgr->birth(&gem);
        HCHECK(born && born->model != nullptr);
        if (born) born->kill(nullptr);

        // Numbers already loaded stay as they are, their shared pool too.
        BasePelletMgr* values = mgr->getMgrByKind(PelletNumber::Object::kKind);
        Q3DModelData* one = values->getModelData(0);
        ModelMgr* pool = PelletNumber::mgr->mShared.models;
        values->loadResources();
        HCHECK(values->getModelData(0) == one && PelletNumber::mgr->mShared.models == pool);
        // A heap that goes takes the numbers' data, their use and their pool
        // (forgotten, not given back into the freed heap); the next load
        // marks the four values again and makes a new pool over them.
        QKRHeap* heap = QKRHeap::findFromRoot(one);
        HCHECK(heap != nullptr);
        if (!heap) return;
        mgr->forgetResourcesIn(*heap);
        HCHECK(values->getModelData(0) == nullptr && !values->isUsed(0));
        HCHECK(PelletNumber::mgr->mShared.models == nullptr);
        HCHECK(treasures->getModelData(0) == nullptr);
        values->loadResources();
        HCHECK(values->isUsed(0) && values->getModelData(0) != nullptr);
        HCHECK(PelletNumber::mgr->mShared.models != nullptr);
        PelletNumberInitArg value(1, 0);
        Pellet* number = mgr->birth(&value);
        HCHECK(number && number->model != nullptr);
    }));
}

TEST_F(PelletMgrLoad, MissingPiecesStopWithTheirLines) {
    struct Case {
        Folder folder;
        const char* archive;
        const char* bmd;
        const char* line;
    } cases[] = {
        {{false, true}, "arc.szs", "model.bmd", "/user/Yovan/Pellet/us/pellet_texts.szs: not found !\n"},
        {{true, false}, "arc.szs", "model.bmd", "model.bmd : is not foun !\n"},
        {{true, true}, "null", "model.bmd", "archive not found\n"},
        {{true, true}, "none.szs", "model.bmd", "archive not found\n"},
    };
    for (const Case& c : cases) {
        zbtest::AssetsTree own;
        writeFolder(own, c.folder);
        EXPECT_TRUE(stopsForGameFile([&] { loadManagers(numbers(c.archive, c.bmd)); }, c.line)) << c.line;
    }
}

} // namespace
