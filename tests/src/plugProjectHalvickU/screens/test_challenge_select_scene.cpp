// The challenge stage select's screen on the sample disc's archive in forked
// children: the panels' positions and pictures from the layout, the stage's
// counters, a reveal that changes a panel's picture, the member's state at
// the end, test mode on another member, and the scene in the table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Game/Sections/VsGameStates.h"
#include "Graphics.h"
#include "Halvick/ChallengeSelect2D.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "dr/hooks/halvick.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSwing.h"
#include "tests/src/plugProjectHalvickU/captain_icons_fake.h"
#include "tests/src/plugProjectHalvickU/pad_words.h"
#include "tests/support/effect_archives.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/live_emitters.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/stand_in_system.h"

namespace {

using ::Screen::ObjBase;
using Stage = Game::VsGame::Challenge2DStage;

class SelectHolder final : public Halvick::THIOScene {
public:
    int getSceneType() override { return 10039; }
    std::uint64_t getMemberID() override { return ::Screen::tag("CHSELECT"); }
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void add(ObjBase* obj, QKRArchive* archive) { addObj(obj, archive); }
};

QKRArchive* mountSelect(QKRHeap* heap) {
    const std::vector<uint8_t> bytes = zbtest::challenge_select_rarc();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// Stages 0..12 opened, stage 3 cleared and completed with both news, stage
// 0 holding a 1P hi-score and floors; the cursor starts on stage 3.
Game::VsGame::Challenge2DStageList* sampleList() {
    auto* list = new Game::VsGame::Challenge2DStageList();
    static std::int32_t scores[30][2][3];
    for (int i = 0; i < 30; ++i) {
        for (int table = 0; table < 2; ++table) {
            for (std::int32_t& score : scores[i][table]) score = -1;
            list->stages[i].scores[table] = Game::Highscore(scores[i][table], 3);
        }
    }
    for (int i = 0; i <= 12; ++i) list->stages[i].flags = Stage::kOpen;
    list->stages[3].flags |= Stage::kCleared | Stage::kComplete | Stage::kNewlyCleared | Stage::kNewlyCompleted;
    list->stages[3].floors = 7;
    list->stages[3].sprays[0] = 2;
    list->stages[3].number = 4;
    list->stages[4].number = 5;
    scores[3][0][0] = 4321;
    return list;
}

template <class Body>
zbtest::ChildResult withSelect(bool ownMember, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(0.6f);
        zbtest::fake::reset_all();
        QKRArchive* archive = mountSelect(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* scene = new SelectHolder();
        Halvick::DispMemberChallengeSelect member;
        member.stageList = sampleList();
        member.startStage = 3;
        if (ownMember) HCHECK(scene->setDispMember(member));
        auto* screen = new Halvick::TChallengeSelect();
        scene->add(screen, archive);
        screen->start(nullptr);
        screen->update();
        body(*scene, *screen);
    });
}

using hvktest::held;
using hvktest::pressed;

// A's press opens the play-mode panel; the frames after it bring it open.
void openPlayMode(Halvick::TChallengeSelect& screen) {
    screen.logic.frame(pressed(Halvick::pad::kA), false, Halvick::currentFrameStep());
    screen.update();
    Graphics gfx;
    for (int frame = 0; frame < 120 && screen.logic.playMode != Halvick::PlayModeState::Open; ++frame) {
        screen.draw(gfx);
        screen.update();
    }
}

// The screens' effects the select plays: the cursors' sparkle, the change
// smoke and the dive's glow and end.
void installSelectEffects() {
    static std::vector<uint8_t> effects = zbtest::effects::plainEmitters(
        {0, 1, efx2d::T2DChangesmoke::kEmitterId, efx2d::T2DChalDive::kEmitterId, efx2d::T2DChalDiveEnd::kEmitterId});
    zbtest::effects::installScreenManager(effects, 256, 16);
}

const QUTImageHeader* shownPicture(const Halvick::TChallengeSelect& screen, int panel) {
    QUTTexture* texture = screen.flowers[panel]->getTexture(0);
    return texture ? texture->getHeader() : nullptr;
}

} // namespace

