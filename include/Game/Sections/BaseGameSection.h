// Defined in src/plugProjectTervaneU/sections.
// The section in which the game world lives: the story and two-player
// sections derive from it. It owns the faders, the draw-buffer sets, the
// play cameras and pads, the viewports and the light manager, runs the
// world's update and draw in their fixed order, and offers its hooks in one
// slot order, the contract the derived sections override.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "DvdThread.h"
#include "FrameLoopServices.h"
#include "Game/Sections/BaseHIOSection.h"
#include "Rect.h"
#include "Vector3.h"

class BlackFader;
class BlendCamera;
class Controller;
class HorizonalSplitter;
class QKRExpHeap;
class QUTTexture;
class Viewport;
class WipeInFader;
class WipeOutFader;
class WipeOutInFader;

namespace Sys {
struct DrawBuffers;
}
namespace ZSGame {
struct SceneInfo;
struct CaveFloorInfo;
} // namespace ZSGame
namespace TreasureLight {
class Mgr;
}

namespace Game {

class BaseItem;
class CellPyramid;
struct LockableItems;
class CourseInfo;
class RoomMapMgr;
namespace Cave {
class CaveInfo;
class EditMapSet;
} // namespace Cave
class SectionGenerators;
class Creature;
class GameLightMgr;
class PlayCamera;
class Navi;
class Zibbi;
struct CameraArg;
struct GameMessage;
struct MovieConfig;
namespace ItemHole {
class Item;
}
namespace ItemCave {
class Item;
}
namespace ItemBigFountain {
class Item;
}

// One firefly of the section's glow effect.
struct Firefly {
    Vector3f position;
    Vector3f heading; // horizontal, unit length
    Vector3f wander;  // the direction the heading turns toward
    float speed;      // units per second, 5..13
    float hover;      // above the ground, 8..40
    float wanderTimer;
    float glowPhase;
    float glowRate;
    float age;
    float life; // seconds, 7..15
};
constexpr int kFireflyCount = 70;

class BaseGameSection : public BaseHIOSection {
public:
    static constexpr int kDrawBufferCount = 10;
    // The buffers of both sets by index (the translucent set's 1 is named
    // "normal" too).
    enum DrawBufferIndex : int {
        kNormalBuffer = 0,
        kNormalFogOffBuffer = 1,
        kMapBuffer = 2,
        kZibbiBuffer = 3,
        kPostBuffer = 4,
        k2dBuffer = 5,
        kFirstBuffer = 6,
        kPostShadowBuffer = 7,
        kObjectLastBuffer = 8,
        kFarmBuffer = 9,
    };
    class ZoomCamera;
    enum PlayerMode : uint32_t { kFirstView = 0, kSecondView = 1, kSplitView = 2 };

    // Runs inside the heap the game flow made for the derived section.
    explicit BaseGameSection(QKRHeap* heap_);
    // A section with no heap, display or faders of its own: the hooks alone,
    // for play objects that only call into the current section.
    BaseGameSection();
    ~BaseGameSection() override;

    // Section slots 2-16.
    void init() override;
    void drawInit(Graphics& g) override { Section::drawInit(g); }
    void drawInit(Graphics& g, int mode) override;
    bool requestExitAndWait() override;
    bool doUpdate() override;
    void doDraw(Graphics& g) override;

