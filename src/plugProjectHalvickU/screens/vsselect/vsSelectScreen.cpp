// The two-player battle's stage select: its panes, portraits, counters and
// screens, its frame and its drawing (its screens' own parts, the rules
// window, the dive's picture, the win counter and the handicap columns, are
// in vsSelectParts.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "Game/captainPreviews.h"
#include "Graphics.h"
#include "Halvick/ScreenParts.h"
#include "Halvick/VsSelect2D.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/SceneBase.h"
#include "Screen/ScreenMgr.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenUtil.h"
#include "pc_port/present/overlay.h"
#include "vsSelectLocal.h"

namespace Halvick {

namespace {

// The players' icon layers: left, right and front.
const char* const kHandicapLayerTags[2][TVsSelectHandicapColumn::kLayers] = {{"Prp_l_00", "Prp_r_00", "Prp_f_00"},
                                                                             {"Pbp_l_00", "Pbp_r_00", "Pbp_f_00"}};
// The captains' portrait panes: player 1's, then player 2's.
const char* const kPortraitTags[2][TVsSelect::kPortraitPanes] = {
    {"Pkebody0", "Pkebody1", "Pkebody2", "Ph_ke", "Pbke0", "Pbke1"},
    {"Pwebody0", "Pwebody1", "Pwebody2", "Ph_we", "Pbwe0", "Pbwe1"}};
// The creature counters' ones' and tens' panes of player 1 and player 2.
const char* const kCreatureDigitTags[2][2] = {{"Prp_f_r", "Prp_f_l"}, {"Prp_f_r1", "Prp_f_l1"}};
// The win counters' right, left and centre digit panes of player 1 and
// player 2.
const char* const kWinDigitTags[2][3] = {{"Pkes_r", "Pkes_l", "Pkes_c"}, {"Pwemi_r", "Pwemi_l", "Pwemi_c"}};
const char* const kPodLayoutNames[2] = {"red_pod.blo", "blue_pod.blo"};
// The red pod's landing light, then the blue one's.
const char* const kLandingLightTags[2] = {"Pweligh2", "Pweligh"};
// A landed pod's light stands this far up and left of it.
constexpr float kLandingLightInset = 30.0f;
// A pod in flight is drawn between these scales: it shrinks as it dives
// and is gone once it lands.
constexpr float kPodLeastScale = 0.4f;
constexpr float kPodMostScale = 1.25f;
// A pod's dive burst stands this far up and left of it.
constexpr float kDiveBurstInset = 16.0f;
// The sparkle's size by the count it sits on: 1.5 below 10, 2 below 100.
float sparkleScale(std::uint32_t count) { return count < 10 ? 1.5f : (count < 100 ? 2.0f : 2.5f); }
// The sparkle fades once the select has run this many frames.
constexpr float kSparkleFrames = 100.0f;

// The buttons' texts, which stay opaque whatever their parents.
const char* const kButtonTextTags[TVsSelect::kButtonTexts] = {"Tbmenu3", "Tbmenu4", "Tbmenu5"};
// The handicap columns' layout icons, which the select draws itself.
const char* const kColumnGroupStems[2] = {"Nrp", "Nbp"};
// The rows' text boxes all show the same message.
constexpr std::uint64_t kRowMessage = ::Screen::tag("0000_01");
// The cursor row's text comes in by this much alpha a frame.
constexpr int kCursorTextStep = 50;
constexpr int kCursorTextFull = 199;
// The rules' arrows pulse between 0.3 and 1 of their alpha.
constexpr float kPulseSpeed = 0.1f;
constexpr float kPulseAmplitude = 0.7f;
constexpr float kPulseBase = 0.3f;
// A wide frame's side bars are stretched from the main screen's strips
// down to the fire.
constexpr float kSideBarTop = 0.0f;
constexpr float kSideBarBottom = 448.0f;
constexpr float kSideBarColumns = 6.0f;
// The scroll icon plays at twice its rate.
constexpr float kScrollIconSpeed = 2.0f;

template <class Screen>
Screen* loadVsScreen(QKRArchive* archive, const char* name, std::uint32_t flags,
                     std::initializer_list<const char*> anims) {
    auto* screen = new Screen(archive, int(anims.size()));
    screen->create(name, flags);
    for (const char* anim : anims) screen->addAnim(anim);
    return screen;
}

// The list entry a row shows: the cursor's entry on the middle row, the
// ring wrapping at both ends.
int rowEntry(int cursor, int row, int count) {
    const int entry = (cursor + row - TVsSelect::kCursorRow) % count;
    return entry < 0 ? entry + count : entry;
}

// The fire over everything at half strength.
constexpr std::uint8_t kFireAlpha = std::uint8_t(0.5f * 255.0f);

// A pane of a zoomed screen placed with its top-left corner at (x, y) of
// the screen at its own size: its scale undoes the screen's, about the
// pane's centre (base position 4), and its place is taken back through the
// screen's matrix as last drawn.
void placeInScreenUnits(Q2DPane* pane, float x, float y) {
    const Q2DPane* parent = pane->getParentPane();
    if (!parent) {
        pane->move(x, y);
        return;
    }
    const pc_mtx34& screen = parent->getGlobalMtx();
    const float sx = screen[0][0], sy = screen[1][1];
    if (sx == 0.0f || sy == 0.0f) return;
    const float halfW = pane->getBox().width() / 2.0f, halfH = pane->getBox().height() / 2.0f;
    pane->setScale(1.0f / sx, 1.0f / sy);
    pane->move((x - screen[0][3]) / sx - halfW + halfW / sx, (y - screen[1][3]) / sy - halfH + halfH / sy);
}

} // namespace

TVsSelect::TVsSelect() : TTestBase("vsSelect") {}

void TVsSelect::takeMember(const ::dr::Screen::DispMemberBase* scenes) {
    testMode = !scenes || !scenes->isID(DispMemberVsSelect::kOwner, DispMemberVsSelect::kMember);
    if (testMode) {
        logic.openTestMode();
        return;
    }
    logic.open(*static_cast<DispMemberVsSelect*>(getDispMember()));
}

// Mounted on the heap the screen is built in, whose freeing at the
// select's end unmounts it. A screen given its texture archive before it
// is made (a test over an archive in memory) mounts none from the disc.
void TVsSelect::mountTextures() {
    if (textures) return;
    char path[256];
    ::dr::Screen::makeLanguageResName(path, sizeof path, kTextureArchive);
    textures = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!textures) QUTException::panicMissingFile(kVsScreenSource, __LINE__, path, "arcName = %s\n", path);
}