// The panels stand where the layout puts their flowers and the squad's
// counters where its colour bodies are; the stage's values reach the
// counters' cells.
TEST(ChallengeSelectScreen, PanelsAndCountersComeFromTheLayout) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        HCHECK(!screen.testMode);
        HCHECK(screen.logic.cursor.index() == 3);
        HCHECK(screen.logic.cursor.last == 12);
        for (int i : {0, 7, 29}) {
            HCHECK(screen.logic.panelPositions[i][0] == zbtest::select_layout::panelX(i));
            HCHECK(screen.logic.panelPositions[i][1] == zbtest::select_layout::panelY(i));
        }
        HCHECK(screen.logic.counterPositions[4][1] == zbtest::select_layout::kLeaperY);
        HCHECK(screen.shownValues[0] == 4321);
        HCHECK(screen.shownValues[9] == 7);
        // The stage's spray 0 is the select's spray B.
        HCHECK(screen.shownValues[8] == 2);
        HCHECK(screen.shownValues[7] == 0);
    }));
}

// The play-mode panel, the rules window and the grid show the captains'
// icons of the chosen models: the three screens go to the replacement once
// made, in that order.
TEST(ChallengeSelectScreen, TheScreensGoToTheCaptainsIconReplacement) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        const std::vector<const Q2DPane*>& handed = zbtest::fake::halvick::iconScreens();
        HCHECK(handed.size() == 3);
        HCHECK(handed.size() == 3 && handed[0] == screen.playModeScreen && handed[1] == screen.rulesWindow->screen &&
               handed[2] == screen.screen);
    }));
}

// Stage 3's completed mark is new with its cleared mark: it shows the leaf
// until the cursor's highlight reaches it, then the completed flower.
TEST(ChallengeSelectScreen, ARevealChangesThePanelsPictureOnce) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        HCHECK(screen.drawnStates[3] == Halvick::PanelState::Leaf);
        HCHECK(shownPicture(screen, 3) == screen.panelTextures[int(Halvick::PanelState::Leaf)]);
        HCHECK(shownPicture(screen, 0) == screen.panelTextures[int(Halvick::PanelState::Leaf)]);
        HCHECK(shownPicture(screen, 20) == screen.panelTextures[int(Halvick::PanelState::Seed)]);
        for (int frame = 0; frame < 30; ++frame) screen.update();
        HCHECK(screen.drawnStates[3] == Halvick::PanelState::Completed);
        HCHECK(shownPicture(screen, 3) == screen.panelTextures[int(Halvick::PanelState::Completed)]);
        // The cursor's light is up, the others' down.
        HCHECK(screen.selections[3]->getAlpha() == 255);
        HCHECK(screen.selections[4]->getAlpha() == 0);
    }));
}

// The scene's member learns the outcome when the object has faded out: 3
// with a stage, 2 after a quit.
TEST(ChallengeSelectScreen, TheMemberTakesTheOutcomeAtTheEnd) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder& scene, Halvick::TChallengeSelect& screen) {
        auto* member = static_cast<Halvick::DispMemberChallengeSelect*>(scene.getDispMember());
        HCHECK(member && member->state == 0);
        screen.logic.answerQuit(1);
        HCHECK(member->state == 1);
        screen.end(nullptr);
        for (int frame = 0; frame < 60 && screen.state != ObjBase::kIdle; ++frame) screen.update();
        HCHECK(member->state == 2);
    }));
}

// A member of another kind: the screen runs on a list of its own with only
// stage 0 open, and never ends by itself.
TEST(ChallengeSelectScreen, AnotherMemberRunsTheScreenInTestMode) {
    EXPECT_CHILD_OK(withSelect(false, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        HCHECK(screen.testMode);
        HCHECK(screen.logic.cursor.last == 0);
        for (int frame = 0; frame < 10; ++frame) screen.update();
        HCHECK(screen.state == ObjBase::kActive);
        Graphics gfx;
        screen.draw(gfx);
    }));
}

// The table makes the select's scene over its member and archive.
TEST(ChallengeSelectScreen, TheTableMakesTheSelectScene) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        zbtest::fake::reset_all();
        ::Screen::SceneBase* scene = hvk_create_scene(10039);
        HCHECK(scene != nullptr);
        if (!scene) return;
        HCHECK(scene->getSceneType() == 10039);
        HCHECK(scene->getMemberID() == ::Screen::tag("CHSELECT"));
        HCHECK(std::strcmp(scene->getArchiveName(), "res_challengeSelect.szs") == 0);
    }));
}

