#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "Game/captainPreviews.h"
#include "Graphics.h"
#include "Halvick/ChallengeScreen.h"
#include "Halvick/ChallengeSelect2D.h"
#include "Halvick/ScreenParts.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/SceneBase.h"
#include "Screen/ScreenMgr.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "pc_port/gx/gx.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Halvick {

namespace {

const char* const kSelectScreenSource = "challengeSelect2D";
constexpr std::uint8_t kVeilMax = 200;
constexpr std::uint8_t kVeilRise = 20;
constexpr std::uint8_t kVeilFall = 30;

// The colours' leaper panes in the rules' order (red, yellow, blue, white,
// purple): the body the leaper is placed by, then its two companions.
const char* const kLeaperTags[TChallengeSelect::kColours][TChallengeSelect::kLeaperParts] = {
    {"Pr_zb_l", "Pr_zb_r", "Pr_fw"},
    {"Py_zb_l", "Py_zb_r", "Py_fw"},
    {"Pb_zb_l", "Pb_zb_r", "Pb_fw"},
    {"Pw_zb_r", "PICT_020", "Pw_fw"},
    {"Pbl_zb_l", "Pbl_zb_r", "Pbl_fw"}};
// A leaping group's templates stand this far above their places.
constexpr float kTemplateLift = 500.0f;

// The counters over the shown values: tag pattern (its last character the
// ones' place) and places.
struct CounterPlace {
    const char* pattern;
    std::uint16_t places;
};
constexpr CounterPlace kCounters[10] = {{"Phs1p1", 5}, {"Phs2p1", 5}, {"Prp1", 3},     {"Pyp1", 3},     {"Pbp1", 3},
                                        {"Pwp1", 3},   {"Pblp1", 3},  {"Pekis_p1", 2}, {"Pekis_r1", 2}, {"Pfloor1", 2}};
constexpr int kHiScore1P = 0;
constexpr int kHiScore2P = 1;
constexpr int kFirstColour = 2;
constexpr int kSprayA = 7;
constexpr int kSprayB = 8;
constexpr int kFloors = 9;

// The grid's animations after the sparkles': joints, colours (which the
// panels' light follows), then the texture moves.
const char* const kGridSparkleAnim = "challengemodo_select.bck";
const char* const kGridAnimNames[TChallengeSelect::kMainAnims] = {
    "challengemodo_select.bck",    "challengemodo_select.bpk",    "challengemodo_select.btk",
    "challengemodo_select_02.btk", "challengemodo_select_03.btk", "challengemodo_select_04.btk",
    "challengemodo_select_05.btk", "challengemodo_select_06.btk", "challengemodo_select_07.btk",
    "challengemodo_select_08.btk"};

// The gauges' bars and pips (the first lowest), spray A then spray B.
const char* const kGaugeBarTags[2] = {"PICT_013", "PICT_007"};
const char* const kGaugePipTags[2][3] = {{"PICT_024", "PICT_022", "PICT_023"}, {"PICT_027", "PICT_025", "PICT_026"}};
// A bar grows from the middle of its bottom edge.
constexpr std::int32_t kGaugeBarBase = 7;

// A panel's pop: the scale swings about its centre for 0.6 s.
constexpr float kPanelPopAmplitude = 0.3f;
constexpr float kPanelPopSpeed = 30.0f;
constexpr float kPanelPopSeconds = 0.6f;
// Panels scale and turn about their middle.
constexpr std::int32_t kPanelBase = 4;

// The hole under panel i: the same number in the grid's even rows, right to
// left in its odd rows.
int holeOfPanel(int index) {
    const int row = index / kChallengeColumns, column = index % kChallengeColumns;
    return row % 2 == 0 ? index : row * kChallengeColumns + (kChallengeColumns - 1 - column);
}

std::uint64_t numberedTag(const char* stem, int index) {
    char name[12];
    std::snprintf(name, sizeof name, "%s%02d", stem, index);
    return ::Screen::tag(name);
}

// A panel's hole and selection panes are its picture's neighbours; the
// picture is the one whose texture the panel state changes.
Q2DPicture* requirePicture(Q2DScreen* screen, std::uint64_t tag) {
    Q2DPane* pane = requirePane(screen, tag, kSelectScreenSource);
    if (pane->getTypeID() != Q2DPane::TypePicture) QUTException::panic(kSelectScreenSource, __LINE__, "Z2Assert");
    return static_cast<Q2DPicture*>(pane);
}

// The rules window's layout and its five texture animations.
const char* const kRulesLayout = "challenge_rule_window.blo";
const char* const kRulesAnims[TChallengeSelectExplanationWindow::kAnims] = {
    "challenge_rule_window.btk", "challenge_rule_window_02.btk", "challenge_rule_window_03.btk",
    "challenge_rule_window_04.btk", "challenge_rule_window_05.btk"};

} // namespace