// Each list entry's picture by its stage number; a picture the texture
// archive lacks, or a number outside the ten, shows the scene's stand-in.
void TVsSelect::loadStagePictures(QKRArchive* archive) {
    const auto* missing =
        archive ? static_cast<const QUTImageHeader*>(archive->getResource(kVsMissingPicture)) : nullptr;
    for (int i = 0; i < logic.stageCount; ++i) {
        const auto* picture = static_cast<const QUTImageHeader*>(textures->getResource(logic.pictureOf(i)));
        stagePictures[i] = picture ? picture : missing;
        if (!stagePictures[i]) QUTException::panicMissingFile(kVsScreenSource, __LINE__, kVsMissingPicture, "Z2Assert");
    }
}

void TVsSelect::loadPanes() {
    for (int row = 0; row < kRows; ++row) {
        char tag[12];
        std::snprintf(tag, sizeof tag, "Plistim%d", row);
        Q2DPane* picture = listScreen->search(::Screen::tag(tag));
        if (!picture || picture->getTypeID() != Q2DPane::TypePicture)
            QUTException::panic(kVsScreenSource, __LINE__, "coursename[%d] not find\n", row);
        rowPictures[row] = static_cast<Q2DPicture*>(picture);
        std::snprintf(tag, sizeof tag, "Pliswin%d", row);
        rowFrames[row] = listScreen->search(::Screen::tag(tag));
        if (!rowFrames[row]) QUTException::panic(kVsScreenSource, __LINE__, "pictureframe[%d] not find\n", row);
        std::snprintf(tag, sizeof tag, "Tmenu%02d", row);
        rowTexts[row] = requirePane(listScreen, ::Screen::tag(tag), kVsScreenSource);
        rowTexts[row]->setUserInfo(kRowMessage);
        rowTexts[row]->show();
    }
    framePicture = requireVsPicture(mainScreen, "PICT_075");
    spotLight = requirePane(mainScreen, ::Screen::tag("Pspot0"), kVsScreenSource);
    listFrame = requirePane(mainScreen, ::Screen::tag("Nlist"), kVsScreenSource);
    decoration = requirePane(mainScreen, ::Screen::tag("Nstarzib"), kVsScreenSource);
    requirePane(mainScreen, ::Screen::tag("Nkesto"), kVsScreenSource);
    requirePane(mainScreen, ::Screen::tag("Nwemie"), kVsScreenSource);
    for (int i = 0; i < kButtonTexts; ++i) {
        buttonTexts[i] = mainScreen->search(::Screen::tag(kButtonTextTags[i]));
        if (!buttonTexts[i]) QUTException::panic(kVsScreenSource, __LINE__, "btnmsg[%d] is unknown", i);
        buttonTexts[i]->setAlphaInherited(false, false);
    }
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < 10; ++i) {
            char tag[12];
            std::snprintf(tag, sizeof tag, "%s_%02d", kColumnGroupStems[p], i);
            if (Q2DPane* group = mainScreen->search(::Screen::tag(tag))) group->hide();
        }
    }
    for (int p = 0; p < 2; ++p) {
        const char* const* layerTags = kHandicapLayerTags[p];
        handicapColumns[p].bindPanes(requirePane(mainScreen, ::Screen::tag(layerTags[0]), kVsScreenSource),
                                     requirePane(mainScreen, ::Screen::tag(layerTags[1]), kVsScreenSource),
                                     requirePane(mainScreen, ::Screen::tag(layerTags[2]), kVsScreenSource));
        pods[p] = requirePane(podScreens[p], ::Screen::tag("Nyonyon"), kVsScreenSource);
        landingLights[p] = requirePane(mainScreen, ::Screen::tag(kLandingLightTags[p]), kVsScreenSource);
        landingLights[p]->setBasePosition(Q2DPane::kBaseCentre);
        landingLights[p]->hide();
    }
}

