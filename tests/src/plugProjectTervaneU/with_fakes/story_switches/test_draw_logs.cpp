// Run with BRIMWATER_LOG_ONION and ZIBBET_NAVI_MTX_DEBUG set (each read once
// per run): the onions' animation lines of every drawn viewport with their
// animation's header once, and the captains' matrix lines only while a
// cutscene plays, at most 6000 a run.
#include <gtest/gtest.h>

#include <string>

#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Sections/SectionDrawPasses.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/with_fakes/draw_pass_fixture.h"
#include "tests/support/fakes/fakes.h"

using heaptest::inChild;

namespace {

// The search resumes one character past each hit, so overlapping matches would count too; text
// without the phrase gives 0.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using LogWorld = drawpasstest::DrawStage<Game::BaseGameSection>;

// The world, the onions and the captured output live in a child process, so the global manager
// pointer and the once-per-run log state stay out of other tests.
TEST(SectionDrawLogs, TheOnionsAreLoggedEachDrawWithTheirAnimationOnce) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        Game::resetDrawPassesForTest();
        LogWorld world;
        Game::Onyon blue, yellow;
        Game::ItemOnyon::Mgr onyons;
        // Slots 0 and 2 are filled and slot 1 stays null, which shows that the log skips an empty
        // slot and names an onion by its slot.
        onyons.onyons[0] = &blue;
        onyons.onyons[2] = &yellow;
        Game::ItemOnyon::mgr = &onyons;
        testing::internal::CaptureStdout();
        Game::drawViewport(world.section, &world.viewport);
        Game::drawViewport(world.section, &world.viewport);
        const std::string out = testing::internal::GetCapturedStdout();
        Game::ItemOnyon::mgr = nullptr;
        // Two draws of two onions give 2 x 2 = 4 lines, two of them for slot 0.
        HCHECK_EQ(count(out, "[ONION] d="), 4);
        HCHECK_EQ(count(out, " t=0 anim="), 2);
        HCHECK_EQ(count(out, " t=1 anim="), 0);
        // The header appears once although slot 2 was drawn twice; -1 is the animation index of an
        // onion on which none was started.
        HCHECK_EQ(count(out, "[ONION] t=2 anim -1: 1 frames, keys:\n"), 1);
        HCHECK(out.find("frame=0.00 speed=0.0 move=0.000(j-1) drawErr=0.000(m-1) imm=0 skin=0 zibbis=0 "
                        "turn=0.00(j-1) kind=0\n") != std::string::npos);
    });
    EXPECT_CHILD_OK(r);
}

// The matrix lines go to stderr, unlike the onions' lines, so this case captures that stream.
TEST(SectionDrawLogs, TheCaptainsMatricesOnlyWhileACutscenePlaysAndAtMost6000Lines) {
    auto r = inChild([] {
        zbtest::fake::reset_all();
        Game::resetDrawPassesForTest();
        LogWorld world;
        Game::NaviMgr navis;
        navis.alloc(2);
        Game::naviMgr = &navis;
        for (int i = 0; i < 2; i++) navis.birth()->init(nullptr);
        // A position unlike the first captain's lets the check below tell the second captain's
        // line apart and compare his position with his matrix.
        navis.objects[1].setPosition(Vector3f(10.0f, 20.0f, 30.0f), false);
        Game::MoviePlayer movies;
        testing::internal::CaptureStderr();
        Game::drawViewport(world.section, &world.viewport);
        movies.mFlags |= Game::MoviePlayer::kCutscene;
        // Two captains over 3001 draws would make 6002 lines, two more than the cap, so exactly
        // 6000 shows that it cut in.
        for (int i = 0; i < 3001; i++) Game::drawViewport(world.section, &world.viewport);
        const std::string err = testing::internal::GetCapturedStderr();
        // The global pointer is cleared before the arrays from alloc are freed by hand, so nothing
        // reaches them through it.
        Game::naviMgr = nullptr;
        delete[] navis.objects;
        delete[] navis.freeFlags;
        HCHECK_EQ(count(err, "[NAVIMTX] vp="), 6000);
        HCHECK(err.find("[NAVIMTX] vp=0 navi=1 hold=0 pos=(10.0 20.0 30.0) posMtx=(10.0 20.0 30.0)") !=
               std::string::npos);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