void TChallengeSelectExplanationWindow::create(const char* layoutName, std::uint32_t flags) {
    TScreenBase::create(layoutName, flags);
    slideX = kSlideFromX;
    slideY = 0.0f;
}

TChallengeSelect::TChallengeSelect() : TTestBase("challengeSelect") {
    ownList.stages[0].flags = Game::VsGame::Challenge2DStage::kOpen;
    for (int i = 0; i < kChallengeStages; ++i) {
        for (int table = 0; table < 2; ++table) {
            ownScores[i][table] = -1;
            ownList.stages[i].scores[table] = Game::Highscore(&ownScores[i][table], 1);
        }
    }
    ownMember.stageList = &ownList;
}

void TChallengeSelect::takeMember() {
    ::dr::Screen::DispMemberBase* scenes = getDispMember();
    testMode = !scenes || !scenes->isID(DispMemberChallengeSelect::kOwner, DispMemberChallengeSelect::kMember);
    member = testMode ? &ownMember : static_cast<DispMemberChallengeSelect*>(scenes);
}

void TChallengeSelect::loadPanels(QKRArchive* archive) {
    for (int i = 0; i < 4; ++i) {
        const char* file = panelTextureName(PanelState(i));
        panelTextures[i] = archive ? static_cast<const QUTImageHeader*>(archive->getResource(file)) : nullptr;
        if (!panelTextures[i]) QUTException::panicMissingFile(kSelectScreenSource, __LINE__, file, "Z2Assert");
    }
    for (int i = 0; i < kChallengeStages; ++i) {
        flowers[i] = requirePicture(screen, numberedTag("Pfl", i));
        selections[i] = requirePane(screen, numberedTag("Pselec", i), kSelectScreenSource);
        holes[i] = requirePane(screen, numberedTag("Pana", holeOfPanel(i)), kSelectScreenSource);
        const Q2DBox& box = flowers[i]->getBox();
        logic.panelPositions[i][0] = flowers[i]->getTranslateX() + box.x0;
        logic.panelPositions[i][1] = flowers[i]->getTranslateY() + box.y0;
        drawnStates[i] = logic.panels[i].shown;
        flowers[i]->replaceTexture(panelTextures[int(drawnStates[i])], 0);
        for (Q2DPane* pane : {static_cast<Q2DPane*>(flowers[i]), selections[i], holes[i]})
            pane->setBasePosition(kPanelBase);
    }
    bindLeapers();
}

// The leaps start from each colour's body's top-left corner.
void TChallengeSelect::bindLeapers() {
    for (int c = 0; c < kColours; ++c) {
        for (int part = 0; part < kLeaperParts; ++part)
            leaperPanes[c][part] = requirePane(screen, ::Screen::tag(kLeaperTags[c][part]), kSelectScreenSource);
        const Q2DPane* body = leaperPanes[c][0];
        logic.counterPositions[c][0] = body->getTranslateX() + body->getBox().x0;
        logic.counterPositions[c][1] = body->getTranslateY() + body->getBox().y0;
    }
}

// Each companion's top-left corner from its body's, as the leap starts.
void TChallengeSelect::measureCompanions() {
    for (int c = 0; c < kColours; ++c) {
        const Q2DPane* body = leaperPanes[c][0];
        for (int part = 0; part < kLeaperParts; ++part) {
            const Q2DPane* pane = leaperPanes[c][part];
            companionOffsets[c][part][0] =
                pane->getTranslateX() + pane->getBox().x0 - body->getTranslateX() - body->getBox().x0;
            companionOffsets[c][part][1] =
                pane->getTranslateY() + pane->getBox().y0 - body->getTranslateY() - body->getBox().y0;
        }
    }
}

