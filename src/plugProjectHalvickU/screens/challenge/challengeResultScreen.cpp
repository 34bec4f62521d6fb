#include <algorithm>
#include <cstdio>

#include "Game/Sections/VsGameStates.h"
#include "Graphics.h"
#include "Halvick/ChallengeResult2D.h"
#include "Halvick/ChallengeSelect.h"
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

// The result layout's animations, each played over the whole screen.
const char* const kMainAnimNames[TChallengeResult::kMainAnims] = {
    "challenge_modo_result.bck",   "challenge_modo_result.bpk", "challenge_modo_result.btp",
    "challenge_modo_result.brk",   "challenge_modo_result.btk", "challenge_modo_result_02.btk",
    "challenge_modo_result_03.btk"};
constexpr std::uint32_t kRibbonFlags = 0x20000;
const char* const kRibbonPaneTags[TChallengeResultDemoScreen::kPaneAnims] = {"NULL_001", "Nribons", "Nribons2"};
const char* const kRibbonTextTags[TChallengeResultDemoScreen::kRibbonTexts] = {"Tribon00", "Tribon01", "Tribon02"};
const char* const kNameTextTags[2] = {"Tyel1", "Tyel2"};
const char* const kHeadlineTextTags[2] = {"Tyel3", "Tyel4"};
// The pop that runs across a finished counter's digits, the leftmost
// first.
constexpr float kPopAmplitude = 0.4f;
constexpr float kPopSpeed = 50.0f;
constexpr float kPopDuration = 0.8f;
constexpr float kPopStagger = 0.05f;
// The result's sparkles: the list's highlights and four of its marks.
const char* const kResultSparkleTags[TChallengeResultScreen::kSparklePanes] = {
    "Nhl_00", "Nhl_01", "Nhl_02", "Nhl_03", "Nhl_04", "Nhl_05",   "Nhl_06",   "Nhl_07",   "Nhl_08",  "Nhl_09",
    "Nhl_10", "Nhl_11", "Nhl_12", "Nhl_13", "Nhl_14", "Pmsen003", "Pmsen004", "Pmsen007", "Pmsen009"};
const char* const kSparkleAnim = "challenge_modo_result.bck";
// In the waiting phase the new score pops as the first sparkle passes this
// frame.
constexpr float kSparklePopFrame = 2.0f;
// Where the celebration's loop and the completion burst play.
constexpr float kLoopAt[2] = {320.0f, 240.0f};
constexpr float kBurstAt[2] = {140.0f, 100.0f};

// Every digit of the counter in the colour; white leaves them as drawn.
void tintDigits(::dr::Screen::CallBack_CounterRV* counter, const GXColor& colour) {
    for (std::uint16_t i = 0; i < counter->placeCount; ++i)
        if (counter->places[i] && counter->places[i]->picture) counter->places[i]->picture->setWhite(colour);
}

// The counter's shown digits pop one after the other from the highest
// place down to the ones.
void popWave(::dr::Screen::CallBack_CounterRV* counter) {
    counter->setBounceAnim(true);
    const int shown = std::min<int>(counter->digits, counter->placeCount);
    for (int i = 0; i < shown; ++i)
        if (counter->places[i])
            counter->places[i]->pop.setParam(kPopAmplitude, kPopSpeed, kPopDuration, kPopStagger * float(shown - i));
}

// Each shown digit of the counter sparkles at its centre, at the scale.
void sparkleDigits(const ::dr::Screen::CallBack_CounterRV* counter, efx2d::T2DCountKira* sparkles, int count,
                   float scale) {
    const int shown = std::min<int>({int(counter->digits), int(counter->placeCount), count});
    for (int i = 0; i < shown; ++i) {
        float rect[4];
        const ::dr::Screen::CounterPlace* place = counter->places[i];
        if (!place || !place->picture || !paneScreenRect(place->picture, rect)) continue;
        sparkles[i].mScale = scale;
        efx2d::Arg at(Vector2<float>((rect[0] + rect[2]) / 2.0f, (rect[1] + rect[3]) / 2.0f));
        sparkles[i].create(&at);
    }
}

