// The story's encyclopedia viewer state (state 10): while one of the two list
// screens is up it keeps a small world of one area in which the chosen entry
// stands as a live specimen, films it with its own camera and hands the
// picture to the screen. The world and every specimen are built by jobs on
// the loader thread; the main thread only runs the 2D frame until a job is
// done. Entered from the world map, it returns there when the screen closes,
// with the section heap as it found it.
#pragma once

#include "Game/Sections/SingleGameStates.h"

#include <cstdint>

#include "CNode.h"
#include "Controller.h"
#include "DvdThread.h"
#include "Delegate.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/ResultTexMgr.h"

namespace ZSGame {
struct SceneInfo;
}

class QKRArchive;
class QKRHeap;
class QUTTexture;

namespace Game {
class CourseInfo;
class RumbleMgr;
} // namespace Game

namespace Game::IllustratedBook {
class Camera;
class EnemyTexMgr;
struct EntrySetting;
class Parms;

// The viewer's tuning, under the section's debug root while the viewer runs
// (the viewer's camera hangs below it).
class DebugParms : public CNode {
public:
    // Held in flags: selection changes are ignored and the screen is always
    // told the view is in step.
    static constexpr uint16_t kHoldSpecimen = 0x2;

    DebugParms() { name = "図鑑デバッグ"; }
    // The values a visit starts with; the node's links stay.
    void setDefaults();

    uint16_t flags = 0;
    float glowBlend = 0.05f;  // per-frame blend of the sky glow level
    float carrotSide = 40.0f; // a thrown carrot's sideways start distance
    float carrotDrop = -100.0f;
    float throwScale = 1.0f; // aim vector to velocity
    float throwLift = 300.0f;
    float throwLiftRandom = 100.0f;
};
} // namespace Game::IllustratedBook

namespace Game::SingleGame {

// Entered with the story's `ZukanArg` (include/Game/Sections/SingleGameStates.h): a
// non-zero list opens the creature list first; the course is the area shown.

class ZukanState : public State {
public:
    static constexpr uint32_t kButtonA = 0x100;
    static constexpr uint32_t kButtonZ = 0x10;
    static constexpr uint32_t kButtonR = 0x20;
    static constexpr uint32_t kButtonL = 0x40;
    static constexpr uint32_t kSoundSwitch = 0x181F;
    static constexpr uint32_t kSoundRefused = 0x1807;
    static constexpr uint32_t kSoundThrow = 0x3858;
    static constexpr uint32_t k2DHeapSize = 614400;
    static constexpr uint16_t kHoldSpecimen = IllustratedBook::DebugParms::kHoldSpecimen;

    ZukanState();
    ~ZukanState() override;

    void init(SingleGameSection* section, StateArg* arg) override;
    void exec(SingleGameSection* section) override;
    void cleanup(SingleGameSection* section) override;
    void draw(SingleGameSection* section, Graphics& g) override;

    // The three loader jobs.
    void loadWorld();
    void loadCreature();
    void loadTreasure();
    void prepareSpecimen();
    void clearCreatureSpecimen();
    void clearTreasureSpecimen();
    void releaseSpecimen();
    void clearSpecimen();
    void teardown();
    void drawPicture(SingleGameSection* section, Graphics& g);
    // The specimen's world into the picture rectangle (the section's 3D
    // draw); a draw test puts its own scene there.
    virtual void drawWorld(SingleGameSection* section, Graphics& g);
    void drawSkyGlow(Graphics& g);
    void drawSoftFocus(Graphics& g);

    // The area folders of the four areas.
    static const char* areaFolder(int areaIndex);
    // The pad's new presses this frame; tests script them.
    uint32_t pressed() const;

    int mode = 8;
    int step = 0;
    float timer = 0.0f;
    float delay = 1.0f;
    bool ready = false;
    int creatureId = -1;
    Creature* creatureSpecimen = nullptr;
    int treasureIndex = -1;
    Creature* treasureSpecimen = nullptr;
    int areaIndex = 0;
    int lastCreatureEntry = -1;
    int lastTreasureEntry = -1;
    float glowLevel = 0.0f;
    IllustratedBook::DebugParms debugParms;
    int captureWidth = 0;
    int captureHeight = 0;
    uint32_t scriptedPresses = 0; // ORed into the pad's presses
    IllustratedBook::SkyColours sky;

    SingleGameSection* section = nullptr;
    Controller controller;
    IllustratedBook::Camera* camera = nullptr;
    IllustratedBook::Parms* parms = nullptr;
    QKRArchive* archive = nullptr; // the area's, while the world job runs
    CourseInfo* course = nullptr;
    RumbleMgr* rumble = nullptr; // only one the viewer made
    ResultTexMgr::Mgr* treasureIcons = nullptr;
    IllustratedBook::EnemyTexMgr* creatureIcons = nullptr;
    QUTTexture* captureTexture = nullptr;
    QUTTexture* halfTexture = nullptr;
    DvdThreadCommand loaderCommand;
    Delegate<ZukanState> worldJob;
    Delegate<ZukanState> creatureJob;
    Delegate<ZukanState> treasureJob;

    QKRHeap* savedHeap = nullptr;
    QKRHeap* viewerHeap = nullptr;
    QKRHeap* heap2D = nullptr;
    QKRHeap* worldHeap = nullptr;
    QKRHeap* specimenHeap = nullptr;
    uint32_t savedFreeSize = 0;
    int worldFreeSize = 0;

    // The sound scene's description: the encyclopedia's kind, one camera.
    ZSGame::SceneInfo soundSceneInfo() const;

private:
    void queueJob(Delegate<ZukanState>& job);
    bool jobDone() const;
    void syncScreen();
    void switchLists();
    void openCreatureList();
    void openTreasureList();
    void updateOpening(SingleGameSection* section, int target);
    void updateCreatureView(SingleGameSection* section);
    void updateCreatureLoad(SingleGameSection* section);
    void updateTreasureView(SingleGameSection* section);
    void updateTreasureLoad(SingleGameSection* section);
    void runWorld(SingleGameSection* section);
    void throwCarrot();
    Creature* bornTreasure(const IllustratedBook::EntrySetting& entry, int index);
    void dropCarrots();
    void leave(SingleGameSection* section);
    // The world job's steps.
    void mountArea();
    void makeCameraManager();
    void splitViewports();
    void makeShadowsLightsAndRumble();
    void startSoundScene();
    void loadCourse();
    void loadIcons();
    void releaseWorld();
};

} // namespace Game::SingleGame
