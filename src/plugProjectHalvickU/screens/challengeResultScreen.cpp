/*
 * Plays the challenge result show by keeping `logic`, which decides every value, position and
 * phase, apart from the panes that display them. Creation binds a result record, looks up the
 * layout's panes and records their resting places in `logic` before `logic.prepare` runs. Each
 * update then steps `logic` once and copies its state into the counters, rows, carriers, icons and
 * prompt. Drawing changes none of that state; it only layers the screen, a running save's display
 * and the fade.
 */
#include <algorithm>
#include <cstdio>

#include "Game/VsGameStates.h"
#include "Graphics.h"
#include "Halvick/ChallengeResult2D.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/SceneBase.h"
#include "Screen/ScreenMgr.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/hooks/frontend.h"
#include "pc_port/gx/gx.h"

namespace Halvick {

namespace {

const char* const kResultScreenSource = "challengeResult2D";
constexpr float kRadiansToDegrees = 57.2957795f;

// The counters' tag patterns (the last character the place, from 1) and
// places, in the order of `TChallengeResult::Shown`.
struct ResultCounterPlace {
    const char* pattern;
    std::uint16_t places;
};
// The rank patterns appear twice because each rank has two counters on the same layout place: the
// copy of the new total and the old score.
constexpr ResultCounterPlace kResultCounters[TChallengeResult::kShownCount] = {
    {"Pbrask01", 5}, {"P1st01", 5}, {"P2nd01", 5},  {"P3rd01", 5},   {"P1st01", 5},
    {"P2nd01", 5},   {"P3rd01", 5}, {"Pkase01", 5}, {"Pzibbi01", 4}, {"Ptime01", 5}};

const char* const kCarrierTags[3] = {"NRED", "NYELLOW", "NBLUE"};
// Each icon slot's two pictures, the first the one the carriers aim at.
const char* const kIconTags[5][2] = {{"PICT_044", "PICT_043"},
                                     {"PICT_042", "PICT_041"},
                                     {"PICT_019", "PICT_018"},
                                     {"PICT_048", "PICT_047"},
                                     {"PICT_046", "PICT_045"}};
const char* const kIconTextures[3] = {"timg/leaf_icon.bti", "timg/flower_icon.bti", "timg/flower_p_icon.bti"};

Q2DPicture* requireResultPicture(Q2DScreen* screen, const char* tag) {
    Q2DPane* pane = requirePane(screen, ::Screen::tag(tag), kResultScreenSource);
    // The cast below is unchecked, so a pane of any other type has to stop here.
    if (pane->getTypeID() != Q2DPane::TypePicture) QUTException::panic(kResultScreenSource, __LINE__, "Z2Assert");
    return static_cast<Q2DPicture*>(pane);
}

// Where a pane's box stands in its parent's space.
void paneCorner(const Q2DPane* pane, float (&at)[2]) {
    // The box need not start at the pane's origin: a translation of 100 with x0 at -20 puts the
    // corner at 80. refreshRows undoes this sum when it places the carriers.
    at[0] = pane->getTranslateX() + pane->getBox().x0;
    at[1] = pane->getTranslateY() + pane->getBox().y0;
}

} // namespace

TChallengeResult::TChallengeResult() : TTestBase("challengeResult") {}

// Another member runs the screen on a result of its own: a total of 1234
// that enters an empty table at rank 1, so the whole show plays.
void TChallengeResult::takeMember() {
    ::dr::Screen::DispMemberBase* scenes = getDispMember();
    // A scene with no member at all also counts as test mode, and the null test has to come before
    // `isID`.
    testMode = !scenes || !scenes->isID(DispMemberChallengeResult::kOwner, DispMemberChallengeResult::kMember);
    if (!testMode) {
        // This downcast holds only because the owner and member IDs matched above.
        logic.member = static_cast<DispMemberChallengeResult*>(scenes);
        return;
    }
    ownRecord = new Game::VsGame::ChallengeResult();
    // The parts add up to the total set below: 34 + 1000 + 200 = 1234.
    ownRecord->timeLeft = 34;
    ownRecord->pointsScore = 1000;
    ownRecord->zibbiScore = 200;
    ownRecord->total = 1234;
    ownRecord->scoreTable = Game::Highscore(ownScores, 3);
    ownMember.record = ownRecord;
    logic.member = &ownMember;
}

void TChallengeResult::loadIcons(QKRArchive* archive) {
    for (int i = 0; i < 3; ++i) {
        // A null archive leaves the texture null, so it ends in the same panic as a missing file.
        iconTextures[i] =
            archive ? static_cast<const QUTImageHeader*>(archive->getResource(kIconTextures[i])) : nullptr;
        if (!iconTextures[i])
            QUTException::panicMissingFile(kResultScreenSource, __LINE__, kIconTextures[i], "Z2Assert");
    }
    for (int slot = 0; slot < 5; ++slot) {
        for (int p = 0; p < 2; ++p) iconPictures[slot][p] = requireResultPicture(screen, kIconTags[slot][p]);
        const Q2DPicture* first = iconPictures[slot][0];
        // The carriers aim at the slot's bottom-right corner.
        logic.iconBases[slot][0] = first->getTranslateX() + first->getBox().x1;
        logic.iconBases[slot][1] = first->getTranslateY() + first->getBox().y1;
    }
}

// With a copy of every digit, each counter is one picture that the rows'
// slides and drops move as a whole.
void TChallengeResult::makeCounters(QKRArchive* archive) {
    using Counter = ::dr::Screen::CallBack_CounterRV;
    // This second counter on the total's place reads the same `shownValues` entry, so it shows the
    // same number and can slide away while the first stays put.
    carriedTotal = Counter::init(screen, ::Screen::tag(kResultCounters[kShownTotal].pattern), &shownValues[kShownTotal],
                                 kResultCounters[kShownTotal].places, false, Counter::kCopyAll, archive);
    // Each counter is given the address of its `shownValues` entry, so refreshValues only has to
    // write the array.
    for (int i = 0; i < kShownCount; ++i) {
        counters[i] = Counter::init(screen, ::Screen::tag(kResultCounters[i].pattern), &shownValues[i],
                                    kResultCounters[i].places, false, Counter::kCopyAll, archive);
    }
    // The carried total and the rank copies stay hidden until refreshRows sees the slide begin.
    carriedTotal->hide();
    for (int rank = 0; rank < 3; ++rank) counters[kShownCopy1 + rank]->hide();
    paneCorner(requirePane(screen, ::Screen::tag("Pbrask01"), kResultScreenSource), logic.totalBase);
    const char* const rankTags[3] = {"P1st01", "P2nd01", "P3rd01"};
    for (int rank = 0; rank < 3; ++rank)
        paneCorner(requirePane(screen, ::Screen::tag(rankTags[rank]), kResultScreenSource), logic.rankBases[rank]);
}

void TChallengeResult::placeCarriers() {
    for (int i = 0; i < 3; ++i) {
        carrierPanes[i] = requirePane(screen, ::Screen::tag(kCarrierTags[i]), kResultScreenSource);
        paneCorner(carrierPanes[i], logic.carrierHomes[i]);
    }
}

void TChallengeResult::doCreate(QKRArchive* archive) {
    takeMember();
    logic.gamePad = QUTGamePad::getGamePad(0);
    screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set("challenge_modo_result.blo", kLoadFlags, archive))
        QUTException::panicMissingFile(kResultScreenSource, __LINE__, "challenge_modo_result.blo", "Z2Assert");
    placeCarriers();
    loadIcons(archive);
    makeCounters(archive);
    prompt = requirePane(screen, ::Screen::tag("Nabtn"), kResultScreenSource);
    prompt->setAlphaInherited(false, false);
    prompt->hide();
    // Needs the member chosen by takeMember, and comes after the steps that fill in the carrier,
    // icon and row places.
    logic.prepare(*logic.member);
    // -1 is no index into `iconTextures`, so a slot holding a real icon differs from it and gets
    // its texture on the first refreshIcons.
    for (int slot = 0; slot < 5; ++slot) drawnIcons[slot] = ResultIcon(-1);
    refreshValues();
    refreshRows();
    refreshIcons();
}

