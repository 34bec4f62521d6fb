// A scene: one 2D screen of the game. It loads its archive through the scene
// manager's loader, creates its screen objects from it, starts them, updates
// and draws them each frame, lets them play their closing animations and
// then reports that it has finished. Scenes live in the manager's scene heap
// and are freed with it, never one by one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CNode.h"
#include "Delegate.h"
#include "ResourceMgr.h"
#include "Screen/DispMember.h"

class Graphics;
class QKRArchive;
class QUTGamePad;

namespace Screen {

class Mgr;
class ObjBase;
class SetSceneArg;
class StartSceneArg;
class EndSceneArg;

class SceneBase {
public:
    enum State : std::int32_t { kCreated = 0, kLoading = 1, kLoaded = 2, kActive = 3, kFinished = 4 };
    // `getFinishState` of a scene that has not finished, and the default of
    // a finished one.
    static constexpr int kNotFinished = -2;
    static constexpr int kDefaultFinish = -3;

    SceneBase();
    SceneBase(const SceneBase&) = delete;
    SceneBase& operator=(const SceneBase&) = delete;

    virtual int getSceneType() = 0;
    virtual std::uint32_t getOwnerID() = 0;
    virtual std::uint64_t getMemberID() = 0;
    // Whether the back-up stack survives when this scene becomes current.
    virtual bool usesBackupSceneInfo() { return false; }
    virtual bool drawsDuringCutscene() { return true; }
    // "" for a scene that loads nothing itself.
    virtual const char* getArchiveName() = 0;
    virtual void doCreateObjects(QKRArchive* archive) = 0;
    // Runs on the main thread at the first frame that finds the load done,
    // with the resource's heap current, before the scene's archive is
    // mounted. Scenes mount further archives here: the loader thread would
    // change the mounted-volume list while the main thread walks it.
    virtual void doAfterLoad(Resource::MgrCommand*) {}
    virtual void setPort(Graphics& gfx);
    virtual void doActiveFrame() {}
    virtual bool doAllowSetScene(const SetSceneArg&) { return true; }
    virtual bool doAllowStartScene(const StartSceneArg*) { return true; }
    virtual bool doAllowEndScene(const EndSceneArg*&) { return true; }
    // Starts every object (their answers ignored).
    virtual bool doStart(const StartSceneArg* arg);
    // Ends every object; true only when every object accepted.
    virtual bool doEnd(const EndSceneArg* arg);
    // Puts the dummy member in place.
    virtual bool useDefaultDispMember();
    virtual void doAdjustBackupScene(SetSceneArg&) {}
    virtual int doFinishState() { return kDefaultFinish; }

    // Called by the manager.
    void update();
    void draw(Graphics& gfx);
    bool start(const StartSceneArg* arg);
    bool end(const EndSceneArg* arg);
    bool allowSetScene(const SetSceneArg& arg);
    bool allowStartScene(const StartSceneArg* arg);
    bool allowEndScene(const EndSceneArg* arg);
    // Starts the archive load (only while the load command is idle).
    void startLoad();

    // Appends the object (owner set) and has it create itself from `archive`.
    void registObj(ObjBase* obj, QKRArchive* archive);
    ObjBase* findObj(const char* objName);

    bool setScene(const SetSceneArg& arg);
    bool startScene(const StartSceneArg* arg);
    bool endScene(const EndSceneArg* arg);
    void setColorBG(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void setBgMode(int mode);
    QUTGamePad* getGamePad();
    // Returns to the top back-up scene; false when there is none or the
    // manager refuses.
    bool setBackupScene();
    // Takes a member of this scene (itself or in its chain), or the dummy,
    // which resets the scene to its default; false for anything else.
    bool setDispMember(const dr::Screen::DispMemberBase& member);
    int getFinishState() { return state == kFinished ? doFinishState() : kNotFinished; }

    dr::Screen::DispMemberBase* getDispMember() { return dispMember; }
    // Puts a copy of `member` into the scene's buffer, chain relinked.
    void copyDispMember(const dr::Screen::DispMemberBase& member);
    // Whether `member` (itself or in its chain) carries this scene's pair.
    bool fitsDispMember(const dr::Screen::DispMemberBase& member);

    char name[256];
    QUTGamePad* gamePad = nullptr;
    Mgr* manager = nullptr;
    std::int32_t state = kCreated;
    Resource::MgrCommand loadCommand;
    // The scene's objects in registration order.
    CNode objects;
    dr::Screen::DispMemberBase* dispMember = nullptr;
    alignas(::Screen::kDispMemberAlign) std::byte dispMemberRoom[::Screen::kDispMemberRoom];

protected:
    // Scenes die with the scene heap; nothing deletes one through this base.
    virtual ~SceneBase() = default;

private:
    void afterLoad();
    void mountAndCreate();
    void updateActive();
};

} // namespace Screen
