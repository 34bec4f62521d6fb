#include <algorithm>
#include <cmath>

#include "Graphics.h"
#include "Halvick/ChallengePlayMode.h"
#include "Halvick/ScreenBase.h"
#include "Halvick/ScreenParts.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/ScreenMgr.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSwing.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Halvick {

namespace {
namespace play_mode {

const char* const kPlayModeSource = "challengeSelect2D";
const char* const kLayoutName = "challenge_modo_1p_2p.blo";
const char* const kSphereName = "timg/sphere.bti";

// The panel slides in from 800 right over 0.3 s and out as far left.
constexpr float kSlideDistance = 800.0f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kHiddenSlide = 400.0f;

// The cursors' marks by choice (one player, two players), left then right.
const char* const kCursorMarkTags[2][2] = {{"il00", "ir00"}, {"il01", "ir01"}};
// A cursor goes 30 % of the way each frame and lands within 2 units.
constexpr float kCursorFollow = 0.3f;
constexpr float kCursorSnap = 2.0f;

const char* const kOptionTags[2] = {"nu_01", "nu_02"};
constexpr int kOnePlayerOption = 0;
constexpr int kTwoPlayerOption = 1;
// An option's pop as it is chosen; the two-player option pops less without
// a second pad.
struct Pop {
    float amplitude, speed, seconds;
};
constexpr Pop kChosenPop = {0.25f, 20.0f, 0.4f};
constexpr Pop kRefusedPop = {0.15f, 15.0f, 0.3f};
// Without a second pad the two-player option and its text stand at half.
constexpr std::uint8_t kOptionDimmed = 128;
constexpr float kTextDimmed = 0.5f;

// The texts: the hint, the two options' texts and the warning.
enum Text { kHintText = 0, kOnePlayerText = 1, kTwoPlayerText = 2, kWarningText = 3 };
const char* const kTextTags[TChallengePlayModeScreen::kTexts] = {"h_00", "h_01", "h_02", "h_03"};
// They open one after the other as the panel comes in.
constexpr float kTextDelays[TChallengePlayModeScreen::kTexts] = {0.1f, 0.2f, 0.3f, 0.4f};
constexpr float kBlinkPeriod = 1.0f;

// The captains' pictures and their labels, the one player's first; the
// two players' pictures are wiped in through a box twice as wide.
const char* const kCaptainTags[TChallengePlayModeScreen::kCaptains] = {"P1kesto", "P2kesto", "Pwemi"};
const char* const kLabelTags[TChallengePlayModeScreen::kLabels] = {"P1kes_l", "P2kes_l", "P2wemi_l"};
constexpr float kOnePlayerWipe = 1.0f;
constexpr float kTwoPlayerWipe = 2.0f;
// A wipe reaches a tenth past the sphere's size.
constexpr float kWipeMargin = 1.1f;
// A fully shown label dims by up to this much as it pulses.
constexpr float kLabelPulseDepth = 75.0f;
constexpr float kLabelPulseStep = 0.2f;
constexpr float kTurn = 6.28318531f;

constexpr float kWholeScreen[4] = {0.0f, 0.0f, 640.0f, 480.0f};

Q2DPane* find(Z2DScreen::Mgr_tuning* screen, const char* tag) {
    return requirePane(screen, ::Screen::tag(tag), kPlayModeSource);
}

void popOption(::dr::Screen::ScaleMgr& pop, const Pop& how) {
    pop.setParam(how.amplitude, how.speed, how.seconds, 0.0f);
}

// Each coordinate 30 % of the way, there once within 2 units.
float follow(float at, float target) {
    const float next = at + (target - at) * kCursorFollow;
    return std::fabs(target - next) <= kCursorSnap ? target : next;
}

} // namespace play_mode
} // namespace

TChallengePlayModeScreen::TChallengePlayModeScreen()
    : cursors{efx2d::T2DCursor(&cursorAt[0]), efx2d::T2DCursor(&cursorAt[1])} {
    for (float& phase : labelPhases) phase = pc_rand_fraction() * play_mode::kTurn;
}