    // Slots 19-75 in order.
    virtual bool sendMessage(GameMessage&) { return false; }
    virtual void onDraw3DDone(Graphics&) {}
    virtual int getCurrFloor() { return -1; }
    virtual bool useAllItemManagers() { return true; }
    virtual void addPelletValue(int, int, int) {}
    virtual void startMainBgm() {}
    virtual void onHalt() {}
    virtual void onHoleIn(ItemHole::Item*) {}
    virtual void onEnterCave(ItemCave::Item*) {}
    virtual void onGeyserEscape(ItemBigFountain::Item*) {}
    virtual uint32_t getCaveID() { return kNoCaveId; }
    virtual void* getCurrentCourseInfo() { return nullptr; }
    virtual bool adjustCaveEntries() { return true; }
    virtual const char* getCaveFilename() { return "caveinfo.txt"; }
    virtual const char* getEditFilename() { return "random"; }
    virtual int getVsEditNumber() { return -2; }
    virtual int spareQuery35() { return 0; }
    virtual void spareHook36() {}
    virtual void spareHook37() {}
    virtual void onOnyonBoot(BaseItem*) {}
    // A plucked Zibbi of a colour not met yet has joined its captain's
    // squad; the story meets the colour in a scene, whose end lets the day
    // clock the pluck held run again.
    virtual void onZibbiFirstPluck(Zibbi*) {}
    // The type of a timer already running (nothing changed), else 0.
    virtual uint32_t enableTimer(float, uint32_t) { return 0; }
    // The type of the pending story timer; 0 with none.
    virtual uint32_t getCurrTimer() { return 0; }
    virtual void disableTimer(uint32_t) {}
    virtual uint32_t getTimerEvent() { return 0; }
    virtual void onMovieStart(MovieConfig*, uint32_t, uint32_t) {}
    virtual void onMovieDone(MovieConfig*, uint32_t, uint32_t) {}
    virtual void onMovieCommand(int command);
    virtual void startFadeout(float seconds);
    virtual void startFadein(float seconds);
    virtual void startFadeoutin(float seconds);
    virtual void startFadeblack();
    virtual void startFadewhite();
    virtual void onCaptainDown(int) {}
    virtual void spareHook52() {}
    virtual void openCaveInMenu(ItemCave::Item*, int) {}
    virtual void openCaveMoreMenu(BaseItem*, int) {}
    virtual void openKanketuMenu(BaseItem*, int) {}
    virtual void onPlayerModeChanged(int) {}
    virtual void onTogglePlayer() {}
    virtual void spareHook58() {}
    // The ready / go banner has passed "go" (with no last-floor banner to
    // follow) or the last-floor banner has closed.
    virtual void onBannerEnd() {}
    virtual void onInit() {}
    virtual void onUpdate() {}
    virtual void initDrawBuffers();
    virtual void initViewports(Graphics& g);
    virtual void setupFixAndFloatMemory();
    virtual void createMapObjects();
    virtual void createLightMgr();
    virtual void draw3D(Graphics& g);
    virtual void draw2D(Graphics& g);
    virtual void drawParticles(Graphics& g, int viewport);
    virtual void draw2DScreens(Graphics& g);
    virtual void drawTreasureZoom(Graphics& g);
    virtual void createSectionObjects() {}
    // The stage's floating memory is set up: the map finishes what needs
    // the whole floor loaded (a cave floor's radar pictures).
    virtual void onFloatMemoryReady();
    virtual void postSetupFloatMemory() {}
    virtual void onFloatHeapCreated() {}
    virtual void onClearHeap() {}

    // Hooks of the play objects that the story section answers.
    // The captain the section treats as current: the one under control, else
    // the first.
    virtual int getCurrentNaviIndex();
    // The story mode the section plays in; the first meeting with red
    // Zibbis switches it to 4.
    virtual int getStoryMode() { return 0; }
    virtual void setStoryMode(int) {}
    // Told after a story cutscene has been asked for (4: the first squad's).
    virtual void onStoryNotice(int) {}
    // The kind of the story hint shown now (0: none), and the request of one
    // shown for `value`.
    virtual int getCurrentHintKind() { return 0; }
    virtual void startHint(int, float) {}
    // The menus a captain opens with A beside a hole or a geyser, with his
    // pad: the section's questions, told which of its pads asked (-1: none
    // of them).
    virtual void openHoleMenu(ItemHole::Item* hole, Controller* pad);
    virtual void openGeyserMenu(ItemBigFountain::Item* geyser, Controller* pad);
    int padIndex(const Controller* pad) const;

    // The two-player stage lists' questions, which no stage of this game
    // asks with other answers.
    bool stageListQuery() { return false; }
    void* stageListData() { return nullptr; }

    // Nothing calls these; reaching one aborts with its signature.
    int getNumWindows();
    int getActivePlayerID();
    bool isAllocHalt();

    // Draw buffers and entries.
    void setDrawBuffer(int index);
    void doEntry();
    // In frames drawn without an update: the current section's entries once
    // after each new 3D pass.
    static void entryCurrentIfNewFrame();
    void doSetView(int viewport);
    void doViewCalc();
    void doAnimation();
    void useSpecificFBTexture(QUTTexture* texture);
    void restoreFBTexture();
    // A viewport's direct draws, in its view and projection, and its draws
    // after the particles.
    void directDraw(Graphics& g, Viewport* viewport);
    void drawViewportPost(Graphics& g, Viewport* viewport);
    // The light manager's lights and fog for the graphics object's current
    // viewport, and its fog alone on (from that camera's near and far) or
    // off; nothing when the section has no lights.
    void setLights(Graphics& g);
    void fogOn(Graphics& g);
    void fogOff();
    // The 3D pass counts itself here, so that entries are made once per pass.
    static void countDrawPass();
    static uint32_t drawPassCount();
    // Both pads play: a two-player mode, or two captains in co-op.
    static bool twoPlayers();

