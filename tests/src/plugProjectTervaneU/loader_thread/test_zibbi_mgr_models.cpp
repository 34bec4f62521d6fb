// The Zibbi manager's models on the system object, whose loader thread runs
// beside the loads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ModelMgr.h"
#include "SysShape/Model.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/zibbi_model.h"
#include "tests/support/assets_tree.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

using Game::Zibbi;
using Game::ZibbiMgr;

// "zibbis.szs" with every body model but the carrot's and the five heads.
void writeZibbiArchive(const zbtest::AssetsTree& tree) {
    // The same model bytes go under all six body names, so the checks below tell bodies apart by
    // slot and not by content.
    const std::vector<uint8_t> model = zbtest::buildModelFile(zbtest::zibbiBodyModel()).bytes;
    const std::vector<uint8_t> head = zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes;
    zbtest::RarcWriter arc("zibbis");
    auto& bodies = arc.root().dir("zibbi_model", "ZMDL");
    for (const char* name :
         {"zibbi_z2_blue", "zibbi_z2_red", "zibbi_z2_yellow", "zibbi_z2_white", "zibbi_z2_black", "zibbi_koderede"})
        bodies.file(std::string(name) + ".bmd", model);
    auto& heads = arc.root().dir("happa_model", "HMDL");
    for (const char* name : {"leaf", "bud", "flower", "bud_red", "flower_red"})
        heads.file(std::string(name) + ".bmd", head);
    tree.write("user/Tervane/zibbi/zibbis.szs", zbtest::yaz0_compress(arc.build()));
}

class ZibbiMgrModels : public zbtest::AssetsTreeTest {};

TEST_F(ZibbiMgrModels, BodiesByColourHeadsAndAPoolOfFiveHundredHeaps) {
    writeZibbiArchive(tree);
    // The roots, the manager and the system are set up inside the child, and the parent only looks
    // at its result.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(48u << 20);
        ZibbiMgr mgr;
        // The system is created before loadResources, because the loads are to run with a system
        // object present.
        new System();
        mgr.loadResources(1);
        for (int colour = 0; colour < 6; ++colour) HCHECK(mgr.mColourModelData[colour] != nullptr);
        // Six body files were written, for colours 0 to 5, so slot 6 has no model in the archive
        // and has to stay null.
        HCHECK(mgr.mColourModelData[6] == nullptr);
        for (Q3DModelData* head : mgr.mHeadModelData) HCHECK(head != nullptr);
        HCHECK_EQ(mgr.mModelMgr->heapCount, 500);
        Zibbi z;
        // With 500 heaps the indices run from 0 to 499, so this id tries the last one.
        z.mCreatureID = 499;
        mgr.setupModel(z);
        HCHECK(z.model != nullptr && z.parms == mgr.mParms);
        z.changeShape(Zibbi::Red);
        // After the colour change the head joint must still be the one found by name in this
        // Zibbi's own model.
        HCHECK(z.mHappaTopJoint == z.model->getJoint("happajnt3"));
        z.model = nullptr;
    }));
}

} // namespace