void TChallengePlayModeScreen::create(QKRArchive* archive) {
    screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set(play_mode::kLayoutName, kLoadFlags, archive))
        QUTException::panicMissingFile(play_mode::kPlayModeSource, __LINE__, play_mode::kLayoutName, "Z2Assert");
    // The panel's panes take their parents' alpha, so a label's or an
    // option's alpha reaches what it holds.
    ::dr::Screen::setInfluencedAlphaAll(screen);
    bindCursors();
    for (int i = 0; i < 2; ++i) options[i] = play_mode::find(screen, play_mode::kOptionTags[i]);
    pendulum = ::dr::Screen::setCallBack_Furiko(screen, ::Screen::tag("furiko00"));
    pendulum->stop();
    bindTexts(archive);
    bindCaptains();
    const auto* sphereImage =
        archive ? static_cast<const QUTImageHeader*>(archive->getResource(play_mode::kSphereName)) : nullptr;
    if (!sphereImage)
        QUTException::panicMissingFile(play_mode::kPlayModeSource, __LINE__, play_mode::kSphereName, "Z2Assert");
    sphere = new QUTTexture(sphereImage);
    screen->offsetX = slide + kInset;
    screen->offsetY = kInset;
}

void TChallengePlayModeScreen::bindCursors() {
    for (int choice = 0; choice < 2; ++choice) {
        for (int side = 0; side < 2; ++side) {
            cursorMarks[choice][side] = play_mode::find(screen, play_mode::kCursorMarkTags[choice][side]);
            cursorMarks[choice][side]->hide();
        }
    }
}

// Each text still until the panel opens it: the hint in blue, the options'
// in white.
void TChallengePlayModeScreen::bindTexts(QKRArchive* archive) {
    for (int i = 0; i < kTexts; ++i) play_mode::find(screen, play_mode::kTextTags[i]);
    using namespace ::dr::Screen;
    texts[play_mode::kHintText] =
        setAnimTextScreenColor3(archive, screen, ::Screen::tag(play_mode::kTextTags[play_mode::kHintText]));
    texts[play_mode::kOnePlayerText] =
        setAnimTextScreenColor1(archive, screen, ::Screen::tag(play_mode::kTextTags[play_mode::kOnePlayerText]));
    texts[play_mode::kTwoPlayerText] =
        setAnimTextScreenColor1(archive, screen, ::Screen::tag(play_mode::kTextTags[play_mode::kTwoPlayerText]));
    texts[play_mode::kWarningText] =
        setAnimTextScreen(archive, screen, ::Screen::tag(play_mode::kTextTags[play_mode::kWarningText]));
    for (AnimText_Screen* text : texts) text->stop();
    texts[play_mode::kHintText]->alphaRate = 1.0f;
    texts[play_mode::kWarningText]->alphaRate = 0.0f;
}

void TChallengePlayModeScreen::bindCaptains() {
    for (int i = 0; i < kCaptains; ++i) captains[i] = play_mode::find(screen, play_mode::kCaptainTags[i]);
    for (int i = 0; i < kLabels; ++i) labels[i] = play_mode::find(screen, play_mode::kLabelTags[i]);
    // The two players' captain's shade, drawn with his picture where the
    // layout has one. Both are drawn only inside their wipe, never by the
    // layout's pass.
    captainShade = screen->search(::Screen::tag("P2kestoF"));
    captains[1]->setAlpha(0);
    if (captainShade) captainShade->setAlpha(0);
}