// The callbacks in drawing order: the name box's clip as 'Tmapti3' draws,
// the shadow's then the name's message, the clip lifted, and only then the
// other texts and the counters; both names are moved under the root, the
// shadow first.
TEST(ChallengeSelectScreen, TheNamesDrawLastInsideTheNameBox) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        Halvick::TChallengeScreen& main = *screen.main;
        HCHECK(main.screen == screen.screen);
        std::vector<const Z2DScreen::CallBackNode*> nodes;
        for (CNode* n = screen.screen->callbacks.child; n; n = n->next)
            nodes.push_back(static_cast<const Z2DScreen::CallBackNode*>(n));
        HCHECK(nodes.size() > 4);
        if (nodes.size() <= 4) return;
        HCHECK(nodes[0] == &main.nameClip && nodes[0]->pane->getTag() == ::Screen::tag("Tmapti3"));
        HCHECK(nodes[1]->pane == main.nameTexts[1] && main.nameTexts[1]->getTag() == ::Screen::tag("Tyel2"));
        HCHECK(nodes[2]->pane == main.nameTexts[0] && main.nameTexts[0]->getTag() == ::Screen::tag("Tyel1"));
        HCHECK(nodes[3] == &main.nameClipEnd && nodes[3]->pane == main.nameTexts[0]);
        // Each name keeps its one message callback.
        for (size_t i = 4; i < nodes.size(); ++i)
            HCHECK(nodes[i]->pane != main.nameTexts[0] && nodes[i]->pane != main.nameTexts[1]);
        const float box[4] = {320.0f, 70.0f, 560.0f, 100.0f};
        const float whole[4] = {0.0f, 0.0f, 640.0f, 480.0f};
        for (int i = 0; i < 4; ++i) {
            HCHECK(main.nameClip.rect[i] == box[i]);
            HCHECK(main.nameClipEnd.rect[i] == whole[i]);
        }
        HCHECK(main.nameTexts[0]->getParentPane() == screen.screen);
        HCHECK(main.nameTexts[1]->getNextSibling() == main.nameTexts[0]);
        // The grid's sparkles: its fifteen highlight panes.
        HCHECK(main.sparkleCount == Halvick::TChallengeScreen::kSparklePanes);
        HCHECK(main.animCount == Halvick::TChallengeSelect::kMainAnims);
    }));
}

// Both names show the cursor stage's name message; a move slides them out
// by the rules' offset from where the layout put them, and the next frame's
// slide starts again from that place rather than from the last offset.
TEST(ChallengeSelectScreen, TheNamesSlideFromTheirLayoutPlace) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        namespace sl = zbtest::select_layout;
        Q2DPane* const* names = screen.main->nameTexts;
        HCHECK(names[0]->getUserInfo() == Halvick::challengeStageNameTag(4));
        HCHECK(names[1]->getUserInfo() == Halvick::challengeStageNameTag(4));
        HCHECK(names[0]->getTranslateX() == sl::kNameX && names[0]->getTranslateY() == sl::kNameY);
        HCHECK(names[0]->getAlpha() == 255);
        // A move down started: the old name leaves upwards.
        screen.logic.cursor.slide = Halvick::SlideDirection::Down;
        screen.logic.infoSlide = true;
        screen.logic.infoProgress = 1.0f;
        for (int frame = 0; frame < 2; ++frame) {
            screen.update();
            const float dy = sl::kNameHeight * -1.3f * (1.0f - screen.logic.infoProgress);
            HCHECK(dy < 0.0f);
            HCHECK(std::fabs(names[0]->getTranslateY() - (sl::kNameY + dy)) < 1e-3f);
            HCHECK(std::fabs(names[1]->getTranslateY() - (sl::kNameY + 2.0f + dy)) < 1e-3f);
            HCHECK(names[0]->getTranslateX() == sl::kNameX);
        }
    }));
}

// The name box's clip is the grid's own: a layout without 'Tmapti3' stops
// the program naming the select's source.
TEST(ChallengeSelectScreen, ALayoutWithoutTheNameBoxStops) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(0.6f);
        zbtest::fake::reset_all();
        QKRArchive* archive = mountSelect(root);
        Halvick::TChallengeScreen main(archive, 1);
        // The play-mode panel's layout has no name box.
        main.create("challenge_modo_1p_2p.blo", 0x20000);
    });
    EXPECT_NE((r.out + r.err).find("challengeSelect2D"), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(r.exited_with(0));
}