// While a colour's group has creatures its templates stand out of view above
// where the layout put them (last frame's lift taken back first).
void TChallengeSelect::liftTemplates() {
    for (int c = 0; c < kColours; ++c) {
        const float lift = logic.dives[c].count > 0 ? kTemplateLift : 0.0f;
        for (Q2DPane* pane : leaperPanes[c])
            pane->move(pane->getTranslateX(), pane->getTranslateY() + templateLift[c] - lift);
        templateLift[c] = lift;
    }
}

void TChallengeSelect::bindGauges() {
    for (int g = 0; g < 2; ++g) {
        gaugeBars[g] = requirePane(screen, ::Screen::tag(kGaugeBarTags[g]), kSelectScreenSource);
        gaugeBars[g]->setBasePosition(kGaugeBarBase);
        for (int pip = 0; pip < 3; ++pip)
            gaugePips[g][pip] = requirePane(screen, ::Screen::tag(kGaugePipTags[g][pip]), kSelectScreenSource);
    }
    refreshGauges();
}

// Each bar as tall as its gauge is full; a pip for each third reached.
void TChallengeSelect::refreshGauges() {
    for (int g = 0; g < 2; ++g) {
        const ChallengeSprayGauge& gauge = logic.gauges[g];
        gaugeBars[g]->setScale(1.0f, gauge.current);
        for (int pip = 0; pip < 3; ++pip) {
            if (gauge.pips[pip])
                gaugePips[g][pip]->show();
            else
                gaugePips[g][pip]->hide();
        }
    }
}

void TChallengeSelect::makeCounters(QKRArchive* archive) {
    for (int i = 0; i < 10; ++i)
        counters[i] = setScaleUpCounter(screen, ::Screen::tag(kCounters[i].pattern), &shownValues[i],
                                        kCounters[i].places, archive);
}

// Every counter bounces up once when a stage's values come in (the first
// stage's as the select opens), changed or not; a blank hi-score stays
// still.
void TChallengeSelect::bounceCounters() {
    if (bouncedInfo == logic.infoShownCount) return;
    bouncedInfo = logic.infoShownCount;
    for (TScaleUpCounter* counter : counters) counter->startScaleUp(true);
}

void TChallengeSelect::doCreate(QKRArchive* archive) {
    takeMember();
    const bool secondPad = QUTGamePad::getGamePad(1) && QUTGamePad::getGamePad(1)->isConnected();
    logic.open(*member, secondPad);
    loadMainScreen(archive);
    playMode.create(archive);
    playModeScreen = playMode.screen;
    loadRulesWindow(archive);
    loadPanels(archive);
    bindGauges();
    // The grid's effect pane, hidden in the layout, shows while the select
    // is up.
    requirePane(screen, ::Screen::tag("Peffect"), kSelectScreenSource)->show();
    refreshValues();
    makeCounters(archive);
    // The captains' pictures show the icons of the models the players chose.
    applyCaptainIcons(playModeScreen);
    applyCaptainIcons(rulesWindow->screen);
    applyCaptainIcons(screen);
}

void TChallengeSelect::loadRulesWindow(QKRArchive* archive) {
    rulesWindow = new TChallengeSelectExplanationWindow(archive);
    rulesWindow->create(kRulesLayout, kLoadFlags);
    for (const char* anim : kRulesAnims) rulesWindow->addAnim(anim);
}

// The window slides in and out as the rules open and close it.
void TChallengeSelect::followRules() {
    if (logic.rules.state == shownRulesState) return;
    shownRulesState = logic.rules.state;
    if (shownRulesState == SlideWindow::kOpening)
        rulesWindow->open();
    else if (shownRulesState == SlideWindow::kClosing)
        rulesWindow->close();
}

void TChallengeSelect::loadMainScreen(QKRArchive* archive) {
    main = new TChallengeScreen(archive, kMainAnims);
    main->create("challengemodo_select.blo", kLoadFlags);
    main->createSparkles(kGridSparkleAnim);
    for (const char* anim : kGridAnimNames) main->addAnim(anim);
    screen = main->screen;
}

// Both names show the shown stage's; they slide from where the layout's
// animation put them this frame, so last frame's slide is taken back first.
void TChallengeSelect::placeNames() {
    for (int i = 0; i < 2; ++i) {
        Q2DPane* text = main->nameTexts[i];
        text->setUserInfo(logic.shownName);
        text->setAlpha(255);
        float* shift = nameShift[i];
        const float baseX = text->getTranslateX() - shift[0];
        const float baseY = text->getTranslateY() - shift[1];
        const Q2DBox& box = text->getBox();
        logic.nameOffset(box.width(), box.height(), shift[0], shift[1]);
        text->move(baseX + shift[0], baseY + shift[1]);
    }
}