// The counters show the rolls' values; an empty rank's row is blank.
void TChallengeResult::refreshValues() {
    shownValues[kShownTotal] = shownCount(logic.total);
    // All three copies follow the running total, though refreshRows shows only the one at the
    // entered rank.
    for (int rank = 0; rank < 3; ++rank) {
        shownValues[kShownCopy1 + rank] = shownCount(logic.total);
        shownValues[kShownOld1 + rank] = shownCount(logic.oldScores[rank]);
        // A negative old score marks an empty rank; a score of 0 is still drawn.
        if (counters[kShownOld1 + rank]) counters[kShownOld1 + rank]->setBlank(logic.oldScores[rank] < 0);
    }
    shownValues[kShownMoney] = shownCount(logic.money);
    shownValues[kShownCreatures] = shownCount(logic.creatures);
    shownValues[kShownTimeBonus] = shownCount(logic.timeBonus);
}

// The carried total slides off to the right, the entered rank's copy rides
// in from the right, and the old rows at and below it drop.
void TChallengeResult::refreshRows() {
    if (logic.slideOffset > 0.0f) carriedTotal->show();
    if (Q2DPane* carried = carriedTotal->getPicture()) carried->move(logic.slideOffset, 0.0f);
    for (int rank = 0; rank < 3; ++rank) {
        ::dr::Screen::CallBack_CounterRV* copy = counters[kShownCopy1 + rank];
        // If the entered rank is none of 0 to 2, no copy is ever shown.
        if (logic.slideOffset > 0.0f && rank == logic.enteredRank) copy->show();
        if (Q2DPane* picture = copy->getPicture()) picture->move(logic.copyOffsets[rank], 0.0f);
        if (Q2DPane* old = counters[kShownOld1 + rank]->getPicture()) old->move(0.0f, logic.rowDrops[rank]);
    }
    for (int i = 0; i < 3; ++i) {
        const ChallengeResultCarrier& carrier = logic.carriers[i];
        const Q2DBox& box = carrierPanes[i]->getBox();
        // The carrier's position is that of its box corner, as paneCorner measured it, so the box
        // origin comes off again: corner 80 with x0 at -20 moves the pane to 100.
        carrierPanes[i]->move(carrier.x - box.x0, carrier.y - box.y0);
        // Subtracting from a full turn reverses the direction: an angle of a quarter turn becomes
        // 270 degrees.
        carrierPanes[i]->rotate((2.0f * 3.14159265f - carrier.angle) * kRadiansToDegrees);
    }
}

