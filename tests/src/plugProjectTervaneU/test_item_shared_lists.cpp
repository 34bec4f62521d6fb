// Models drawn through display lists their model data shares: the sprouts',
// the honey drops' and the ship's. Without those lists their materials had none of their own
// and drew in whatever colours the model drawn before them left. The files
// come from the format writers, served from an assets tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anim_list_writer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/assets_tree.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

using zbtest::RarcWriter;

std::vector<uint8_t> stillMotion() {
    zbtest::AnkBlock b;
    b.frames = 2;
    b.scales = {1};
    b.rotations = {0};
    b.translations = {0};
    b.table.assign(9, {1, 0, 0});
    return zbtest::anmFile("bck1", {b.bytes()});
}

std::vector<uint8_t> box(std::array<uint8_t, 4> colour) {
    return zbtest::buildModelFile(zbtest::boxModel(colour)).bytes;
}

std::vector<uint8_t> packed(RarcWriter& w) { return zbtest::yaz0_compress(w.build()); }

// Every material of the model data has the list the data shares.
bool everyMaterialShares(const Q3DModelData* data) {
    if (!data || data->materialTable.count == 0) return false;
    for (uint32_t i = 0; i < data->materialTable.count; ++i) {
        const Q3DMaterial* m = data->materialTable.getMaterial(i);
        if (!m || !m->sharedDisplayList) return false;
    }
    return true;
}

class ItemSharedLists : public zbtest::AssetsTreeTest {};

} // namespace

TEST_F(ItemSharedLists, TheSproutsModelDataSharesItsDisplayLists) {
    RarcWriter arc("arc");
    arc.root()
        .file("zibbihead.bmd", zbtest::buildModelFile(zbtest::zibbiBoxModel({255, 110, 200, 255})).bytes)
        .file("still.bck", stillMotion());
    RarcWriter texts("texts");
    std::vector<zbtest::AnimListEntry> motions(7, zbtest::AnimListEntry{"m", "still.bck", {}});
    texts.root().file("zibbiheadanimmgr.txt", zbtest::animListText(motions));
    tree.write("user/Tervane/objects/zibbihead/arc.szs", packed(arc));
    tree.write("user/Tervane/objects/zibbihead/texts.szs", packed(texts));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(64u << 20);
        LoadResource::Mgr::create();
        Game::ItemZibbihead::Mgr sprouts;
        sprouts.doLoadResources();
        HCHECK(everyMaterialShares(sprouts.getModelData(0)));
    }));
}

// Without them no honey drop was ever seen.
TEST_F(ItemSharedLists, TheHoneyDropsModelDataSharesItsDisplayLists) {
    RarcWriter arc("arc");
    arc.root().file("mitu.bmd", box({182, 121, 0, 255})).file("still.bck", stillMotion());
    RarcWriter texts("texts");
    std::vector<zbtest::AnimListEntry> motions(7, zbtest::AnimListEntry{"m", "still.bck", {}});
    texts.root().file("honeyanimmgr.txt", zbtest::animListText(motions));
    tree.write("user/Tervane/objects/honey/arc.szs", packed(arc));
    tree.write("user/Tervane/objects/honey/texts.szs", packed(texts));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(64u << 20);
        LoadResource::Mgr::create();
        ZSM::ObjMgr sounds; // the drops' pool gives each drop its sound object
        ZSM::objMgr = &sounds;
        Game::ItemHoney::Mgr drops;
        drops.doLoadResources();
        HCHECK(everyMaterialShares(drops.getModelData(0)));
    }));
}

// The ship's shapes also load their matrices in mode 2; the onions, which
// draw through display lists of their own, share none.
TEST_F(ItemSharedLists, TheShipsModelDataSharesItsDisplayListsAndItsShapesLoadInModeTwo) {
    RarcWriter onion("arc");
    onion.root().file("goal.bmd", box({0, 220, 220, 255}));
    RarcWriter ship("arc");
    ship.root().file("ufo.bmd", box({200, 200, 210, 255}));
    zbtest::TrkBlock look;
    look.frames = 30;
    for (const char* name : {"ufo.brk", "ufo_2.brk"}) ship.root().file(name, zbtest::anmFile("brk1", {look.bytes()}));
    tree.write("user/Tervane/onyon/arc.szs", packed(onion));
    tree.write("user/Tervane/ufo/arc.szs", packed(ship));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(64u << 20);
        LoadResource::Mgr::create();
        Game::ItemOnyon::Mgr onyons;
        onyons.loadOnyonResources();
        const Q3DModelData* shipData = onyons.shapes[Game::ItemOnyon::Mgr::ShapeShip];
        HCHECK(everyMaterialShares(shipData));
        if (!shipData) return;
        for (uint16_t i = 0; i < shipData->shapeTable.count; ++i)
            HCHECK_EQ(shipData->shapeTable.getShape(i)->flags & 0xF000u, 0x2000u);
        HCHECK(!everyMaterialShares(onyons.shapes[Game::ItemOnyon::Mgr::ShapeOnion]));
    }));
}