    // Player modes.
    void setPlayerMode(int mode);
    void setCamController();
    void togglePlayer();
    void updateSplitter();
    void onCameraChangeDone(CameraArg* arg);
    // Control and the camera to the captain of that index.
    void changeNavi(int index);
    // Describes both play cameras as a sound scene's listeners, boxed by the map.
    void fillCameraInfo(ZSGame::SceneInfo& info);
    // Both play cameras made the audio library's listeners (nothing without
    // them).
    void hearThroughPlayCameras();
    // The captains as a day (or a floor, or a cutscene) starts them: a
    // captain the play data keeps up gets his stored health, and outside
    // co-op and the two-player modes the second captain follows the first.
    void setupNavisForDay();

    // The cutscene's done callback: the derived section's hook, then the
    // treasure zoom's creature goes with the cutscene.
    void onMovieDoneCallback(MovieConfig* config, uint32_t a, uint32_t b);

    // Runs a job on the loader thread with the section's one command slot,
    // drawing empty frames until it is done; the main thread reads what the
    // job made only after that.
    void startSyncLoad(IDelegate* job, bool quiet);
    void waitSyncLoad(bool quiet);
    // A state's loader job in the same slot, not waited for: the state polls
    // the slot once a frame. True when it went to the loader thread, false
    // when it has already run here.
    bool queueLoadJob(IDelegate* job);

    // The four letters "none".
    static constexpr uint32_t kNoCaveId = 0x6E6F6E65;

    BlendCamera* mSplitBlendCamera = nullptr;
    // The stage's lock-on lists, refilled every frame while they are the
    // ones in use.
    LockableItems* mLockableItems = nullptr;
    float mSplitBlendProgress = 0.0f;
    bool mSplitBlending = false;
    DvdThreadCommand mLoadCommand;
    Delegate3<BaseGameSection, MovieConfig*, uint32_t, uint32_t>* mMovieDoneCallback = nullptr;
    // What the section does as a cutscene it asked for starts; the red
    // Onion's discovery carries it.
    IDelegate* mMovieStartCallback = nullptr;
    BlackFader* mBlackFader = nullptr;
    WipeInFader* mWipeInFader = nullptr;
    WipeOutFader* mWipeOutFader = nullptr;
    WipeOutInFader* mWipeOutInFader = nullptr;
    // 0 or 1: one captain's view; 2: both captains in split view.
    uint32_t mPlayerMode = kFirstView;
    uint32_t mCoopViewPlayer = kSplitView;
    float mSplitRatio = 1.0f;
    float mSplitSpeed = 0.0f;
    bool mSplitFlag = false;
    QUTTexture* mWaterTexture = nullptr;
    // The zoom's own lights, made by `init`.
    TreasureLight::Mgr* mTreasureLightMgr = nullptr;
    QKRExpHeap* mFloatHeap = nullptr;
    QKRHeap* mHeapBeforeFloat = nullptr;
    PlayCamera* mPlayCameras[2] = {};
    Controller* mControllers[2] = {};
    uint32_t mMapMode = 2;
    HorizonalSplitter* mSplitter = nullptr;
    GameLightMgr* mLightMgr = nullptr;
    Sys::DrawBuffers* mOpaqueDrawBuffers = nullptr;
    Sys::DrawBuffers* mTranslucentDrawBuffers = nullptr;
    uint32_t mZoomState = 0;
    Viewport* mZoomViewport = nullptr;
    Creature* mZoomTarget = nullptr;
    float mZoomScale = 0.0f;
    IDelegate1<Rect<float>&>* mZoomRectCallback = nullptr;
    ZoomCamera* mZoomCamera = nullptr;
    QUTTexture* mFbTexture = nullptr;
    QUTTexture* mSavedFbTexture = nullptr;
    int mFbCaptureX = 0;
    int mFbCaptureY = 0;
    uint8_t mFbCaptureFlags = 0;
    QUTTexture* mExtraCaptureTexture = nullptr;