// Every face must be in the texture archive.
void TVsSelect::loadPortraits() {
    for (int e = 0; e < 5; ++e) {
        const char* names[2] = {vsKestoPortrait(e), vsWemmuPortrait(e)};
        for (int p = 0; p < 2; ++p) {
            faces[p][e] = static_cast<const QUTImageHeader*>(textures->getResource(names[p]));
            if (!faces[p][e]) QUTException::panicMissingFile(kVsScreenSource, __LINE__, names[p], "Z2Assert");
        }
    }
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kPortraitPanes; ++i) {
            portraitPanes[p][i] = requireVsPicture(mainScreen, kPortraitTags[p][i]);
            // The portraits are placed by their centres.
            portraitPanes[p][i]->setBasePosition(Q2DPane::kBaseCentre);
        }
    }
}

// Each captain's six panes take the face the score gives him, once it
// changes (halfway through the portraits' turn).
void TVsSelect::refreshPortraits() {
    for (int p = 0; p < 2; ++p) {
        const int face = std::clamp(logic.portraits[p], 0, 4);
        if (face == shownFaces[p]) continue;
        shownFaces[p] = face;
        for (Q2DPicture* pane : portraitPanes[p]) pane->replaceTexture(faces[p][face], 0);
    }
}

// Through the dive the background, list, main and fire screens grow about
// the picture and slide with the stage shift; the spot light shrinks back
// to its size on the screen and follows the picture.
void TVsSelect::applyZoom() {
    const VsZoomView view = logic.zoomView();
    for (Z2DScreen::Mgr_tuning* screen : {backScreen, listScreen, mainScreen, fireScreen}) {
        screen->scaleX = screen->scaleY = view.screenScale;
        screen->offsetX = view.offsetX;
        screen->offsetY = view.offsetY;
    }
    spotLight->setScale(view.spotScale, view.spotScale);
    spotLight->move(view.spotX, view.spotY);
}