// The stage's values as the counters show them; a -1 hi-score blanks its
// digits.
void TChallengeSelect::refreshValues() {
    const ChallengeStageInfo& info = logic.info;
    shownValues[kHiScore1P] = shownCount(info.hiScore1P);
    shownValues[kHiScore2P] = shownCount(info.hiScore2P);
    for (int c = 0; c < kColours; ++c) shownValues[kFirstColour + c] = shownCount(info.colours[c]);
    shownValues[kSprayA] = shownCount(info.sprayA);
    shownValues[kSprayB] = shownCount(info.sprayB);
    shownValues[kFloors] = shownCount(info.floors);
    if (counters[kHiScore1P]) counters[kHiScore1P]->setBlank(info.blank1P());
    if (counters[kHiScore2P]) counters[kHiScore2P]->setBlank(info.blank2P());
}

// A revealed panel takes the picture of its new state; the cursor's and the
// revealing panels light their selection pane, as bright as the grid's
// colour animation lets them.
void TChallengeSelect::refreshPanels(FrameStep step) {
    const std::uint8_t light = challengeLightAlpha(main->secondAnimColour().a, logic.diving);
    for (int i = 0; i < kChallengeStages; ++i) {
        const ChallengePanel& panel = logic.panels[i];
        if (panel.shown != drawnStates[i]) {
            drawnStates[i] = panel.shown;
            flowers[i]->replaceTexture(panelTextures[int(panel.shown)], 0);
            efx2d::Arg at(Vector2<float>(logic.panelPositions[i][0], logic.panelPositions[i][1]));
            revealSmoke.create(&at);
        }
        selections[i]->setAlpha(alphaByte(panel.highlight * float(light)));
        placePanel(i, step);
    }
}

// The panel's three panes wobble from where the layout's animation put them
// (last frame's wobble taken back first); its flower and hole grow by its
// size as well as its pop, its light by the pop alone.
void TChallengeSelect::placePanel(int index, FrameStep step) {
    const ChallengePanel& panel = logic.panels[index];
    ::dr::Screen::ScaleMgr& pop = panelPops[index];
    if (playedPops[index] != panel.pops) {
        playedPops[index] = panel.pops;
        pop.setParam(kPanelPopAmplitude, kPanelPopSpeed, kPanelPopSeconds, 0.0f);
    }
    const float popped = pop.calc(step.seconds());
    float* shift = panelShift[index];
    for (Q2DPane* pane : {static_cast<Q2DPane*>(flowers[index]), selections[index], holes[index]})
        pane->move(pane->getTranslateX() - shift[0] + panel.wobbleX, pane->getTranslateY() - shift[1] + panel.wobbleY);
    shift[0] = panel.wobbleX;
    shift[1] = panel.wobbleY;
    const float grown = popped * panel.size;
    flowers[index]->setScale(grown, grown);
    holes[index]->setScale(grown, grown);
    selections[index]->setScale(popped, popped);
    // While the squad dives, the cursor's light tips back about its middle
    // (its base point).
    if (logic.diving && index == logic.cursor.index()) {
        const Q2DBox& box = selections[index]->getBox();
        selections[index]->rotate(box.width() * 0.5f, box.height() * 0.5f, 'x', logic.diveAngle);
    }
}

bool TChallengeSelect::doUpdate() {
    // A scene on no manager (a test of the screen alone) reads no pad.
    ::Screen::SceneBase* scene = getOwner();
    const QUTGamePad* pad = scene && scene->manager ? scene->manager->getGamePad() : nullptr;
    const PadWords words = opened && pad ? padWords(*pad) : PadWords{};
    const bool secondPad = QUTGamePad::getGamePad(1) && QUTGamePad::getGamePad(1)->isConnected();
    const FrameStep step = currentFrameStep();
    logic.frame(words, secondPad, step);
    askQuit();
    refreshValues();
    bounceCounters();
    main->update();
    liftTemplates();
    refreshPanels(step);
    refreshGauges();
    placeNames();
    followDive();
    playMode.update(logic, step);
    followRules();
    rulesWindow->update();
    stepVeil();
    if (logic.endRequested && !testMode) {
        logic.endRequested = false;
        if (scene && scene->manager) scene->endScene(nullptr);
    }
    return false;
}