// The gauges show the cursor stage's sprays: stage 3's two of spray B fill
// its bar to two thirds from the bottom with two pips; spray A's none
// leave its bar flat and its pips hidden.
TEST(ChallengeSelectScreen, TheGaugesBarsAndPipsShowTheStagesSprays) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        for (int frame = 0; frame < 60; ++frame) screen.update();
        struct Case {
            int gauge;
            float filled;
            bool pips[3];
        };
        const Case cases[] = {{0, 0.0f, {false, false, false}}, {1, 2.0f / 3.0f, {true, true, false}}};
        for (const Case& c : cases) {
            const Q2DPane* bar = screen.gaugeBars[c.gauge];
            HCHECK(bar->getBasePosition() == 7);
            HCHECK(std::fabs(bar->getScaleY() - c.filled) < 1e-4f);
            HCHECK(bar->getScaleX() == 1.0f);
            for (int pip = 0; pip < 3; ++pip) HCHECK(screen.gaugePips[c.gauge][pip]->isVisible() == c.pips[pip]);
        }
    }));
}

// The counters bounce up once for each stage shown, its values changed or
// not: the first as the select opens, then after a move; a blank hi-score
// stays still, and with no new stage nothing bounces again.
TEST(ChallengeSelectScreen, TheCountersBounceOnceForEachStageShown) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        constexpr int kHiScore1P = 0, kHiScore2P = 1, kFloors = 9;
        const auto popping = [&screen](int counter) {
            return screen.counters[counter]->places[0]->pop.state != ::dr::Screen::ScaleMgr::kRest;
        };
        HCHECK(popping(kHiScore1P));
        HCHECK(popping(kFloors));
        HCHECK(!popping(kHiScore2P));
        // The bounce lasts 0.8 s; a second's frames at 60 Hz bring it to rest.
        for (int frame = 0; frame < 70; ++frame) screen.update();
        HCHECK(!popping(kHiScore1P));
        HCHECK(!popping(kFloors));
        // Left to stage 2 and, once at rest, on to stage 1, whose values
        // are stage 2's: the floors' 0 bounces up all the same.
        Halvick::PadWords left;
        left.held = Halvick::pad::kLeft;
        for (int stage : {2, 1}) {
            screen.logic.frame(left, false, Halvick::currentFrameStep());
            screen.logic.frame(Halvick::PadWords{}, false, Halvick::currentFrameStep());
            HCHECK(screen.logic.cursor.index() == stage);
            screen.update();
            HCHECK(screen.counters[kFloors]->places[0]->pop.state == ::dr::Screen::ScaleMgr::kUp);
            HCHECK(!popping(kHiScore1P));
            for (int frame = 0; frame < 70; ++frame) screen.update();
            HCHECK(!popping(kFloors));
        }
    }));
}

