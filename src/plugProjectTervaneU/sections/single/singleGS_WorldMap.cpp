// The world map between days: the next course, the encyclopedia or the end
// of the story; on leaving, the section heap must have all its memory back.
#include <cstdio>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/IllustratedBook/ZukanState.h"
#include "Graphics.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/PlayData/gameStages.h"
#include "Game/ZibSceneMgr.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectDremmetU.h"
#include "Game/hooks/settings.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DPrint.h"
#include "QSystem/QFramework/QFWSystem.h"
#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/Game2DMgr.h"
#include "hooks/game2d.h"
#include "System.h"
#include "pc_port/gx/gx.h"
#include "pc_port/present/post.h"
#include "pc_port/present/present_2d.h"
#include "singleGameStory.h"

namespace Game::SingleGame {

namespace {

constexpr const char* kSingleGS_WorldMapSourceFile = "plugProjectTervaneU/singleGS_WorldMap";
constexpr int kMapCourses = 4;
// The pad repeats the stick directions after 30 frames, every frame.
constexpr uint32_t kRepeatMask = 0x3000000;
// The map's screen effects: 1000 particles and 256 emitters.
constexpr const char* kMapEffectsPath = "user/Quillory/effect/eff2d_world_map.qpc";
constexpr uint32_t kMapParticles = 1000;
constexpr uint32_t kMapEmitters = 256;
constexpr int kNoCourse = 2; // the encyclopedia's page without a chosen course

uint32_t freeOf(QKRHeap* heap) { return heap ? heap->getFreeSize() : 0; }

// The picture drawn into the side bars of a wide screen; the state's own
// while it runs. A picture read from the extras archive draws from its own
// copy of the file, which the texture points into.
struct WorldMapView {
    Q2DPicture* background = nullptr;
    QUTTexture* texture = nullptr;
    uint8_t* image = nullptr;
};
WorldMapView singleGSWorldMapView;

constexpr const char* kExtrasArchive = "omake.szs";
constexpr const char* kBackgroundFile = "timg/back_pattern00.bti";
// The pattern's tint: its light texels a dark olive, its dark ones brown.
constexpr GXColor kTintWhite = {0x2d, 0x26, 0x07, 0xff};
constexpr GXColor kTintBlack = {0x20, 0x09, 0x00, 0xff};

void noBackground(const char* what, const char* why) {
    std::printf("[Brimwater] world map: %s %s; the side bars stay empty\n", what, why);
    std::fflush(stdout);
}

// The pattern file copied out of the mounted archive into a buffer of the
// graphics' alignment, so that the archive can go at once; null when the
// archive or the file is missing.
uint8_t* copyBackgroundFile(uint32_t& size) {
    char path[128];
    game_screen_language_res_name(path, sizeof path, kExtrasArchive);
    QKRArchive* archive = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!archive) {
        noBackground(path, "is missing or not an archive");
        return nullptr;
    }
    void* file = archive->getResource(kBackgroundFile);
    const int32_t length = file ? archive->getResSize(file) : 0;
    uint8_t* copy = nullptr;
    if (length > 0) {
        size = uint32_t(length);
        // The current heap answers null when it has no room.
        copy = static_cast<uint8_t*>(QKRHeap::alloc(size, 32, nullptr));
        if (copy) std::memcpy(copy, file, size);
    }
    archive->unmount();
    if (!copy) noBackground(kBackgroundFile, length > 0 ? "finds no room" : "is not in the extras archive");
    return copy;
}

// The tinted pattern; none when the file does not hold a whole image.
void loadBackground() {
    uint32_t size = 0;
    uint8_t* image = copyBackgroundFile(size);
    if (!image) return;
    QUTTexture* texture = worldMapPatternTexture(image, size);
    if (!texture) {
        noBackground(kBackgroundFile, "is cut short or not an image");
        QKRHeap::free(image, nullptr);
        return;
    }
    auto* picture = new Q2DPicture(texture);
    picture->setBlackWhite(kTintBlack, kTintWhite);
    setWorldMapBackground(picture);
    singleGSWorldMapView.texture = texture;
    singleGSWorldMapView.image = image;
}

constexpr float kConsoleAspect = 4.0f / 3.0f;
constexpr GXColor kBarLight = {150, 150, 150, 255};
constexpr GXColor kBarDark = {0, 0, 0, 255};

// Each bar fades from grey by the picture to black at the screen's edge.
void drawSideBars(Graphics& g) {
    const float w = g.orthoGraph.orthoBox().width();
    const float h = g.orthoGraph.orthoBox().height();
    const SideBars bars = worldMapSideBars(w, pc_gx_get_aspect() / kConsoleAspect);
    if (!singleGSWorldMapView.background || !bars.shown) return;
    // The bars lie left and right of the logical screen: an orthographic
    // port over the whole wide span, kept off the 4:3 mapping (which would
    // confine it to the middle of the screen and cut the bars away).
    Q2DOrthoGraph wide(0.0f, 0.0f, w, h, -1.0f, 1.0f);
    wide.setOrthoBox(Q2DBox{bars.leftFrom, 0.0f, bars.rightTo, h}, -1.0f, 1.0f);
    pc_gx_hold_unmapped_ortho(true);
    wide.setPort();
    pc_gx_hold_full_scissor(true);
    GXSetScissor(0, 0, uint32_t(w), uint32_t(h));
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_CLEAR);
    singleGSWorldMapView.background->setCornerColor(kBarDark, kBarLight, kBarDark, kBarLight);
    singleGSWorldMapView.background->draw(bars.leftFrom, 0.0f, bars.leftTo - bars.leftFrom, h, false, false, false);
    singleGSWorldMapView.background->setCornerColor(kBarLight, kBarDark, kBarLight, kBarDark);
    singleGSWorldMapView.background->draw(bars.rightFrom, 0.0f, bars.rightTo - bars.rightFrom, h, false, false, false);
    pc_gx_hold_full_scissor(false);
    pc_gx_hold_unmapped_ortho(false);
    g.orthoGraph.setPort();
}

