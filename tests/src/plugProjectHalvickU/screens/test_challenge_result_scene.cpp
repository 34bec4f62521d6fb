// The challenge result's screen on the sample disc's archive in forked
// children: the carriers, the total and the rank rows stand where the layout
// puts them, a total entering at rank 1 rides its copy in while the old rows
// make room, the icons take their pictures, the member is closed at the end,
// test mode on another member, and the scene in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "FrameTiming.h"
#include "Game/Sections/VsGameStates.h"
#include "Graphics.h"
#include "Halvick/ChallengeResult2D.h"
#include "Halvick/ChallengeSelect.h"
#include "ParticleMgr.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "dr/Counter.h"
#include "dr/hooks/halvick.h"
#include "pc_port/gx/gx.h"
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

// The screen's frame time: the players take it once, as they are made.
constexpr float kFastFrames = 0.6f;

template <class Body>
zbtest::ChildResult withResult(bool ownMember, Body body, std::uint32_t extraFlags = 0, float frameTime = kFastFrames) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(frameTime);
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

namespace {

// The two display rates the screens run at: the frame time the players
// take, the system's time scale (1 at 30 Hz) and an animation's step.
struct Rate {
    const char* name;
    float frameTime;
    float timeScale;
    float animStep;
};
constexpr Rate kRates[] = {{"60 Hz", 1.0f / 60.0f, 0.5f, 1.0f}, {"30 Hz", 1.0f / 30.0f, 1.0f, 2.0f}};

// One frame at the rate, a game tick falling on it or not.
void frameAt(Halvick::TChallengeResult& screen, const Rate& rate, bool tick = true) {
    frame_timing::setForTest(rate.timeScale, tick);
    screen.update();
}

bool sparklesAt(const Halvick::TChallengeResultScreen& main, float frame) {
    for (int i = 0; i < main.sparkleCount; ++i)
        if (main.sparkles[i].frame != frame) return false;
    return true;
}

// The sample's joint animation keeps a sparkle's pane at full size through
// frame 31 and shrinks it to nothing at 32.
bool sparklesShown(const Halvick::TChallengeResultScreen& main) {
    for (int i = 0; i < main.sparkleCount; ++i)
        if (main.sparkles[i].target->getScaleX() != 1.0f) return false;
    return true;
}

} // namespace

// The result's sparkles are the list's fifteen highlights and four marks:
// once the game ticks have
// passed the interval they all play from frame 0 for 32 frames of their
// animation and rest again, the next interval drawn in 30 to 300 ticks;
// frames without a game tick do not count. The loop pane runs on, back to
// frame 0 at 120.
TEST(ChallengeResultScreen, TheSparklesPlay32FramesAfterTheirIntervalAndTheLoopWrapsAt120) {
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        EXPECT_CHILD_OK(withResult(
            true,
            [&rate](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult&) {
                Halvick::TChallengeResultScreen& main = *screen.main;
                HCHECK(main.sparkleCount == Halvick::TChallengeResultScreen::kSparklePanes);
                HCHECK(main.sparkles[0].target->getTag() == ::Screen::tag("Nhl_00"));
                HCHECK(main.sparkles[14].target->getTag() == ::Screen::tag("Nhl_14"));
                HCHECK(main.sparkles[15].target->getTag() == ::Screen::tag("Pmsen003"));
                HCHECK(main.sparkles[18].target->getTag() == ::Screen::tag("Pmsen009"));
                HCHECK(main.loopAnim.target->getTag() == ::Screen::tag("NULL_001"));

                main.sparkleTicks = 0;
                main.sparkleInterval = 3;
                for (int frame = 0; frame < 50; ++frame) frameAt(screen, rate, false);
                HCHECK(!main.sparkleActive && main.sparkleTicks == 0);
                for (int tick = 0; tick < 3; ++tick) frameAt(screen, rate);
                HCHECK(!main.sparkleActive);
                // The fourth tick passes the interval: every sparkle starts
                // from 0 and takes its first step on the same frame.
                frameAt(screen, rate);
                HCHECK(main.sparkleActive && sparklesAt(main, rate.animStep) && sparklesShown(main));
                HCHECK(main.sparkleInterval >= 30 && main.sparkleInterval <= 300);
                HCHECK(main.sparkleTicks == 0);
                const int playing = int(32.0f / rate.animStep) - 1;
                for (int frame = 1; frame < playing; ++frame) frameAt(screen, rate);
                HCHECK(main.sparkleActive && sparklesAt(main, 32.0f - rate.animStep) && sparklesShown(main));
                frameAt(screen, rate);
                HCHECK(!main.sparkleActive && sparklesAt(main, 32.0f) && !sparklesShown(main));

                // The loop pane never reaches 120: it starts again from 0.
                bool wrapped = false;
                float last = main.loopAnim.frame;
                for (int frame = 0; frame < 130; ++frame) {
                    frameAt(screen, rate, false);
                    HCHECK(main.loopAnim.frame < 120.0f);
                    wrapped = wrapped || main.loopAnim.frame < last;
                    last = main.loopAnim.frame;
                }
                HCHECK(wrapped);
            },
            0, rate.frameTime));
    }
}

