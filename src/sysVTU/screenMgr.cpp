/*
 * Keeps one current scene and carries out requests to set, start and end it. A request that cannot
 * run at once is copied into a command from a fixed pool, and update() tries the first pending
 * command before it updates the scene. Changing scenes releases the old scene's resource, empties
 * the scene heap and builds the next scene there, which then loads through the SceneLoader.
 * Outgoing scenes can be kept on a back-up stack as a scene type and a copy of the display member.
 * Commands and back-up records move between a free list and a list in use, so running out of
 * either stops the program.
 */
#include "Screen/ScreenMgr.h"

#include <cstring>

#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "ResourceMgr.h"
#include "Screen/SceneBase.h"
#include "hooks/game.h"

namespace Screen {

namespace {

const char* const kScreenMgrSource = "screenMgr";
constexpr unsigned char kClearedByte = 0xCD;

// Eight letters of a tag and the terminator fill nine bytes. The format must take two strings, the
// owner first.
[[noreturn]] void failTags(int line, const char* format, SceneBase& scene) {
    char owner[9];
    char member[9];
    tagText(scene.getOwnerID(), owner);
    tagText(scene.getMemberID(), member);
    QUTException::panic(kScreenMgrSource, line, format, owner, member);
}

void moveTo(CNode& node, CNode& list) {
    node.removeFromParent();
    list.add(&node);
}

class ResourceManagerLoader final : public SceneLoader {
public:
    void load(Resource::MgrCommand& command, const char* path) override {
        if (!Resource::mgr2D) QUTException::panic(kScreenMgrSource, __LINE__, "Z2Assert");
        Resource::mgr2D->loadResource(&command, path);
    }
    // Asking has an effect: once the load is done, the command is unlinked from the resource
    // manager's list. It keeps its node, so heapOf and getResource work afterwards.
    bool isFinished(Resource::MgrCommand& command) override {
        return Resource::mgr2D && Resource::mgr2D->delFinishCommand(&command, false);
    }
    QKRHeap* heapOf(Resource::MgrCommand& command) override {
        return command.node ? command.node->heap : QKRHeap::getCurrentHeap();
    }
    void release(Resource::MgrCommand& command) override {
        if (Resource::mgr2D) Resource::mgr2D->destroy(&command);
        command.removeFromParent();
    }
    void releaseAll() override {
        if (Resource::mgr2D) Resource::mgr2D->destroyAll();
    }
};

} // namespace

SceneLoader& screenResourceLoader() {
    static ResourceManagerLoader loader;
    return loader;
}

// The bytes are just overwritten and no destructor runs on the copies, so what they hold must not
// depend on one.
void MgrCommand::clear() {
    arg = nullptr;
    std::memset(argCopy, kClearedByte, sizeof argCopy);
    member = nullptr;
}

SceneInfoList::SceneInfoList() { std::memset(memberCopy, kClearedByte, sizeof memberCopy); }

Mgr::Mgr() : sceneLoader(&screenResourceLoader()) {
    pendingCommands.name = "pending commands";
    freeCommands.name = "free commands";
    backupSceneInfos.name = "backup scenes";
    freeSceneInfos.name = "free scenes";
    for (MgrCommand& command : commands) {
        command.clear();
        freeCommands.add(&command);
    }
    for (SceneInfoList& info : sceneInfos) freeSceneInfos.add(&info);
    createSceneHeap();
}

// Commands, back-up records and the scene heap go with the heap that holds
// the manager.
Mgr::~Mgr() = default;

int Mgr::countOf(const CNode& head) {
    int count = 0;
    for (const CNode* n = head.child; n; n = n->next) ++count;
    return count;
}

void Mgr::createSceneHeap() {
    if (sceneHeap) return;
    QKRHeap* current = QKRHeap::getCurrentHeap();
    sceneHeap = QKRSolidHeap::create(kSceneHeapSize, current, false);
    if (!sceneHeap) QUTException::panic(kScreenMgrSource, __LINE__, "Z2Assert");
    // A heap made in the root becomes current by itself; the scene heap only
    // while a scene is made.
    if (current && QKRHeap::getCurrentHeap() != current) current->becomeCurrentHeap();
}

// The command comes back already linked as pending but not yet filled, so the caller has to pass
// it to queue() or hand it back with release().
MgrCommand* Mgr::takeCommand() {
    auto* command = static_cast<MgrCommand*>(freeCommands.child);
    if (!command) QUTException::panic(kScreenMgrSource, __LINE__, "screen command buffer is empty.\n");
    std::lock_guard<std::recursive_mutex> hold(command->lock);
    moveTo(*command, pendingCommands);
    return command;
}

// Argument and member are copied into the command because it runs in a later update(), when the
// caller's objects may be gone.
void Mgr::queue(MgrCommand& command, MgrCommand::Type type, const SceneArgBase* arg,
                const dr::Screen::DispMemberBase* member) {
    std::lock_guard<std::recursive_mutex> hold(command.lock);
    static constexpr const char* kNames[] = {"SetScene", "StartScene", "EndScene"};
    command.type = type;
    command.name = kNames[type];
    // Has to come before the copies below, which it would wipe.
    command.clear();
    if (arg) {
        if (arg->getClassSize() > int(kSceneArgRoom)) QUTException::panic(kScreenMgrSource, __LINE__, "Z2Assert");
        command.arg = arg->cloneInto(command.argCopy);
    }
    if (type == MgrCommand::kSetScene && member) {
        if (member->getSize() > int(kDispMemberRoom)) {
            char memberName[9];
            member->getMemberName(memberName);
            QUTException::panic(kScreenMgrSource, __LINE__, "dispMember[%s] Size over. \n %d max:%d", memberName,
                                member->getSize(), int(kDispMemberRoom));
        }
        command.member = member->copyInto(command.memberCopy);
    }
}

void Mgr::release(MgrCommand& command) {
    std::lock_guard<std::recursive_mutex> hold(command.lock);
    command.type = MgrCommand::kNone;
    command.name = "";
    command.clear();
    moveTo(command, freeCommands);
}

// There are three ways through. An immediate request during loading queues one set command. A
// request that is not immediate, with a scene present, queues an end and then a set, so it needs
// two free commands. Otherwise the change happens within this call and the command taken goes back
// unused. Immediate requests do not ask the current scene for permission.
bool Mgr::setScene(const SetSceneArg& arg) {
    if (!arg.immediate && currentScene && !currentScene->allowSetScene(arg)) return false;
    MgrCommand* command = takeCommand();
    if (arg.immediate && currentScene && isCurrentSceneLoading()) {
        queue(*command, MgrCommand::kSetScene, &arg, arg.dispMember);
        return true;
    }
    if (!arg.immediate && currentScene) {
        // The switch waits until the current scene has played its end.
        queue(*command, MgrCommand::kEndScene, nullptr, nullptr);
        queue(*takeCommand(), MgrCommand::kSetScene, &arg, arg.dispMember);
        return true;
    }
    release(*command);
    if (arg.dispMember) arg.dispMember->setSubMember();
    changeScene(arg, arg.dispMember);
    return true;
}

void Mgr::keepOutgoingScene() {
    auto* info = static_cast<SceneInfoList*>(freeSceneInfos.child);
    if (!info) QUTException::panic(kScreenMgrSource, __LINE__, "can't create New SceneInfoList.\n");
    info->sceneType = currentScene->getSceneType();
    // The member is copied into the record because the original goes with the scene when the scene
    // heap is emptied.
    info->member = currentScene->dispMember->copyInto(info->memberCopy);
    info->removeFromParent();
    backupSceneInfos.addHead(info);
}

void Mgr::changeScene(const SetSceneArg& arg, const dr::Screen::DispMemberBase* member) {
    clearSceneEffects();
    if (currentScene) {
        // The order matters: the back-up reads the current scene, and the release needs its
        // loadCommand. Both must be done before freeAll takes the memory the scene lives in.
        if (arg.keepBackup) keepOutgoingScene();
        sceneLoader->release(currentScene->loadCommand);
        currentScene = nullptr;
        sceneHeap->freeAll();
    }
    // The scene heap is current just for createScene, so that the new scene is allocated there and
    // later allocations are not.
    QKRHeap* previous = sceneHeap->becomeCurrentHeap();
    SceneBase* scene = createScene(arg.sceneType);
    if (previous) previous->becomeCurrentHeap();
    if (!scene) QUTException::panic(kScreenMgrSource, __LINE__, "シーンの生成に失敗");
    currentScene = scene;
    // Pad, manager and member are set before startLoad, which already reaches the loader through
    // the manager.
    scene->gamePad = gamePad;
    scene->manager = this;
    if (member) copyDispMemberToScene(*member);
    scene->startLoad();
    // A scene that does not use back-ups empties the stack, including a record pushed for the
    // outgoing scene a moment ago.
    if (!scene->usesBackupSceneInfo()) {
        while (CNode* info = backupSceneInfos.child) moveTo(*info, freeSceneInfos);
    }
}

// The dummy asks for the scene's default data: a scene restored from the
// back-up stack that never had a member of its own comes back with it.
void Mgr::copyDispMemberToScene(const dr::Screen::DispMemberBase& member) {
    if (member.isID(dr::Screen::DispMemberDummy::kOwner, dr::Screen::DispMemberDummy::kMember)) {
        currentScene->useDefaultDispMember();
        return;
    }
    if (!currentScene->fitsDispMember(member)) {
        char to[2][9];
        char from[2][9];
        tagText(currentScene->getOwnerID(), to[0]);
        tagText(currentScene->getMemberID(), to[1]);
        tagText(member.getOwnerID(), from[0]);
        tagText(member.getMemberID(), from[1]);
        QUTException::panic(kScreenMgrSource, __LINE__, "to   [%s] [%s]\nfrom [%s] [%s]\n", to[0], to[1], from[0],
                            from[1]);
    }
    currentScene->copyDispMember(member);
}

// A refusal by the scene stops the program here, while setScene and endScene return false. With
// nothing pending the start is tried at once, and if the scene is not ready, for example still
// loading, the request is queued and counts as accepted.
bool Mgr::startScene(const StartSceneArg* arg) {
    if (currentScene && !currentScene->allowStartScene(arg))
        failTags(__LINE__, "can't startScene.\n owner[%s] member[%s]\n", *currentScene);
    if (!pendingCommands.child) {
        if (!currentScene) return false;
        if (currentScene->start(arg)) return true;
    }
    queue(*takeCommand(), MgrCommand::kStartScene, arg, nullptr);
    return true;
}

// With nothing pending the scene's answer is returned and nothing is queued, so after false the
// caller has to ask again. Behind other commands the request is queued and the result is true.
bool Mgr::endScene(const EndSceneArg* arg) {
    if (currentScene && !currentScene->allowEndScene(arg)) return false;
    if (!pendingCommands.child) {
        if (!currentScene) return false;
        return currentScene->end(arg);
    }
    queue(*takeCommand(), MgrCommand::kEndScene, arg, nullptr);
    return true;
}

// Carries the command out when the scene allows it; false leaves it queued.
bool Mgr::runCommand(MgrCommand& command) {
    switch (command.type) {
    case MgrCommand::kSetScene: {
        const auto& arg = *static_cast<const SetSceneArg*>(command.arg);
        // After a normal switch the end command runs first and the objects fade out over several
        // updates. The set command stays at the head until the scene reaches kFinished. An
        // immediate one waits just for loading to end.
        const bool ready = !currentScene ||
                           (!isCurrentSceneLoading() && (arg.immediate || currentScene->state == SceneBase::kFinished));
        if (!ready) return false;
        // The argument and member lie inside the command, so release, which wipes them, has to
        // follow the change.
        changeScene(arg, command.member);
        release(command);
        return true;
    }
    case MgrCommand::kStartScene: {
        if (!currentScene) QUTException::panic(kScreenMgrSource, __LINE__, "Z2Assert");
        const auto* arg = static_cast<const StartSceneArg*>(command.arg);
        if (arg && arg->getSceneType() != currentScene->getSceneType())
            QUTException::panic(kScreenMgrSource, __LINE__, "Mismatch arg. current scene:%d arg:%d\n",
                                currentScene->getSceneType(), arg->getSceneType());
        if (!currentScene->start(arg)) return false;
        release(command);
        // Mgr::update updates the scene again after this, so a scene started from the queue
        // advances twice in that call.
        currentScene->update();
        return true;
    }
    case MgrCommand::kEndScene: {
        if (!currentScene) QUTException::panic(kScreenMgrSource, __LINE__, "Z2Assert");
        // An end argument names no scene (its type is 0): any end is for the
        // current scene.
        if (!currentScene->end(static_cast<const EndSceneArg*>(command.arg))) return false;
        release(command);
        return true;
    }
    case MgrCommand::kNone: return false;
    default: QUTException::panic(kScreenMgrSource, __LINE__, "Z2Assert");
    }
}

void Mgr::update() {
    if (auto* command = static_cast<MgrCommand*>(pendingCommands.child)) {
        // At most one command is tried per call, and one that is not ready holds back those behind
        // it. release() locks the same command again inside runCommand, which the recursive mutex
        // permits.
        std::lock_guard<std::recursive_mutex> hold(command->lock);
        runCommand(*command);
    }
    if (currentScene) currentScene->update();
}

void Mgr::draw(Graphics& gfx) {
    if (game_cutscene_plays()) {
        if (!currentScene || !currentScene->drawsDuringCutscene()) return;
    }
    drawBG(gfx);
    if (currentScene) currentScene->draw(gfx);
    drawAfter(gfx);
}

bool Mgr::reset() {
    // A load still running would go on using the heap that releaseAll empties, so a reset in that
    // state stops the program.
    if (isCurrentSceneLoading()) failTags(__LINE__, "can't reset. owner[%s]  member[%s]\n", *currentScene);
    sceneLoader->releaseAll();
    currentScene = nullptr;
    while (auto* command = static_cast<MgrCommand*>(pendingCommands.child)) release(*command);
    while (CNode* info = backupSceneInfos.child) moveTo(*info, freeSceneInfos);
    if (sceneHeap) sceneHeap->freeAll();
    return true;
}

SceneBase* Mgr::setGamePad(QUTGamePad* pad) {
    gamePad = pad;
    if (currentScene) currentScene->gamePad = pad;
    return currentScene;
}

int Mgr::getCurrentSceneType() const { return currentScene ? currentScene->getSceneType() : 0; }

dr::Screen::DispMemberBase* Mgr::getDispMember() const {
    return currentScene ? currentScene->getDispMember() : nullptr;
}

bool Mgr::setDispMember(const dr::Screen::DispMemberBase& member) {
    return currentScene && currentScene->setDispMember(member);
}

bool Mgr::isCurrentSceneLoading() const { return currentScene && currentScene->state == SceneBase::kLoading; }

bool Mgr::isCurrentSceneFinished() const { return !currentScene || currentScene->state == SceneBase::kFinished; }

int Mgr::getFinishState() const { return currentScene ? currentScene->getFinishState() : -1; }

// A pending end does not count, since it brings in no scene.
bool Mgr::isSceneChangePending() const {
    for (const CNode* n = pendingCommands.child; n; n = n->next) {
        const auto type = static_cast<const MgrCommand*>(n)->type;
        if (type == MgrCommand::kSetScene || type == MgrCommand::kStartScene) return true;
    }
    return false;
}

bool Mgr::setBackupScene() { return currentScene && currentScene->setBackupScene(); }

void Mgr::popBackupScene(SceneInfoList* info) { moveTo(*info, freeSceneInfos); }

} // namespace Screen