// A change of face is a turn of every portrait pane about its upright axis.
void TVsSelect::turnPortraits() {
    for (auto& panes : portraitPanes)
        for (Q2DPicture* pane : panes) pane->setRotation(0.0f, logic.spinAngle, 0.0f);
}

// The list's frame as the main screen last drew it; before its first draw
// the list is not clipped.
void TVsSelect::takeListClip() { paneScreenRect(listFrame, listClip); }

// The panes between the last portrait and the stage name are clipped to
// the stage picture frame as last drawn.
void TVsSelect::takeFrameClip() { paneScreenRect(framePicture, main->frameClip.rect); }

// The frame darkens while the quit window may close and lightens as it
// closes; the last light step clears it.
void TVsSelect::stepDarkening() {
    constexpr int kStep = 20;
    constexpr int kMost = 200;
    if (!quit.up()) {
        darkening = 0;
        return;
    }
    const int stepped = quit.window->mayClose ? std::min(kMost, darkening + kStep) : darkening - kStep;
    darkening = std::uint8_t(stepped <= 0 ? 0 : stepped);
}

// The winner's new win counts up with a pop of its counter.
void TVsSelect::refreshWins() {
    for (int p = 0; p < 2; ++p) {
        const auto wins = std::uint32_t(logic.shownWins[p]);
        if (wins == shownWins[p]) continue;
        if (logic.bouncingCounter == p) winCounters[p]->countUpPending = true;
        shownWins[p] = wins;
    }
}

void TVsSelect::makeCounters(QKRArchive* archive) {
    for (int p = 0; p < 2; ++p) {
        shownWins[p] = std::uint32_t(logic.shownWins[p]);
        auto* wins = new TVsSelectCBWinNum(archive);
        const std::uint64_t right = ::Screen::tag(kWinDigitTags[p][0]);
        wins->setup(mainScreen, right, ::Screen::tag(kWinDigitTags[p][1]), ::Screen::tag(kWinDigitTags[p][2]),
                    &shownWins[p], ::dr::Screen::CallBack_CounterRV::kCopyAll);
        wins->setBounceAnim(true);
        mainScreen->addCallBack(right, wins);
        winCounters[p] = wins;
        shownCreatures[p] = std::uint32_t(logic.creatureCounts[p]);
        const std::uint64_t ones = ::Screen::tag(kCreatureDigitTags[p][0]);
        const std::uint64_t tens = ::Screen::tag(kCreatureDigitTags[p][1]);
        ::dr::Screen::setCallBack_CounterRV(mainScreen, ones, tens, tens, &shownCreatures[p], 2, 1, false, archive);
    }
}

// The screens with their animations; the layouts they hold are what the
// zoom and the draws work on.
void TVsSelect::loadScreens(QKRArchive* archive) {
    podBases[0] = loadVsScreen<TScreenBase>(archive, kPodLayoutNames[0], kPlainFlags, {"red_pod.bck", "red_pod.btp"});
    podBases[1] = loadVsScreen<TScreenBase>(archive, kPodLayoutNames[1], kPlainFlags, {"blue_pod.bck", "blue_pod.btp"});
    main = loadVsScreen<TVsSelectScreen>(archive, "vs_select_main.blo", kMainFlags,
                                         {"vs_select_main.btk", "vs_select_main_02.btk"});
    list = loadVsScreen<TVsSelectListScreen>(archive, "vs_select_list.blo", kPlainFlags, {});
    back = loadVsScreen<TScreenBase>(archive, "vs_select_bg.blo", kMainFlags, {"vs_select_bg.btk"});
    fire = loadVsScreen<TScreenBase>(archive, "vs_select_fire.blo", kMainFlags,
                                     {"vs_select_fire.btk", "vs_select_fire_02.btk"});
    mainScreen = main->screen;
    listScreen = list->screen;
    backScreen = back->screen;
    fireScreen = fire->screen;
    for (int p = 0; p < 2; ++p) podScreens[p] = podBases[p]->screen;
}