// The cursor's flower and hole stand half as large again about their
// middle, its light at its own size; a panel the cursor leaves shrinks back.
// A move pops the new panel once; the panels in the cursor's column wobble
// from their layout places.
TEST(ChallengeSelectScreen, TheCursorsPanelGrowsPopsAndSetsItsColumnWobbling) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        namespace sl = zbtest::select_layout;
        const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
        for (int frame = 0; frame < 5; ++frame) screen.update();
        HCHECK(near(screen.flowers[3]->getScaleX(), 1.5f) && near(screen.flowers[3]->getScaleY(), 1.5f));
        HCHECK(near(screen.holes[3]->getScaleX(), 1.5f));
        HCHECK(near(screen.selections[3]->getScaleX(), 1.0f));
        HCHECK(near(screen.flowers[4]->getScaleX(), 1.0f));
        HCHECK(screen.flowers[3]->getBasePosition() == 4);
        // Panel 3's hole in the even first row is 'Pana03'; panel 5's, first
        // in the odd second row, is 'Pana09'.
        HCHECK(screen.holes[3] == screen.screen->search(::Screen::tag("Pana03")));
        HCHECK(screen.holes[5] == screen.screen->search(::Screen::tag("Pana09")));
        // Stage 8 stands under the cursor in its column: moved by its wobble.
        const Halvick::ChallengePanel& below = screen.logic.panels[8];
        HCHECK(below.wobbleY != 0.0f);
        HCHECK(near(screen.flowers[8]->getTranslateY(), sl::panelY(8) + below.wobbleY));
        HCHECK(near(screen.flowers[8]->getTranslateX(), sl::panelX(8) + below.wobbleX));
        HCHECK(near(screen.holes[8]->getTranslateY() - screen.flowers[8]->getTranslateY(), 0.0f));
        HCHECK(near(screen.flowers[20]->getTranslateY(), sl::panelY(20)));

        Halvick::PadWords left;
        left.held = Halvick::pad::kLeft;
        screen.logic.frame(left, false, Halvick::currentFrameStep());
        screen.logic.frame(Halvick::PadWords{}, false, Halvick::currentFrameStep());
        HCHECK(screen.logic.cursor.index() == 2);
        screen.update();
        HCHECK(screen.panelPops[2].state == ::dr::Screen::ScaleMgr::kUp);
        HCHECK(screen.panelPops[3].state == ::dr::Screen::ScaleMgr::kRest);
        for (int frame = 0; frame < 30; ++frame) screen.update();
        HCHECK(screen.panelPops[2].state == ::dr::Screen::ScaleMgr::kRest);
        HCHECK(near(screen.flowers[2]->getScaleX(), 1.5f));
        HCHECK(near(screen.flowers[3]->getScaleX(), 1.0f));
    }));
}

// While the squad dives the cursor's light tips back about X by the dive
// angle, which grows 5 degrees a frame up to 90 less 5 a row; the other
// lights stay flat.
TEST(ChallengeSelectScreen, TheCursorsLightTipsBackWhileDiving) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        HCHECK(screen.selections[3]->getRotateX() == 0.0f);
        // Three red creatures on their way from the counters to the panel.
        screen.logic.dives[0].start(3, 60.0f, 420.0f, 190.0f, 40.0f, 0.0f);
        screen.logic.diving = true;
        for (int frame = 0; frame < 3; ++frame) screen.update();
        HCHECK(screen.logic.diving);
        HCHECK(screen.logic.diveAngle > 0.0f);
        HCHECK(screen.selections[3]->getRotateX() == screen.logic.diveAngle);
        HCHECK(screen.selections[4]->getRotateX() == 0.0f);
    }));
}

// On the play-mode panel the one player's captain label fades in and pulses
// no deeper than 75 while the two players' labels stay out; without a second
// pad the two-player option stands at half alpha, and choosing two players
// fades the one player's label out again.
TEST(ChallengeSelectScreen, ThePlayModeLabelsFollowTheChoiceAndTheOptionsTheSecondPad) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        enum Label { kOnePlayer, kTwoPlayers, kPartner };
        Halvick::PadWords press;
        press.pressed = Halvick::pad::kA;
        screen.logic.frame(press, false, Halvick::currentFrameStep());
        HCHECK(screen.logic.playMode != Halvick::PlayModeState::Hidden);
        for (int frame = 0; frame < 40; ++frame) screen.update();
        bool pulsed = false;
        for (int frame = 0; frame < 40; ++frame) {
            screen.update();
            const int alpha = screen.playMode.labels[kOnePlayer]->getAlpha();
            HCHECK(alpha >= 255 - 75);
            pulsed = pulsed || alpha < 250;
        }
        HCHECK(pulsed);
        HCHECK(screen.playMode.labels[kTwoPlayers]->getAlpha() == 0);
        HCHECK(screen.playMode.labels[kPartner]->getAlpha() == 0);
        HCHECK(screen.playMode.options[0]->getAlpha() == 255);
        HCHECK(screen.playMode.options[1]->getAlpha() == 128);
        Halvick::PadWords down;
        down.held = Halvick::pad::kDown;
        screen.logic.frame(down, false, Halvick::currentFrameStep());
        HCHECK(!screen.logic.onePlayer);
        for (int frame = 0; frame < 40; ++frame) screen.update();
        HCHECK(screen.playMode.labels[kOnePlayer]->getAlpha() == 0);
        // No second pad: the two players' labels stay out as well.
        HCHECK(screen.playMode.labels[kTwoPlayers]->getAlpha() == 0);
    }));
}