// The save's courses as the cheats and the story left them.
void openStoryCourses() {
    PlayData& data = playData();
    if (data.courseCount() > 3 && data.courseOpen(2) && (data.mClearFlags & PlayData::kDebtRepaid)) data.openCourse(3);
    if (data.courseCount() > 1 && data.courseOpen(1)) {
        data.setDemoFlag(18);
        data.setDemoFlag(6);
    }
}

uint8_t courseBitsOf() {
    const PlayData& data = playData();
    uint8_t bits = 0;
    for (int i = 0; i < kMapCourses && i < data.courseCount(); ++i) bits |= data.mCourseFlags[size_t(i)];
    return bits;
}

} // namespace

// The sum names the map's two scenes only while the courses' bits are 0 or
// 1; any greater sum would name another screen's scene, so the map is then
// heard as the map without its intro.
int worldMapSceneKind(uint8_t courseBits) {
    const int kind = ZSGame::ZibSceneMgr::kWorldMap + courseBits;
    return kind <= ZSGame::ZibSceneMgr::kWorldMapIntro ? kind : int(ZSGame::ZibSceneMgr::kWorldMap);
}

namespace {

// Area i's caves as the map's window shows them.
void caveFactsOf(PlayData& data, int area, WorldMap::CaveSlot* slots) {
    CourseInfo* course = stageCourse(area);
    if (!course) return;
    for (int slot = 0; slot < WorldMap::kCaveSlots && slot < course->getCaveNum(); ++slot) {
        const uint32_t cave = course->getCaveID(slot).getID();
        WorldMap::CaveSlot& s = slots[slot];
        s.exists = 1;
        s.neverEntered = data.isCaveFirstTime(area, cave) ? 1 : 0;
        s.count = data.getZudarurNum_Cave(area, cave);
        s.total = data.getZudarurMax_Cave(area, cave);
        s.oldNeverEntered = data.isOldCaveFirstTime(area, cave) ? 1 : 0;
        s.oldCount = data.getOldZudarurNum_Cave(area, cave);
    }
}

} // namespace

