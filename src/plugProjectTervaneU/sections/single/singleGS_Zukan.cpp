/*
 * Runs the encyclopedia, which shows creatures or treasures as live specimens in a small world of
 * its own, built on a heap over the free space of the heap that was current on entry. A mode
 * number drives each frame: 0 and 1 wait for the world, 2 and 5 open a list, 3 and 6 show it, 4
 * and 7 load another specimen. Loading goes through one shared loader command, and while its job
 * runs the world and its clock stand still and only the 2D screens move on. Leaving tears down the
 * specimen, the world and the heaps in that order before the state changes, since cleanup stops
 * the game if the entry heap's free size has changed.
 */
#include "Game/IllustratedBook/ZukanState.h"

#include <cmath>
#include <cstdio>

#include "Camera.h"
#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/DynParticle.h"
#include "Game/GameSystem.h"
#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/TimeMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "Screen/Game2DMgr.h"
#include "Stream.h"
#include "System.h"
#include "Viewport.h"
#include "Wipe.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "ZSM/WorkItem.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/present/post.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "singleGS_ZukanLocal.h"

namespace Game::SingleGame {

namespace {

TimeMgr* dayClock() { return gameSystem ? gameSystem->mTimeMgr : nullptr; }

// Without a loader thread this is false, so the waits on it pass at once.
bool loaderBusy() { return sys && sys->dvdThread && sys->getPendingLoadCount() != 0; }

// Touches only the stop bit and leaves the clock's other flags as they are; does nothing without a
// clock.
void stopClock(bool stopped) {
    TimeMgr* clock = dayClock();
    if (!clock) return;
    if (stopped) {
        clock->mFlags |= TimeMgr::kFlagStopped;
    } else {
        clock->mFlags &= uint8_t(~TimeMgr::kFlagStopped);
    }
}

} // namespace

} // namespace Game::SingleGame

// These values shape the carrot throw: the lift added to its upward speed is throwLift plus a
// random share of throwLiftRandom, so a random value of 0.5 gives 300 + 50 = 350.
void Game::IllustratedBook::DebugParms::setDefaults() {
    flags = 0;
    glowBlend = 0.05f;
    carrotSide = 40.0f;
    carrotDrop = -100.0f;
    throwScale = 1.0f;
    throwLift = 300.0f;
    throwLiftRandom = 100.0f;
}