// The chosen panel glows from the first creature in; when the leap is over
// the glow fades and, if any went in, the panel bursts.
void TChallengeSelect::followDive() {
    const float* panel = logic.panelPositions[logic.cursor.index()];
    efx2d::Arg at(Vector2<float>(panel[0], panel[1]));
    if (logic.diving && !wasDiving) {
        diveGlowStarted = false;
        measureCompanions();
    }
    if (logic.diving && !diveGlowStarted && logic.entered > 0) {
        diveGlow.create(&at);
        diveGlowStarted = true;
    }
    if (!logic.diving && wasDiving) {
        diveGlow.fade();
        if (logic.entered > 0) diveEnd.create(&at);
    }
    wasDiving = logic.diving;
}

void TChallengeSelect::doFadeOutDone() {
    if (!testMode) logic.onClosed();
}

// The veil starts clear under the quit window.
void TChallengeSelect::askQuit() {
    if (!logic.quitAsked) return;
    int answer = 0;
    const TQuitQuestion::Step step = quit.ask(answer);
    if (step == TQuitQuestion::Step::Starting) veilAlpha = 0;
    if (step == TQuitQuestion::Step::Answered) logic.answerQuit(answer);
}

// The veil darkens the grid while the quit window, the play-mode panel or
// the rules window is over it, and lifts as they leave.
void TChallengeSelect::stepVeil() {
    if (quit.up()) {
        const int step = quit.window->mayClose ? kVeilRise : -int(kVeilRise);
        veilAlpha = std::uint8_t(std::clamp<int>(veilAlpha + step, 0, kVeilMax));
        return;
    }
    const bool over = logic.playMode != PlayModeState::Hidden || !logic.rules.hidden();
    const bool leaving = logic.playMode == PlayModeState::SlidingOut || logic.rules.state == SlideWindow::kClosing;
    if (over && !leaving)
        veilAlpha = std::uint8_t(std::min<int>(kVeilMax, veilAlpha + kVeilRise));
    else
        veilAlpha = std::uint8_t(std::max<int>(0, veilAlpha - kVeilFall));
}

// Each leaper is its colour's three panes placed where it flies, the last
// drawn first so the leading one is on top; the templates go back to their
// lifted places afterwards.
void TChallengeSelect::drawLeapers(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    for (int c = 0; c < kColours; ++c) {
        const ChallengeDive& dive = logic.dives[c];
        float rest[kLeaperParts][2];
        for (int part = 0; part < kLeaperParts; ++part) {
            rest[part][0] = leaperPanes[c][part]->getTranslateX();
            rest[part][1] = leaperPanes[c][part]->getTranslateY();
        }
        for (int i = std::min(dive.count, kLeapersPerColour) - 1; i >= 0; --i) {
            const ChallengeDive::Leaper& leaper = dive.leapers[i];
            if (leaper.state == 0) continue;
            for (int part = 0; part < kLeaperParts; ++part) {
                Q2DPane* pane = leaperPanes[c][part];
                pane->move(leaper.x + companionOffsets[c][part][0] - pane->getBox().x0,
                           leaper.y + companionOffsets[c][part][1] - pane->getBox().y0);
                pane->draw(0.0f, 0.0f, &gfx.orthoGraph, false, true);
            }
        }
        for (int part = 0; part < kLeaperParts; ++part) leaperPanes[c][part]->move(rest[part][0], rest[part][1]);
    }
}

void TChallengeSelect::drawVeil(Graphics& gfx) {
    if (veilAlpha == 0) return;
    drawScreenBox(gfx, GXColor{0, 0, 80, veilAlpha});
}

void TChallengeSelect::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    main->draw(gfx);
    drawLeapers(gfx);
    drawVeil(gfx);
    playMode.draw(gfx, logic);
    gfx.orthoGraph.setPort();
    rulesWindow->draw(gfx);
    drawScreenBox(gfx, GXColor{0, 0, 0, std::uint8_t(255 - fadeAlphaByte)});
}

// ---- The challenge screens' layout ---------------------------------------

