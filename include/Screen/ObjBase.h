// A screen object: one working part of a 2D scene. It runs a four-state
// cycle (idle, fading in, active, fading out), can veto scene changes, and is
// a disposer of the heap it was made in: destroying that heap destroys it,
// and destroying it unhooks it from its scene's list.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "QSystem/QKernel/QKRDisposer.h"

class Graphics;
class QKRArchive;
class QUTGamePad;

namespace dr::Screen {
class DispMemberBase;
}

namespace Screen {

class SceneBase;
class SetSceneArg;
class StartSceneArg;
class EndSceneArg;

class IObjBase : public CNode, public QKRDisposer {
public:
    ~IObjBase() override { removeFromParent(); }

    virtual bool update() = 0;
    virtual void draw(Graphics& gfx) = 0;
    virtual bool start(const StartSceneArg* arg) = 0;
    virtual bool end(const EndSceneArg* arg) = 0;
    virtual void setOwner(SceneBase* scene) = 0;
    virtual SceneBase* getOwner() = 0;
    virtual void create(QKRArchive* archive) = 0;
    virtual bool allowSetScene(const SetSceneArg& arg) = 0;
    virtual bool allowStartScene(const StartSceneArg* arg) = 0;
    virtual bool allowEndScene(const EndSceneArg* arg) = 0;
};

class ObjBase : public IObjBase {
public:
    enum State : std::int32_t { kIdle = 0, kFadingIn = 1, kActive = 2, kFadingOut = 3 };

    explicit ObjBase(const char* name_ = "No Name") { name = name_; }

    // True only for an object that was idle when called.
    bool update() override;
    // Only a non-idle object draws.
    void draw(Graphics& gfx) override;
    bool start(const StartSceneArg* arg) override;
    bool end(const EndSceneArg* arg) override;
    void setOwner(SceneBase* scene) override;
    SceneBase* getOwner() override { return owner; }
    void create(QKRArchive* archive) override { doCreate(archive); }
    bool allowSetScene(const SetSceneArg& arg) override { return doAllowSetScene(arg); }
    bool allowStartScene(const StartSceneArg* arg) override { return doAllowStartScene(arg); }
    bool allowEndScene(const EndSceneArg* arg) override { return doAllowEndScene(arg); }

    // The owner scene's display member.
    dr::Screen::DispMemberBase* getDispMember();
    // The owner's manager's controller; there must be one.
    QUTGamePad* getGamePad();

    std::int32_t state = kIdle;
    SceneBase* owner = nullptr;

protected:
    virtual bool doStart(const StartSceneArg*) { return true; }
    virtual bool doEnd(const EndSceneArg*) { return true; }
    virtual void doCreate(QKRArchive*) {}
    virtual bool doFadeIn() { return true; }
    virtual void doFadeInDone() {}
    // True once the object's own work is done; the default stays active.
    virtual bool doUpdate() { return false; }
    virtual void doActiveDone() {}
    virtual bool doFadeOut() { return true; }
    virtual void doFadeOutDone() {}
    // Shows the object's name at (100, 100) in the resident font, so that an
    // object that draws nothing itself is still seen.
    virtual void doDraw(Graphics& gfx);
    virtual bool doAllowSetScene(const SetSceneArg&) { return true; }
    virtual bool doAllowStartScene(const StartSceneArg*) { return true; }
    virtual bool doAllowEndScene(const EndSceneArg*&) { return true; }

private:
    void finishFadeOut();
};

} // namespace Screen
