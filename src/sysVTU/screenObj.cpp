/*
 * Moves a screen object from idle through fade-in, active and fade-out back to idle. start() and
 * end() request the changes, update() advances them by one step per call, and the do... methods
 * supply the behaviour and decide when a phase is over. The owning scene gives access to the pad
 * and the display member.
 */
#include "Graphics.h"
#include "QSystem/QFramework/QFWSystem.h"
#include "QSystem/Q2D/Q2DPrint.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "Screen/ObjBase.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"

namespace Screen {

namespace {
const char* const kScreenObjSource = "screenObj";
// Where an object that draws nothing itself shows its name.
constexpr float kNameX = 100.0f;
constexpr float kNameY = 100.0f;

bool skipsFadeOut(const EndSceneArg* arg) { return arg && arg->immediate; }
} // namespace

void ObjBase::setOwner(SceneBase* scene) {
    // An object belongs to one scene for good; a second registration stops the program.
    if (owner) QUTException::panic(kScreenObjSource, __LINE__, "Z2Assert");
    owner = scene;
}

dr::Screen::DispMemberBase* ObjBase::getDispMember() { return owner ? owner->getDispMember() : nullptr; }

QUTGamePad* ObjBase::getGamePad() {
    if (!owner) QUTException::panic(kScreenObjSource, __LINE__, "Z2Assert");
    return owner->getGamePad();
}

bool ObjBase::start(const StartSceneArg* arg) {
    switch (state) {
    case kIdle:
        if (!doStart(arg)) return false;
        state = kFadingIn;
        return true;
    case kFadingIn: return true;
    case kActive:
    case kFadingOut: return false;
    default: QUTException::panic(kScreenObjSource, __LINE__, "Z2Assert");
    }
}

void ObjBase::finishFadeOut() {
    doFadeOutDone();
    state = kIdle;
}

bool ObjBase::end(const EndSceneArg* arg) {
    switch (state) {
    case kIdle: return true;
    case kFadingIn: return false; // an object cannot be ended during its opening
    case kActive:
        if (!doEnd(arg)) return false;
        doActiveDone();
        // An immediate end goes to idle within this call, and also cuts short a fade-out already
        // under way.
        if (skipsFadeOut(arg))
            finishFadeOut();
        else
            state = kFadingOut;
        return true;
    case kFadingOut:
        if (skipsFadeOut(arg)) finishFadeOut();
        return true;
    default: QUTException::panic(kScreenObjSource, __LINE__, "Z2Assert");
    }
}

bool ObjBase::update() {
    switch (state) {
    // True means idle before this update. The call that completes the fade-out still returns
    // false, so the scene sees the object as done one update later.
    case kIdle: return true;
    case kFadingIn:
        if (doFadeIn()) {
            doFadeInDone();
            state = kActive;
        }
        return false;
    case kActive:
        // An object can also close itself: true from doUpdate starts the fade-out without any
        // end().
        if (doUpdate()) {
            doActiveDone();
            state = kFadingOut;
        }
        return false;
    case kFadingOut:
        if (doFadeOut()) finishFadeOut();
        return false;
    default: return false;
    }
}

void ObjBase::draw(Graphics& gfx) {
    if (state != kIdle) doDraw(gfx);
}

void ObjBase::doDraw(Graphics&) {
    QUTResFont* font = QFWSystem::getSystemFont();
    if (!font) return;
    Q2DPrint print(font, 0.0f);
    print.print(kNameX, kNameY, "%s", name);
}

} // namespace Screen
