/*
 * Keeps the captains of a section: loads their shared data, gives birth to them, runs and draws
 * them each frame, and answers which captain the rest of the game should deal with. Loading fills
 * the model data, the motion list and the collision factory; birth then numbers a captain, and
 * that number picks his model, voice and cursor animations, so the model choices have to be made
 * before anyone is born. Each frame the captains are animated, entered for drawing and simulated,
 * after which the danger state goes to the music. The list of downed captains and the draw flags
 * steer several of these steps.
 */
#include "Game/Navi/NaviMgr.h"

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Navi/NaviSound.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/modes.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "hooks/modes.h"

namespace Game {

NaviMgr* naviMgr = nullptr;
Navi* firstPersonCaptain[2] = {};
SysShape::AnimMgr* naviAnimMgr = nullptr;

namespace {

constexpr const char* kNaviMgrSource = "src/plugProjectTervaneU/naviMgr";

// A challenge captain in danger: alive with at most half a point of health.
bool inDanger(Navi& navi) { return navi.isAlive() && navi.health <= 0.5f; }
constexpr uint32_t kNaviMgrBodyModelFlags = 0x20000030;
constexpr uint32_t kCreatureModelFlags = 0x20200030;
constexpr const char* kFirstBody = "kesto_model/kesto1.bmd";
// The order is part of the contract: bindCursorAnims fills cursorAnims by this index, and
// startCursorAnims reaches an entry by adding the captain's animation set to the ring or arrow
// base. The two rings and the two arrows must therefore stay adjacent and in the same captain
// order.
constexpr const char* kCursorAnimFiles[NaviMgr::kCursorAnimCount] = {
    "cursor/wakka_kesto.brk", "cursor/wakka_wemmu.brk", "cursor/arrow_kesto.brk", "cursor/arrow_wemmu.brk"};
// Battle hiding: bit 0 takes the second captain out of the first view, bit 1
// the first captain out of the second.
constexpr uint8_t kHideSecondFromFirstView = 0x1;
constexpr uint8_t kHideFirstFromSecondView = 0x2;

// The first captain's model as last loaded, so that a section whose choice
// has not changed takes it again.
struct RememberedFirstModel {
    // An index of -1 with null data means nothing is remembered; reloadModels checks both fields
    // before it takes the model again.
    int index = -1;
    Q3DModelData* data = nullptr;
};
RememberedFirstModel g_firstModel;

// The second captain's model choice, made his current one: his own, or the
// president's once the play data's flag says so.
int takeSecondCaptainChoice() {
    const bool flag = PlayData::hasGlobal() && playData().secondCaptainModelFlag();
    const int second = captains_model_choice(1, flag ? 1 : 0);
    // Recording the choice matters beyond the return value: birth reads the current model back to
    // pick the voice set.
    captains_set_current_model(1, second);
    return second;
}

// The captains' bodies are drawn with their edges cut out of the texture.
Q3DModelData* inEdgeMode(Q3DModelData* data) {
    // The materials are changed in place, so every model later built from this data shows the
    // change. Empty material slots are skipped.
    Q3DMaterialTable& materials = data->materialTable;
    for (uint16_t i = 0; i < materials.count; ++i)
        if (Q3DMaterial* material = materials.getMaterial(i)) material->materialMode = Q3DMaterial::kModeTexEdge;
    return data;
}

uint32_t bodyFlags(int choice) {
    return captains_model_is_creature(choice) ? kCreatureModelFlags : kNaviMgrBodyModelFlags;
}
constexpr uint32_t kCursorModelFlags = 0x240000;

QKRArchive* mountOrStop(const char* path, QKRHeap* heap, int direction) {
    QKRArchive* archive = QKRArchive::mount(path, 1, heap, direction);
    if (!archive) QUTException::panicMissingFile(kNaviMgrSource, __LINE__, path, "%s : mount failed !!\n", path);
    return archive;
}

// A missing file and a file that the loader turns down both end in the same "not found" message,
// since either leaves the data null.
Q3DModelData* loadModelOrStop(QKRArchive* archive, const char* archivePath, const char* name, uint32_t flags) {
    void* file = archive->getResource(name);
    Q3DModelData* data = file ? Q3DModelLoader::load(file, uint32_t(archive->getResSize(file)), flags) : nullptr;
    if (!data)
        QUTException::panicMissingFile(kNaviMgrSource, __LINE__, archivePath, "%s : %s not found !!\n", archivePath,
                                       name);
    return data;
}

} // namespace

NaviMgr::NaviMgr() : parms(new NaviParms) {}

NaviMgr::~NaviMgr() {
    if (naviMgr == this) naviMgr = nullptr;
    // This comparison has to come before naviAnimMgr is cleared. The Zibbis only borrow the
    // captains' list, and with the order reversed the test would no longer match and would leave
    // them a stale pointer.
    if (FakeZibbi::animMgr == naviAnimMgr) FakeZibbi::animMgr = nullptr;
    naviAnimMgr = nullptr;
    // The remembered model lives on the section's heap, which goes too.
    g_firstModel = RememberedFirstModel{};
    captains_forget_models();
    delete dangerVote;
    // Both records point at captains and effects of the section's heap, which
    // goes with this manager.
    firstPersonCaptain[0] = firstPersonCaptain[1] = nullptr;
    efx::TNaviEffect::resetHeadset();
    delete parms;
}

Navi* NaviMgr::birth() {
    // The count is read before the base class adds the captain, so the first one born into an
    // empty manager gets index 0 and the next gets 1.
    const int before = liveCount;
    Navi* navi = MonoObjectMgr<Navi>::birth();
    if (!navi) return nullptr;
    navi->mIndex = int16_t(before);
    if (!navi->soundObj) QUTException::panic(kNaviMgrSource, __LINE__, "Z2Assert");
    navi->soundObj->setIndex(navi->mIndex);
    navi->soundObj->setVoiceSet(voiceSetFor(captains_current_model(navi->mIndex)));
    // The down list outlives a single captain object: one whose index is still listed is born not
    // alive, until clearDownNavis empties the list.
    if (isListedDown(navi->mIndex)) navi->setAlive(false);
    return navi;
}

// Any model other than 1 and 2 speaks with the first captain's voice.
int NaviMgr::voiceSetFor(int model) {
    if (model == 1) return ZSM::Navi::kVoiceSecond;
    if (model == 2) return ZSM::Navi::kVoicePresident;
    return ZSM::Navi::kVoiceFirst;
}

void NaviMgr::doAnimation() {
    for (int i = 0; i < capacity; ++i) {
        if (!isUsed(i)) continue;
        Navi& navi = objects[i];
        // Bit 0 of the draw flags is set by showAllNavis(false). While it is set, a captain who is
        // not an actor in the cutscene gets neither AI nor animation.
        if ((drawFlags & 1) && !navi.isMovieActor()) continue;
        // Saved before the AI runs, because the AI may turn the captain and the old direction
        // would then be lost.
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
        if (navi.isMovieActor())
            navi.lodFlags |= kShown;
        else if (drawFlags & 1)
            navi.lodFlags &= uint8_t(~kShown);
        // The battle hiding comes after the cutscene flags so that it has the last word. With hide
        // bits 0x1, captain 1 loses the first viewport's bit but keeps the second's and the
        // general visible bit, so he still shows in his own view.
        if (gameSystemMode() == GAME_MODE_VERSUS && zibbiMgr) {
            const uint8_t hide = zibbiMgr->mBattleHideBits;
            if (navi.mIndex == 1 && (hide & kHideSecondFromFirstView))
                navi.lodFlags &= uint8_t(~Creature::kLODViewport0);
            if (navi.mIndex == 0 && (hide & kHideFirstFromSecondView))
                navi.lodFlags &= uint8_t(~(Creature::kLODViewport0 << 1));
        }
        navi.enterDrawLists();
    }
}

void NaviMgr::doSimulation(float frameTime) {
    for (int i = 0; i < capacity; ++i)
        if (isUsed(i)) objects[i].simulate(frameTime);
    // The danger state is told after every captain has been simulated, so it rests on this frame's
    // health.
    tellDanger();
}

void NaviMgr::killAll() {
    for (int i = 0; i < capacity; ++i) {
        objects[i].kill(nullptr);
        if (objects[i].soundObj) objects[i].soundObj->linked = false;
    }
}

void NaviMgr::loadResources() {
    loadParms();
    loadArchives();
}

bool NaviMgr::loadParms(const char* path) { return parms->load(path); }

void NaviMgr::loadArchives() {
    QKRArchive* texts = mountOrStop(kTextsArchive, nullptr, QKRArchive::kMountTail);
    QKRArchive* models = mountOrStop(kModelsArchive, QKRHeap::getSystemHeap(), QKRArchive::kMountHead);
    // The first body is loaded even when the first captain wears another model, because the motion
    // list is built against it.
    Q3DModelData* firstBody = inEdgeMode(loadModelOrStop(models, kModelsArchive, kFirstBody, kNaviMgrBodyModelFlags));
    // The list is global and loaded once; a second call keeps it until the destructor clears the
    // pointer.
    if (!naviAnimMgr) {
        naviAnimMgr = SysShape::AnimMgr::load(texts, "animMgr.txt", firstBody, models, "motion");
        if (!naviAnimMgr)
            QUTException::panicMissingFile(kNaviMgrSource, __LINE__, kTextsArchive, "%s : animMgr.txt not found !!\n",
                                           kTextsArchive);
        // The Zibbis walk with the captains' motions: one list serves every
        // walking mover.
        if (!FakeZibbi::animMgr) FakeZibbi::animMgr = naviAnimMgr;
    }
    const int choice = captains_model_choice(0, 0);
    captains_set_current_model(0, choice);
    // Choice 0 takes the body already loaded above instead of loading it a second time.
    naviModelData[0] = choice == 0 ? firstBody : loadBodyModel(models, choice);
    // The captains are born before the first float-memory set-up reloads
    // the models: the second wears his own from his birth.
    naviModelData[1] = loadBodyModel(models, takeSecondCaptainChoice());
    g_firstModel = RememberedFirstModel{captains_current_model(0), naviModelData[0]};
    collPartFactory = CollPartFactory::load(texts, "naviColl.txt");
    if (!collPartFactory)
        QUTException::panicMissingFile(kNaviMgrSource, __LINE__, kTextsArchive, "%s : naviColl.txt not found !!\n",
                                       kTextsArchive);
    cursorModelData = loadModelOrStop(models, kModelsArchive, "cursor/cursor.bmd", kCursorModelFlags);
    markerModelData = loadModelOrStop(models, kModelsArchive, "cursor/marker.bmd", kCursorModelFlags);
    markerModelData->createSharedDisplayLists(0x40000);
    SysShape::Model::enableMaterialAnim(cursorModelData, 0);
    // The animations are connected to the cursor's model data, so that has to be loaded first.
    bindCursorAnims(models);
    // Only the text archive is let go. The models archive stays mounted, and the cursor animations
    // were connected to files inside it.
    texts->unmount();
}

Q3DModelData* NaviMgr::loadBodyModel(QKRArchive* models, int choice) {
    return inEdgeMode(loadModelOrStop(models, kModelsArchive, captains_model_path(choice), bodyFlags(choice)));
}

void NaviMgr::bindCursorAnims(QKRArchive* models) {
    for (int i = 0; i < kCursorAnimCount; ++i) {
        void* file = models->getResource(kCursorAnimFiles[i]);
        if (!file)
            QUTException::panicMissingFile(kNaviMgrSource, __LINE__, kModelsArchive, "%s : %s not found !!\n",
                                           kModelsArchive, kCursorAnimFiles[i]);
        cursorAnims[i].connect(file, cursorModelData, models->getResSize(file));
    }
}

void NaviMgr::reloadModels() {
    QKRArchive* models = mountOrStop(kModelsArchive, QKRHeap::getSystemHeap(), QKRArchive::kMountHead);
    naviModelData[1] = loadBodyModel(models, takeSecondCaptainChoice());
    const int first = captains_model_choice(0, 0);
    // The remembered entry is written by loadArchives, not here. If that stored choice 0 and the
    // player moves to 2, model 2 is loaded below; on a return to 0 the stored data is used again
    // without a load. The second captain has no such shortcut and is loaded on each call.
    if (first == g_firstModel.index && g_firstModel.data) {
        naviModelData[0] = g_firstModel.data;
        captains_set_current_model(0, first);
        return;
    }
    captains_set_current_model(0, first);
    naviModelData[0] = loadBodyModel(models, first);
}

void NaviMgr::createModels(Navi* navi) {
    // The body's walk and motion steps read the shared creature record, the
    // captain's own steps his typed one: both are the manager's set.
    navi->mParms = parms;
    navi->parms = parms;
    // Index 1 takes the second body and any other index the first, so birth must have numbered the
    // captain before this runs. Where model data is null, the matching model is simply not made.
    Q3DModelData* body = naviModelData[navi->mIndex == 1 ? 1 : 0];
    if (body) navi->model = new SysShape::Model(body, 0, 2);
    if (cursorModelData) navi->cursorModel = new SysShape::Model(cursorModelData, 0, 2);
    if (markerModelData) navi->markerModel = new SysShape::Model(markerModelData, 0x80000, 2);
    auto q3d = [](SysShape::Model* m) -> const Q3DModel* { return m ? m->q3dModel : nullptr; };
    // The raw models are noted down per captain, with null for one that was not made; the
    // destructor has these records forgotten.
    captains_remember_models(navi->mIndex, q3d(navi->model), q3d(navi->markerModel), q3d(navi->cursorModel));
}

void NaviMgr::startCursorAnims(Navi* navi) {
    const int family = captains_animation_set(navi->mIndex);
    // Only animations that loaded are started: an animator without one
    // stops the program when it plays.
    if (cursorAnims[kRingFirst + family].animation) navi->ringAnim->start(&cursorAnims[kRingFirst + family]);
    if (cursorAnims[kArrowFirst + family].animation) navi->arrowAnim->start(&cursorAnims[kArrowFirst + family]);
}

// The lowest slot with a controller wins. Being alive is not asked, and the result is null when
// nobody is controlled.
Navi* NaviMgr::getActiveNavi() {
    for (int i = 0; i < kCaptainCount; ++i)
        if (Navi* navi = slot(i); navi && navi->mController) return navi;
    return nullptr;
}

// Distance counts only when two captains play together; otherwise the active captain is the answer
// wherever he stands. Squared distances are enough for comparing, and the strict test leaves a tie
// with the lower slot. With no controlled captain alive it falls back to the active one, so the
// result can be down or null.
Navi* NaviMgr::getClosestNavi(const Vector3f& point) {
    if (!rules_coop_two_captains()) return getActiveNavi();
    Navi* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < kCaptainCount; ++i) {
        Navi* navi = slot(i);
        if (!controlledAlive(navi)) continue;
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
        // An acting player other than 0 or 1 yields no captain here and falls through to the
        // active one, as does a slot without a controller.
        if (Navi* navi = player == 0 || player == 1 ? slot(player) : nullptr; navi && navi->mController) return navi;
    }
    return getActiveNavi();
}