// The effect pane shows; Z opens the rules window, which slides in from 800
// units right, and Z again slides it back out.
TEST(ChallengeSelectScreen, TheRulesWindowSlidesInFromTheRightAndOut) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        using Window = Halvick::TSelectExplanationWindow;
        HCHECK(screen.screen->search(::Screen::tag("Peffect"))->isVisible());
        Halvick::TChallengeSelectExplanationWindow& rules = *screen.rulesWindow;
        HCHECK(rules.animCount == Halvick::TChallengeSelectExplanationWindow::kAnims);
        HCHECK(rules.slideX == 800.0f && rules.slideY == 0.0f);
        HCHECK(rules.state == Window::kHidden);
        screen.logic.frame(pressed(Halvick::pad::kZ), false, Halvick::currentFrameStep());
        screen.update();
        HCHECK(rules.state == Window::kOpening);
        HCHECK(rules.screen->offsetX > 400.0f);
        for (int frame = 0; frame < 30 && rules.state != Window::kShown; ++frame) screen.update();
        HCHECK(rules.state == Window::kShown);
        HCHECK(rules.screen->offsetX < 10.0f);
        screen.logic.frame(pressed(Halvick::pad::kZ), false, Halvick::currentFrameStep());
        for (int frame = 0; frame < 30 && rules.state != Window::kHidden; ++frame) screen.update();
        HCHECK(rules.state == Window::kHidden);
    }));
}

// Opening the panel opens its four texts one after the other, the chosen
// one-player text blinking; choosing two players without a second pad pops
// that option the smaller way and moves the blink; back up pops the
// one-player option the full way.
TEST(ChallengeSelectScreen, ThePlayModeTextsOpenInTurnAndTheChoicePopsItsOption) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        // Frames of 60 Hz, so that the texts' delays and the pops outlast one.
        sys->deltaTime = 1.0f / 60.0f;
        Halvick::TChallengePlayModeScreen& panel = screen.playMode;
        for (::dr::Screen::AnimText_Screen* text : panel.texts) HCHECK(text->animation->speed == 0.0f);
        screen.logic.frame(pressed(Halvick::pad::kA), false, Halvick::currentFrameStep());
        screen.update();
        HCHECK(panel.shownState == Halvick::PlayModeState::SlidingIn);
        for (int i = 0; i < 4; ++i) {
            HCHECK(panel.texts[i]->animation->speed == 1.0f);
            if (i > 0) HCHECK(panel.texts[i]->animation->delay > panel.texts[i - 1]->animation->delay);
        }
        HCHECK(panel.texts[1]->blinkPeriod == 1.0f && panel.texts[2]->blinkPeriod == 0.0f);
        for (int frame = 0; frame < 120 && screen.logic.playMode != Halvick::PlayModeState::Open; ++frame)
            screen.update();
        struct Case {
            std::uint32_t direction;
            int popped;
            float amplitude;
            float blinks[2];
        };
        const Case cases[] = {{Halvick::pad::kDown, 1, 0.15f, {0.0f, 1.0f}},
                              {Halvick::pad::kUp, 0, 0.25f, {1.0f, 0.0f}}};
        for (const Case& c : cases) {
            screen.logic.frame(held(c.direction), false, Halvick::currentFrameStep());
            screen.update();
            HCHECK(panel.optionPops[c.popped].state != ::dr::Screen::ScaleMgr::kRest);
            HCHECK(panel.optionPops[c.popped].amplitude == c.amplitude);
            HCHECK(panel.texts[1]->blinkPeriod == c.blinks[0] && panel.texts[2]->blinkPeriod == c.blinks[1]);
            for (int frame = 0; frame < 40; ++frame) screen.update();
        }
    }));
}