void endSparkles(efx2d::T2DCountKira* sparkles, int count) {
    for (int i = 0; i < count; ++i) sparkles[i].fade();
}

// The entered rank's sparkles are smaller the lower the rank.
float rankSparkleScale(int rank) { return 1.0f - 0.1f * float(rank); }

Q2DPicture* requireResultPicture(Q2DScreen* screen, const char* tag) {
    Q2DPane* pane = requirePane(screen, ::Screen::tag(tag), kResultScreenSource);
    if (pane->getTypeID() != Q2DPane::TypePicture) QUTException::panic(kResultScreenSource, __LINE__, "Z2Assert");
    return static_cast<Q2DPicture*>(pane);
}

// Where a pane's box stands in its parent's space.
void paneCorner(const Q2DPane* pane, float (&at)[2]) {
    at[0] = pane->getTranslateX() + pane->getBox().x0;
    at[1] = pane->getTranslateY() + pane->getBox().y0;
}

// The middle of a pane as its screen last drew it (screen space, where the
// 2D effects play); before its first draw, the middle of its box in its
// parent's space.
Vector2<float> paneMiddle(const Q2DPane* pane) {
    float rect[4];
    if (paneScreenRect(pane, rect)) return Vector2<float>((rect[0] + rect[2]) / 2.0f, (rect[1] + rect[3]) / 2.0f);
    const Q2DBox& box = pane->getBox();
    return Vector2<float>(pane->getTranslateX() + (box.x0 + box.x1) / 2.0f,
                          pane->getTranslateY() + (box.y0 + box.y1) / 2.0f);
}

} // namespace

void TChallengeResultScreen::createSparkles(const char* animFile) {
    makeSparkles(kResultSparkleTags, kSparklePanes, animFile);
    loopAnim.init(archive, screen, ::Screen::tag("NULL_001"), animFile);
}

void TChallengeResultScreen::updateSparkles() {
    TChallengeScreen::updateSparkles();
    loopAnim.update();
    if (loopAnim.frame < kLoopFrames) return;
    loopAnim.frame = 0.0f;
    loopAnim.applyFrame();
}

void TChallengeResultDemoScreen::create(const char* layoutName, std::uint32_t flags) {
    TScreenBase::create(layoutName, flags);
    addAnim("challenge_modo_result_demo.bck");
    addAnim("challenge_modo_result_demo.bva");
    for (int i = 0; i < kPaneAnims; ++i)
        paneAnims[i].init(archive, screen, ::Screen::tag(kRibbonPaneTags[i]), "challenge_modo_result_demo.bck");
    for (int i = 0; i < kRibbonTexts; ++i)
        ribbonTexts[i] = requirePane(screen, ::Screen::tag(kRibbonTextTags[i]), kResultScreenSource);
}

void TChallengeResultDemoScreen::setFrames(float frame) {
    for (int i = 0; i < animCount; ++i) anims[i].frame = frame;
    for (::dr::Screen::AnimPane& anim : paneAnims) anim.frame = frame;
}

void TChallengeResultDemoScreen::start() {
    active = true;
    setFrames(0.0f);
}

void TChallengeResultDemoScreen::reset() {
    setFrames(0.0f);
    active = true;
    update();
    active = false;
}

// The ribbons unroll once and stay: the first animation stops at its
// frame 20.
void TChallengeResultDemoScreen::update() {
    if (!active || !screen) return;
    updateAnims();
    if (animCount > 0 && anims[0].frame >= kHeldFrame) anims[0].frame = kHeldFrame;
    for (::dr::Screen::AnimPane& anim : paneAnims) {
        anim.update();
        anim.applyFrame();
    }
    screen->animate();
}

void TChallengeResultDemoScreen::draw(Graphics& gfx) {
    if (active) TScreenBase::draw(gfx);
}

void TChallengeResultDemoScreen::setRibbonText(std::uint64_t message) {
    for (Q2DPane* text : ribbonTexts) text->setUserInfo(message);
}