// Only the two-captain mode tests for life; in other modes the active captain is returned as he
// is.
Navi* NaviMgr::getAliveNavi() {
    if (rules_coop_two_captains())
        for (int i = 0; i < kCaptainCount; ++i)
            if (controlledAlive(slot(i))) return slot(i);
    return getActiveNavi();
}

Navi* NaviMgr::getNaviByRole(bool other) {
    if (downCount == 0) {
        // With nobody down, the role follows control. If slot 0 is controlled, other = false gives
        // slot 0 and other = true gives slot 1; if it is not, the two answers swap.
        const bool firstControlled = slot(0) && slot(0)->mController;
        return slot((firstControlled != other) ? 0 : 1);
    }
    // With one captain down the survivor fills the main role: if index 0 fell, 1 - 0 gives slot 1.
    // There is then no other captain, and with both down there is none for either role.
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
    downIndices[0] = downIndices[1] = -1;
}

bool NaviMgr::isListedDown(int index) const {
    for (int i = 0; i < downCount; ++i)
        if (downIndices[i] == index) return true;
    return false;
}

void NaviMgr::informDownNavi(int index) {
    // A repeated report changes nothing, so the squad is disbanded once per fall, and the bound
    // keeps the list within its two entries.
    if (isListedDown(index) || downCount >= kCaptainCount) return;
    downIndices[downCount++] = index;
    if (Navi* navi = index >= 0 ? slot(index) : nullptr) navi->disband();
}