namespace {
const char* const kSparkleTags[TChallengeScreen::kSparklePanes] = {"Nhl_00", "Nhl_01", "Nhl_02", "Nhl_03", "Nhl_04",
                                                                   "Nhl_05", "Nhl_06", "Nhl_07", "Nhl_08", "Nhl_09",
                                                                   "Nhl_10", "Nhl_11", "Nhl_12", "Nhl_13", "Nhl_14"};
// A sparkle rests at least this share of the base between two plays.
constexpr float kSparkleLeastShare = 0.1f;
} // namespace

TChallengeScreen::TChallengeScreen(QKRArchive* archive_, int capacity)
    : TScreenBase(archive_, capacity), sparkleInterval(int(pc_rand_fraction() * kSparkleIntervalBase)) {}

TChallengeScreen::~TChallengeScreen() { delete[] sparkles; }

void TChallengeScreen::bindMessages() {
    std::copy(std::begin(kNameBox), std::end(kNameBox), std::begin(nameClip.rect));
    if (!screen->addCallBack(::Screen::tag("Tmapti3"), &nameClip))
        QUTException::panic(kSelectScreenSource, __LINE__, "Z2Assert");
    nameTexts[1] = requirePane(screen, ::Screen::tag("Tyel2"), kSelectScreenSource);
    nameTexts[0] = requirePane(screen, ::Screen::tag("Tyel1"), kSelectScreenSource);
    for (Q2DPane* text : {nameTexts[1], nameTexts[0]}) {
        screen->addCallBackPane(text, new ::dr::Screen::CallBack_Message);
        if (text->getTypeID() == Q2DPane::TypeTextBox) static_cast<Q2DTextBox*>(text)->setString("");
    }
    screen->addCallBackPane(nameTexts[0], &nameClipEnd);
    // Out of the tree while the others are bound, so that each keeps only
    // its own callback; then last under the root.
    for (Q2DPane* text : {nameTexts[1], nameTexts[0]})
        if (Q2DPane* parent = text->getParentPane()) parent->removeChild(text);
    TScreenBase::bindMessages();
    screen->appendChild(nameTexts[1]);
    screen->appendChild(nameTexts[0]);
}

void TChallengeScreen::makeSparkles(const char* const* tags, int count, const char* animFile) {
    delete[] sparkles;
    sparkles = new ::dr::Screen::AnimPane[count];
    sparkleCount = count;
    for (int i = 0; i < count; ++i) sparkles[i].init(archive, screen, ::Screen::tag(tags[i]), animFile);
}

void TChallengeScreen::createSparkles(const char* animFile) { makeSparkles(kSparkleTags, kSparklePanes, animFile); }

// The colour animation is played on the joint animation's frame, so that
// both stay in step whatever their own lengths.
void TChallengeScreen::stepAnims() {
    screen->update();
    for (int i = 0; i < animCount; ++i) {
        if (i == 1) anims[1].frame = anims[0].frame;
        anims[i].update();
    }
}

void TChallengeScreen::stepSparkleTimer(FrameStep step) {
    if (sparkleActive) return;
    if (step.gameTick) ++sparkleTicks;
    if (sparkleTicks <= sparkleInterval) return;
    sparkleTicks = 0;
    for (int i = 0; i < sparkleCount; ++i) sparkles[i].frame = 0.0f;
    sparkleActive = true;
    sparkleInterval =
        int((pc_rand_fraction() * (1.0f - kSparkleLeastShare) + kSparkleLeastShare) * kSparkleIntervalBase);
}

void TChallengeScreen::updateSparkles() {
    for (int i = 0; i < sparkleCount; ++i) {
        ::dr::Screen::AnimPane& sparkle = sparkles[i];
        sparkle.update();
        if (sparkle.frame < kSparkleRestFrame && sparkleActive) continue;
        sparkle.frame = kSparkleRestFrame;
        sparkle.applyFrame();
        sparkleActive = false;
    }
}

void TChallengeScreen::update() {
    if (!screen) return;
    stepAnims();
    stepSparkleTimer(currentFrameStep());
    updateSparkles();
    screen->animate();
}

GXColor TChallengeScreen::secondAnimColour() const {
    GXColor colour{255, 255, 255, 255};
    if (animCount < 2 || !anims[1].animation || anims[1].animation->getKind() != Q2DAnmBase::KindColor) return colour;
    auto* animation = static_cast<Q2DAnmColor*>(anims[1].animation);
    animation->setFrame(anims[1].frame);
    animation->getColor(0, &colour);
    return colour;
}

} // namespace Halvick