TChallengeResult::TChallengeResult() : TTestBase("challengeResult") {}

// Another member runs the screen on a result of its own: a total of 1234
// that enters an empty table at rank 1, so the whole show plays.
void TChallengeResult::takeMember() {
    ::dr::Screen::DispMemberBase* scenes = getDispMember();
    testMode = !scenes || !scenes->isID(DispMemberChallengeResult::kOwner, DispMemberChallengeResult::kMember);
    if (!testMode) {
        logic.member = static_cast<DispMemberChallengeResult*>(scenes);
        return;
    }
    ownRecord = new Game::VsGame::ChallengeResult();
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

// The scissor goes right after the counter's picture, among its siblings,
// so that it clips what is drawn after that counter.
void TChallengeResult::appendScissor(::dr::Screen::CallBack_CounterRV* after, TScissorPane* pane) {
    Q2DPane* picture = after->getPicture();
    Q2DPane* holder = picture ? picture->getParentPane() : nullptr;
    if (!holder) QUTException::panic(kResultScreenSource, __LINE__, "Z2Assert");
    holder->appendChild(pane);
}

// With a copy of every digit, each counter is one picture that the rows'
// slides and drops move as a whole.
void TChallengeResult::makeCounters(QKRArchive* archive) {
    using Counter = ::dr::Screen::CallBack_CounterRV;
    carriedTotal = Counter::init(screen, ::Screen::tag(kResultCounters[kShownTotal].pattern), &shownValues[kShownTotal],
                                 kResultCounters[kShownTotal].places, false, Counter::kCopyAll, archive);
    listClip = new TScissorPane();
    wholeScreen = new TScissorPane();
    for (int i = 0; i < kShownCount; ++i) {
        counters[i] = Counter::init(screen, ::Screen::tag(kResultCounters[i].pattern), &shownValues[i],
                                    kResultCounters[i].places, false, Counter::kCopyAll, archive);
        // The old rows, made between the two, are the ones clipped.
        if (i == kShownCopy3) appendScissor(counters[i], listClip);
        if (i == kShownOld3) appendScissor(counters[i], wholeScreen);
    }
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

// The result layout with its seven animations, and the closing ribbons.
void TChallengeResult::loadScreens(QKRArchive* archive) {
    main = new TChallengeResultScreen(archive, kMainAnims);
    main->create("challenge_modo_result.blo", kLoadFlags);
    main->createSparkles(kSparkleAnim);
    for (const char* anim : kMainAnimNames) main->addAnim(anim);
    screen = main->screen;
    ribbons = new TChallengeResultDemoScreen(archive);
    ribbons->create("challenge_modo_result_demo.blo", kRibbonFlags);
}

void TChallengeResult::loadTexts() {
    requirePane(screen, ::Screen::tag("Peffect"), kResultScreenSource)->show();
    listBox = requirePane(screen, ::Screen::tag("Peffect1"), kResultScreenSource);
    listBox->show();
    for (int i = 0; i < 2; ++i) {
        nameTexts[i] = requirePane(screen, ::Screen::tag(kNameTextTags[i]), kResultScreenSource);
        headlineTexts[i] = requirePane(screen, ::Screen::tag(kHeadlineTextTags[i]), kResultScreenSource);
    }
}

// The stage's name (its shown number's message) and the headline the
// count chose.
void TChallengeResult::refreshTexts() {
    const Game::VsGame::ChallengeResult* record = logic.member ? logic.member->record : nullptr;
    const std::uint64_t stageName = challengeStageNameTag(record ? record->stageNumber + 1 : 0);
    for (Q2DPane* text : nameTexts) text->setUserInfo(stageName);
    for (Q2DPane* text : headlineTexts) text->setUserInfo(logic.headline);
}

// While the new score flashes, the total and its rank copies pulse from
// white to yellow.
void TChallengeResult::refreshFlash() {
    const float level = logic.flashOn ? logic.flashLevel : 0.0f;
    if (level == drawnFlash) return;
    drawnFlash = level;
    const GXColor tint{255, 255, alphaByte(255.0f * (1.0f - level)), 255};
    tintDigits(carriedTotal, tint);
    tintDigits(counters[kShownTotal], tint);
    for (int rank = 0; rank < 3; ++rank) tintDigits(counters[kShownCopy1 + rank], tint);
}

// A count that has settled pops its digits once, as a wave.
void TChallengeResult::popFinishedRolls() {
    constexpr int kRollCounters[4] = {kShownMoney, kShownCreatures, kShownTimeBonus, kShownTotal};
    for (int r = 0; r < 4; ++r) {
        const std::int32_t rollState = logic.rolls[r].state;
        if (rollState == seenRolls[r]) continue;
        seenRolls[r] = rollState;
        if (rollState != ChallengeResultDigitRoll::kDone) continue;
        popWave(counters[kRollCounters[r]]);
        if (r == ChallengeResultLogic::kTotal) popWave(carriedTotal);
    }
}

// The ribbons unroll as the show ends, saying the celebration's message
// or the plain one.
void TChallengeResult::followRibbons() {
    if (!logic.ribbonShown || ribbons->active) return;
    ribbons->setRibbonText(logic.ribbonTag());
    ribbons->start();
}

// A celebration loops from the start and again after a save that kept the
// result on screen; the show's end bursts once beside it.
void TChallengeResult::followCelebration() {
    if (!logic.celebration) return;
    if (!logic.saveRunning && !loopPlaying) {
        efx2d::Arg at(Vector2<float>(kLoopAt[0], kLoopAt[1]));
        loopPlaying = celebrationLoop.create(&at);
    } else if (logic.saveRunning && loopPlaying) {
        celebrationLoop.fade();
        loopPlaying = false;
    }
    if (logic.ribbonShown && !burstPlayed) {
        efx2d::Arg at(Vector2<float>(kBurstAt[0], kBurstAt[1]));
        burstPlayed = completionBurst.create(&at);
    }
}

// The carried total sparkles as the carriers take it off, the entered
// rank's copy as it flashes; the save puts every sparkle out.
void TChallengeResult::followSparkles() {
    if (logic.saveRunning) {
        endSparkles(totalSparkles, kSparkledPlaces);
        endSparkles(rankSparkles, kSparkledPlaces);
        return;
    }
    if (logic.slideOffset > 0.0f && !totalSparkled) {
        totalSparkled = true;
        sparkleDigits(carriedTotal, totalSparkles, kSparkledPlaces, 1.0f);
    }
    if (logic.flashOn && !rankSparkled && logic.enteredRank >= 0) {
        rankSparkled = true;
        sparkleDigits(counters[kShownCopy1 + logic.enteredRank], rankSparkles, kSparkledPlaces,
                      rankSparkleScale(logic.enteredRank));
    }
}

void TChallengeResult::doCreate(QKRArchive* archive) {
    takeMember();
    logic.gamePad = QUTGamePad::getGamePad(0);
    loadScreens(archive);
    loadTexts();
    placeCarriers();
    loadIcons(archive);
    makeCounters(archive);
    prompt = requirePane(screen, ::Screen::tag("Nabtn"), kResultScreenSource);
    prompt->setAlphaInherited(false, false);
    prompt->hide();
    logic.prepare(*logic.member);
    ribbons->reset();
    ribbons->setRibbonText(logic.ribbonTag());
    for (int r = 0; r < 4; ++r) seenRolls[r] = logic.rolls[r].state;
    for (int slot = 0; slot < 5; ++slot) drawnIcons[slot] = ResultIcon(-1);
    refreshTexts();
    refreshValues();
    refreshRows();
    // The icons the record starts with are shown as they are.
    refreshIcons(Flowers::Quiet);
}

// The counters show the rolls' values; an empty rank's row is blank.
void TChallengeResult::refreshValues() {
    shownValues[kShownTotal] = shownCount(logic.total);
    for (int rank = 0; rank < 3; ++rank) {
        shownValues[kShownCopy1 + rank] = shownCount(logic.total);
        shownValues[kShownOld1 + rank] = shownCount(logic.oldScores[rank]);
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
        if (logic.slideOffset > 0.0f && rank == logic.enteredRank) copy->show();
        if (Q2DPane* picture = copy->getPicture()) picture->move(logic.copyOffsets[rank], 0.0f);
        if (Q2DPane* old = counters[kShownOld1 + rank]->getPicture()) old->move(0.0f, logic.rowDrops[rank]);
    }
    for (int i = 0; i < 3; ++i) {
        const ChallengeResultCarrier& carrier = logic.carriers[i];
        const Q2DBox& box = carrierPanes[i]->getBox();
        carrierPanes[i]->move(carrier.x - box.x0, carrier.y - box.y0);
        carrierPanes[i]->rotate((2.0f * 3.14159265f - carrier.angle) * kRadiansToDegrees);
    }
}

// A flower the carriers set opens with its effect at the slot.
void TChallengeResult::refreshIcons(Flowers flowers) {
    for (int slot = 0; slot < 5; ++slot) {
        if (logic.icons[slot] == drawnIcons[slot]) continue;
        drawnIcons[slot] = logic.icons[slot];
        for (Q2DPicture* picture : iconPictures[slot]) picture->replaceTexture(iconTextures[int(logic.icons[slot])], 0);
        if (flowers == Flowers::Quiet) continue;
        efx2d::Arg at(paneMiddle(iconPictures[slot][0]));
        T2DResultFlower().create(&at);
    }
}

// The A prompt fades in once the show waits for A, and then breathes with
// the layout's colour animation.
void TChallengeResult::refreshPrompt() {
    if (logic.phase != 6) {
        prompt->hide();
        return;
    }
    prompt->show();
    prompt->setAlpha(alphaByte(float(main->secondAnimColour().a) * logic.promptFade));
}

// The old rows' clip follows the list's box wherever the layout moves it.
void TChallengeResult::refreshClip() {
    float box[4];
    if (paneScreenRect(listBox, box))
        for (int i = 0; i < 4; ++i) listClip->rect[i] = box[i];
}

// Waiting for A, the new score pops each time the layout's first sparkle
// passes its frame 2.
void TChallengeResult::popWithSparkle() {
    const float frame = main->sparkleCount > 0 ? main->sparkles[0].frame : 0.0f;
    // A sparkle started again comes from frame 0, whatever was seen last.
    const bool fromBelow = seenSparkleFrame < kSparklePopFrame || frame < seenSparkleFrame;
    const bool passed = fromBelow && frame >= kSparklePopFrame;
    seenSparkleFrame = frame;
    if (logic.phase != 6 || !passed) return;
    popWave(counters[kShownTotal]);
    if (logic.enteredRank >= 0) popWave(counters[kShownCopy1 + logic.enteredRank]);
}

bool TChallengeResult::doUpdate() {
    // A scene on no manager (a test of the screen alone) reads no pad.
    ::Screen::SceneBase* scene = getOwner();
    const QUTGamePad* pad = scene && scene->manager ? scene->manager->getGamePad() : nullptr;
    const PadWords words = opened && pad ? padWords(*pad) : PadWords{};
    logic.frame(words, currentFrameStep());
    refreshValues();
    refreshRows();
    refreshIcons(Flowers::Open);
    refreshTexts();
    popFinishedRolls();
    followRibbons();
    followCelebration();
    followSparkles();
    if (!logic.saveRunning) {
        main->update();
        ribbons->update();
    }
    refreshClip();
    refreshPrompt();
    popWithSparkle();
    refreshFlash();
    if (logic.endRequested) {
        logic.endRequested = false;
        if (!testMode && scene && scene->manager) scene->endScene(nullptr);
    }
    return false;
}

void TChallengeResult::doFadeOutDone() { logic.onClosed(); }

void TChallengeResult::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    main->draw(gfx);
    gfx.orthoGraph.setPort();
    ribbons->draw(gfx);
    if (logic.saveRunning) fe_save_draw();
    drawScreenBox(gfx, GXColor{0, 0, 0, std::uint8_t(255 - fadeAlphaByte)});
}

} // namespace Halvick
