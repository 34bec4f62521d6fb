// The battle stage select's screen on the sample disc's archives in forked
// children: the rows' and the frame's pictures by stage number (a number
// outside the ten shows the stand-in picture), the rows turning with the
// cursor, the member's outcome at the end, and the scene in the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Game/VsGameStates.h"
#include "Halvick/VsSelect2D.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/hooks/halvick.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/stand_in_system.h"

namespace {

using ::Screen::ObjBase;

class VsSelectHolder final : public Halvick::THIOScene {
public:
    int getSceneType() override { return 10041; }
    std::uint64_t getMemberID() override { return ::Screen::tag("VSSELECT"); }
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void add(ObjBase* obj, QKRArchive* archive) { addObj(obj, archive); }
};

// Both archives' images in one block: a memory image is known by the low
// word of its address, and two blocks of their own may share it.
struct ArchiveImages {
    QKRArchive* scene = nullptr;
    QKRArchive* textures = nullptr;
};

ArchiveImages mountArchiveImages(QKRHeap* heap) {
    const std::vector<uint8_t> scene = zbtest::vs_select_rarc();
    const std::vector<uint8_t> textures = zbtest::vs_select_texture_rarc();
    const std::size_t texturesAt = (scene.size() + 31) & ~std::size_t(31);
    auto* block = static_cast<std::uint8_t*>(std::malloc(texturesAt + textures.size()));
    std::memcpy(block, scene.data(), scene.size());
    std::memcpy(block + texturesAt, textures.data(), textures.size());
    return {QKRArchive::mount(block, std::uint32_t(scene.size()), heap, 1),
            QKRArchive::mount(block + texturesAt, std::uint32_t(textures.size()), heap, 1)};
}

// Six stages, the last numbered 11 (past the ten pictures); the cursor
// starts on entry 1, player 1 at handicap 3, player 2 at 7.
Game::VsGame::Vs2DStageList* battleList() {
    auto* list = new Game::VsGame::Vs2DStageList();
    list->count = 6;
    const int numbers[6] = {0, 1, 2, 3, 4, 11};
    for (int i = 0; i < 6; ++i) list->numbers[i] = numbers[i];
    return list;
}

// The win tallies so far and the last battle's winner (-1 none, so
// nothing counts up).
struct Score {
    int wins1 = 0;
    int wins2 = 0;
    int lastWinner = -1;
};

template <class Body>
zbtest::ChildResult withVsSelect(Body body, Score score = {}) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(0.6f);
        zbtest::fake::reset_all();
        const ArchiveImages images = mountArchiveImages(root);
        QKRArchive* archive = images.scene;
        QKRArchive* textures = images.textures;
        HCHECK(archive && textures && archive != textures);
        if (!archive || !textures) return;
        auto* scene = new VsSelectHolder();
        Halvick::DispMemberVsSelect member;
        member.stageList = battleList();
        member.stageCount = member.stageList->count;
        member.initialIndex = 1;
        member.handicap1 = 3;
        member.handicap2 = 7;
        member.wins1 = score.wins1;
        member.wins2 = score.wins2;
        member.lastWinner = score.lastWinner;
        HCHECK(scene->setDispMember(member));
        auto* screen = new Halvick::TVsSelect();
        screen->textures = textures;
        scene->add(screen, archive);
        screen->start(nullptr);
        screen->update();
        body(*scene, *screen, *archive, *textures);
    });
}

const QUTImageHeader* shownImage(const Q2DPicture* picture) {
    QUTTexture* texture = picture->getTexture(0);
    return texture ? texture->getHeader() : nullptr;
}

const QUTImageHeader* imageIn(QKRArchive& archive, const char* name) {
    return static_cast<const QUTImageHeader*>(archive.getResource(name));
}

} // namespace

// Each entry's picture goes by its stage number; number 11 has none of the
// ten and shows the scene's stand-in. The middle row and the frame show the
// cursor's entry, the rows above and below its neighbours around the ring.
TEST(VsSelectScreen, RowsAndFrameShowThePicturesByStageNumber) {
    EXPECT_CHILD_OK(
        withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive& archive, QKRArchive& textures) {
            HCHECK(!screen.testMode);
            HCHECK(screen.logic.cursor == 1);
            HCHECK(screen.stagePictures[0] == imageIn(textures, "timg/otegaru.bti"));
            HCHECK(screen.stagePictures[4] == imageIn(textures, "timg/semai.bti"));
            HCHECK(screen.stagePictures[5] == imageIn(archive, "timg/wemsy_icon.bti"));
            HCHECK(shownImage(screen.framePicture) == screen.stagePictures[1]);
            HCHECK(shownImage(screen.rowPictures[2]) == screen.stagePictures[1]);
            HCHECK(shownImage(screen.rowPictures[0]) == screen.stagePictures[5]);
            HCHECK(shownImage(screen.rowPictures[4]) == screen.stagePictures[3]);
        }));
}

// The creature counters show five creatures a handicap step.
TEST(VsSelectScreen, TheCountersShowFiveCreaturesAHandicapStep) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        HCHECK(screen.shownCreatures[0] == 15);
        HCHECK(screen.shownCreatures[1] == 35);
    }));
}

