// The challenge result's screen on the sample disc's archive in forked
// children: the carriers, the total and the rank rows stand where the layout
// puts them, a total entering at rank 1 rides its copy in while the old rows
// make room, the icons take their pictures, the member is closed at the end,
// test mode on another member, and the scene in the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Game/VsGameStates.h"
#include "Graphics.h"
#include "Halvick/ChallengeResult2D.h"
#include "Halvick/ChallengeSelect.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "dr/Counter.h"
#include "dr/hooks/halvick.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/challenge_result_sample.h"
#include "tests/support/effect_archives.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/live_emitters.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/stand_in_system.h"

namespace {

using ::Screen::ObjBase;
namespace rl = zbtest::challenge_result_layout;

class ResultHolder final : public Halvick::THIOScene {
public:
    int getSceneType() override { return 10040; }
    std::uint64_t getMemberID() override { return ::Screen::tag("CHRESULT"); }
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void add(ObjBase* obj, QKRArchive* archive) { addObj(obj, archive); }
};

QKRArchive* mountResult(QKRHeap* heap) {
    const std::vector<uint8_t> bytes = zbtest::challenge_result_rarc();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// The total of 195 enters a table of 900, 150 and 100 at rank 2.
struct SampleResult : zbtest::SampleChallengeResult {
    SampleResult() : SampleChallengeResult(900, 150, 100) {}
};

template <class Body>
zbtest::ChildResult withResult(bool ownMember, Body body, std::uint32_t extraFlags = 0) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(0.6f);
        zbtest::fake::reset_all();
        QKRArchive* archive = mountResult(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* scene = new ResultHolder();
        static SampleResult sample;
        sample.record.flags |= extraFlags;
        Halvick::DispMemberChallengeResult member;
        member.record = &sample.record;
        if (ownMember) HCHECK(scene->setDispMember(member));
        auto* screen = new Halvick::TChallengeResult();
        scene->add(screen, archive);
        screen->start(nullptr);
        screen->update();
        body(*scene, *screen, sample);
    });
}

const QUTImageHeader* shownIcon(const Halvick::TChallengeResult& screen, int slot, int picture) {
    QUTTexture* texture = screen.iconPictures[slot][picture]->getTexture(0);
    return texture ? texture->getHeader() : nullptr;
}

// Runs the screen until the show waits for A (at most `limit` frames).
void runToPrompt(Halvick::TChallengeResult& screen, int limit = 3000) {
    for (int frame = 0; frame < limit && screen.logic.phase != 6; ++frame) screen.update();
}

} // namespace

// The carriers start at their panes, the total and the rank rows are where
// their ones' places are, the icons at their slots' corners.
TEST(ChallengeResultScreen, PlacesComeFromTheLayout) {
    EXPECT_CHILD_OK(withResult(true, [](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult&) {
        HCHECK(!screen.testMode);
        for (int i = 0; i < 3; ++i) {
            HCHECK(screen.logic.carrierHomes[i][0] == rl::kCarrierX[i]);
            HCHECK(screen.logic.carrierHomes[i][1] == rl::kCarrierY);
        }
        HCHECK(screen.logic.totalBase[0] == rl::kTotalX);
        HCHECK(screen.logic.totalBase[1] == rl::kTotalY);
        for (int rank = 0; rank < 3; ++rank) HCHECK(screen.logic.rankBases[rank][1] == rl::kRankY[rank]);
        HCHECK(screen.logic.iconBases[2][0] == rl::kIconX + 2.0f * rl::kIconStep + rl::kIconSize);
        HCHECK(screen.logic.iconBases[2][1] == rl::kIconY + rl::kIconSize);
        // The old rows show the table before the total entered.
        HCHECK(screen.shownValues[Halvick::TChallengeResult::kShownOld1] == 900);
        HCHECK(screen.shownValues[Halvick::TChallengeResult::kShownOld3] == 100);
        HCHECK(screen.logic.enteredRank == 1);
    }));
}

