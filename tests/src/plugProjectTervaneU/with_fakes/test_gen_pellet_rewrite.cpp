// The pellet generator entry under the randomizer's rewrite (scripted by the
// game-modes fake): the same manager takes the new config, another present
// manager takes the entry over, and a manager the section lacks leaves the
// entry as it was read; an entry the slot catalog reads makes nothing.
#include <string>

#include <gtest/gtest.h>

#include "Game/GenObjects.h"
#include "Game/Pellets/PelletKinds.h"
#include "tests/src/plugProjectTervaneU/generator_fixture.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/course_files.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/param_file_writer.h"

namespace {

class PelletRewrite : public pellettest::PelletMgrFixture {
protected:
    void TearDown() override {
        zbtest::fake::sysVTU::modes() = zbtest::fake::sysVTU::Modes{};
        PelletMgrFixture::TearDown();
    }
    // A treasure entry (manager 3) of config 1.
    static void readTreasure(Game::GenPellet& pellet) {
        zbtest::TextFileWriter w;
        w.num(3).comment("mgr id");
        w.real(0).real(0).real(0).comment("rotation");
        w.id("0000").comment("pellet local version");
        w.num(1).eol();
        gentest::TextStream in(w.str() + zbtest::ParamTextWriter().begin("object type").end().str());
        pellet.readExtra(in.stream);
        pellet.doRead(in.stream);
    }
};

TEST_F(PelletRewrite, TheRandomizerMayReplaceTheManagerAndConfig) {
    struct Case {
        const char* what;
        int newMgr, newIndex;
        int mgrId, index;
    } const cases[] = {
        {"kept", -1, -1, 3, 1},
        {"another treasure", -1, 0, 3, 0},
        {"an equipment piece", 4, 1, 4, 1},
        {"a manager the section lacks", 7, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& modes = zbtest::fake::sysVTU::modes();
        modes.pelletRewriteMgrId = c.newMgr;
        modes.pelletRewriteIndex = c.newIndex;
        const int asked = modes.pelletRewrites;
        Game::GenPellet pellet;
        readTreasure(pellet);
        EXPECT_EQ(modes.pelletRewrites, asked + 1);
        EXPECT_EQ(pellet.mMgrId, c.mgrId);
        EXPECT_EQ(pellet.mMgr, mgr->getMgrByKind(uint8_t(c.mgrId)));
        EXPECT_EQ(pellet.mParm->getConfigIndex(), c.index);
    }
}

// While the randomizer's slot catalog reads a course's file the entry is
// only reported, even with the managers made: no manager, no pellet.
TEST_F(PelletRewrite, AnEntryTheSlotCatalogReadsIsReportedAndMakesNothing) {
    auto& modes = zbtest::fake::sysVTU::modes();
    modes.catalogReading = true;
    const int asked = modes.pelletRewrites;
    Game::GenPellet pellet;
    readTreasure(pellet);
    EXPECT_EQ(modes.pelletRewrites, asked + 1);
    EXPECT_EQ(pellet.mMgrId, 3);
    EXPECT_EQ(pellet.mMgr, nullptr);
    EXPECT_EQ(pellet.mParm, nullptr);
}

} // namespace