// The rule icons come from the texture archive's slot screen; the window
// with its twelve animations from the scene's archive.
void TVsSelect::loadRules(QKRArchive* archive) {
    slotScreen = new Z2DScreen::Mgr_tuning();
    if (!slotScreen->set("vs_slot_texture.blo", kPlainFlags, textures))
        QUTException::panicMissingFile(kVsScreenSource, __LINE__, "vs_slot_texture.blo", "Z2Assert");
    rulesWindow = new TVsSelectExplanationWindow(archive);
    rulesWindow->create("vs_main_rule_window.blo", kMainFlags);
    rulesWindow->addAnim("vs_main_rule_window.btk");
    for (int i = 2; i <= TVsSelectExplanationWindow::kAnims; ++i) {
        char animName[40];
        std::snprintf(animName, sizeof animName, "vs_main_rule_window_%02d.btk", i);
        rulesWindow->addAnim(animName);
    }
    rules.bind(rulesWindow->screen, slotScreen);
    rulesPulse.phase = 0.0f;
    rulesPulse.speed = kPulseSpeed;
    rulesPulse.amplitude = kPulseAmplitude;
    rulesPulse.base = kPulseBase;
}

// The animated icon beside the list ('ota3ds'), whose loop shows at which
// end the list stands.
void TVsSelect::makeScrollIcon(QKRArchive* archive) {
    requirePane(mainScreen, ::Screen::tag("ota3dl"), kVsScreenSource);
    ::dr::Screen::CallBack_Picture* icon = ::dr::Screen::setAnim3DIcon32(archive, mainScreen, ::Screen::tag("ota3ds"));
    if (icon->group) {
        icon->group->setSpeed(kScrollIconSpeed);
        icon->group->update();
    }
    scrollIcon.set(icon);
}

void TVsSelect::doCreate(QKRArchive* archive) {
    takeMember(getDispMember());
    mountTextures();
    loadStagePictures(archive);
    loadRules(archive);
    dive.create();
    loadScreens(archive);
    makeScrollIcon(archive);
    loadPanes();
    loadPortraits();
    makeCounters(archive);
    refreshRows();
    refreshPortraits();
    followListEnd();
    placeTexts();
    // Last, over the pictures the screens gave their panes: the captains'
    // pictures show the icons of the models the players chose.
    applyCaptainIcons(mainScreen);
    applyCaptainIcons(rulesWindow->screen);
}

// The scroll icon loops its first stretch at the first entry, its second
// at the last, the whole animation between.
void TVsSelect::followListEnd() {
    if (logic.listEnd == shownListEnd) return;
    shownListEnd = logic.listEnd;
    if (shownListEnd == 1)
        scrollIcon.setState2();
    else if (shownListEnd == 2)
        scrollIcon.setState1();
    else
        scrollIcon.setState3();
}

// The window opens and closes as the rules say; its page texts change at
// the flip's half turn.
void TVsSelect::followRules() {
    if (logic.rules.state != shownRulesState) {
        shownRulesState = logic.rules.state;
        if (shownRulesState == SlideWindow::kOpening)
            rulesWindow->open();
        else if (shownRulesState == SlideWindow::kClosing)
            rulesWindow->close();
    }
    if (logic.rulePage != rules.shownPage) rules.setPageTexts(logic.rulePage);
    rules.place(logic, rulesPulse.calc());
}

// The cursor's stage name slides with the list's turn; the rows' texts
// dim in a dive but the cursor's, which comes in over a few frames; the
// buttons' texts and the handicap icons stay opaque.
void TVsSelect::placeTexts() {
    main->stageName->setUserInfo(logic.cursorNameTag());
    main->stageName->move(0.0f, logic.nameSlide - 3.0f);
    for (Q2DPane* text : buttonTexts) text->setAlpha(255);
    for (TVsSelectHandicapColumn& column : handicapColumns) column.setAlpha(255);
    decoration->setAlpha(logic.dive == VsDiveState::Selecting ? 255 : alphaByte(logic.diveFade * 255.0f));
    cursorTextAlpha = cursorTextAlpha > kCursorTextFull ? 255 : std::uint8_t(cursorTextAlpha + kCursorTextStep);
    for (int row = 0; row < kRows; ++row) {
        for (Q2DPane* pane : {static_cast<Q2DPane*>(rowPictures[row]), rowFrames[row]}) {
            pane->setScale(1.0f, 1.0f);
            pane->setBasePosition(Q2DPane::kBaseCentre);
        }
        rowTexts[row]->setAlpha(row == kCursorRow ? cursorTextAlpha : alphaByte(logic.brightness * 255.0f));
    }
}

