// A kind manager's loading steps over the files of its folder: the model,
// the animation list with its key events, the collision template, a
// platform and a platform attacher; each missing piece stops the game with
// its own line. An item born with the loaded motions hears their keys.
#include <string>

#include <gtest/gtest.h>

#include "CollInfo.h"
#include "Game/Items/BaseItem.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Items/itemMgr.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/item_files.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr const char* kFolder = "user/Tervane/objects/testkind";

// An item that keeps the key events its animation sends.
struct Listening : Game::BaseItem {
    Listening() : BaseItem(kTypeBarrel) {}
    void onKeyEvent(const SysShape::KeyEvent& event) override {
        if (event.type == 77) heard77 = int(mAnimator.frame);
        ++keys;
    }
    int heard77 = -1;
    int keys = 0;
};

// The usual loading of a kind, step by step as a test asks.
struct Kind : Game::PlainNodeItemMgr<Listening, makeID32("test")> {
    Kind() : PlainNodeItemMgr("Test") { mObjectPathName = kFolder; }
    void doLoadResources() override {
        allocModelData(1);
        openArchive("arc.szs");
        loadModelData("model.bmd", modelIndex, 0x20000);
        QKRArchive* texts = openTextArchive("texts.szs");
        loadAnimMgr(texts, "animMgr.txt");
        loadCollPartFactory(texts, "coll.txt");
        closeTextArchive();
    }
    int modelIndex = 0;
};

void writeKind(zbtest::AssetsTree& tree, const zbtest::ItemFiles& files) {
    tree.write(std::string(kFolder) + "/arc.szs", zbtest::itemMainArchiveSzs(files));
    tree.write(std::string(kFolder) + "/texts.szs", zbtest::itemTextArchiveSzs(files));
}

// The loader and the sound objects on a section heap of their own.
void sectionLoader() {
    heaptest::makeRoot(8u << 20);
    LoadResource::Mgr::create();
    ZSM::objMgr = new ZSM::ObjMgr;
}

class ItemResources : public zbtest::AssetsTreeTest {};

TEST_F(ItemResources, AKindLoadsItsModelMotionsCollisionAndPlatforms) {
    writeKind(tree, zbtest::ItemFiles{});
    auto r = heaptest::inChild([] {
        sectionLoader();
        Kind kind;
        kind.loadResources();
        HCHECK(kind.mArchive != nullptr);
        HCHECK(kind.getModelData(0) != nullptr);
        HCHECK(kind.mTextArchiveNode == nullptr); // closed again
        HCHECK(kind.mAnimMgr != nullptr && kind.mAnimMgr->count() == 2);
        HCHECK(kind.mCollPartFactory != nullptr);
        Game::GenItemParm plain;
        HCHECK(kind.generatorGetShape(&plain) == kind.getModelData(0));
        Platform* platform = kind.createPlatform(kind.mArchive, "platform.bin");
        HCHECK(platform->tree != nullptr);
        Game::PlatAttacher* attacher = kind.createPlatAttacher(kind.mArchive, "attacher.bin");
        HCHECK_EQ(attacher->getNumShapes(), 1);
    });
    EXPECT_CHILD_OK(r);
}

// The second motion's cue at frame 10 reaches the item once the animation
// passes it, one animation frame per frame of 1/30 s.
TEST_F(ItemResources, AnItemHearsTheKeysOfItsMotion) {
    writeKind(tree, zbtest::ItemFiles{});
    auto r = heaptest::inChild([] {
        sectionLoader();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Kind kind;
        kind.loadResources();
        auto* item = static_cast<Listening*>(kind.birth());
        item->model = new SysShape::Model(kind.getModelData(0), 0x20000, 2);
        item->mAnimator.manager = kind.mAnimMgr;
        item->mAnimator.startAnim(1, item);
        item->mAnimSpeed = Game::BaseItem::kAnimSpeed;
        for (int frame = 0; frame < 10; ++frame) item->doAnimation();
        HCHECK_EQ(item->heard77, -1); // on the cue's frame, not past it yet
        item->doAnimation();
        HCHECK_EQ(item->heard77, 11);
        HCHECK(item->model->joints[0].q3dJoint != nullptr);
        sys = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(ItemResources, AMissingPieceStopsTheGameWithItsLine) {
    struct Case {
        const char* what;
        zbtest::ItemFiles files;
        int modelIndex;
        const char* line;
    };
    zbtest::ItemFiles noModel, noList, all;
    noModel.withModel = false;
    noList.withAnimList = false;
    const Case cases[] = {
        {"model", noModel, 0, "fatal error"},
        {"list", noList, 0, "AnimMgr creation failed ! animMgr.txt"},
        {"index", all, 1, "Z2Assert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeKind(tree, c.files);
        const int index = c.modelIndex;
        auto r = heaptest::inChild([index] {
            sectionLoader();
            Kind kind;
            kind.modelIndex = index;
            kind.loadResources();
        });
        EXPECT_FALSE(r.exited_with(0));
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out << r.err;
    }
}

TEST_F(ItemResources, AMissingAttacherStopsTheGame) {
    zbtest::ItemFiles files;
    files.withAttacher = false;
    writeKind(tree, files);
    auto r = heaptest::inChild([] {
        sectionLoader();
        Kind kind;
        kind.loadResources();
        kind.createPlatAttacher(kind.mArchive, "attacher.bin");
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.out.find("platAttacher attacher.bin not found !"), std::string::npos) << r.out << r.err;
}

// Without the kind's archive nothing is there to read: the missing model
// stops the game; the collision template is simply none.
TEST_F(ItemResources, WithoutTheArchiveTheModelIsMissing) {
    auto r = heaptest::inChild([] {
        sectionLoader();
        Kind kind;
        HCHECK(kind.openArchive("arc.szs") == nullptr);
        kind.loadCollPartFactory(nullptr, "coll.txt");
        HCHECK(kind.mCollPartFactory == nullptr);
        kind.allocModelData(1);
        kind.loadModelData("model.bmd", 0, 0);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.out.find("fatal error"), std::string::npos) << r.out << r.err;
}

} // namespace