// The rules' panel state as it changes: coming in opens the texts and sets
// the chosen option's text blinking; going out closes them and ends the
// cursors; open, the cursors stand at their marks and sparkle; hidden, the
// pendulum rests.
void TChallengePlayModeScreen::followState(const ChallengeSelectLogic& logic) {
    if (logic.playMode == shownState) return;
    shownState = logic.playMode;
    switch (shownState) {
    case PlayModeState::SlidingIn:
        for (int i = 0; i < kTexts; ++i) texts[i]->open(play_mode::kTextDelays[i]);
        texts[play_mode::kOnePlayerText]->blink(logic.onePlayer ? play_mode::kBlinkPeriod : 0.0f, 0.0f);
        texts[play_mode::kTwoPlayerText]->blink(logic.onePlayer ? 0.0f : play_mode::kBlinkPeriod, 0.0f);
        break;
    case PlayModeState::Open:
        moveCursors(logic.onePlayer);
        for (int side = 0; side < 2; ++side) {
            cursorAt[side] = cursorTarget[side];
            cursors[side].create(nullptr);
        }
        break;
    case PlayModeState::SlidingOut:
        for (::dr::Screen::AnimText_Screen* text : texts) text->close();
        for (efx2d::T2DCursor& cursor : cursors) cursor.fade();
        break;
    case PlayModeState::Hidden: break;
    }
    shownOnePlayer = logic.onePlayer;
}

// A new choice pops its option and moves the blink to its text.
void TChallengePlayModeScreen::followChoice(const ChallengeSelectLogic& logic) {
    if (logic.onePlayer == shownOnePlayer) return;
    shownOnePlayer = logic.onePlayer;
    if (!logic.onePlayer) {
        texts[play_mode::kOnePlayerText]->blink(0.0f, 0.0f);
        texts[play_mode::kTwoPlayerText]->blink(play_mode::kBlinkPeriod, 0.0f);
        play_mode::popOption(optionPops[play_mode::kTwoPlayerOption],
                             logic.secondController ? play_mode::kChosenPop : play_mode::kRefusedPop);
    } else {
        play_mode::popOption(optionPops[play_mode::kOnePlayerOption], play_mode::kChosenPop);
        texts[play_mode::kOnePlayerText]->blink(play_mode::kBlinkPeriod, 0.0f);
        texts[play_mode::kTwoPlayerText]->blink(0.0f, 0.0f);
    }
}

// The left cursor goes to its mark's left edge, the right one to its
// mark's right edge, both at the marks' tops, where the layout last drew
// them.
void TChallengePlayModeScreen::moveCursors(bool onePlayer) {
    Q2DPane* const* marks = cursorMarks[onePlayer ? 0 : 1];
    float left[4], right[4];
    if (paneScreenRect(marks[0], left)) cursorTarget[0] = Vector2<float>(left[0], left[1]);
    if (paneScreenRect(marks[1], right)) cursorTarget[1] = Vector2<float>(right[2], right[1]);
    for (int side = 0; side < 2; ++side) {
        cursorAt[side].x = play_mode::follow(cursorAt[side].x, cursorTarget[side].x);
        cursorAt[side].y = play_mode::follow(cursorAt[side].y, cursorTarget[side].y);
    }
}

// Each label shows as far as its choice has faded in, less its pulse while
// fully in.
void TChallengePlayModeScreen::refreshLabels(const ChallengeSelectLogic& logic, FrameStep step) {
    const float fades[kLabels] = {logic.onePlayerFade, logic.twoPlayerFade, logic.twoPlayerFade};
    for (int i = 0; i < kLabels; ++i) {
        float pulse = 0.0f;
        if (fades[i] == 1.0f) {
            labelPhases[i] += play_mode::kLabelPulseStep * step.timeScale;
            if (labelPhases[i] > play_mode::kTurn) labelPhases[i] -= play_mode::kTurn;
            pulse = std::fabs(std::sin(labelPhases[i]) * play_mode::kLabelPulseDepth);
        }
        labels[i]->setAlpha(alphaByte(fades[i] * 255.0f - pulse));
    }
}

// The warning takes the hint's place as it fades in; the two-player option
// and its text stand dimmed without a second pad.
void TChallengePlayModeScreen::refreshTexts(const ChallengeSelectLogic& logic) {
    options[play_mode::kOnePlayerOption]->setAlpha(255);
    options[play_mode::kTwoPlayerOption]->setAlpha(logic.secondController ? 255 : play_mode::kOptionDimmed);
    texts[play_mode::kTwoPlayerText]->alphaRate = logic.secondController ? 1.0f : play_mode::kTextDimmed;
    texts[play_mode::kHintText]->alphaRate = 1.0f - logic.warningFade;
    texts[play_mode::kWarningText]->alphaRate = logic.warningFade;
}

