/*
 * Keeps the captains: it loads the data they share, creates them, runs their passes for each frame
 * and answers which of them counts for a given question. Most of those answers depend on whether
 * two captains are played in co-op; if not, the captain holding a controller is the answer. A
 * separate list of downed captains outlives the captain objects and is consulted again at birth.
 * The archives must be loaded before createModels, which skips any model whose data is not there.
 */
#include "Game/NaviMgr.h"

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "hooks/modes.h"

namespace Game {

NaviMgr* naviMgr = nullptr;
Navi* firstPersonCaptain[2] = {};
efx::TNaviEffect* hiddenEffects = nullptr;

namespace {

constexpr const char* kSource = "src/plugProjectTervaneU/naviMgr";
constexpr uint32_t kBodyModelFlags = 0x20000030;
constexpr uint32_t kCursorModelFlags = 0x240000;

QKRArchive* mountOrStop(const char* path, QKRHeap* heap, int direction) {
    QKRArchive* archive = QKRArchive::mount(path, 1, heap, direction);
    if (!archive) QUTException::panicMissingFile(kSource, __LINE__, path, "%s : mount failed !!\n", path);
    return archive;
}

Q3DModelData* loadModelOrStop(QKRArchive* archive, const char* archivePath, const char* name, uint32_t flags) {
    void* file = archive->getResource(name);
    // A missing file does not reach the loader, so a file that is absent and one that cannot be
    // loaded end in the same report.
    Q3DModelData* data = file ? Q3DModelLoader::load(file, uint32_t(archive->getResSize(file)), flags) : nullptr;
    if (!data)
        QUTException::panicMissingFile(kSource, __LINE__, archivePath, "%s : %s not found !!\n", archivePath, name);
    return data;
}

} // namespace

NaviMgr::NaviMgr() : parms(new NaviParms) {}

NaviMgr::~NaviMgr() {
    // Another manager may already have taken the global, and then it must be left alone.
    if (naviMgr == this) naviMgr = nullptr;
    // Both records point at captains and effects of the section's heap, which
    // goes with this manager.
    firstPersonCaptain[0] = firstPersonCaptain[1] = nullptr;
    hiddenEffects = nullptr;
    delete parms;
}

Navi* NaviMgr::birth() {
    // Taken before the base class creates the captain, so the first one gets index 0 and the
    // second index 1.
    const int before = liveCount;
    Navi* navi = MonoObjectMgr<Navi>::birth();
    if (!navi) return nullptr;
    navi->mIndex = int16_t(before);
    // A captain on the down list comes back not alive, so creating him anew does not revive him.
    if (isListedDown(navi->mIndex)) navi->setAlive(false);
    return navi;
}

void NaviMgr::doAnimation() {
    for (int i = 0; i < capacity; ++i) {
        if (!isUsed(i)) continue;
        Navi& navi = objects[i];
        // Bit 0 of drawFlags leaves only the movie's actors running; the others get neither AI nor
        // animation.
        if ((drawFlags & 1) && !navi.isMovieActor()) continue;
        // Saved before doAI, which may turn him, so that it holds the direction of the previous
        // frame.
        navi.previousFaceDir = navi.faceDir;
        navi.doAI();
        navi.doAnimation();
    }
}

void NaviMgr::doEntry() {
    constexpr uint8_t kShown = Creature::kLODVisible | Creature::kLODViewport0 | (Creature::kLODViewport0 << 1);
    for (int i = 0; i < capacity; ++i) {
        if (!isUsed(i)) continue;
        Navi& navi = objects[i];
        // An actor in a movie is forced visible in both viewports, even while the others are
        // hidden. With bit 0 clear the remaining captains keep the flags they have.
        if (navi.isMovieActor())
            navi.lodFlags |= kShown;
        else if (drawFlags & 1)
            navi.lodFlags &= uint8_t(~kShown);
        navi.enterDrawLists();
    }
}

void NaviMgr::doSimulation(float frameTime) {
    for (int i = 0; i < capacity; ++i)
        if (isUsed(i)) objects[i].simulate(frameTime);
}

void NaviMgr::resetObjects() { MonoObjectMgr<Navi>::resetObjects(); }

void NaviMgr::killAll() {
    for (int i = 0; i < capacity; ++i) objects[i].kill(nullptr);
}

void NaviMgr::loadResources() {
    loadParms();
    loadArchives();
}

bool NaviMgr::loadParms(const char* path) { return parms->load(path); }

void NaviMgr::loadArchives() {
    QKRArchive* texts = mountOrStop(kTextsArchive, nullptr, QKRArchive::kMountTail);
    QKRArchive* models = mountOrStop(kModelsArchive, QKRHeap::getSystemHeap(), QKRArchive::kMountHead);
    naviModelData[0] = loadModelOrStop(models, kModelsArchive, "kesto_model/kesto1.bmd", kBodyModelFlags);
    // Both captains share one set of model data. createModels still chooses by index, so a second
    // body only has to be loaded here.
    naviModelData[1] = naviModelData[0];
    collPartFactory = CollPartFactory::load(texts, "naviColl.txt");
    if (!collPartFactory)
        QUTException::panicMissingFile(kSource, __LINE__, kTextsArchive, "%s : naviColl.txt not found !!\n",
                                       kTextsArchive);
    cursorModelData = loadModelOrStop(models, kModelsArchive, "cursor/cursor.bmd", kCursorModelFlags);
    markerModelData = loadModelOrStop(models, kModelsArchive, "cursor/marker.bmd", kCursorModelFlags);
    markerModelData->createSharedDisplayLists(0x40000);
    // This archive is needed just for the collision parts, so it goes once they are read, while
    // the models' archive stays mounted.
    texts->unmount();
}

void NaviMgr::createModels(Navi* navi) {
    navi->mParms = parms;
    Q3DModelData* body = naviModelData[navi->mIndex == 1 ? 1 : 0];
    if (body) navi->model = new SysShape::Model(body, 0, 2);
    if (cursorModelData) navi->cursorModel = new SysShape::Model(cursorModelData, 0, 2);
    if (markerModelData) navi->markerModel = new SysShape::Model(markerModelData, 0x80000, 2);
}

Navi* NaviMgr::getActiveNavi() {
    // The lower slot wins if both captains have a controller; with no controller in either, the
    // answer is null.
    for (int i = 0; i < kCaptainCount; ++i)
        if (Navi* navi = slot(i); navi && navi->mController) return navi;
    return nullptr;
}

Navi* NaviMgr::getClosestNavi(const Vector3f& point) {
    // With a single player the distance does not matter, and the steered captain is returned
    // however far away he is.
    if (!rules_coop_two_captains()) return getActiveNavi();
    Navi* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < kCaptainCount; ++i) {
        Navi* navi = slot(i);
        if (!controlledAlive(navi)) continue;
        // Squared distances are enough to find the nearest. On a tie the lower slot stays.
        const float d = navi->getPosition().sqrDistance(point);
        if (!best || d < bestDistance) {
            best = navi;
            bestDistance = d;
        }
    }
    return best ? best : getActiveNavi();
}