// The news of each open area is taken here: the map shows it once.
WorldMap::PlayFacts worldMapFacts() {
    PlayData& data = playData();
    WorldMap::PlayFacts facts;
    for (int i = 0; i < WorldMap::kAreas && i < data.courseCount(); ++i) {
        if (data.courseOpen(i)) ++facts.openCount;
        if (data.takeCourseOpenNews(i)) facts.news |= uint8_t(1u << i);
        facts.surfaceCount[i] = data.getCourseCounter(i);
        facts.surfaceTotal[i] = data.getCourseCounterLimit(i);
        facts.oldSurfaceCount[i] = data.getOldCourseCounter(i);
        caveFactsOf(data, i, facts.caves[i]);
    }
    for (int colour = 0; colour < 3; ++colour)
        if (data.hasBootContainer(colour)) facts.onions |= uint8_t(1u << colour);
    facts.storyDone = (data.mClearFlags & PlayData::kDebtRepaid) ? 1 : 0;
    facts.money = data.mMoney;
    facts.oldMoney = data.getOldMoney();
    return facts;
}

QUTTexture* worldMapPatternTexture(uint8_t* image, uint32_t size) {
    if (size < sizeof(QUTImageHeader)) return nullptr;
    auto* header = reinterpret_cast<QUTImageHeader*>(image);
    QUTTexture::convertHeader(header);
    auto* texture = new QUTTexture();
    if (texture->storeImage(header, size, 0)) return texture;
    delete texture;
    return nullptr;
}

SideBars worldMapSideBars(float width, float wideFactor) {
    SideBars bars;
    if (wideFactor <= 1.0f) return bars;
    bars.shown = true;
    bars.leftFrom = width / 2.0f * (1.0f - wideFactor);
    bars.leftTo = 0.0f;
    bars.rightFrom = width;
    bars.rightTo = width / 2.0f * (1.0f + wideFactor);
    return bars;
}

void SelectState::init(SingleGameSection* section, StateArg*) {
    if (moviePlayer) moviePlayer->stop();
    mPhase = 0;
    mFreePrevious = mFreeAtSetup;
    mFreeAtSetup = freeOf(section->heap);
    playData().mKestorDown = 0;
    mCourseBits = 0;
}

void SelectState::setUp(SingleGameSection* section) {
    setRetracesPerFrame(1);
    // The map is drawn as it is, without the scene's post-processing.
    pc_gx_set_post_allowed(0);
    mPhase = 1;
    mFreeAtSetup = freeOf(section->heap);
    mHeap.take(section->heap);
    setWorldMapBackground(nullptr);
    loadBackground();
    cheats_on_area_select(); // before the areas are listed
    openStoryCourses();
    mCourseBits = courseBitsOf();
    if (Screen::Game2DMgr* screens = Screen::game2DMgr) {
        ++screens->worldMapStarts;
        screens->worldMapStartCourse = mLastCourse >= 0 ? mLastCourse : playData().getCurrentCourse();
        screens->worldMapDay = int(Play::day()) + 1;
    }
    makeMap();
    section->startFadein(1.0f);
    mController.setButtonRepeat(kRepeatMask, 30, 1);
    queueStateJob(section, &mLoadJob);
}

// The map's sound, particles and screens come with the world map; the job
// runs on the state's heap or not at all.
void SelectState::loadJob() {
    if (mHeap && QKRHeap::getCurrentHeap() != mHeap.heap)
        QUTException::panic(kSingleGS_WorldMapSourceFile, __LINE__, "MOC = Mouse on Cars!\n");
    ZSGame::ZibSceneMgr::createScene(worldMapSceneKind(mCourseBits)).startMainSeq();
    loadMapEffects();
    if (mMap) mMap->loadResource();
}

