// The sound scene tree and its live-scene registry: 64 slots holding every
// sound scene that has been constructed and not yet destroyed (or whose
// memory went back to its heap), so that a parent drops a link to a scene
// that is gone instead of calling into freed memory.
#include "ZSSystem/Scene.h"

#include <cstdio>

#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSSystem/SysIF.h"
#include "ZSSystem/WaveLoader.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "pc_port/host/pc_vi.h"

namespace ZSSystem {

// Runs a chain of sound scenes from the root downwards, each scene stepping its own sequences
// before its child. A parent and its child are tied both ways: the parent holds the child, and the
// child holds the address of that link so that it can clear it. Changes to the chain refresh the
// manager's endScene, which names the deepest scene. Deleting goes from the deepest scene up, and
// waits for each scene's sequences to fall silent before its memory goes.
SceneMgr* sceneMgr = nullptr;

namespace {

constexpr const char* kZSSceneSource = "src/plugProjectFenmoreU/ZSScene";
constexpr const char* kZSSceneHeaderSource = "include/ZSSystem/ZSScene";
constexpr const char* kZSSceneSystemHeaderSource = "include/ZSSystem/ZSSystemIF";
constexpr const char* kZSSceneAssert = "Z2Assert";
constexpr int kLiveSceneSlots = kLiveSceneSlotCount;
constexpr uint32_t kDeleteFadeFrames = 10;
constexpr unsigned kExecLogEvery = 300;

// Unread is kept apart from Off so that the environment is asked once and the answer stands until
// the registry is reset.
enum class LogSwitch : uint8_t { Unread, Off, On };

struct SceneRegistry {
    Scene* slots[kLiveSceneSlots] = {};
    LogSwitch log = LogSwitch::Unread;
    unsigned execCalls = 0;
};
SceneRegistry sRegistry;

bool sceneLogOn() {
    if (sRegistry.log == LogSwitch::Unread)
        sRegistry.log =
            pc_env_switch_now("ZIBBET_ZSSCENE_LOG", PcEnvRule::NonEmptyFirstNotZero) ? LogSwitch::On : LogSwitch::Off;
    return sRegistry.log == LogSwitch::On;
}

bool audioLogOn() {
    static const PcEnvSwitch audioLog{"ZIBBET_AUDIO_LOG", PcEnvRule::Present};
    return audioLog.on();
}

void registerScene(Scene* scene) {
    for (int slot = 0; slot < kLiveSceneSlots; ++slot) {
        if (sRegistry.slots[slot]) continue;
        sRegistry.slots[slot] = scene;
        if (sceneLogOn()) std::printf("[ZSScene] + born    %p (slot %d)\n", static_cast<void*>(scene), slot);
        return;
    }
    sceneLogOn();
    // An untracked scene still works by itself, but isLiveScene() denies it, so a parent's exec()
    // drops its link to it.
    std::fprintf(stderr, "[ZSScene] WARNING: live-scene registry full, %p untracked\n", static_cast<void*>(scene));
}

// The pointer is printed and not followed, because forgetLiveScene() can lead here when the
// scene's memory is already gone.
void unregisterSlot(int slot) {
    Scene* scene = sRegistry.slots[slot];
    sRegistry.slots[slot] = nullptr;
    if (sceneLogOn()) std::printf("[ZSScene] - died    %p (slot %d)\n", static_cast<void*>(scene), slot);
}

void unregisterScene(const Scene* scene) {
    for (int slot = 0; slot < kLiveSceneSlots; ++slot)
        if (sRegistry.slots[slot] == scene) unregisterSlot(slot);
}

void refreshManagersEndScene() {
    if (sceneMgr) sceneMgr->refreshEndScene();
}

void countExecCall() {
    if (!audioLogOn()) return;
    const unsigned n = ++sRegistry.execCalls;
    // Prints calls 1, 301, 601 and so on.
    if ((n - 1) % kExecLogEvery == 0) std::fprintf(stderr, "[qaudio] Scene::exec n=%u\n", n);
}

} // namespace

// ------------------------------------------------------------ load counter

LoadCounter::LoadCounter() { pc_os_init_mutex(&mutex); }

// Has to come before the load can finish; otherwise a waiting thread could read 0 and go on while
// the load is still due.
void LoadCounter::add() {
    pc_os_lock_mutex(&mutex);
    ++loads;
    pc_os_unlock_mutex(&mutex);
}

void LoadCounter::done() {
    pc_os_lock_mutex(&mutex);
    --loads;
    pc_os_unlock_mutex(&mutex);
}

int LoadCounter::count() {
    pc_os_lock_mutex(&mutex);
    const int n = loads;
    pc_os_unlock_mutex(&mutex);
    return n;
}

// --------------------------------------------------------- sequence manager

SeqMgr::~SeqMgr() {
    PcInterruptsOff lock;
    while (QSULink<SeqBase>* link = getFirst()) {
        // The link is a member of the sequence, so it leaves the list before the delete destroys
        // it.
        remove(link);
        delete link->getObject();
    }
}

namespace {

// The next link is read after the call, so the callback must not unlink or delete the sequence it
// is given.
template <typename Each>
void forEachSeq(const SeqMgr& seqs, Each each) {
    for (QSULink<SeqBase>* link = seqs.getFirst(); link; link = link->getNext()) each(*link->getObject());
}

template <typename Test>
SeqBase* firstSeq(const SeqMgr& seqs, Test test) {
    for (QSULink<SeqBase>* link = seqs.getFirst(); link; link = link->getNext())
        if (test(*link->getObject())) return link->getObject();
    return nullptr;
}

} // namespace

void SeqMgr::execAll() {
    forEachSeq(*this, [](SeqBase& seq) {
        seq.exec();
        // Asked after exec(), which may just have started the sequence; directors run only when
        // there is a sound to direct.
        if (seq.sound()) seq.execDirectors();
    });
}

SeqBase* SeqMgr::getSeq(uint32_t index) const {
    QSULink<SeqBase>* link = getNth(index);
    return link ? link->getObject() : nullptr;
}

SeqBase* SeqMgr::findSeqByTrack(const QASTrack* track) const {
    return firstSeq(*this, [track](SeqBase& seq) { return seq.ownsTrack(track); });
}

// Compares the root track alone, while findSeqByTrack() also accepts the root's direct children.
SeqBase* SeqMgr::findSeqByRootTrack(const QASTrack* track) const {
    return firstSeq(*this, [track](SeqBase& seq) { return seq.rootTrack == track; });
}

bool SeqMgr::isAnyPlaying() const {
    return firstSeq(*this, [](SeqBase& seq) { return seq.isPlaying(); }) != nullptr;
}

void SeqMgr::stopAll(uint32_t fadeFrames) {
    forEachSeq(*this, [fadeFrames](SeqBase& seq) { seq.stopSeq(fadeFrames); });
}

void SeqMgr::loadAll(LoadCounter* loads) {
    forEachSeq(*this, [loads](SeqBase& seq) { seq.loadSeqAsync(loads); });
}

void SeqMgr::pauseOnAll(SeqBase::PauseState state) {
    forEachSeq(*this, [state](SeqBase& seq) { seq.pauseOn(state); });
}

void SeqMgr::pauseOffAll() {
    forEachSeq(*this, [](SeqBase& seq) { seq.pauseOff(); });
}

// Resumes nothing by itself: SeqBase::exec() counts the reservation down and calls pauseOff(), and
// until then cancelPauseOffAll() can withdraw it.
void SeqMgr::reservePauseOffAll() {
    forEachSeq(*this, [](SeqBase& seq) { seq.pauseOffReservation.frames = 1; });
}

void SeqMgr::cancelPauseOffAll() {
    forEachSeq(*this, [](SeqBase& seq) { seq.pauseOffReservation.frames = 0; });
}

// -------------------------------------------------------------------- scene

Scene::Scene(uint8_t waveScene) : seqMgr(this) {
    if (waveScene != kNoWaveScene) waveLoader = new WaveLoader(waveScene, WaveLoader::kNoWave);
    registerScene(this);
}

Scene::~Scene() {
    // The slot is cleared only if it still names this scene, as the parent may have dropped the
    // link or taken another child.
    if (adaptSlot && *adaptSlot == this) {
        *adaptSlot = nullptr;
        refreshManagersEndScene();
    }
    adaptSlot = nullptr;
    unregisterScene(this);
    delete waveLoader;
    waveLoader = nullptr;
}

namespace {
void sceneWaitForLoads(LoadCounter& loads) {
    while (loads.count() != 0) pc_os_yield_thread();
}
} // namespace

void Scene::loadResources(LoadCounter& loads) {
    if (waveLoader)
        for (int area = 0; area < WaveLoader::kAreas; ++area) waveLoader->loadArea(loads, area);
    seqMgr.loadAll(&loads);
}

void Scene::loadResourcesAndWait() {
    // The counter lives on this stack frame while the loads hold its address, so the function must
    // not return before the count is back at 0.
    LoadCounter loads;
    loadResources(loads);
    sceneWaitForLoads(loads);
}

void Scene::exec() {
    countExecCall();
    seqMgr.execAll();
    if (!child) return;
    // Tested on each call, because a heap may have taken the child's memory back without a
    // destructor to clear this link. The test compares addresses and does not read the child.
    if (!isLiveScene(child)) {
        std::fprintf(stderr, "[ZSScene] DANGLING mChild=%p on parent=%p - link dropped\n", static_cast<void*>(child),
                     static_cast<void*>(this));
        // Cleared before the refresh, which follows child links and would otherwise walk into the
        // lost scene.
        child = nullptr;
        refreshManagersEndScene();
        return;
    }
    child->exec();
}

// The first sequence in the list counts as the main one, so the order of appendSeq() calls
// matters.
void Scene::startMainSeq() {
    if (SeqBase* seq = seqMgr.getFirstSeq()) seq->startSeq();
}

void Scene::stopMainSeq(uint32_t fadeFrames) {
    if (SeqBase* seq = seqMgr.getFirstSeq()) seq->stopSeq(fadeFrames);
}

void Scene::stopAllSeq(uint32_t fadeFrames) { seqMgr.stopAll(fadeFrames); }

void Scene::appendSeq(SeqBase* seq) {
    if (!seq) QUTException::panic(kZSSceneSource, 146, kZSSceneAssert);
    seqMgr.append(&seq->link);
}

void Scene::adoptChild(Scene* newChild) {
    if (!newChild) QUTException::panic(kZSSceneSource, 109, kZSSceneAssert);
    // A scene holds one child at a time; the old one has to be detached or deleted first.
    if (child) QUTException::panic(kZSSceneSource, 110, kZSSceneAssert);
    // Set before adaptTo(), whose refresh finds the new scene through this link.
    child = newChild;
    newChild->adaptTo(&child);
    if (!child) QUTException::panic(kZSSceneSource, 113, kZSSceneAssert);
    if (sceneLogOn())
        std::printf("[ZSScene]   adopt   parent=%p child=%p\n", static_cast<void*>(this), static_cast<void*>(newChild));
    // Set directly too, since the refresh walks from the root and would miss a parent that does
    // not hang below it.
    if (sceneMgr) sceneMgr->endScene = newChild;
}

void Scene::adaptTo(Scene** slot) {
    if (adaptSlot) QUTException::panic(kZSSceneSource, 127, kZSSceneAssert);
    PcInterruptsOff lock;
    adaptSlot = slot;
    refreshManagersEndScene();
}

// Empties the parent's link but leaves adaptSlot set, so adaptTo() stops on a scene that was
// detached earlier.
void Scene::detachFromParent() {
    if (sceneLogOn())
        std::printf("[ZSScene]   detach  scene=%p adaptSlot=%p holds=%p\n", static_cast<void*>(this),
                    static_cast<void*>(adaptSlot), adaptSlot ? static_cast<void*>(*adaptSlot) : nullptr);
    PcInterruptsOff lock;
    if (adaptSlot && *adaptSlot == this) *adaptSlot = nullptr;
    refreshManagersEndScene();
}

// -------------------------------------------------------------- scene manager

void SceneMgr::exec() {
    if (root) root->exec();
}

void SceneMgr::refreshEndScene() {
    Scene* scene = root;
    while (scene && scene->child) scene = scene->child;
    endScene = scene;
}

namespace {

// The child's chain first, then the root: the current scene's music answers
// before the global effect sequence.
template <typename Find>
SeqBase* findInTree(const Scene* root, Find find) {
    if (!root) QUTException::panic(kZSSceneHeaderSource, 199, kZSSceneAssert);
    if (Scene* child = root->child) {
        if (SeqBase* seq = find(child->seqMgr)) return seq;
        // The search reaches two levels below the root; sequences of deeper scenes are not looked
        // at.
        if (Scene* grandChild = child->child)
            if (SeqBase* seq = find(grandChild->seqMgr)) return seq;
    }
    return find(root->seqMgr);
}

} // namespace

SeqBase* SceneMgr::findSeqByTrack(const QASTrack* track) const {
    return findInTree(root, [track](const SeqMgr& seqs) { return seqs.findSeqByTrack(track); });
}

SeqBase* SceneMgr::findSeqByRootTrack(const QASTrack* track) const {
    return findInTree(root, [track](const SeqMgr& seqs) { return seqs.findSeqByRootTrack(track); });
}

void SceneMgr::deleteScene(Scene* scene) {
    if (!scene) QUTException::panic(kZSSceneSource, 358, kZSSceneAssert);
    // The recursion removes the deepest scene first, so no scene is deleted while it still has a
    // child.
    if (scene->child) deleteScene(scene->child);
    scene->stopAllSeq(kDeleteFadeFrames);
    if (QAIBasic* basic = QAIBasic::get())
        for (uint8_t category = 0; category < QAISoundTable::getCategoryCount(); ++category)
            basic->haltCategory(category);
    // Runs the sound system once per retrace until no sequence has a busy root track. Deleting
    // sooner would free the sequence buffers, through ~SeqMgr and ~SeqHeap, while a track may
    // still read them. The caller is held up for that long.
    while (scene->seqMgr.isAnyPlaying()) {
        SysIF* sys = SysIF::get();
        if (!sys) QUTException::panic(kZSSceneSystemHeaderSource, 395, kZSSceneAssert);
        sys->exec();
        pc_vi_wait_retrace();
    }
    scene->detachFromParent();
    delete scene;
}

void SceneMgr::deleteCurrentScene() {
    if (!root) QUTException::panic(kZSSceneSource, 397, kZSSceneAssert);
    // Counts calls, not removed scenes: it rises even when the root has no child. The root itself
    // stays.
    ++deletedScenes;
    if (root->child) deleteScene(root->child);
}

// ----------------------------------------------------------------- registry

bool isLiveScene(const Scene* scene) {
    // Empty slots hold null, so without this test a null scene would match one and pass as live.
    if (!scene) return false;
    for (Scene* live : sRegistry.slots)
        if (live == scene) return true;
    return false;
}

// Forgets the scenes without destroying them, and lets the log switch be read afresh.
void resetLiveScenesForTests() { sRegistry = SceneRegistry{}; }

// A slot number out of range gives null, just as an empty slot does.
Scene* liveSceneInSlot(int slot) { return slot >= 0 && slot < kLiveSceneSlots ? sRegistry.slots[slot] : nullptr; }

void forgetLiveScene(const Scene* scene) { unregisterScene(scene); }

} // namespace ZSSystem
