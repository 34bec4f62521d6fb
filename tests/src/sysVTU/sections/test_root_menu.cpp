// The root menu's children for the game's own sections, which the game core
// makes through its hook, and the game flow's direct start into the story
// for a test boot.
#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "Section.h"
#include "System.h"
#include "TitleSection.h"
#include "gameFlow.h"
#include "pc_port/present/post.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/include/hooks/automation.h"
#include "tests/support/fakes/include/hooks/game.h"

using heaptest::inChild;

namespace {

// The story, challenge and versus flags ask the game core for their section
// (the fake makes none) and allow post-processing; the title's flag makes
// the title and does not. Every child leads back to the title.
TEST(RootMenu, TheGameFlagsAskTheGameCoreForTheirSections) {
    auto r = inChild([] {
        systest::startSystem(false);
        QKRExpHeap::create(0xFFFFFFFF, nullptr, true)->becomeCurrentHeap();
        auto* menu = new RootMenuSection(QKRHeap::getCurrentHeap());
        auto& game = zbtest::fake::game::game();
        const struct {
            int flag;
            GameSectionKind kind;
        } cases[] = {{2, GameSectionKind::Story}, {3, GameSectionKind::Challenge}, {30, GameSectionKind::Versus}};
        for (const auto& c : cases) {
            const int before = game.sectionsMade;
            GameFlow::sectionFlag = c.flag;
            HCHECK(menu->createChildSection(menu->heap) == nullptr);
            HCHECK_EQ(game.sectionsMade, before + 1);
            HCHECK(game.lastSectionKind == c.kind);
            HCHECK(pc_gx_post_allowed());
            HCHECK_EQ(GameFlow::sectionFlag, 22);
        }
        QKRExpHeap* childHeap = QKRExpHeap::create(0xFFFFFFFF, menu->heap, true);
        QKRHeap* before = childHeap->becomeCurrentHeap();
        Section* title = menu->createChildSection(childHeap);
        HCHECK(dynamic_cast<Title::Section*>(title) != nullptr);
        HCHECK_EQ(game.sectionsMade, 3);
        HCHECK(!pc_gx_post_allowed());
        title->exit();
        delete title;
        childHeap->destroy();
        before->becomeCurrentHeap();
    });
    EXPECT_CHILD_OK(r);
}

// With a test boot the root menu's first child is the story; every later
// one, and every one without a test boot, the title.
TEST(GameFlow, ATestBootGoesPastTheTitleIntoTheStoryOnce) {
    for (const bool testBoot : {true, false}) {
        auto r = inChild([testBoot] {
            systest::startSystem(false);
            QKRExpHeap::create(0xFFFFFFFF, nullptr, true)->becomeCurrentHeap();
            zbtest::fake::sysVTU::automation().testBootArea = testBoot ? 0 : -1;
            for (const int want : {testBoot ? 2 : 22, 22}) {
                GameFlow::sectionFlag = GameFlow::RootMenu;
                sys->gameFlow->createSection();
                HCHECK(dynamic_cast<RootMenuSection*>(sys->gameFlow->section) != nullptr);
                HCHECK_EQ(GameFlow::sectionFlag, want);
                delete sys->gameFlow->section;
                sys->gameFlow->section = nullptr;
            }
        });
        EXPECT_CHILD_OK(r) << (testBoot ? "test boot" : "none");
    }
}

} // namespace