Navi* NaviMgr::getDisplayNavi() {
    if (rules_coop_two_captains()) {
        const int player = rules_coop_acting_player();
        // A player number other than 0 or 1, or a slot without a controller, falls through to the
        // active captain.
        if (Navi* navi = player == 0 || player == 1 ? slot(player) : nullptr; navi && navi->mController) return navi;
    }
    return getActiveNavi();
}

Navi* NaviMgr::getAliveNavi() {
    if (rules_coop_two_captains())
        for (int i = 0; i < kCaptainCount; ++i)
            if (controlledAlive(slot(i))) return slot(i);
    return getActiveNavi();
}

Navi* NaviMgr::getNaviByRole(bool other) {
    if (downCount == 0) {
        const bool firstControlled = slot(0) && slot(0)->mController;
        // With captain 0 steered, other = false gives slot 0 and other = true gives slot 1; with
        // captain 1 steered both answers swap.
        return slot((firstControlled != other) ? 0 : 1);
    }
    // The one left standing is 1 minus the downed index, so with captain 1 down it is slot 0.
    // There is no second captain to give, hence null for other.
    if (downCount == 1) return other ? nullptr : slot(1 - downIndices[0]);
    return nullptr;
}

int NaviMgr::getAliveCount() {
    int count = 0;
    for (int i = 0; i < capacity; ++i)
        if (objects[i].isAlive()) ++count;
    return count;
}

void NaviMgr::clearDownNavis() {
    downCount = 0;
    // -1 matches no captain's index, so stale entries cannot be mistaken for one.
    downIndices[0] = downIndices[1] = -1;
}

bool NaviMgr::isListedDown(int index) const {
    for (int i = 0; i < downCount; ++i)
        if (downIndices[i] == index) return true;
    return false;
}

void NaviMgr::informDownNavi(int index) {
    // A captain reported twice is listed once, so downCount is a true count, and the limit keeps
    // the write inside the array.
    if (isListedDown(index) || downCount >= kCaptainCount) return;
    downIndices[downCount++] = index;
    if (Navi* navi = index >= 0 ? slot(index) : nullptr) navi->dismissSquad();
}

Navi* NaviMgr::getDownNavi(int i) {
    if (i < 0 || i >= downCount) return nullptr;
    return slot(downIndices[i]);
}

// The bit means "hide", so showing all clears it and hiding sets it; the other bits are kept.
void NaviMgr::showAllNavis(bool all) { drawFlags = all ? uint8_t(drawFlags & ~1) : uint8_t(drawFlags | 1); }

int NaviMgr::dangerWish() {
    const bool voting = gameSystem && gameSystem->isChallengeMode();
    if (voting) {
        for (int i = 0; i < capacity; ++i)
            if (isUsed(i) && objects[i].isAlive() && objects[i].health <= 0.5f) return 1;
        return 0;
    }
    // Outside challenge mode a single captain decides. In co-op the search starts from the active
    // one and moves to any living captain with a lower ratio: at 0.8 and 0.4 the second is judged,
    // and the result is 1.
    Navi* pick = getActiveNavi();
    if (rules_coop_two_captains()) {
        for (int i = 0; i < kCaptainCount; ++i) {
            Navi* navi = slot(i);
            if (navi && navi->isAlive() && (!pick || navi->getHealthRatio() < pick->getHealthRatio())) pick = navi;
        }
    }
    if (!pick) return 0;
    return pick->getHealthRatio() <= 0.5f ? 1 : 0;
}

} // namespace Game