namespace Game::SingleGame {

ZukanState::ZukanState()
    : State(SGS_Zukan),
      controller(0),
      worldJob(this, &ZukanState::loadWorld),
      creatureJob(this, &ZukanState::loadCreature),
      treasureJob(this, &ZukanState::loadTreasure) {}

ZukanState::~ZukanState() = default;

// An index outside 0 to 3 falls back to the first folder: 2 gives "yakushima", while -1 and 7 both
// give "tutorial".
const char* ZukanState::areaFolder(int index) {
    static const char* const kFolders[4] = {"tutorial", "forest", "yakushima", "last"};
    return index >= 0 && index < 4 ? kFolders[index] : kFolders[0];
}

// Scripted presses are merged with the pad's, so both take the same path through the modes.
uint32_t ZukanState::pressed() const { return controller.getTrigger() | scriptedPresses; }

// ---- the loader jobs' slot ----

// Without a loader thread (tools, tests) the job runs at once, so that the
// state still comes up.
void ZukanState::queueJob(Delegate<ZukanState>& job) {
    // Cleared before the job starts: exec holds the modes back until jobDone reports the end. All
    // three jobs share loaderCommand, so one must be done before the next is queued.
    ready = false;
    if (sys && sys->dvdThread) {
        sys->queueDvdThreadCommand(&loaderCommand, &job);
        return;
    }
    job.invoke();
    // No thread will mark the command here, and without Done exec would wait forever.
    loaderCommand.state.store(DvdThreadCommand::Done, std::memory_order_release);
}

bool ZukanState::jobDone() const { return loaderCommand.getState() == DvdThreadCommand::Done; }

// ---- entering and leaving ----

void ZukanState::init(SingleGameSection* section_, StateArg* arg) {
    savedHeap = QKRHeap::getCurrentHeap();
    pc_gx_set_post_allowed(0); // the picture is captured as drawn
    if (gameSystem) {
        gameSystem->mFlags |= kSystemFlagZukan;
        gameSystem->setPause(false, "zukan", 3);
        gameSystem->setMenuPause(false, "zukan");
    }
    // Taken before the viewer heap claims the free space; cleanup compares against this number.
    savedFreeSize = savedHeap ? savedHeap->getFreeSize() : 0;
    viewerHeap = heapOverFreeSpace(savedHeap);
    if (!arg) QUTException::panic(kSingleGS_ZukanSource, __LINE__, "P2Assert");
    // The 2D heap is a child of the viewer heap, so teardown destroys it first.
    heap2D = viewerHeap ? QKRExpHeap::create(k2DHeapSize, viewerHeap, false) : nullptr;
    if (viewerHeap && !heap2D) QUTException::panic(kSingleGS_ZukanSource, __LINE__, "ExtraHeapFor2D null\n");
    if (viewerHeap) viewerHeap->becomeCurrentHeap();
    debugParms.setDefaults();
    debugParms.removeFromParent(); // a visit left without its teardown
    if (section_) section_->addGenNode(&debugParms);
    if (section_ && section_->mBlackFader) { // the world comes up out of black
        section_->wipe = section_->mBlackFader;
        section_->mBlackFader->start(1.0f);
    }
    section = section_;
    ready = false;
    creatureId = -1;
    creatureSpecimen = nullptr;
    treasureIndex = -1;
    treasureSpecimen = nullptr;
    if (gameSystem) gameSystem->mMode = GAME_MODE_ENCYCLOPEDIA;
    if (Screen::game2DMgr) Screen::game2DMgr->setGamePad(&controller);
    auto* zukan = static_cast<ZukanArg*>(arg);
    // A nonzero list opens the creatures, zero the treasures. Both modes only wait for the world
    // job; exec then turns 0 into 2 and 1 into 5.
    mode = zukan->list ? 0 : 1;
    areaIndex = zukan->course;
    stopClock(false);
    IllustratedBook::captureSize(kFrameWidth, captureWidth, captureHeight);
    // A Done left over from the visit before must not pass for the end of this visit's world job.
    loaderCommand.state.store(DvdThreadCommand::Queued, std::memory_order_release);
    queueJob(worldJob);
}

// Expects teardown to have run: the viewer heap must already have given its space back when the
// free size is compared with the one init stored.
void ZukanState::cleanup(SingleGameSection*) {
    pc_gx_set_post_allowed(1);
    if (gameSystem) {
        gameSystem->mFlags &= ~kSystemFlagZukan;
        gameSystem->mMode = GAME_MODE_STORY;
    }
    if (TimeMgr* clock = dayClock()) clock->mSpeed = 1.0f;
    if (savedHeap) savedHeap->becomeCurrentHeap();
    if (savedHeap && savedHeap->getFreeSize() != savedFreeSize)
        QUTException::panic(kSingleGS_ZukanSource, __LINE__, "damek\n");
}

// Managers and objects let go of their memory while the heaps still exist, then the heaps go, the
// inner one before the outer. The pointers are cleared at the end so that nothing reaches into a
// destroyed heap.
void ZukanState::teardown() {
    if (zibbiMgr) zibbiMgr->resetManager(); // its pool lies in the specimen heap
    clearSpecimen();
    ZSGame::ZibSceneMgr::deleteScene();
    delete ZSM::objMgr;
    ZSM::objMgr = nullptr;
    if (worldHeap) releaseWorld();
    debugParms.removeFromParent();
    if (viewerHeap) {
        if (heap2D) heap2D->destroy();
        viewerHeap->destroy();
    }
    heap2D = nullptr;
    viewerHeap = nullptr;
    worldHeap = nullptr;
    specimenHeap = nullptr;
}

// What the world job made leaves its lists and globals before its heap goes.
void ZukanState::releaseWorld() {
    // The managers that outlive this visit hold pointers into the world heap, so each link is cut
    // before the heap is destroyed in the last line. The caller checks that worldHeap is set, as
    // it is dereferenced here.
    if (section) section->restoreFBTexture();
    if (mapMgr) {
        if (gameSystem) gameSystem->detachObjectMgr(mapMgr);
        mapMgr = nullptr;
    }
    game_farm_mgr_forget();
    // The section made its lights in the world heap.
    if (section && section->mLightMgr) {
        game_light_detach(*section->mLightMgr);
        // The particle manager's light source is cleared only if it is this section's light
        // manager; one set from elsewhere stays.
        if (particleMgr && section->mLightMgr && particleMgr->lightSource == game_light_base(*section->mLightMgr))
            particleMgr->setLightSource(nullptr);
        section->mLightMgr = nullptr;
    }
    if (camera) camera->removeFromParent();
    delete camera;
    camera = nullptr;
    dropNode(cameraMgr);
    dropNode(shadowMgr);
    dropNode(rumble);
    if (Graphics* g = sys ? sys->currentGraphics : nullptr) g->clearViewports();
    cellPyramid = nullptr;
    if (naviMgr) naviMgr->resetObjects(); // its two captains lie in the world heap
    delete course;
    course = nullptr;
    treasureIcons = nullptr; // the world heap takes them
    creatureIcons = nullptr;
    delete captureTexture;
    delete halfTexture;
    captureTexture = halfTexture = nullptr;
    if (parms) {
        parms->removeFromParent();
        game_zukan_parms_delete(parms);
    }
    parms = nullptr;
    if (archive) archive->unmount();
    archive = nullptr;
    // The pools and what the kinds loaded for them go with the world heap.
    if (pelletMgr) {
        // The pellet manager itself stays alive, so it must drop its pellets and whatever it
        // remembers of resources in this heap.
        pelletMgr->resetAll();
        pelletMgr->forgetResourcesIn(*worldHeap);
    }
    worldHeap->destroy();
}

// The world is gone after this call, so callers return at once without running it for the frame.
void ZukanState::leave(SingleGameSection* section_) {
    teardown();
    transit(section_, SGS_Select, nullptr);
}

// ---- the frame ----

void ZukanState::exec(SingleGameSection* section_) {
    // Set anew each frame because day can turn to night during the visit; cleanup puts the speed
    // back to 1.
    if (TimeMgr* clock = dayClock()) clock->mSpeed = clock->isDaytime() ? kDaySpeed : kNightSpeed;
    syncScreen();
    switchLists();
    if (!ready) {
        stopClock(true);
        if (Screen::game2DMgr) Screen::game2DMgr->update();
        if (!jobDone()) return;
        // The end of the world job takes two passes. The first opens the list and moves to mode 2
        // or 5 with ready still false; the next finds the job still done and sets ready. Later
        // jobs need only the second pass.
        if (mode == 0 || mode == 1) {
            if (mode == 0) {
                mode = 2;
                openCreatureList();
            } else {
                mode = 5;
                openTreasureList();
            }
            step = 0;
            timer = delay = 0.0f;
            return;
        }
        ready = true;
        stopClock(false);
        return;
    }
    switch (mode) {
    case 2: updateOpening(section_, 3); break;
    case 3: {
        int entry = -1;
        const int report = Screen::game2DMgr ? Screen::game2DMgr->getZukanEnemySelection(entry) : 0;
        // The book is left only once it reports closed and the loader is idle, as teardown would
        // otherwise free heaps that a running job still fills.
        if (loaderBusy() || report != Screen::Game2DZukan::kClosed) {
            updateCreatureView(section_);
        } else {
            leave(section_);
            return;
        }
    } break;
    case 4: updateCreatureLoad(section_); break;
    case 5: updateOpening(section_, 6); break;
    case 6: updateTreasureView(section_); break;
    case 7: updateTreasureLoad(section_); break;
    default: QUTException::panic(kSingleGS_ZukanSource, __LINE__, "Unknown mode : %d \n", mode);
    }
    // The treasure view may have left the state during this very frame; releaseWorld has then set
    // parms to null.
    if (parms) game_zukan_parms_update_colours(parms, sky);
}

void ZukanState::syncScreen() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return;
    // A specimen counts as in step when it is loaded and the book's cursor still stands on it. If
    // the cursor has moved from entry 5 to 6 while 5 was loading, the model stays covered.
    const bool creatureInStep = mode == 3 && creatureId < IllustratedBook::kCreatureKindCount && ready &&
                                creatureId == screens->getZukanEnemyCursorEntry();
    const bool treasureInStep = mode == 6 && treasureIndex >= 0 &&
                                treasureIndex < IllustratedBook::getTreasureEntryCount() && ready &&
                                treasureIndex == screens->getZukanItemCursorEntry();
    // The book uncovers the model once it is on screen; it asks again by
    // itself when its cursor moves on.
    if ((debugParms.flags & kHoldSpecimen) || creatureInStep || treasureInStep) screens->setZukanFlag();
}

