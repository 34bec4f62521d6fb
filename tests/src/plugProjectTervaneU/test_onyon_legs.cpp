// An Onion's legs from its collision template: the Zibbis climb them out of
// and into the Onion, so each is a tube from its part down to its child at
// the foot. The files come from the sample disc's writer, served from an
// assets tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollInfo.h"
#include "Game/Items/ItemOnyon.h"
#include "LoadResource.h"
#include "Sys/Tube.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_onion.h"
#include "tests/support/yaz_writer.h"

namespace {

using zbtest::RarcWriter;

class OnyonLegs : public zbtest::AssetsTreeTest {
protected:
    // The sample's model archive (its motions are what the sample's texts
    // list) beside these texts.
    void writeOnion(const std::vector<uint8_t>& texts) {
        tree.write("user/Tervane/onyon/arc.szs", zbtest::onion_archive());
        tree.write("user/Tervane/onyon/texts.szs", texts);
    }
};

} // namespace

// Each leg of the sample's template becomes a tube from its top at the body
// down to its foot.
TEST_F(OnyonLegs, EachLegIsATubeFromTheBodyDownToItsFoot) {
    writeOnion(zbtest::onion_texts_archive());
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(64u << 20);
        LoadResource::Mgr::create();
        ZSM::objMgr = new ZSM::ObjMgr;
        Game::ItemOnyon::Mgr onyons;
        onyons.loadOnyonResources();
        Game::Onyon* red = onyons.birth(Game::ItemOnyon::Mgr::KindOnion, 1);
        HCHECK(red != nullptr);
        if (!red) return;
        red->setPosition(Vector3f(100.0f, 0.0f, 50.0f), false);
        red->makeTrMatrix();
        for (int i = 0; i < Game::Onyon::kLegCount; ++i) {
            CollPart* leg = red->getLeg(i);
            HCHECK(leg && leg->isTube());
            if (!leg || !leg->isTube()) continue;
            Sys::Tube tube;
            leg->getTube(tube);
            const std::vector<float> foot = zbtest::sample_onion_legs::foot_at(i);
            HCHECK(std::fabs(tube.start.y - zbtest::sample_onion_legs::kTopHeight) < 0.01f);
            HCHECK(std::fabs(tube.end.x - (100.0f + foot[0])) < 0.01f);
            HCHECK(std::fabs(tube.end.z - (50.0f + foot[1])) < 0.01f);
            HCHECK(red->getFoot(i) != nullptr);
        }
        // The body stays a sphere.
        HCHECK(red->collTree->getCollPart(makeID32("root"))->isSphere());
    }));
}

// A template without the third leg stops the Onion's birth.
TEST_F(OnyonLegs, ATemplateWithoutItsThirdLegStops) {
    zbtest::CollPartRecord body;
    body.tag = "root";
    body.joint = 0;
    for (const char* tag : {"leg1", "leg2", "fot1"}) {
        zbtest::CollPartRecord part;
        part.tag = tag;
        part.joint = 0;
        body.add(part);
    }
    RarcWriter texts("texts");
    texts.root().file("onyoncoll.txt", zbtest::collPartFile(body));
    writeOnion(zbtest::yaz0_compress(texts.build()));
    const zbtest::ChildResult r = heaptest::inChild([] {
        heaptest::makeRoot(64u << 20);
        LoadResource::Mgr::create();
        ZSM::objMgr = new ZSM::ObjMgr;
        Game::ItemOnyon::Mgr onyons;
        onyons.loadOnyonResources();
        onyons.birth(Game::ItemOnyon::Mgr::KindOnion, 0);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("bikkuri!"), std::string::npos) << r.out << r.err;
}