    // The section's fixed graphics: the still water picture
    // "user/Tervane/mizu.bti" and the frame-buffer texture "fbTexture" (half
    // the frame buffer's width and height), which the game system keeps too.
    // A missing or unreadable picture leaves the water texture none.
    void setupFixMemory();
    // The stage set-up's part of the items: the registry made (every kind
    // when the section asks for all, else the cave's or the surface's by the
    // game system's in-cave flag), attached to the game system's list, and
    // every item's dependencies set up. It runs in the loader's callback; the
    // main thread reads `itemMgr` and the kind globals only once that load
    // command has been synced.
    void setupItemManagers();
    // Near the end of the stage set-up.
    void completeItemManagers();
    // Before the stage's heap goes: the globals cleared, the registry off
    // the game system's list; the heap takes the managers and items along.
    void releaseItemManagers();

    // Co-op: whose Start press serves the pause menu, and its pad.
    bool updateActingPlayer();
    Controller* getActingController();
    // Each frame: both living captains take the split view by themselves.
    void checkCoopSplit();
    // Each drawn frame: the merge of the two cameras into one shared view.
    // The acting player, the merge blend and its focus are the co-op rules'.
    void updateCoopMergedCamera();
    // The draw half's camera step: the camera manager's update, the pads
    // held off while fully paused, none on an interpolated cutscene frame.
    void updateCameras();
    // Test-only: the view player of the last merge forgotten.
    static void resetCoopViewForTest();
    // Co-op's view player: the captain whose view the screen shows alone
    // (kFirstView or kSecondView), or kSplitView for the section's own
    // views. Refreshing applies it to the viewports; every pad and every
    // captain's controller stays where it is.
    void setCoopViewPlayer(uint32_t player) { mCoopViewPlayer = player; }
    uint32_t coopViewPlayer() const { return mCoopViewPlayer; }
    void refreshCoopView();
    // The captain whose view the screen shows alone while co-op's two
    // captains share one screen, or -1 for the section's own views.
    int coopViewAlone() const;
    // The split the screen lays out: the section's own, or one captain's
    // view alone while `coopViewAlone` names him.
    float shownSplitRatio() const;

    // Fireflies: one placed anew within 520 units of the centre; whether
    // they show (the setting on, story above ground, an active captain);
    // one step of all around the centre (the first places them at random
    // ages); the step of a drawn viewport.
    static void respawnFirefly(Firefly& firefly, float cx, float cz, bool randomAge);
    static bool firefliesShown();
    static void stepFireflies(float cx, float cz, float frameTime);
    void drawFireflies(Graphics& g, Viewport* viewport);
    // Null until the first step.
    static const Firefly* fireflies();
    static Firefly* fireflyForTest(int index);
    // Test-only: the array, texture and random state as at the start.
    static void resetFirefliesForTest();

    // The treasure zoom.
    void setZoomTarget(Creature* target);
    // The creature a delivery cutscene shows in the close-up view (the
    // zoom's target); null forgets it.
    void setMovieCreature(Creature* creature) { setZoomTarget(creature); }
    void startTreasureZoom();
    // The zoom's start for an object of that rough radius, centre distance
    // and type.
    void frameZoom(float radius, float centre, int16_t typeId);
    // The 2D screen for the zoom's target: the appraisal of a treasure or
    // item, the special-item screen for anything else. The screen hands the
    // rectangle the object appears in to `onZoomRect`, which starts the zoom
    // in a screen-sized viewport centred on it.
    void openZoomScreen();
    void onZoomRect(Rect<float>& rect);
    void drawZoom(Graphics& g);

    // Generators and the captains' start.
    void setFirstNaviPosition(Vector3f& position);
    // The day goes up by one; a new round of 30 days clears the repeating
    // generators' marks of the four courses.
    void advanceDay();
    void saveGeneratorCache(CourseInfo* course);
    // Before a cutscene at a hole or a geyser: the Zibbis come to the
    // active captain's squad around the point, marked as taking part; with
    // the flag the sprouts still in the ground are lost and counted dead.
    void callZibbisToCaptain(const Vector3f& position, bool countSprouts);
    // The geyser's form: its spouts stop, the sprouts are always lost, every
    // Zibbi but the Gloamlets is scattered close around the point.
    void callZibbisToPosition(const Vector3f& position);
    // One Zibbi behind the leader for the cutscene to come: his, in his
    // formation (a slot of its own asked for) and taking part.
    static void followLeaderIntoCutscene(Zibbi& zibbi, Navi* leader);
    // Where a captain placed anew stands: in the start matrix's frame, or
    // beside the start position above its ground.
    Vector3f captainStart(int index);
    IDelegate1<Vector3f&>* mFirstNaviCallback = nullptr;

