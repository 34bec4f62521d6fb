// The section's draw buffers, the world's entries and per-view set-up, and
// its drawing steps.
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Movie/MovieObjects.h"
#include "pc_port/gx/gx.h"
#include <cstdlib>
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Sections/SectionDrawPasses.h"
#include "Game/Sections/SectionGenerators.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/hooks/vr_controls.h"
#include "TexCaster.h"
#include "Game/Map/pathfinder.h"
#include "Graphics.h"
#include "Light.h"
#include "ParticleMgr.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/Game2DMgr.h"
#include "Sys/DrawBuffer.h"
#include "System.h"
#include "Viewport.h"
#include "hooks/modes.h"

namespace Game {

namespace {

constexpr const char* kBaseGameSectionDrawSource = "src/plugProjectTervaneU/baseGameSection";
constexpr int kDrawBufferLine = 5295;
constexpr int kFbTwiceLine = 1523;
constexpr int kFbNotSavedLine = 1533;

struct DrawBufferRow {
    const char* opaqueName;
    const char* translucentName;
    int32_t buckets;
    int32_t opaqueSort;
    int32_t translucentSort;
};

// The translucent set's buffer 1 shares the name of its buffer 0.
constexpr DrawBufferRow kDrawBufferRows[BaseGameSection::kDrawBufferCount] = {
    {"normal", "normal", 128, 0, 0},
    {"normal-fogoff", "normal", 1, 0, 0},
    {"map", "map", 1, 5, 0},
    {"zibbi", "zibbi", 1, 0, 0},
    {"post", "post", 1, 0, 0},
    {"2d", "2d", 1, 0, 0},
    {"first", "first", 1, 0, 0},
    {"postshadow", "postshadow", 1, 0, 0},
    {"objectlast", "objectlast", 1, 0, 0},
    {"farm", "farm", 1, 0, 0},
};

// Entries are made once per 3D pass: the passes drawn, and their count at
// the last entry.
struct EntryMark {
    uint32_t passes = 0;
    uint32_t atLastEntry = 0;
};
EntryMark sEntryMark;

Sys::DrawBuffers* makeDrawBufferSet(const char* name, bool translucent) {
    auto* set = new Sys::DrawBuffers();
    set->name = name;
    set->allocate(BaseGameSection::kDrawBufferCount);
    for (int i = 0; i < BaseGameSection::kDrawBufferCount; i++) {
        const DrawBufferRow& row = kDrawBufferRows[i];
        Sys::DrawBuffer::CreateArg arg;
        arg.size = row.buckets;
        arg.flags = translucent ? Sys::DrawBuffer::kTranslucent : 0;
        arg.name = translucent ? row.translucentName : row.opaqueName;
        arg.sortType = translucent ? row.translucentSort : row.opaqueSort;
        arg.drawType = 0;
        set->get(i)->create(arg);
    }
    return set;
}

bool splitOrTwoPlayer(uint32_t playerMode) {
    return BaseGameSection::twoPlayers() || playerMode == BaseGameSection::kSplitView;
}

bool cutscenePlays() { return moviePlayer && (moviePlayer->mFlags & MoviePlayer::kCutscene); }

// Both switches are read once per process.
bool holdNoMovieEntry() {
    static const bool hold = std::getenv("ZIBBET_HOLD_NO_MOVIE_ENTRY") != nullptr;
    return hold;
}

bool movieMarkers() {
    static const bool markers = std::getenv("ZIBBET_MOVIE_MARKERS") != nullptr;
    return markers;
}

// Markers are drawn over everything, so they show through the actors.
void drawMovieMarkers(Graphics& g) {
    if (!movieMarkers() || !moviePlayer || !moviePlayer->mObjectSystem) return;
    if (moviePlayer->mState != MoviePlayer::kStatePlaying) return;
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    moviePlayer->mObjectSystem->drawMarkers(g);
    GXSetZMode(1, GX_CMP_LESS, 1);
}

} // namespace

void BaseGameSection::initDrawBuffers() {
    mOpaqueDrawBuffers = makeDrawBufferSet("OPA", false);
    mTranslucentDrawBuffers = makeDrawBufferSet("XLU", true);
    addGenNode(mOpaqueDrawBuffers);
    addGenNode(mTranslucentDrawBuffers);
    setDrawBuffer(kNormalBuffer);
}

// Both ends are refused before a buffer is touched: a negative index would
// read before the sets' arrays as surely as one above 9 reads past them.
void BaseGameSection::setDrawBuffer(int index) {
    if (index < 0 || index >= kDrawBufferCount)
        QUTException::panic(kBaseGameSectionDrawSource, kDrawBufferLine, "Z2Assert");
    if (!mOpaqueDrawBuffers || !mTranslucentDrawBuffers) return;
    q3dSys.drawBuffers[0] = mOpaqueDrawBuffers->get(index)->buffer;
    q3dSys.drawBuffers[1] = mTranslucentDrawBuffers->get(index)->buffer;
}

void BaseGameSection::countDrawPass() { sEntryMark.passes++; }
uint32_t BaseGameSection::drawPassCount() { return sEntryMark.passes; }

void BaseGameSection::doEntry() {
    sEntryMark.atLastEntry = sEntryMark.passes;
    setDrawBuffer(kNormalBuffer);
    if (gameSystem) gameSystem->doEntry();
    if (particleMgr) {
        setDrawBuffer(kNormalFogOffBuffer);
        particleMgr->doEntry();
    }
}

void BaseGameSection::entryCurrentIfNewFrame() {
    if (!gameSystem || !gameSystem->mSection) return;
    if (sEntryMark.passes == sEntryMark.atLastEntry) return;
    gameSystem->mSection->doEntry();
    if (holdNoMovieEntry()) return;
    if (moviePlayer && moviePlayer->mObjectSystem) moviePlayer->mObjectSystem->entryObjects();
}

void BaseGameSection::doSetView(int viewport) {
    if (gameSystem) gameSystem->doSetView(viewport);
    if (particleMgr) particleMgr->doSetView(viewport);
}

void BaseGameSection::doViewCalc() {
    if (gameSystem) gameSystem->doViewCalc();
    if (particleMgr) particleMgr->doViewCalc();
}

// The generators show their markers around the first captain.
void BaseGameSection::doAnimation() {
    const bool encyclopedia = gameSystem && gameSystem->mMode == GAME_MODE_ENCYCLOPEDIA;
    if (!encyclopedia && sectionGenerators && naviMgr && naviMgr->objects && naviMgr->capacity > 0) {
        const Vector3f cursor = naviMgr->objects[0].getPosition();
        for (GeneratorMgr* mgr : sectionGenerators->roots()) mgr->setViewPosition(cursor);
    }
    if (pathfinder) pathfinder->update();
    if (gameSystem) gameSystem->doAnimation();
    if (particleMgr && !(gameSystem && gameSystem->mEffectPause)) particleMgr->doAnimation();
    if (encyclopedia) return;
    updateSplitter();
}

// The 3D pass's order is the draw passes' contract.
void BaseGameSection::draw3D(Graphics& g) { drawFrame(*this, g); }

// The projected shadows lie on the ground in the stage's fog.
void BaseGameSection::directDraw(Graphics& g, Viewport* viewport) {
    viewport->setViewport();
    viewport->setProjection();
    g.initPrimDraw(viewport->getMatrix(true));
    TexCaster::Mgr* casters = TexCaster::Mgr::instance;
    if (!casters) return;
    g.initPrimDraw(viewport->getMatrix(true));
    fogOn(g);
    casters->setupDraw();
    casters->draw();
}

void BaseGameSection::drawViewportPost(Graphics& g, Viewport* viewport) {
    viewport->setViewport();
    viewport->setProjection();
    g.initPrimDraw(viewport->getMatrix(true));
    drawMovieMarkers(g);
    game_stage_overlays_draw(g);
}

// The light manager's own step for a view: its lights placed and loaded,
// then its fog on.
void BaseGameSection::setLights(Graphics& g) {
    if (mLightMgr && g.currentViewport) game_light_base(*mLightMgr)->applyToGraphics(g);
}

void BaseGameSection::fogOn(Graphics& g) {
    if (mLightMgr) game_light_fog_set(*mLightMgr, g);
}

void BaseGameSection::fogOff() {
    if (mLightMgr) game_light_fog_off(*mLightMgr);
}

void BaseGameSection::drawParticles(Graphics& g, int index) {
    if (index < 0 || index >= g.viewportCount) return;
    Viewport* viewport = g.getViewport(index);
    if (!viewport || !viewport->isVisible() || !particleMgr) return;
    viewport->setProjection();
    viewport->setViewport();
    // The headset fades the particles near the eyes.
    bw_play_cutscene_fade(1);
    // The world's own effects glow through the fog; after the first groups
    // the fog stays off for the rest of the viewport.
    if (!splitOrTwoPlayer(mPlayerMode)) {
        fogOff();
        particleMgr->draw(viewport, 0);
        fogOn(g);
    }
    if (cutscenePlays())
        for (std::uint8_t group : {3, 4, 5}) particleMgr->draw(viewport, group);
    particleMgr->draw(viewport, 1);
    fogOff();
    if (cutscenePlays())
        for (std::uint8_t group : {6, 7, 8}) particleMgr->draw(viewport, group);
    particleMgr->draw(viewport, 2);
    drawFireflies(g, viewport);
    // The captains' overlays on the ground: the ring round a locked target
    // and the arrows toward a pointed one.
    Navi::drawLockOnRings(g, viewport);
    Navi::drawChargeTrails(g, viewport);
    bw_play_cutscene_fade(0);
}

// Both pads play: a two-player mode, or two captains in co-op.
bool BaseGameSection::twoPlayers() { return (gameSystem && gameSystem->isTwoPlayer()) || rules_coop_two_captains(); }

void BaseGameSection::draw2D(Graphics& g) {
    Q3DSys::reinitDrawState();
    g.orthoGraph.setPort();
    draw2DScreens(g);
    if (moviePlayer) moviePlayer->drawMessageWindow(g);
    g.orthoGraph.setPort();
}

void BaseGameSection::draw2DScreens(Graphics& g) {
    g.perspGraph.setPort();
    if (particle2dMgr) particle2dMgr->draw(1);
    // The recording toggle hides the HUD's screens (the world and its
    // particles still show).
    if (Screen::game2DMgr && !hooks_hud_hidden()) Screen::game2DMgr->drawScreen(g);
    g.perspGraph.setPort();
    if (particle2dMgr) particle2dMgr->draw(0);
}

void BaseGameSection::useSpecificFBTexture(QUTTexture* texture) {
    if (mSavedFbTexture) QUTException::panic(kBaseGameSectionDrawSource, kFbTwiceLine, "２回は無理ｗ\n");
    mSavedFbTexture = mFbTexture;
    mFbTexture = texture;
    if (gameSystem) gameSystem->mFrameBufferTexture = texture;
}

void BaseGameSection::restoreFBTexture() {
    if (!mSavedFbTexture)
        QUTException::panic(kBaseGameSectionDrawSource, kFbNotSavedLine, "useSpecificFBTexture してないｗ\n");
    mFbTexture = mSavedFbTexture;
    mSavedFbTexture = nullptr;
    if (gameSystem) gameSystem->mFrameBufferTexture = mFbTexture;
}

} // namespace Game
