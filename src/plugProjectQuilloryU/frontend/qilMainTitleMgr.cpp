/*
 * Runs the title screen as a state machine: the scene's intro, the press-start prompt, the menu,
 * then idle, with a timed exit replacing the menu when either of two config flags is set.
 * loadResource() must come before start(), which enters at the intro, or startMenu(), which enters
 * at the menu. update() steps the state from what the screen parts report, then updates those
 * parts and counts the fade; draw() layers them over the scene, with the fade on top. The chosen
 * row leaves as a result number, which startMenu() can turn back into a row.
 */
#include "qil/MainTitleMgr.h"

#include <cstdio>
#include <cstdlib>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameConfig.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "ResetManager.h"
#include "System.h"
#include "dr/ScreenUtil.h"
#include "qil/2DCallBack.h"
#include "pc_port/host/pc_pad.h"
#include "qil/Z2Title.h"

namespace qil {

namespace {

constexpr const char* kQilMainTitleMgrSource = "qilMainTitleMgr";
constexpr float kFirstBackdropSeconds = 5.0f;
constexpr float kMenuFadeInSeconds = 0.5f;
constexpr float kFadeOutSeconds = 1.0f;

const Game::GameConfig::Parms& config() { return Game::gameConfig.parms; }
bool set(const PrimTagParm<int>& p) { return p.value != 0; }

bool challengeOpen() {
    Game::CommonSaveData* data = sys ? sys->getCommonSaveData() : nullptr;
    return data && data->isChallengeOpen();
}

std::uint32_t menuMode() { return set(config().E3version) ? 1u : (challengeOpen() ? 1u : 0u); }

// The season the environment forces for tests, or the one given.
int testSeason(int season) {
    // atoi() gives 0 for text that does not begin with a number, so such a value selects season 0,
    // not the season passed in.
    const char* forced = std::getenv("BRIMWATER_TEST_TITLE_SEASON");
    return forced ? std::atoi(forced) : season;
}

} // namespace

// Only the battle and challenge rows differ from their result numbers; any other row number is
// already its result.
std::int32_t resultOfRow(std::int32_t row) {
    if (row == Screen::TTitleMenu::kBattle) return kResultBattle;
    if (row == Screen::TTitleMenu::kChallenge) return kResultChallenge;
    return row;
}

// Undoes resultOfRow() so the menu reopens on the row last chosen. A result whose row is not
// offered falls back to row 0; the randomizer counts as offered only when the speedrun and co-op
// rows are there too.
std::int32_t rowOfResult(std::int32_t previous, bool speedrun, bool coop, bool randomizer) {
    switch (previous) {
    case kResultChallenge: return Screen::TTitleMenu::kChallenge;
    case kResultBattle: return Screen::TTitleMenu::kBattle;
    case kResultSpeedrun: return speedrun ? previous : 0;
    case kResultCoop: return coop ? previous : 0;
    case kResultRandomizer: return (speedrun && coop && randomizer) ? previous : 0;
    default: return previous;
    }
}

TMainTitleMgr::TMainTitleMgr() {
    scene = title::TTitleMgr::createInstance();
    scene->setup();
}

TMainTitleMgr::~TMainTitleMgr() {
    if (archive) archive->unmount();
}

void TMainTitleMgr::setSeason(int season) { scene->setSeason(testSeason(season)); }

void TMainTitleMgr::loadResource() {
    char path[128];
    dr::Screen::makeLanguageResName(path, sizeof path, "title.szs");
    archive = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!archive) QUTException::panicMissingFile(kQilMainTitleMgrSource, __LINE__, path, "Z2Assert");
    {
        // This scope covers the parts that read from the mounted archive; it ends before the scene
        // loads its own resources.
        QUTException::ReadingGameFile reading(path);
        menu.setArchive(archive);
        pressStart.setArchive(archive);
        backdrop.setArchive(archive);
        logo.setArchive(archive);
    }
    scene->loadResource();
    scene->createUnits();
}

void TMainTitleMgr::setController(QUTGamePad* pad_) {
    menu.setController(pad_);
    pressStart.setController(pad_);
    pad = pad_;
    scene->setController(pad_);
}

void TMainTitleMgr::start() {
    menu.dismiss();
    pressStart.dismiss();
    Screen::ArgOpenTMBack back(kFirstBackdropSeconds);
    backdrop.open(&back);
    logo.open(nullptr);
    scene->start();
    state = kSceneIntro;
    resultSent = false;
    result = kResultNone;
    fadeMode = kFadeNone;
}

void TMainTitleMgr::startMenu(std::int32_t previous) {
    result = previous;
    if (previous < 0 || previous > kResultRandomizer) QUTException::panic(kQilMainTitleMgrSource, __LINE__, "Z2Assert");
    // The row depends on which optional rows the menu reports, so it is worked out here and not by
    // the caller.
    const std::int32_t row = rowOfResult(previous, menu.hasSpeedrun(), menu.hasCoop(), menu.hasRandomizer());
    Screen::ArgOpenTitleMenu arg(menuMode(), row);
    menu.openWaiting(&arg);
    pressStart.dismiss();
    Screen::ArgOpenTMBack back(0.0f);
    backdrop.open(&back);
    logo.open(nullptr);
    scene->start();
    scene->startMenuPose();
    state = kMenu;
    resultSent = false;
    fadeMode = kFadeIn;
    // Count and total start equal, so the first frames are nearly covered and the fade then
    // clears.
    fadeCount = fadeTotal = Screen::framesOf(kMenuFadeInSeconds);
}