// The total enters at rank 2: its copy rides in to its row, which with the
// one below it drops; the icons take the flower one after another; the A
// prompt shows at the end.
TEST(ChallengeResultScreen, TheTotalRidesIntoItsRankAndTheIconsFlower) {
    EXPECT_CHILD_OK(withResult(true, [](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult&) {
        using Shown = Halvick::TChallengeResult;
        HCHECK(shownIcon(screen, 0, 0) == screen.iconTextures[int(Halvick::ResultIcon::Leaf)]);
        runToPrompt(screen);
        HCHECK(screen.logic.phase == 6);
        HCHECK(screen.shownValues[Shown::kShownTotal] == 195);
        HCHECK(screen.shownValues[Shown::kShownMoney] == 120);
        HCHECK(screen.shownValues[Shown::kShownCreatures] == 30);
        HCHECK(screen.shownValues[Shown::kShownTimeBonus] == 45);
        HCHECK(screen.logic.copyOffsets[1] == 0.0f);
        HCHECK(screen.logic.rowDrops[0] == 0.0f);
        HCHECK(screen.logic.rowDrops[1] == 30.0f);
        HCHECK(screen.logic.rowDrops[2] == 100.0f);
        Q2DPane* oldRow2 = screen.counters[Shown::kShownOld2]->getPicture();
        HCHECK(oldRow2 && oldRow2->getTranslateY() == 30.0f);
        Q2DPane* copy2 = screen.counters[Shown::kShownCopy2]->getPicture();
        HCHECK(copy2 && copy2->getTranslateX() == 0.0f);
        for (int slot = 0; slot < 5; ++slot)
            for (int p = 0; p < 2; ++p)
                HCHECK(shownIcon(screen, slot, p) == screen.iconTextures[int(Halvick::ResultIcon::Flower)]);
        for (int frame = 0; frame < 20; ++frame) screen.update();
        HCHECK(screen.prompt->isVisible());
        HCHECK(screen.prompt->getAlpha() == 255);
    }));
}

// The member is closed when the object has faded out.
TEST(ChallengeResultScreen, TheMemberIsClosedAtTheEnd) {
    EXPECT_CHILD_OK(withResult(true, [](ResultHolder& scene, Halvick::TChallengeResult& screen, SampleResult&) {
        auto* member = static_cast<Halvick::DispMemberChallengeResult*>(scene.getDispMember());
        HCHECK(member && member->state == 0);
        screen.end(nullptr);
        for (int frame = 0; frame < 60 && screen.state != ObjBase::kIdle; ++frame) screen.update();
        HCHECK(member->state == 2);
    }));
}

// A member of another kind: the screen runs on a result of its own and
// plays the whole show.
TEST(ChallengeResultScreen, AnotherMemberRunsTheScreenInTestMode) {
    EXPECT_CHILD_OK(withResult(false, [](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult& sample) {
        HCHECK(screen.testMode);
        HCHECK(screen.logic.enteredRank == 0);
        runToPrompt(screen);
        HCHECK(screen.logic.phase == 6);
        // The sample's own table is left alone.
        HCHECK(sample.scores[0] == 900);
        Graphics gfx;
        screen.draw(gfx);
    }));
}

// The table makes the result's scene over its member and archive.
TEST(ChallengeResultScreen, TheTableMakesTheResultScene) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        zbtest::fake::reset_all();
        ::Screen::SceneBase* scene = hvk_create_scene(10040);
        HCHECK(scene != nullptr);
        if (!scene) return;
        HCHECK(scene->getSceneType() == 10040);
        HCHECK(scene->getMemberID() == ::Screen::tag("CHRESULT"));
        HCHECK(std::strcmp(scene->getArchiveName(), "res_challengeResult.szs") == 0);
    }));
}

// An archive without the result's layout stops the program naming it.
TEST(ChallengeResultScreen, AnArchiveWithoutTheLayoutStopsNamingIt) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(0.6f);
        zbtest::fake::reset_all();
        const std::vector<uint8_t> bytes = zbtest::challenge_select_rarc();
        void* image = std::malloc(bytes.size());
        std::memcpy(image, bytes.data(), bytes.size());
        QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1);
        auto* scene = new ResultHolder();
        scene->add(new Halvick::TChallengeResult(), archive);
    });
    EXPECT_NE((r.out + r.err).find("challenge_modo_result.blo"), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(r.exited_with(0));
}