void ZukanState::switchLists() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    // Switching is blocked while the book has a sub-screen, a pan or a detail page going on.
    if (!screens || screens->isZukanSubActive() || screens->isZukanPanning() || screens->isZukanDetailOpen()) return;
    if (!(pressed() & (kButtonR | kButtonL))) return;
    // Also allowed during a specimen's load, in modes 4 and 7: exec waits for that job before the
    // new list's opening goes on. During an opening, in modes 2 and 5, the press only gets the
    // refusal sound.
    if ((mode == 3 || mode == 4) && screens->isZukanEnemy()) {
        mode = 5;
        openTreasureList();
    } else if ((mode == 6 || mode == 7) && screens->isZukanItem()) {
        mode = 2;
        openCreatureList();
    } else {
        ZSM::playSystemSe(kSoundRefused);
        return;
    }
    // The opening reads these as its own progress, so a step left by the old mode would make it
    // skip its start.
    step = 0;
    timer = delay = 0.0f;
    ZSM::playSystemSe(kSoundSwitch);
}

// The capture texture and the icons belong to the world and go in releaseWorld, so what is handed
// over here holds only until then. Each list has its own last entry, while the heap is common to
// both.
void ZukanState::openCreatureList() {
    Halvick::DispMemberZukanEnemy member;
    member.heap2D = heap2D;
    member.captureTexture = captureTexture;
    member.lastEntry = &lastCreatureEntry;
    member.treasureIcons = treasureIcons;
    member.creatureIcons = creatureIcons;
    if (Screen::game2DMgr) Screen::game2DMgr->openZukanEnemy(member);
}

