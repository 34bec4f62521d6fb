/*
 * Takes one scene from creation through loading to its active phase and its end. startLoad() hands
 * the archive to the manager's loader, and update() polls until it is there, mounts it and has the
 * objects created. After start(), each update advances the objects, and the scene is finished once
 * all of them report idle. Requests from the scene for another scene go back to the manager, which
 * must be set before loading begins.
 */
#include "Screen/SceneBase.h"

#include <cstring>

#include "Graphics.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/ObjBase.h"
#include "Screen/ScreenMgr.h"
#include "hooks/screen.h"

namespace Screen {

namespace {

const char* const kScreenSceneSource = "screenScene";

ObjBase* firstObj(CNode& objects) { return static_cast<ObjBase*>(objects.child); }
ObjBase* nextObj(ObjBase* obj) { return static_cast<ObjBase*>(obj->next); }

} // namespace

SceneBase::SceneBase() {
    std::strcpy(name, "???");
    loadCommand.name = "no name";
    objects.name = "objects";
    // Starting with a dummy copy means dispMember is never null, even if no member is handed over.
    dispMember = dr::Screen::DispMemberDummy().copyInto(dispMemberRoom);
}

void SceneBase::afterLoad() {
    QKRHeap* heap = manager->loader().heapOf(loadCommand);
    QKRHeap* previous = heap ? heap->becomeCurrentHeap() : nullptr;
    // Runs with the resource's heap current, so what it allocates there is freed with the
    // resource.
    doAfterLoad(&loadCommand);
    if (previous) previous->becomeCurrentHeap();
}

void SceneBase::startLoad() {
    // A scene loads once; further calls do nothing while its command is in use.
    if (loadCommand.type != Resource::MgrCommand::kIdle) return;
    const char* archive = getArchiveName();
    if (archive[0]) {
        dr_make_language_res_name(name, sizeof name, archive);
        // The loader keeps a pointer to this name buffer, so it must not change while the resource
        // is in use.
        manager->loader().load(loadCommand, name);
    } else {
        manager->loader().load(loadCommand, "");
    }
    state = kLoading;
}

// The archive is mounted in the resource's heap, and the objects made from
// it live there.
void SceneBase::mountAndCreate() {
    SceneLoader& loader = manager->loader();
    void* data = loadCommand.getResource();
    // A failed read shows up here: the loader counts the request as done, but data is null.
    if (!data) QUTException::panicMissingFile(kScreenSceneSource, __LINE__, name, "Z2Assert");
    QKRHeap* heap = loader.heapOf(loadCommand);
    QKRHeap* previous = heap ? heap->becomeCurrentHeap() : nullptr;
    // A damaged archive, and a stop while the objects read it, name the file
    // to the player.
    QUTException::ReadingGameFile reading(name);
    QKRArchive* archive = QKRArchive::mount(data, 0, heap, 1, name);
    if (!archive || !archive->isMounted())
        QUTException::panicMissingFile(kScreenSceneSource, __LINE__, name, "Z2Assert");
    doCreateObjects(archive);
    if (previous) previous->becomeCurrentHeap();
}

void SceneBase::update() {
    switch (state) {
    case kLoading:
        // afterLoad and the mount need the finished data, so nothing else happens until the loader
        // reports it. Objects exist before the state becomes kLoaded, the first state in which
        // start() is accepted.
        if (!manager->loader().isFinished(loadCommand)) return;
        afterLoad();
        if (getArchiveName()[0]) mountAndCreate();
        state = kLoaded;
        return;
    case kActive: updateActive(); return;
    case kCreated:
    case kLoaded:
    case kFinished: return;
    default: QUTException::panic(kScreenSceneSource, __LINE__, "Z2Assert");
    }
}

void SceneBase::updateActive() {
    doActiveFrame();
    bool allIdle = true;
    for (ObjBase* obj = firstObj(objects); obj; obj = nextObj(obj)) {
        // Every object is updated even after one has reported that it is busy. A scene without
        // objects is finished after its first active update.
        if (!obj->update()) allIdle = false;
    }
    if (allIdle) state = kFinished;
}

void SceneBase::setPort(Graphics& gfx) { gfx.perspGraph.setPort(); }

void SceneBase::draw(Graphics& gfx) {
    if (state < 0) QUTException::panic(kScreenSceneSource, __LINE__, "Z2Assert");
    if (state != kActive && state != kFinished) return;
    setPort(gfx);
    for (ObjBase* obj = firstObj(objects); obj; obj = nextObj(obj)) obj->draw(gfx);
}

bool SceneBase::start(const StartSceneArg* arg) {
    if (state == kCreated || state == kLoading) return false;
    // The state is set before doStart, so the scene is active while its objects start.
    state = kActive;
    return doStart(arg);
}

bool SceneBase::end(const EndSceneArg* arg) {
    switch (state) {
    case kCreated:
    // A scene that was never started has nothing to fade out and is finished at once.
    case kLoaded: state = kFinished; return true;
    case kLoading: return false;
    default: return doEnd(arg);
    }
}

bool SceneBase::doStart(const StartSceneArg* arg) {
    for (ObjBase* obj = firstObj(objects); obj; obj = nextObj(obj)) obj->start(arg);
    return true;
}

bool SceneBase::doEnd(const EndSceneArg* arg) {
    bool all = true;
    for (ObjBase* obj = firstObj(objects); obj; obj = nextObj(obj)) {
        // The loop goes on after a refusal, so some objects may already be ending when the result
        // is false. Asking again is harmless to them: an idle or fading object answers true.
        if (!obj->end(arg)) all = false;
    }
    return all;
}

bool SceneBase::allowSetScene(const SetSceneArg& arg) {
    for (ObjBase* obj = firstObj(objects); obj; obj = nextObj(obj)) {
        // The first refusal settles it, and the scene itself is asked after its objects.
        if (!obj->allowSetScene(arg)) return false;
    }
    return doAllowSetScene(arg);
}

bool SceneBase::allowStartScene(const StartSceneArg* arg) {
    for (ObjBase* obj = firstObj(objects); obj; obj = nextObj(obj)) {
        if (!obj->allowStartScene(arg)) return false;
    }
    return doAllowStartScene(arg);
}

bool SceneBase::allowEndScene(const EndSceneArg* arg) {
    for (ObjBase* obj = firstObj(objects); obj; obj = nextObj(obj)) {
        if (!obj->allowEndScene(arg)) return false;
    }
    return doAllowEndScene(arg);
}

void SceneBase::registObj(ObjBase* obj, QKRArchive* archive) {
    // The owner is set before create(), so that the object can reach its scene's pad and member
    // there.
    obj->setOwner(this);
    objects.add(obj);
    obj->create(archive);
}

ObjBase* SceneBase::findObj(const char* objName) {
    for (ObjBase* obj = firstObj(objects); obj; obj = nextObj(obj)) {
        if (std::strcmp(obj->name, objName) == 0) return obj;
    }
    return nullptr;
}

bool SceneBase::setScene(const SetSceneArg& arg) { return manager->setScene(arg); }
bool SceneBase::startScene(const StartSceneArg* arg) { return manager->startScene(arg); }
bool SceneBase::endScene(const EndSceneArg* arg) { return manager->endScene(arg); }
void SceneBase::setColorBG(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    manager->setColorBG(r, g, b, a);
}
void SceneBase::setBgMode(int mode) { manager->setBgMode(mode); }

QUTGamePad* SceneBase::getGamePad() {
    QUTGamePad* pad = manager ? manager->getGamePad() : nullptr;
    if (!pad) QUTException::panic(kScreenSceneSource, __LINE__, "Z2Assert");
    return pad;
}

bool SceneBase::setBackupScene() {
    SceneInfoList* top = manager->topBackupScene();
    if (!top) return false;
    SetSceneArg arg(top->sceneType, SwitchTiming::AfterEnd, Backup::Keep, top->member);
    doAdjustBackupScene(arg);
    // On refusal the record stays on top for another try. On success it goes back to the pool, but
    // not before setScene has taken its copy of top->member.
    if (!manager->setScene(arg)) return false;
    // A change made within the call could have pushed a record for the outgoing scene, and the pop
    // would then free a record that is no longer the top.
    if (manager->topBackupScene() != top) QUTException::panic(kScreenSceneSource, __LINE__, "Z2Assert");
    manager->popBackupScene(top);
    return true;
}

bool SceneBase::fitsDispMember(const dr::Screen::DispMemberBase& member) {
    return member.fits(getOwnerID(), getMemberID());
}

void SceneBase::copyDispMember(const dr::Screen::DispMemberBase& member) {
    dispMember = member.copyInto(dispMemberRoom);
}

bool SceneBase::setDispMember(const dr::Screen::DispMemberBase& member) {
    if (fitsDispMember(member)) {
        copyDispMember(member);
        return true;
    }
    // The dummy asks for the default data. Any other member that does not fit leaves the current
    // one in place and gives false, whereas the manager's copy for a new scene stops the program.
    if (member.isID(dr::Screen::DispMemberDummy::kOwner, dr::Screen::DispMemberDummy::kMember))
        return useDefaultDispMember();
    return false;
}

bool SceneBase::useDefaultDispMember() {
    copyDispMember(dr::Screen::DispMemberDummy());
    return true;
}

} // namespace Screen