// On the state's heap, which is current from the set-up's take on. The map
// is shown again within the visit when the encyclopedia sent it back.
void SelectState::makeMap() {
    mMap = mHeap ? game2d_make_world_map() : nullptr;
    if (!mMap) return;
    WorldMap::InitArg arg;
    arg.heap = mHeap.heap;
    arg.facts = worldMapFacts();
    arg.pad = &mController;
    arg.day = int(Play::day()) + 1;
    arg.startArea = mLastCourse >= 0 ? mLastCourse : playData().getCurrentCourse();
    arg.reopened = mLastCourse >= 0 ? 1 : 0;
    mMap->init(arg);
}

// The map's answer as the section's code, with the area it is on.
int SelectState::runMap(int& course) {
    WorldMap::Result result;
    mMap->update(result);
    course = result.area;
    if (result.action != WorldMap::Action::kNothing) {
        std::printf("[Brimwater] world map: action %d on area %d\n", int(result.action), result.area);
        std::fflush(stdout);
    }
    return int(result.action);
}

// The archive and both managers on the state's heap; a disc without the
// archive stops the game. Without a screen manager (a section built for a
// test) the map has no screen effects.
void SelectState::loadMapEffects() {
    mMapResources = nullptr;
    mMapEmitters = nullptr;
    if (!particle2dMgr || !mHeap) return;
    const TParticle2dMgr::OwnEffects own =
        TParticle2dMgr::loadOwnEffects(kMapEffectsPath, mHeap.heap, kMapParticles, kMapEmitters);
    if (!own.emitters)
        QUTException::panicMissingFile(kSingleGS_WorldMapSourceFile, __LINE__, kMapEffectsPath, "WORLD_MAP_JPC");
    mMapResources = own.resources;
    mMapEmitters = own.emitters;
}

// On the main thread, between two frames of the screen manager.
void SelectState::swapInMapEffects() {
    if (!mMapEmitters || !particle2dMgr) return;
    particle2dMgr->swapEmitterManager(mMapEmitters, mMapResources);
    mMapEffectsIn = true;
}

void SelectState::swapOutMapEffects() {
    if (mMapEffectsIn && particle2dMgr) {
        particle2dMgr->killAll();
        particle2dMgr->restoreEmitterManager();
    }
    mMapEffectsIn = false;
    mMapResources = nullptr;
    mMapEmitters = nullptr;
}

void SelectState::exec(SingleGameSection* section) {
    if (mPhase == 0) {
        setUp(section);
        return;
    }
    if (mPhase == 1) {
        if (!stateJobDone(section)) return;
        mPhase = 2;
        swapInMapEffects();
        return;
    }
    if (cheats_take_refresh()) {
        std::printf("[Brimwater] area select: listed again (a cheat switched on in the settings)\n");
        std::fflush(stdout);
        transit(section, SGS_Select, nullptr);
        return;
    }
    int course = -1;
    int code = 0;
    if (mMap) {
        code = runMap(course);
    } else {
        code = Screen::game2DMgr ? Screen::game2DMgr->updateWorldMap(course) : 0;
        if (code == 0) code = encyclopediaAsked();
    }
    answer(section, code, course);
    // The section's own update does not run here: the map's screen effects
    // move on with this state.
    if (particle2dMgr) particle2dMgr->update();
}

// Without the map's screen (a section built for a test), L and R open the
// encyclopedia's two books (the map's actions 3 and 4) on the current area.
int SelectState::encyclopediaAsked() {
    const uint32_t pressed = mController.getTrigger();
    if (pressed & ZukanState::kButtonL) return kActionCreatureBook;
    if (pressed & ZukanState::kButtonR) return kActionTreasureBook;
    return 0;
}