// The last winner's new win gets a sparkle on its centre digit, sized by
// the count; it fades after a while or as a dive starts.
void TVsSelect::sparkleWin() {
    const int p = logic.bouncingCounter;
    if (p == 0 || p == 1) {
        float centre[4];
        Q2DPane* digit = requirePane(mainScreen, ::Screen::tag(kWinDigitTags[p][2]), kVsScreenSource);
        if (paneScreenRect(digit, centre)) {
            winSparkle.mScale = sparkleScale(shownWins[p]);
            efx2d::Arg at(Vector2<float>((centre[0] + centre[2]) / 2.0f, (centre[1] + centre[3]) / 2.0f));
            winSparkle.create(&at);
        }
    }
    if (logic.dive != VsDiveState::Selecting || logic.diveFrames > kSparkleFrames) winSparkle.fade();
}

// Each pod bursts once as it lands in the decided stage; a new dive may
// burst again.
void TVsSelect::startDiveBursts() {
    for (int p = 0; p < 2; ++p) {
        if (logic.dive != VsDiveState::Decided) {
            diveBurstStarted[p] = false;
            continue;
        }
        if (diveBurstStarted[p] || !logic.pods[p].landed()) continue;
        diveBurstStarted[p] = true;
        efx2d::Arg at(Vector2<float>(logic.pods[p].x - kDiveBurstInset, logic.pods[p].y - kDiveBurstInset));
        diveBursts[p].create(&at);
    }
}

// Background, list, main, rules window, the pods, then the fire.
void TVsSelect::updateScreens() {
    back->update();
    list->update();
    main->update();
    rulesWindow->update();
    for (TScreenBase* pod : podBases) pod->update();
    fire->update();
    fireScreen->setAlpha(kFireAlpha);
}

// The rows show the entries around the cursor and the frame the cursor's
// stage; they change only when the cursor moves.
void TVsSelect::refreshRows() {
    if (logic.cursor == drawnCursor) return;
    drawnCursor = logic.cursor;
    for (int row = 0; row < kRows; ++row)
        rowPictures[row]->replaceTexture(stagePictures[rowEntry(logic.cursor, row, logic.stageCount)], 0);
    framePicture->replaceTexture(stagePictures[logic.cursor], 0);
}

bool TVsSelect::doUpdate() {
    // A scene on no manager (a test of the screen alone) reads no pad; the
    // second player's pad is read where one is plugged in.
    ::Screen::SceneBase* scene = getOwner();
    const QUTGamePad* pad1 = scene && scene->manager ? scene->manager->getGamePad() : nullptr;
    const QUTGamePad* pad2 = QUTGamePad::getGamePad(1);
    const PadWords words1 = opened && pad1 ? padWords(*pad1) : PadWords{};
    const PadWords words2 = opened && pad2 && pad2->isConnected() ? padWords(*pad2) : PadWords{};
    logic.frame(words1, words2, currentFrameStep());
    for (TVsSelectHandicapColumn& column : handicapColumns) column.takeOffsets();
    askQuit();
    for (int p = 0; p < 2; ++p) shownCreatures[p] = std::uint32_t(logic.creatureCounts[p]);
    refreshRows();
    followDive();
    refreshPortraits();
    turnPortraits();
    refreshWins();
    sparkleWin();
    startDiveBursts();
    followListEnd();
    followRules();
    placeTexts();
    applyZoom();
    takeListClip();
    takeFrameClip();
    stepDarkening();
    updateScreens();
    if (logic.endRequested && !testMode) {
        logic.endRequested = false;
        if (scene && scene->manager) scene->endScene(nullptr);
    }
    return false;
}

