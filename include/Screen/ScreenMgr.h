// The scene manager: runs the 2D screens of a game section, at most one scene
// at a time. Callers post set, start and end requests; a request that cannot
// be carried out at once is queued as a command and retried once per frame,
// oldest first. The manager owns a small heap for the current scene, a pool
// of commands and a stack of back-up scene records through which a menu
// returns to the screen it interrupted. Everything runs on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CNode.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Screen/DispMember.h"
#include "Screen/SceneArg.h"

class Graphics;
class QKRHeap;
class QKRSolidHeap;
class QUTGamePad;

namespace Resource {
class MgrCommand;
}

namespace Screen {

class SceneBase;

// Where scenes load their archives from: the screen-resource manager in the
// game, a synchronous stand-in in tests.
class SceneLoader {
public:
    // Starts loading `path` ("" loads nothing); the command's callback runs
    // when the data are in, with the resource's heap current.
    virtual void load(Resource::MgrCommand& command, const char* path) = 0;
    // The load has finished (its data, or null after a failed read, can be
    // taken).
    virtual bool isFinished(Resource::MgrCommand& command) = 0;
    // The heap the loaded data live in.
    virtual QKRHeap* heapOf(Resource::MgrCommand& command) = 0;
    // Frees what the command loaded, with the objects made in its heap.
    virtual void release(Resource::MgrCommand& command) = 0;
    // Frees every resource and empties the loader's heap.
    virtual void releaseAll() = 0;

protected:
    ~SceneLoader() = default;
};

// The game's loader: the screen-resource manager (`Resource::mgr2D`).
SceneLoader& screenResourceLoader();

class MgrBase : public QKRDisposer {};

struct MgrCommand : CNode {
    enum Type : std::int32_t { kNone = -1, kSetScene = 0, kStartScene = 1, kEndScene = 2 };

    MgrCommand() { name = ""; }
    // Empties the argument and member copies.
    void clear();

    std::int32_t type = kNone;
    SceneArgBase* arg = nullptr;
    alignas(kSceneArgAlign) std::byte argCopy[kSceneArgRoom];
    dr::Screen::DispMemberBase* member = nullptr;
    alignas(kDispMemberAlign) std::byte memberCopy[kDispMemberRoom];
    std::recursive_mutex lock;
};

struct SceneInfoList : CNode {
    SceneInfoList();

    std::int32_t sceneType = 0;
    dr::Screen::DispMemberBase* member = nullptr;
    alignas(kDispMemberAlign) std::byte memberCopy[kDispMemberRoom];
};

class Mgr : public MgrBase {
public:
    static constexpr int kCommandCount = 10;
    static constexpr int kSceneInfoCount = 3;
    // The scene heap holds the scene object with its member buffer and
    // nothing else (the heap's own record takes the first part of it).
    static constexpr std::uint32_t kSceneHeapSize = 0x1800;

    Mgr();
    ~Mgr() override;
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    virtual bool setScene(const SetSceneArg& arg);
    virtual bool startScene(const StartSceneArg* arg);
    virtual bool endScene(const EndSceneArg* arg);
    virtual bool reset();
    virtual void setColorBG(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {}
    virtual void setBgMode(int) {}
    virtual SceneBase* createScene(int) { return nullptr; }
    virtual void drawBG(Graphics&) {}
    virtual void drawAfter(Graphics&) {}
    // Removes the scenes' own 2D effects as a switch begins; the game's
    // manager owns them.
    virtual void clearSceneEffects() {}

    void update();
    void draw(Graphics& gfx);
    SceneBase* setGamePad(QUTGamePad* pad);
    QUTGamePad* getGamePad() const { return gamePad; }
    SceneBase* getCurrentScene() const { return currentScene; }
    int getCurrentSceneType() const;
    dr::Screen::DispMemberBase* getDispMember() const;
    bool setDispMember(const dr::Screen::DispMemberBase& member);
    bool isCurrentSceneLoading() const;
    bool isCurrentSceneFinished() const;
    int getFinishState() const;
    bool isSceneChangePending() const;
    bool setBackupScene();
    void createSceneHeap();

    // The back-up stack's top record, null when empty; `popBackupScene`
    // returns it to the free records.
    SceneInfoList* topBackupScene() const { return static_cast<SceneInfoList*>(backupSceneInfos.child); }
    void popBackupScene(SceneInfoList* info);
    int pendingCommandCount() const { return countOf(pendingCommands); }
    int backupSceneCount() const { return countOf(backupSceneInfos); }

    SceneLoader& loader() const { return *sceneLoader; }
    void setLoader(SceneLoader& l) { sceneLoader = &l; }

    SceneBase* currentScene = nullptr;
    QUTGamePad* gamePad = nullptr;
    CNode pendingCommands;
    CNode freeCommands;
    QKRSolidHeap* sceneHeap = nullptr;
    CNode backupSceneInfos;
    CNode freeSceneInfos;

private:
    MgrCommand* takeCommand();
    void queue(MgrCommand& command, MgrCommand::Type type, const SceneArgBase* arg,
               const dr::Screen::DispMemberBase* member);
    void release(MgrCommand& command);
    void changeScene(const SetSceneArg& arg, const dr::Screen::DispMemberBase* member);
    void keepOutgoingScene();
    void copyDispMemberToScene(const dr::Screen::DispMemberBase& member);
    bool runCommand(MgrCommand& command);
    static int countOf(const CNode& head);

    MgrCommand commands[kCommandCount];
    SceneInfoList sceneInfos[kSceneInfoCount];
    SceneLoader* sceneLoader;
};

} // namespace Screen