// A two-player start without a second pad fades the warning in over the
// hint; the two-player text stands at half. Back out, the texts close, and
// once hidden the pendulum rests.
TEST(ChallengeSelectScreen, TheWarningTakesTheHintsPlaceAndTheHiddenPanelsPendulumRests) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        Halvick::TChallengePlayModeScreen& panel = screen.playMode;
        openPlayMode(screen);
        screen.logic.frame(held(Halvick::pad::kDown), false, Halvick::currentFrameStep());
        screen.logic.frame(pressed(Halvick::pad::kA), false, Halvick::currentFrameStep());
        HCHECK(screen.logic.warning);
        for (int frame = 0; frame < 10; ++frame) screen.update();
        HCHECK(panel.texts[0]->alphaRate == 0.0f && panel.texts[3]->alphaRate == 1.0f);
        HCHECK(panel.texts[2]->alphaRate == 0.5f);
        screen.logic.frame(pressed(Halvick::pad::kB), false, Halvick::currentFrameStep());
        screen.update();
        for (::dr::Screen::AnimText_Screen* text : panel.texts) HCHECK(text->animation->speed == -1.0f);
        for (int frame = 0; frame < 60 && screen.logic.playMode != Halvick::PlayModeState::Hidden; ++frame)
            screen.update();
        screen.update();
        HCHECK(panel.pendulum->resetRequest);
        HCHECK(panel.slideOffset() == 400.0f);
    }));
}

// Once the panel is open both cursor sparkles start at the one-player
// option's sides (the left mark's left edge, the right mark's right edge);
// choosing two players sends them towards the other option's marks.
TEST(ChallengeSelectScreen, TheCursorSparklesStandBesideTheChosenOption) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        installSelectEffects();
        Halvick::TChallengePlayModeScreen& panel = screen.playMode;
        openPlayMode(screen);
        HCHECK(panel.cursors[0].mEmitter && panel.cursors[1].mEmitter);
        float left[4], right[4];
        HCHECK(Halvick::paneScreenRect(panel.cursorMarks[0][0], left));
        HCHECK(Halvick::paneScreenRect(panel.cursorMarks[0][1], right));
        HCHECK(!panel.cursorMarks[0][0]->isVisible());
        HCHECK(std::fabs(panel.cursorAt[0].x - left[0]) <= 2.0f && std::fabs(panel.cursorAt[0].y - left[1]) <= 2.0f);
        HCHECK(std::fabs(panel.cursorAt[1].x - right[2]) <= 2.0f);
        screen.logic.frame(held(Halvick::pad::kDown), false, Halvick::currentFrameStep());
        Graphics gfx;
        for (int frame = 0; frame < 20; ++frame) {
            screen.draw(gfx);
            screen.update();
        }
        float twoLeft[4];
        HCHECK(Halvick::paneScreenRect(panel.cursorMarks[1][0], twoLeft));
        HCHECK(panel.cursorAt[0].x == twoLeft[0]);
    }));
}

// After the layout the captains' pictures are drawn again, each inside a
// box the sphere's size by the drawn scale, a tenth more, twice as wide for
// the two players', lowered by what is still to fade in: the one player's
// at its top, the two players' a whole box down; the two players' captain
// is left clear for the layout's next pass.
TEST(ChallengeSelectScreen, TheCaptainsPicturesAreWipedInFromBelow) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        namespace sl = zbtest::select_layout;
        Halvick::TChallengePlayModeScreen& panel = screen.playMode;
        openPlayMode(screen);
        Graphics gfx;
        for (int frame = 0; frame < 20; ++frame) {
            screen.draw(gfx);
            screen.update();
        }
        HCHECK(screen.logic.onePlayerFade == 1.0f && screen.logic.twoPlayerFade == 0.0f);
        gxrec::clear();
        screen.draw(gfx);
        std::vector<std::array<std::int64_t, 4>> scissors;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXSetScissor) scissors.push_back({c.i[0], c.i[1], c.i[2], c.i[3]});
        const auto expected = [&](int captain, float fade, float wide) {
            float drawn[4];
            Halvick::paneScreenRect(panel.captains[captain], drawn);
            const float scale = (drawn[2] - drawn[0]) / sl::kCaptainPictures[captain].width;
            const float height = float(sl::kSphereHeight) * scale * 1.1f;
            return std::array<std::int64_t, 4>{std::int64_t(drawn[0]), std::int64_t(drawn[1] + (1.0f - fade) * height),
                                               std::int64_t(float(sl::kSphereWidth) * scale * 1.1f * wide),
                                               std::int64_t(height)};
        };
        const std::array<std::int64_t, 4> wipes[3] = {expected(0, 1.0f, 1.0f), expected(1, 0.0f, 2.0f),
                                                      expected(2, 0.0f, 2.0f)};
        std::size_t next = 0, at = 0;
        for (; at < scissors.size() && next < 3; ++at) {
            const auto& s = scissors[at];
            if (std::abs(s[0] - wipes[next][0]) <= 1 && std::abs(s[1] - wipes[next][1]) <= 1 &&
                std::abs(s[2] - wipes[next][2]) <= 1 && std::abs(s[3] - wipes[next][3]) <= 1)
                ++next;
        }
        HCHECK(next == 3);
        // The whole screen again right after the last wipe.
        HCHECK(at < scissors.size() && scissors[at] == (std::array<std::int64_t, 4>{0, 0, 640, 480}));
        HCHECK(panel.captains[1]->getAlpha() == 0);
    }));
}