void TChallengePlayModeScreen::placeSlide(const ChallengeSelectLogic& logic) {
    const float share = ::dr::Screen::calcSmooth0to1(logic.playModeTimer, play_mode::kSlideSeconds);
    switch (logic.playMode) {
    case PlayModeState::SlidingIn: slide = (1.0f - share) * play_mode::kSlideDistance; break;
    case PlayModeState::SlidingOut: slide = share * -play_mode::kSlideDistance; break;
    case PlayModeState::Open: slide = 0.0f; break;
    case PlayModeState::Hidden: slide = play_mode::kHiddenSlide; break;
    }
    screen->offsetX = slide + kInset;
    screen->offsetY = kInset;
}

// The options swing by their pops once the panel is open.
void TChallengePlayModeScreen::placeOptions() {
    for (int i = 0; i < 2; ++i) {
        const float scale = optionPops[i].calc();
        options[i]->setScale(scale, scale);
    }
}

void TChallengePlayModeScreen::update(const ChallengeSelectLogic& logic, FrameStep step) {
    followState(logic);
    followChoice(logic);
    moveCursors(logic.onePlayer);
    refreshLabels(logic, step);
    if (logic.playMode == PlayModeState::Hidden) {
        pendulum->stop();
        placeSlide(logic);
        return;
    }
    screen->update();
    refreshTexts(logic);
    screen->animate();
    if (logic.playMode == PlayModeState::Open || logic.playMode == PlayModeState::SlidingOut) placeOptions();
    placeSlide(logic);
}

// A captain's picture again, inside a box the sphere's size (by the
// picture's scale as drawn, a tenth more) lowered by what is still to fade
// in, so that the picture rises into view from below.
void TChallengePlayModeScreen::drawCaptain(Graphics& gfx, int captain, float fade, float wideness) {
    Q2DPane* picture = captains[captain];
    float drawn[4];
    const Q2DBox& box = picture->getBox();
    if (!paneScreenRect(picture, drawn) || box.width() <= 0.0f || box.height() <= 0.0f) return;
    const float scaleX = (drawn[2] - drawn[0]) / box.width();
    const float scaleY = (drawn[3] - drawn[1]) / box.height();
    const float width = float(sphere->getWidth()) * scaleX * play_mode::kWipeMargin * wideness;
    const float height = float(sphere->getHeight()) * scaleY * play_mode::kWipeMargin;
    const float top = drawn[1] + (1.0f - fade) * height;
    const float wipe[4] = {drawn[0], top, drawn[0] + width, top + height};
    setLayoutScissor(wipe);
    picture->draw(0.0f, 0.0f, &gfx.orthoGraph, false, true);
}

void TChallengePlayModeScreen::draw(Graphics& gfx, const ChallengeSelectLogic& logic) {
    if (logic.playMode == PlayModeState::Hidden) return;
    gfx.orthoGraph.setPort();
    screen->draw(gfx, gfx.orthoGraph);
    // The two players' captain and his shade take the two-player option's
    // alpha for this pass only: the layout's pass draws them clear.
    const std::uint8_t twoPlayerAlpha = options[play_mode::kTwoPlayerOption]->getAlpha();
    captains[1]->setAlpha(twoPlayerAlpha);
    if (captainShade) captainShade->setAlpha(twoPlayerAlpha);
    drawCaptain(gfx, 0, logic.onePlayerFade, play_mode::kOnePlayerWipe);
    drawCaptain(gfx, 1, logic.twoPlayerFade, play_mode::kTwoPlayerWipe);
    drawCaptain(gfx, 2, logic.twoPlayerFade, play_mode::kTwoPlayerWipe);
    setLayoutScissor(play_mode::kWholeScreen);
    captains[1]->setAlpha(0);
    if (captainShade) captainShade->setAlpha(0);
}

} // namespace Halvick