// The argument is the position in the order of falling, not a captain's index: if captain 1 fell
// first, getDownNavi(0) returns captain 1.
Navi* NaviMgr::getDownNavi(int i) {
    if (i < 0 || i >= downCount) return nullptr;
    return slot(downIndices[i]);
}

void NaviMgr::showAllNavis(bool all) {
    // Bit 0 means that only cutscene actors are shown, so showing all clears it. doAnimation and
    // doEntry read it each frame, while the effects are switched here at once.
    drawFlags = all ? uint8_t(drawFlags & ~1) : uint8_t(drawFlags | 1);
    for (int i = 0; i < capacity; ++i)
        if (isUsed(i)) objects[i].setEffectsVisible(all);
}

void NaviMgr::createDangerVote() {
    delete dangerVote;
    dangerVote = new ZSM::TrackVote;
    dangerVote->init(kCaptainCount, ZSM::TrackVote::kAny, ZSM::currentDangerDirector());
    // These first votes stand for the frame to come: its own votes are
    // second and do not count.
    dangerVote->voteOff(0);
    dangerVote->voteOff(1);
}

void NaviMgr::tellDanger() {
    // An existing vote is used even outside challenge mode. Each captain then votes by himself,
    // and the director is not switched directly.
    const bool voting = (gameSystem && gameSystem->isChallengeMode()) || dangerVote;
    if (voting) {
        // Without the section's vote there is nobody to hear it.
        if (!dangerVote) return;
        for (int i = 0; i < capacity; ++i) {
            if (!isUsed(i)) continue;
            Navi& navi = objects[i];
            if (inDanger(navi))
                dangerVote->voteOn(navi.mIndex);
            else
                dangerVote->voteOff(navi.mIndex);
        }
        dangerVote->apply();
        return;
    }
    ZSSystem::DirectorBase* director = ZSM::currentDangerDirector();
    if (!director) return;
    if (dangerWish() == 1)
        director->turnOn();
    else
        director->turnOff();
}

int NaviMgr::dangerWish() {
    const bool voting = gameSystem && gameSystem->isChallengeMode();
    if (voting) {
        for (int i = 0; i < capacity; ++i)
            if (isUsed(i) && inDanger(objects[i])) return 1;
        return 0;
    }
    Navi* pick = getActiveNavi();
    if (rules_coop_two_captains()) {
        for (int i = 0; i < kCaptainCount; ++i) {
            Navi* navi = slot(i);
            // When two play together, the living captain with the lowest share of health decides:
            // with ratios of 0.8 and 0.4, the pick is the one at 0.4 and the wish is 1.
            if (navi && navi->isAlive() && (!pick || navi->getHealthRatio() < pick->getHealthRatio())) pick = navi;
        }
    }
    if (!pick) return 0;
    // The measure here is a share of full health, unlike the half point of raw health used in
    // challenge mode. Exactly 0.5 already counts as danger.
    return pick->getHealthRatio() <= 0.5f ? 1 : 0;
}

} // namespace Game