// Once the zoom has reached the picture, the decided stage's picture goes
// into the haze and the cursor's row shows the dive's picture from then on;
// the haze wobbles while the pods land.
void TVsSelect::followDive() {
    if (logic.dive == VsDiveState::Decided && shownDive != VsDiveState::Decided) {
        dive.decide(stagePictures[logic.cursor]);
        if (const QUTImageHeader* capture = dive.captureImage()) rowPictures[kCursorRow]->replaceTexture(capture, 0);
    }
    shownDive = logic.dive;
    if (logic.dive == VsDiveState::Decided) dive.wobble(logic.diveFrames);
}

void TVsSelect::doFadeOutDone() {
    if (!testMode) logic.onClosed();
}

void TVsSelect::askQuit() {
    if (!logic.quitAsked) return;
    int answer = 0;
    if (quit.ask(answer) == TQuitQuestion::Step::Answered) logic.answerQuit(answer);
}

void TVsSelect::drawColumns(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    for (int p = 0; p < 2; ++p) handicapColumns[p].draw(logic.columns[p], logic.zoom, gfx.orthoGraph);
}

// A pod in flight is its screen's pod pane centred where it flies, at its
// scale; a landed one has gone into the picture.
void TVsSelect::drawPods(Graphics& gfx) {
    for (int p = 0; p < 2; ++p) {
        const VsPod& pod = logic.pods[p];
        if (!pod.visible) continue;
        Q2DPane* body = pods[p];
        const float scale = std::clamp(pod.scale(), kPodLeastScale, kPodMostScale);
        body->setScale(scale, scale);
        body->move(pod.x - body->getBox().x0, pod.y - body->getBox().y0);
        gfx.orthoGraph.setPort();
        podScreens[p]->draw(gfx, gfx.orthoGraph);
    }
}

// Once the zoom has reached the picture, a landed pod's light shows where
// it went in, at its picture's size on the screen whatever the zoom (its
// landing sound and timer are the rules').
void TVsSelect::drawLandingLights(Graphics& gfx) {
    if (logic.dive != VsDiveState::Decided) return;
    gfx.orthoGraph.setPort();
    for (int p = 0; p < 2; ++p) {
        if (!logic.pods[p].landed()) continue;
        // Drawn as a pane of its screen, through the screen's tree.
        Q2DPane* light = landingLights[p];
        placeInScreenUnits(light, logic.pods[p].x - kLandingLightInset, logic.pods[p].y - kLandingLightInset);
        light->show();
        light->draw(0.0f, 0.0f, &gfx.orthoGraph, false, true);
        light->hide();
    }
}

void TVsSelect::doDraw(Graphics& gfx) {
    // Made first: the back drawn next covers the area.
    if (logic.dive != VsDiveState::Selecting) dive.compose(gfx, logic.pods);
    gfx.orthoGraph.setPort();
    backScreen->draw(gfx, gfx.orthoGraph);
    gfx.orthoGraph.setPort();
    setLayoutScissor(listClip);
    listScreen->draw(gfx, gfx.orthoGraph);
    setLayoutScissor(kWholeScreen);
    gfx.orthoGraph.setPort();
    mainScreen->draw(gfx, gfx.orthoGraph);
    pc_gx_extend_side_bars(kSideBarTop, kSideBarBottom, kSideBarColumns);
    drawColumns(gfx);
    drawPods(gfx);
    drawLandingLights(gfx);
    gfx.orthoGraph.setPort();
    rulesWindow->draw(gfx);
    gfx.orthoGraph.setPort();
    fireScreen->draw(gfx, gfx.orthoGraph);
    if (darkening > 0) drawScreenBox(gfx, GXColor{0, 0, 0, darkening});
    if (rulesWindow->state != TSelectExplanationWindow::kHidden) rules.drawIcons(gfx, rules.shownPage);
    drawScreenBox(gfx, GXColor{0, 0, 0, std::uint8_t(255 - fadeAlphaByte)});
}

} // namespace Halvick