// The stage's name (the message of its shown number, '49nn_00') and the
// one-player headline stand in their texts; each finished count pops its
// digits as a wave, the highest place first; while the new score flashes,
// the total and its copies are tinted from white towards yellow; the
// ribbons unroll as the show ends, with the plain message.
TEST(ChallengeResultScreen, TheTextsThePopsTheFlashAndTheRibbons) {
    EXPECT_CHILD_OK(withResult(true, [](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult& sample) {
        using Shown = Halvick::TChallengeResult;
        const std::uint64_t name = Halvick::challengeStageNameTag(sample.record.stageNumber + 1);
        for (const Q2DPane* text : screen.nameTexts) HCHECK(text->getUserInfo() == name);
        for (const Q2DPane* text : screen.headlineTexts) HCHECK(text->getUserInfo() == ::Screen::tag("4861_00"));
        HCHECK(!screen.ribbons->active);

        ::dr::Screen::CallBack_CounterRV* money = screen.counters[Shown::kShownMoney];
        for (int frame = 0; frame < 2000 && screen.logic.rolls[Halvick::ChallengeResultLogic::kMoney].state !=
                                                Halvick::ChallengeResultDigitRoll::kDone;
             ++frame)
            screen.update();
        HCHECK(money->scaleMode);
        // 120: its three digits pop, the places beyond them stay.
        using Pop = ::dr::Screen::ScaleMgr;
        for (int place = 0; place < 3; ++place) HCHECK(money->places[place]->pop.state != Pop::kRest);
        HCHECK(money->places[3]->pop.state == Pop::kRest);

        bool tinted = false;
        for (int frame = 0; frame < 3000 && screen.logic.phase != 6; ++frame) {
            screen.update();
            if (screen.logic.flashOn && screen.logic.flashLevel > 0.5f) {
                const GXColor white = screen.counters[Shown::kShownCopy2]->places[0]->picture->getWhite();
                tinted = tinted || (white.r == 255 && white.g == 255 && white.b < 128);
            }
        }
        HCHECK(tinted);
        HCHECK(screen.ribbons->active);
        for (const Q2DPane* text : screen.ribbons->ribbonTexts) HCHECK(text->getUserInfo() == ::Screen::tag("4871_00"));
        Graphics gfx;
        screen.draw(gfx);
    }));
}

// A stage cleared with no loss celebrates: its loop plays from the start,
// the show's end bursts beside it under the celebration's ribbon message;
// the new score's digits sparkle on their way into the list.
TEST(ChallengeResultScreen, ACelebrationLoopsAndBurstsAtTheEnd) {
    EXPECT_CHILD_OK(withResult(
        true,
        [](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult&) {
            static std::vector<uint8_t> effects = zbtest::effects::plainEmitters({0, efx2d::T2DCavecomp::kEmitterIds[0],
                                                                                  efx2d::T2DCavecomp::kEmitterIds[1],
                                                                                  efx2d::T2DCavecompLoop::kEmitterId});
            zbtest::effects::installScreenManager(effects, 256, 16);
            HCHECK(screen.logic.celebration);
            screen.update();
            HCHECK(screen.loopPlaying && screen.celebrationLoop.mEmitter);
            HCHECK(!screen.burstPlayed);
            runToPrompt(screen);
            HCHECK(screen.burstPlayed);
            // The total's three digits sparkled as the carriers took it, and
            // its copy at rank 2 as it flashed.
            for (int place = 0; place < 3; ++place) {
                HCHECK(screen.totalSparkles[place].mEmitter);
                HCHECK(screen.rankSparkles[place].mEmitter);
                HCHECK(screen.rankSparkles[place].mScale == 0.9f);
            }
            HCHECK(!screen.totalSparkles[3].mEmitter);
            for (const QPABaseEmitter* emitter : screen.completionBurst.mEmitters) HCHECK(emitter != nullptr);
            for (const Q2DPane* text : screen.ribbons->ribbonTexts)
                HCHECK(text->getUserInfo() == ::Screen::tag("4872_00"));
        },
        Game::VsGame::ChallengeResult::kNoLoss));
}