// A reveal puffs its smoke on the panel; the chosen panel glows from the
// first creature in, and when the last is in the glow fades and the panel
// bursts. A leap nobody makes bursts nothing.
TEST(ChallengeSelectScreen, TheRevealSmokesAndTheLeapGlowsAndBurstsOnThePanel) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        installSelectEffects();
        HCHECK(!screen.revealSmoke.mEmitters[0]);
        for (int frame = 0; frame < 30 && screen.drawnStates[3] != Halvick::PanelState::Completed; ++frame)
            screen.update();
        HCHECK(screen.revealSmoke.mEmitters[0] != nullptr);

        const float* panel = screen.logic.panelPositions[3];
        screen.logic.dives[0].start(3, 60.0f, 420.0f, panel[0] - 10.0f, panel[1], 0.0f);
        screen.logic.diving = true;
        for (int frame = 0; frame < 400 && screen.logic.entered == 0; ++frame) screen.update();
        HCHECK(screen.logic.entered > 0);
        HCHECK(screen.diveGlow.mEmitter);
        HCHECK(!screen.diveEnd.mEmitters[0]);
        for (int frame = 0; frame < 400 && screen.logic.diving; ++frame) screen.update();
        HCHECK(!screen.logic.diving);
        HCHECK(screen.diveEnd.mEmitters[0] != nullptr);

        screen.diveEnd.mEmitters[0] = nullptr;
        screen.logic.dives[0].clear();
        screen.logic.entered = 0;
        screen.logic.diving = true;
        screen.update();
        screen.update();
        HCHECK(!screen.logic.diving);
        HCHECK(!screen.diveEnd.mEmitters[0]);
    }));
}

// A colour's leaper is its body with the two companions at their layout
// offsets from it; while the colour's group leaps its three templates stand
// 500 above their places, and they come back once the group is cleared.
// Another colour's templates stay.
TEST(ChallengeSelectScreen, TheLeapingGroupsTemplatesStandOutOfViewAbove) {
    EXPECT_CHILD_OK(withSelect(true, [](SelectHolder&, Halvick::TChallengeSelect& screen) {
        namespace sl = zbtest::select_layout;
        constexpr int kRed = 0, kYellow = 1;
        const auto top = [&screen](int colour, int part) { return screen.leaperPanes[colour][part]->getTranslateY(); };
        HCHECK(top(kRed, 0) == sl::kLeaperY);
        screen.logic.dives[kRed].start(3, 60.0f, 420.0f, 190.0f, 40.0f, 0.0f);
        screen.logic.diving = true;
        for (int frame = 0; frame < 3; ++frame) screen.update();
        for (int part = 0; part < 3; ++part) {
            HCHECK(top(kRed, part) == sl::kLeaperY + (part == 2 ? sl::kLeaperCompanion[1][1] : 0.0f) - 500.0f);
            HCHECK(top(kYellow, part) == sl::kLeaperY + (part == 2 ? sl::kLeaperCompanion[1][1] : 0.0f));
        }
        HCHECK(screen.companionOffsets[kRed][1][0] == sl::kLeaperCompanion[0][0]);
        HCHECK(screen.companionOffsets[kRed][2][1] == sl::kLeaperCompanion[1][1]);
        Graphics gfx;
        screen.draw(gfx);
        HCHECK(top(kRed, 0) == sl::kLeaperY - 500.0f);
        screen.logic.dives[kRed].clear();
        screen.update();
        HCHECK(top(kRed, 0) == sl::kLeaperY);
    }));
}