// The A prompt's alpha is the layout's colour animation's alpha (colour 0
// of its second animation, kept on the first's frame) times the prompt's
// fade: the sample's animation is full before frame 60 and 96 after.
TEST(ChallengeResultScreen, ThePromptsAlphaFollowsTheColourAnimationTimesItsFade) {
    static constexpr Rate rate = kRates[0];
    EXPECT_CHILD_OK(withResult(
        true,
        [](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult&) {
            Halvick::TChallengeResultScreen& main = *screen.main;
            for (int frame = 0; frame < 6000 && screen.logic.phase != 6; ++frame) frameAt(screen, rate);
            HCHECK(screen.logic.phase == 6);
            struct Case {
                float frame;
                float fadeBefore;
                std::uint8_t alpha;
            } cases[] = {
                // The first animation steps by half a frame, the colour by
                // half a frame more from there.
                {10.0f, 1.0f, 255},
                {58.0f, 1.0f, 255},
                {70.0f, 1.0f, 96},
                {110.0f, 1.0f, 96},
                // The fade rises by 0.05 a frame at 60 Hz.
                {10.0f, 0.45f, 127},
                {70.0f, 0.45f, 48},
                {70.0f, 0.0f, 4},
            };
            for (const Case& c : cases) {
                main.anims[0].frame = c.frame;
                screen.logic.promptFade = c.fadeBefore;
                frameAt(screen, rate);
                HCHECK(main.anims[1].frame == c.frame + 1.0f);
                if (screen.prompt->getAlpha() != c.alpha)
                    std::fprintf(stderr, "frame %g fade %g: alpha %d, not %d\n", double(c.frame), double(c.fadeBefore),
                                 int(screen.prompt->getAlpha()), int(c.alpha));
                HCHECK(screen.prompt->getAlpha() == c.alpha);
            }
        },
        0, rate.frameTime));
}

// Waiting for A, the new score (the total and the entered rank's copy)
// pops each time the first sparkle passes its frame 2, at either rate
// (at 30 Hz the sparkle steps from 0 straight to 2); the other rows stay.
TEST(ChallengeResultScreen, WaitingForAThePopsFollowTheFirstSparkle) {
    using Pop = ::dr::Screen::ScaleMgr;
    using Shown = Halvick::TChallengeResult;
    const auto resting = [](const ::dr::Screen::CallBack_CounterRV* counter) {
        for (std::uint16_t i = 0; i < counter->placeCount; ++i)
            if (counter->places[i]->pop.state != Pop::kRest) return false;
        return true;
    };
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        EXPECT_CHILD_OK(withResult(
            true,
            [&](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult&) {
                Halvick::TChallengeResultScreen& main = *screen.main;
                main.sparkleInterval = 1000000;
                for (int frame = 0; frame < 6000 && screen.logic.phase != 6; ++frame) frameAt(screen, rate);
                HCHECK(screen.logic.phase == 6);
                for (int frame = 0; frame < 600 && !resting(screen.counters[Shown::kShownTotal]); ++frame)
                    frameAt(screen, rate);
                HCHECK(resting(screen.counters[Shown::kShownTotal]) && resting(screen.counters[Shown::kShownCopy2]));
                HCHECK(!main.sparkleActive);
                main.sparkleInterval = 0;
                main.sparkleTicks = 0;
                bool popped = false;
                for (int frame = 0; frame < 4 && !popped; ++frame) {
                    frameAt(screen, rate);
                    popped = !resting(screen.counters[Shown::kShownTotal]);
                    HCHECK(popped == (main.sparkles[0].frame >= 2.0f));
                }
                HCHECK(popped);
                HCHECK(!resting(screen.counters[Shown::kShownCopy2]));
                HCHECK(resting(screen.counters[Shown::kShownCopy1]));
                HCHECK(resting(screen.counters[Shown::kShownOld1]));
                HCHECK(resting(screen.counters[Shown::kShownMoney]));
            },
            0, rate.frameTime));
    }
}

namespace {

// A pane drawn among the screen's that notes the scissor it is drawn under.
class ScissorProbe final : public Q2DPane {
public:
    ScissorProbe() : Q2DPane(::Screen::tag("probe"), Q2DBox{}) {}
    using Q2DPane::drawSelf;
    void drawSelf(float, float, const pc_mtx34&) override { GXGetScissor(&seen[0], &seen[1], &seen[2], &seen[3]); }
    std::uint32_t seen[4] = {};
};

} // namespace