void TMainTitleMgr::openMenuFromPressStart() {
    const bool e3 = set(config().E3version);
    Screen::ArgOpenTitleMenu arg(e3 ? 1u : menuMode(), e3 ? Screen::TTitleMenu::kBattle : 0);
    menu.open(&arg);
    state = kMenu;
}

void TMainTitleMgr::stepState() {
    switch (state) {
    case kSceneIntro:
        if (scene->isPressStartReady()) {
            pressStart.open(nullptr);
            state = kPressStart;
        }
        break;
    case kPressStart:
        pressStart.setKeysAccepted(scene->isKeyAccepted());
        if (set(config().velmoraVersion) && pad && (pad->getTrigger() & PC_PAD_B) && sys && sys->resetManager)
            sys->resetManager->request(false);
        if (!pressStart.isFinish()) break;
        if (set(config().ROziVersion) || set(config().velmoraVersion)) {
            result = kResultChallenge;
            decidedThisFrame = true;
            fadeMode = kFadeOut;
            // The exit count first drops on the next update, while the fade count can drop at the
            // end of this one. The fade therefore reaches full cover before kIdle stops the
            // drawing.
            fadeCount = fadeTotal = exitCount = exitTotal = Screen::framesOf(kFadeOutSeconds);
            state = kExitWait;
        } else {
            openMenuFromPressStart();
        }
        break;
    case kMenu:
        // resultSent makes the decision count once, even if the menu goes on reporting it while
        // the fade runs.
        if (menu.isDecide() && !resultSent) {
            resultSent = true;
            result = resultOfRow(menu.getRow());
            scene->onDecide();
            Screen::ArgCloseTMBack close(true);
            backdrop.close(&close);
            fadeMode = kFadeOut;
            fadeCount = fadeTotal = Screen::framesOf(kFadeOutSeconds);
            decidedThisFrame = true;
        }
        if (menu.isFinish()) {
            if (menu.isCancel()) {
                pressStart.open(nullptr);
                // A cancelled menu returns to the prompt; a decided one waits for the fade to run
                // out before going idle.
                state = kPressStart;
            } else if (fadeCount == 0) {
                state = kIdle;
            }
        }
        break;
    case kExitWait:
        if (exitCount > 0 && isGameTick()) --exitCount;
        if (exitCount == 0) state = kIdle;
        break;
    default: break;
    }
}

void TMainTitleMgr::update() {
    // The flag lasts for a single update, so a caller has to read it before the next one.
    decidedThisFrame = false;
    stepState();
    menu.update();
    pressStart.update();
    backdrop.update();
    logo.update();
    scene->update();
    // Counting on game ticks alone keeps the fade's length the same when update() runs more often
    // than the game ticks.
    if (fadeMode != kFadeNone && fadeCount > 0 && isGameTick()) --fadeCount;
}

std::uint8_t TMainTitleMgr::fadeAlpha() const {
    // With 15 of 60 frames left, frac is 0.25: a fade-in shows a quarter of fadeMaxAlpha and a
    // fade-out three quarters. A total of zero reads as a finished fade, which also avoids
    // dividing by zero.
    const float frac = fadeTotal == 0 ? 0.0f : float(fadeCount) / float(fadeTotal);
    switch (fadeMode) {
    case kFadeIn: return static_cast<std::uint8_t>(fadeTotal == 0 ? 0.0f : frac * fadeMaxAlpha);
    case kFadeOut: return static_cast<std::uint8_t>(fadeTotal == 0 ? fadeMaxAlpha : (1.0f - frac) * fadeMaxAlpha);
    default: return fadeColour.a;
    }
}

void TMainTitleMgr::drawFade() {
    Graphics* gfx = sys ? sys->currentGraphics : nullptr;
    if (!gfx || fadeMode == kFadeNone) return;
    GXColor c = fadeColour;
    c.a = fadeAlpha();
    if (c.a == 0) return;
    const pc_render_mode* mode = System::getRenderMode();
    const float w = mode ? mode->fb_width : 640.0f, h = mode ? mode->efb_height : 480.0f;
    gfx->perspGraph.setPort();
    gfx->perspGraph.setColor(c);
    gfx->perspGraph.fillBox(Q2DBox{0.0f, 0.0f, w, h});
}

void TMainTitleMgr::draw() {
    if (state == kIdle) return;
    scene->draw();
    // Depth testing and depth writes go off here, so the scene's depth values cannot hide the flat
    // layers drawn after it.
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    backdrop.draw();
    menu.draw();
    pressStart.draw();
    logo.draw();
    drawFade();
}

} // namespace qil