void SelectState::answer(SingleGameSection* section, int code, int course) {
    switch (code) {
    case 1: {
        mLastCourse = -1;
        CourseInfo* chosen = stageCourse(course);
        if (!chosen) return;
        section->startFadeout(4.0f);
        section->mCurrentCourse = chosen;
        LoadArg arg = makeLoadArg(0, 1, 0, 0);
        transit(section, SGS_Load, &arg);
        return;
    }
    case 2: {
        ZukanArg arg(1, 0);
        transit(section, SGS_Zukan, &arg);
        return;
    }
    case 3:
    case 4: {
        mLastCourse = course;
        ZukanArg arg(code == 3 ? 1 : 0, course >= 0 ? course : kNoCourse);
        transit(section, SGS_Zukan, &arg);
        return;
    }
    case 5:
        mLastCourse = -1;
        section->requestExit();
        return;
    default: return;
    }
}

void SelectState::cleanup(SingleGameSection* section) {
    ZSGame::ZibSceneMgr::deleteScene(); // made on the state's heap by the load job
    setWorldMapBackground(nullptr);
    // What the map showed is what its next visit announces changes against.
    if (mMap) playData().saveWorldMapSnapshot();
    delete mMap; // its layouts and effects before their heap goes
    mMap = nullptr;
    swapOutMapEffects(); // before the heap that holds the map's managers goes
    mHeap.giveBack();
    setRetracesPerFrame(2);
    pc_gx_set_post_allowed(1);
    if (section->heap && freeOf(section->heap) != mFreeAtSetup)
        QUTException::panic(kSingleGS_WorldMapSourceFile, __LINE__, "damek\n");
}

void setWorldMapBackground(Q2DPicture* picture) {
    delete singleGSWorldMapView.background;
    delete singleGSWorldMapView.texture;
    if (singleGSWorldMapView.image) QKRHeap::free(singleGSWorldMapView.image, nullptr);
    singleGSWorldMapView = WorldMapView{};
    singleGSWorldMapView.background = picture;
}

Q2DPicture* worldMapBackground() { return singleGSWorldMapView.background; }

bool worldMapHeapChange(uint32_t previous, uint32_t current, char (&line)[48]) {
    if (previous == 0 || current == 0 || previous == current) return false;
    std::snprintf(line, sizeof line, "* %d %d %d", int(previous - current), int(previous), int(current));
    return true;
}

namespace {

constexpr GXColor kHeapChangeColour = {0xff, 0x37, 0x13, 0xff};

// A map set up on a section heap of another size than the set-up before
// says so in its corner: what went, then both sizes.
void drawHeapChange(uint32_t previous, uint32_t current) {
    char line[48];
    QUTResFont* font = QFWSystem::getSystemFont();
    if (!font || !worldMapHeapChange(previous, current, line)) return;
    Q2DPrint print(font, kHeapChangeColour, kHeapChangeColour);
    print.setGlyphSize(16.0f, 16.0f);
    print.print(60.0f, 120.0f, "%s", line);
}

} // namespace

// The side bars are the state's; the map's four layers take the screen
// effects' groups between them, from the back to the front.
void SelectState::draw(SingleGameSection*, Graphics& g) {
    if (mPhase != 2 || !mHeap) return;
    if (mMap) drawMap(g);
    // After the map: the bars lie outside its screen and set their own port.
    g.orthoGraph.setPort();
    drawSideBars(g);
    drawHeapChange(mFreePrevious, mFreeAtSetup);
}

void SelectState::drawMap(Graphics& g) {
    auto effects = [](uint8_t group) {
        if (particle2dMgr) particle2dMgr->draw(group);
    };
    mMap->drawMap(g);
    effects(3);
    mMap->drawIcons(g);
    effects(2);
    mMap->drawLeavesAndInfo(g);
    effects(4);
    mMap->drawOverlay(g);
    effects(1);
    effects(0);
}

} // namespace Game::SingleGame