// The old rows are drawn between the two scissor panes: the first, right
// after the rank-3 copy, clips to the list's box ('Peffect1', taken each
// frame), the second, right after the third old row, gives the rest the
// whole screen again. A probe drawn with the third old row is drawn under
// the list's box, one drawn with the money under the whole screen.
TEST(ChallengeResultScreen, TheOldRowsLieBetweenTheListsClipAndTheWholeScreen) {
    EXPECT_CHILD_OK(withResult(true, [](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult&) {
        using Shown = Halvick::TChallengeResult;
        const Q2DPane* order[] = {
            screen.counters[Shown::kShownCopy3]->getPicture(), screen.listClip,
            screen.counters[Shown::kShownOld1]->getPicture(),  screen.counters[Shown::kShownOld2]->getPicture(),
            screen.counters[Shown::kShownOld3]->getPicture(),  screen.wholeScreen,
            screen.counters[Shown::kShownMoney]->getPicture()};
        for (size_t i = 0; i + 1 < std::size(order); ++i)
            HCHECK(order[i] && order[i]->getNextSibling() == order[i + 1]);
        HCHECK(screen.listBox->isVisible());
        Graphics gfx;
        screen.draw(gfx);
        screen.update();
        // The box as the layout was drawn (its screen is tuned: a little
        // smaller than the layout).
        pc_vec3 topLeft{}, bottomRight{};
        screen.listBox->getGlobalCorner(&topLeft, 0);
        screen.listBox->getGlobalCorner(&bottomRight, 3);
        const float drawn[4] = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        const float whole[4] = {0.0f, 0.0f, 640.0f, 480.0f};
        for (int i = 0; i < 4; ++i) {
            HCHECK(screen.listClip->rect[i] == drawn[i]);
            HCHECK(std::fabs(drawn[i] - rl::kListBox[i]) < 0.1f * rl::kListBox[i]);
            HCHECK(screen.wholeScreen->rect[i] == whole[i]);
        }

        auto* inList = new ScissorProbe();
        auto* afterList = new ScissorProbe();
        screen.counters[Shown::kShownOld3]->getPicture()->appendChild(inList);
        screen.counters[Shown::kShownMoney]->getPicture()->appendChild(afterList);
        screen.draw(gfx);
        const std::uint32_t listScissor[4] = {std::uint32_t(drawn[0]), std::uint32_t(drawn[1]),
                                              std::uint32_t(drawn[2] - drawn[0]), std::uint32_t(drawn[3] - drawn[1])};
        const std::uint32_t wholeScissor[4] = {0, 0, 640, 480};
        for (int i = 0; i < 4; ++i) {
            HCHECK(inList->seen[i] == listScissor[i]);
            HCHECK(afterList->seen[i] == wholeScissor[i]);
        }
    }));
}

// A flower the carriers set on a slot opens the flower effect (its own
// emitter) at the slot's middle as drawn, once a slot; icons the record
// starts with as flowers or completed flowers open none.
TEST(ChallengeResultScreen, EachFlowerTheCarriersSetOpensItsEffectAtTheSlot) {
    using Record = Game::VsGame::ChallengeResult;
    struct Case {
        const char* name;
        std::uint32_t flags;
        int effects;
    } cases[] = {{"cleared: the carriers set five", 0, 5},
                 {"cleared before: the icons start as flowers", Record::kWasCleared, 0},
                 {"completed before: the icons start completed", Record::kWasComplete, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_CHILD_OK(withResult(
            true,
            [&c](ResultHolder&, Halvick::TChallengeResult& screen, SampleResult&) {
                static std::vector<uint8_t> effects =
                    zbtest::effects::plainEmitters({0, Halvick::T2DResultFlower::kEmitterId});
                zbtest::effects::installScreenManager(effects, 256, 32);
                std::vector<std::pair<float, float>> seen;
                Graphics gfx;
                for (int frame = 0; frame < 3000 && screen.logic.phase != 6; ++frame) {
                    screen.update();
                    screen.draw(gfx);
                    for (const zbtest::effects::LiveEmitter& e :
                         zbtest::effects::liveEmitters(particle2dMgr->emitterMgr)) {
                        if (e.id != Halvick::T2DResultFlower::kEmitterId) continue;
                        const std::pair<float, float> at{e.position.x, e.position.y};
                        if (std::find(seen.begin(), seen.end(), at) == seen.end()) seen.push_back(at);
                    }
                }
                HCHECK(screen.logic.phase == 6);
                HCHECK(int(seen.size()) == c.effects);
                for (int slot = 0; slot < int(seen.size()); ++slot) {
                    // The slot's first picture as the screen drew it (its
                    // layout is tuned a little smaller than laid out).
                    pc_vec3 topLeft{}, bottomRight{};
                    screen.iconPictures[slot][0]->getGlobalCorner(&topLeft, 0);
                    screen.iconPictures[slot][0]->getGlobalCorner(&bottomRight, 3);
                    const std::pair<float, float> middle{(topLeft.x + bottomRight.x) / 2.0f,
                                                         (topLeft.y + bottomRight.y) / 2.0f};
                    const float laidOut = rl::kIconX + rl::kIconStep * float(slot) + rl::kIconSize / 2.0f;
                    HCHECK(std::fabs(middle.first - laidOut) < 20.0f);
                    HCHECK(std::find(seen.begin(), seen.end(), middle) != seen.end());
                }
            },
            c.flags));
    }
}