void ZukanState::openTreasureList() {
    Halvick::DispMemberZukanItem member;
    member.heap2D = heap2D;
    member.captureTexture = captureTexture;
    member.lastEntry = &lastTreasureEntry;
    member.treasureIcons = treasureIcons;
    member.creatureIcons = creatureIcons;
    if (Screen::game2DMgr) Screen::game2DMgr->openZukanItem(member);
}

void ZukanState::runWorld(SingleGameSection* section_) {
    // The qualified call runs the base section's update directly and bypasses any override in the
    // derived section.
    if (section_ && gameSystem) section_->BaseGameSection::doUpdate();
}

// Step 0 waits for the loader, step 1 queues the first specimen, and step 2 enters the target
// mode, 3 from mode 2 or 6 from mode 5. Between steps 1 and 2 exec does not call this, because
// ready is false until the job ends.
void ZukanState::updateOpening(SingleGameSection* section_, int target) {
    if (step == 0 && delay <= timer && !loaderBusy()) {
        step = 1;
    } else if (step == 1) {
        if (target == 3) {
            creatureId = -1;
            queueJob(creatureJob);
        } else if (target == 6) {
            queueJob(treasureJob);
            treasureIndex = -1;
        } else {
            QUTException::panic(kSingleGS_ZukanSource, __LINE__, "Illegal next mode. %d \n", target);
        }
        ready = false;
        timer = 0.0f;
        step = 2;
        return;
    } else if (step == 2 && delay <= timer) {
        timer = delay;
        if (!loaderBusy() && mode != target) mode = target;
    }
    // The world rests in the frame that moves to step 1, right before the job is queued.
    if (ready && step != 1) {
        timer += systemFrameTime();
        runWorld(section_);
    }
}