void TChallengeResult::refreshIcons() {
    for (int slot = 0; slot < 5; ++slot) {
        // Textures are replaced only when a slot's icon changes, not on every frame.
        if (logic.icons[slot] == drawnIcons[slot]) continue;
        drawnIcons[slot] = logic.icons[slot];
        // The icon's value is used directly as an index, so it must be 0 to 2 here. Both pictures
        // of the slot take the same texture.
        for (Q2DPicture* picture : iconPictures[slot]) picture->replaceTexture(iconTextures[int(logic.icons[slot])], 0);
    }
}

// The A prompt fades in once the show waits for A.
void TChallengeResult::refreshPrompt() {
    // Phase 6 is the wait for A; in any other phase the prompt is hidden again.
    if (logic.phase != 6) {
        prompt->hide();
        return;
    }
    prompt->show();
    prompt->setAlpha(alphaByte(logic.promptFade * 255.0f));
}

bool TChallengeResult::doUpdate() {
    // A scene on no manager (a test of the screen alone) reads no pad.
    ::Screen::SceneBase* scene = getOwner();
    const QUTGamePad* pad = scene && scene->manager ? scene->manager->getGamePad() : nullptr;
    // Until the scene has opened, the show still advances but gets empty pad words, so early
    // presses do nothing.
    const PadWords words = opened && pad ? padWords(*pad) : PadWords{};
    // The step comes before the refreshes so that the panes show this frame's state rather than
    // the last one's.
    logic.frame(words, currentFrameStep());
    refreshValues();
    refreshRows();
    refreshIcons();
    refreshPrompt();
    // The layout's own update pauses while a save runs, although `logic` keeps stepping.
    if (!logic.saveRunning) screen->update();
    if (logic.endRequested) {
        // Cleared first, so that one request ends the scene once; in test mode the request is
        // dropped.
        logic.endRequested = false;
        if (!testMode && scene && scene->manager) scene->endScene(nullptr);
    }
    return false;
}

void TChallengeResult::doFadeOutDone() { logic.onClosed(); }

void TChallengeResult::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    screen->draw(gfx, gfx.orthoGraph);
    // Drawn over the result screen but under the fade box, so the fade covers both.
    if (logic.saveRunning) fe_save_draw();
    // The black box is the inverse of the fade: at a fade alpha of 255 it is fully transparent, at
    // 0 it hides everything.
    drawScreenBox(gfx, GXColor{0, 0, 0, std::uint8_t(255 - fadeAlphaByte)});
}

} // namespace Halvick