// The captains' six panes each show the face of the score: even at 0-0,
// one battle ahead turns player 1 to his fourth face and player 2 to his
// second.
TEST(VsSelectScreen, ThePortraitsShowTheFacesOfTheScore) {
    struct Case {
        Score score;
        const char* kesto;
        const char* wemi;
    };
    for (const Case& c :
         {Case{{0, 0}, "timg/kesto003.bti", "timg/wemi003.bti"}, Case{{3, 2}, "timg/kesto004.bti", "timg/wemi002.bti"},
          Case{{0, 4}, "timg/kesto001.bti", "timg/wemi005.bti"}}) {
        EXPECT_CHILD_OK(withVsSelect(
            [&](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive& textures) {
                for (Q2DPicture* pane : screen.portraitPanes[0]) HCHECK(shownImage(pane) == imageIn(textures, c.kesto));
                for (Q2DPicture* pane : screen.portraitPanes[1]) HCHECK(shownImage(pane) == imageIn(textures, c.wemi));
            },
            c.score))
            << c.kesto;
    }
}

// The last winner's counter starts a win short and counts his new win up
// with a pop of its centre digit; the other counter stays.
TEST(VsSelectScreen, TheLastWinnersCounterCountsUpWithAPop) {
    EXPECT_CHILD_OK(withVsSelect(
        [](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
            HCHECK(screen.shownWins[0] == 0);
            HCHECK(screen.shownWins[1] == 1);
            int frames = 0;
            for (; frames < 120 && screen.shownWins[0] == 0; ++frames) screen.update();
            HCHECK(screen.shownWins[0] == 1);
            HCHECK(!screen.winCounters[0]->countUpPending);
            HCHECK(screen.winCounters[0]->popper.state != ::dr::Screen::ScaleMgr::kRest);
            HCHECK(screen.winCounters[1]->popper.state == ::dr::Screen::ScaleMgr::kRest);
            HCHECK(screen.shownWins[1] == 1);
        },
        Score{1, 1, 0}));
}

// A decision zooms the background, list and main screens about the
// picture: at its end they stand at 2.2 times their scale, shifted by 290.
TEST(VsSelectScreen, TheDiveZoomsTheScreens) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        HCHECK(screen.mainScreen->scaleX == 0.95f);
        Halvick::PadWords a;
        a.pressed = Halvick::pad::kA;
        screen.logic.frame(a, {}, {});
        for (int frame = 0; frame < 40 && screen.logic.dive != Halvick::VsDiveState::Decided; ++frame) screen.update();
        HCHECK(screen.logic.dive == Halvick::VsDiveState::Decided);
        for (Z2DScreen::Mgr_tuning* zoomed : {screen.backScreen, screen.listScreen, screen.mainScreen}) {
            HCHECK(std::abs(zoomed->scaleX - 0.95f * 2.2f) < 1e-4f);
            HCHECK(std::abs(zoomed->offsetX - (290.0f - 15.2f)) < 1e-3f);
            HCHECK(zoomed->offsetY == -15.2f);
        }
    }));
}

// A new cursor entry turns the rows and the frame with it.
TEST(VsSelectScreen, TheRowsFollowTheCursor) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder&, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        screen.logic.cursor = 5;
        screen.update();
        HCHECK(shownImage(screen.framePicture) == screen.stagePictures[5]);
        HCHECK(shownImage(screen.rowPictures[2]) == screen.stagePictures[5]);
        HCHECK(shownImage(screen.rowPictures[3]) == screen.stagePictures[0]);
    }));
}

// The member learns the outcome once the object has faded out: the
// leaving's 1 at once, then 2 with the index and both handicaps.
TEST(VsSelectScreen, TheMemberTakesTheOutcomeAtTheEnd) {
    EXPECT_CHILD_OK(withVsSelect([](VsSelectHolder& scene, Halvick::TVsSelect& screen, QKRArchive&, QKRArchive&) {
        auto* member = static_cast<Halvick::DispMemberVsSelect*>(scene.getDispMember());
        HCHECK(member && member->result == 0);
        screen.logic.answerQuit(1);
        HCHECK(member->result == 1);
        screen.end(nullptr);
        for (int frame = 0; frame < 60 && screen.state != ObjBase::kIdle; ++frame) screen.update();
        HCHECK(member->result == 2);
        HCHECK(member->chosenIndex == 1);
        HCHECK(member->handicap1 == 3);
        HCHECK(member->handicap2 == 7);
    }));
}

// The table makes the battle select's scene over its member and archive.
TEST(VsSelectScreen, TheTableMakesTheSelectScene) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        zbtest::fake::reset_all();
        ::Screen::SceneBase* scene = hvk_create_scene(10041);
        HCHECK(scene != nullptr);
        if (!scene) return;
        HCHECK(scene->getSceneType() == 10041);
        HCHECK(scene->getMemberID() == ::Screen::tag("VSSELECT"));
        HCHECK(std::strcmp(scene->getArchiveName(), "res_vsSelect.szs") == 0);
    }));
}