void ZukanState::throwCarrot() {
    if (!camera) return;
    const Vector3f target = camera->getLookAtTarget();
    const Vector3f eye = camera->mPosition;
    // The aim is a random point around the camera's target: the angle picks the side and d the
    // distance, 50 units for a random value of 0.5.
    const float a = IllustratedBook::random() * kTwoPi;
    const float d = IllustratedBook::random() * 100.0f;
    const Vector3f aim = target + Vector3f(tableSin(a) * d, 0.0f, tableCos(a) * d);
    Vector3f velocity = (aim - eye) * debugParms.throwScale;
    velocity.y += IllustratedBook::random() * debugParms.throwLiftRandom + debugParms.throwLift;
    const float length = velocity.length();
    // A zero velocity has no direction, and dividing by its length would spoil the start position.
    const Vector3f dir = length > 0.0f ? velocity * (1.0f / length) : velocity;
    // The start is shifted sideways, at right angles to the throw, and below the eye. With the
    // defaults and a direction of (0, 0, 1) it lies 40 units towards negative x and 100 down.
    Vector3f start =
        eye + Vector3f(-dir.z * debugParms.carrotSide, debugParms.carrotDrop, dir.x * debugParms.carrotSide);
    // Keeps the start at least 10 units above the ground, which the drop below the eye could
    // otherwise pass through.
    if (mapMgr) start.y = std::fmax(start.y, mapMgr->getMinY(start) + 10.0f);
    Zibbi* carrot = newCarrot(start, 0.0f);
    if (!carrot) return;
    carrot->setVelocity(velocity);
    carrot->movieSetFaceDir(IllustratedBook::random() * kTwoPi);
    ZSM::playSystemSe(kSoundThrow);
}

void ZukanState::updateCreatureView(SingleGameSection* section_) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    // An active sub-screen takes the buttons for itself, so neither carrots nor spray are used
    // meanwhile.
    const bool quit = screens && screens->isZukanSubActive();
    const uint32_t presses = pressed();
    if ((presses & kButtonA) && screens && screens->getZukanEnemyCursorEntry() != -1 && !quit) throwCarrot();
    if ((presses & kButtonZ) && !quit) game_zukan_spray_creatures();
    int entry = -1;
    const int report = screens ? screens->getZukanEnemySelection(entry) : 0;
    // Only a pick that differs from the shown specimen starts a load; picking the same entry again
    // changes nothing. The hold flag keeps the present specimen whatever is picked.
    if (report == Screen::Game2DZukan::kPicked && entry != creatureId && !(debugParms.flags & kHoldSpecimen) &&
        mode == 3) {
        creatureId = entry;
        // A new specimen loads: the book covers its frame until it shows.
        if (screens) screens->resetZukanFlags();
        mode = 4;
        step = 0;
        timer = delay = 0.0f;
    }
    runWorld(section_);
}

void ZukanState::updateTreasureView(SingleGameSection* section_) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    int entry = -1;
    const int report = screens ? screens->getZukanItemSelection(entry) : 0;
    // Unlike the creature view, whose closing exec checks, this view handles its own and returns
    // before the world would run.
    if (!loaderBusy() && report == Screen::Game2DZukan::kClosed) {
        leave(section_);
        return;
    }
    if (report == Screen::Game2DZukan::kPicked && entry != treasureIndex && !(debugParms.flags & kHoldSpecimen) &&
        mode == 6) {
        treasureIndex = entry;
        if (screens) screens->resetZukanFlags();
        mode = 7;
        step = 0;
        timer = delay = 0.0f;
    }
    runWorld(section_);
}

// One frame passes before the job is queued. After the job the timer starts at 0, so with delay 0
// the world runs for a frame with the new specimen before mode 3 returns.
void ZukanState::updateCreatureLoad(SingleGameSection* section_) {
    if (step == 0) {
        timer = 0.0f;
        step = 1;
    } else if (step == 1) {
        queueJob(creatureJob);
        timer = 0.0f;
        step = 2;
        return;
    } else if (step == 2 && delay < timer) {
        if (mode == 4) mode = 3;
        timer = delay;
    }
    if (ready) {
        timer += systemFrameTime();
        runWorld(section_);
    }
}

void ZukanState::updateTreasureLoad(SingleGameSection* section_) {
    // The timer must first pass the delay. Both are 0 after a pick, so the world runs for at least
    // one frame with the old specimen before the job is queued.
    if (step == 0 && delay < timer) {
        step = 1;
        timer = delay;
    } else if (step == 1) {
        queueJob(treasureJob);
        timer = 0.0f;
        step = 2;
        return;
    } else if (step == 2 && delay < timer) {
        // Back to the view only when the new specimen's world has run for longer than the delay;
        // the view can then take the next pick.
        if (mode == 7) mode = 6;
        timer = delay;
    }
    if (ready) {
        timer += systemFrameTime();
        runWorld(section_);
    }
}

} // namespace Game::SingleGame