    // The loader job of `init`: the game system made and published.
    void createGameSystem();
    void startCaptains();
    void installFrameServices();

    // The fixed memory on the loader thread, waited for with a soft pause.
    void runFixMemorySetup();
    // What a derived section's start runs as the fixed set-up
    // (`runFixMemorySetup`); a test of a section's own start without a
    // system to draw the waiting frames on puts a recorder in its place.
    static void (*sFixSetup)(BaseGameSection* section);
    // The stage's world in a heap of all the free memory left. A second one
    // before clearHeap stops: the last stage's sound singletons still stand.
    void setupFloatMemory();
    // Called on the thread that plays the stage once the loader thread has
    // set it up: the stage's heap becomes that thread's current heap too, so
    // that what the stage allocates while it runs lands in the stage's heap
    // (the section's heap gave it all its room) and goes with it.
    void playOnFloatHeap();
    // The stage's world gone with its heap; every singleton it made is null
    // again. The sound scene manager must exist.
    void clearHeap();

private:
    void makeCameras();
    void makeSplitBlendCamera();
    void makeCaptainPool();
    void makeLockableItems();
    void refillLockables();
    void releaseLockableItems();
    bool loadLastingCaptainResources();
    void makeZibbiPool();
    void buildCaveFloor();
    Cave::CaveInfo* readCaveDefinition(const char* caveFile, int floor);
    // The two-player battle: its floors may use a pre-made layout and get
    // the battle's own enemies.
    bool editMapMode();
    Cave::EditMapSet* readEditMap();
    void generateFloor(RoomMapMgr& rooms, const char* caveFile, int floor, Cave::EditMapSet* editMap);
    void addVsEnemies();
    void makeRoomCells(RoomMapMgr& rooms);
    static CellPyramid* makePyramid(const char* label, const Rectf& plan, float cellSize);
    Rectf mapPlan();
    void setupRoutes();
    void makeCreatureCells(bool newMap);
    void startStageCameras();
    void killStageObjects();
    void forgetStageEntries();
    void setupFixParticles();
    void setupScreenParticles();
    void setupFixManagers();
    void forgetFixManagers();
    // The generator cache lets go of the stage's generators, which go with its heap.
    static void releaseCachedGenerators();
    // The sound scene manager must be there at a stage's or the section's
    // end; its current scene goes.
    static void endSoundScene();
    bool zoomOnPellet();
    // The zoom's drawing steps: the object at the origin in the zoom's
    // view, the "2d" buffers drawn in the zoom's viewport, and the debug
    // line.
    void enterZoomTarget();
    void drawZoomBuffers();
    void logZoom();
    // The records the zoom's screens keep reading while they are open.
    struct ZoomScreens;
    ZoomScreens* mZoomScreens = nullptr;
    void closeZoomScreens();
    void mergeCoopCameras();
    void releaseCameras();
    // The stage's sound managers: made at its start, gone at its end or with
    // a section left in its middle, so the next stage's start finds none.
    void deleteStageSoundManagers();
    void clearWorldPointers();
    void emptyFrame();
    void updateWorldPhases();
    void simulate();
    void updateParticles();
    void updateMoviePlayer();
    void startFader(const char* what, class WipeBase* wiper, float seconds);
    void bindFirstView();
    void bindSecondView();
    void bindSplitView();

    IDelegate1<CameraArg*>* mCameraChangeCallback = nullptr;
    // The frame loop's services while this section runs: those it found,
    // with its own entry for frames drawn without an update.
    FrameLoopServices mFrameServices{};
    const FrameLoopServices* mServicesBefore = nullptr;
};

// One frame of the co-op merge blend for captains `apart` at the cameras'
// mean distance: it heads for the shared view (0) when they are close, for
// two views (1) when they part, and keeps its way in between; a full change
// takes 0.45 s.
float coopBlendStep(float blend, float apart, float meanDistance, float frameTime);

// Generates a floor from its own seed without moving the game's random
// sequence off its course: two numbers drawn before fold back into the seed
// after, as (a << 15) ^ b.
void seedFloorGeneration(uint32_t floorSeed, IDelegate& generate);

// The published camera-change callback and first-captain placement; null
// while no game section runs.
extern IDelegate1<CameraArg*>* cameraChangeCallback;
extern IDelegate1<Vector3f&>* firstNaviCallback;
// The stage's five generator managers; null outside a stage.
extern SectionGenerators* sectionGenerators;

} // namespace Game
