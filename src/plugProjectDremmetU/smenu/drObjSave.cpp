// The save scene's object, which runs the front end's save flow, and the
// special item's backdrop.
#include "dr/ObjSave.h"

#include "Delegate.h"
#include "Game/GameConfig.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenUtil.h"
#include "dr/hooks/frontend.h"
#include "hooks/sound.h"

namespace dr::newScreen {

namespace {

using ::dr::Screen::DispMemberSave;
using ::dr::Screen::DispMemberSpecialItem;

constexpr std::uint32_t kSpecialItemLayoutFlags = 0x1040000;
constexpr int kGameSave = 0;

// Gives the record only when its owner and member ids match those of the wanted type, which is
// what makes the static_cast valid. A null record and one of another type both give null.
template <typename Member>
Member* memberOf(::dr::Screen::DispMemberBase* given) {
    return given && given->isID(Member::kOwner, Member::kMember) ? static_cast<Member*>(given) : nullptr;
}

} // namespace

// ---- the save flow's object ----

void ObjSave::doCreate(QKRArchive*) {
    // The save flow has no record of its own to fall back on: anything but a save record stops the
    // program here, so doUpdate can read member without a test.
    member = memberOf<DispMemberSave>(getDispMember());
    if (!member) QUTException::panic("drObjSave", __LINE__, "ERR! in ObjSave Create失敗！\n");
    state = kWaiting;
    waitTime = 0.0f;
}

// Steps from waiting to running to finished, and returns true only on the update after the flow
// was seen to finish. fe_save_update is called in every state, even before the setup.
bool ObjSave::doUpdate() {
    if (member->soundOn) ::dr::Screen::se16390();
    fe_save_update();
    switch (state) {
    case kWaiting:
        waitTime += ::dr::Screen::frameTime();
        if (waitTime <= kStartDelay) return false;
        state = kRunning;
        // The question is asked only when the configuration turns autosave off.
        fe_save_setup(getGamePad(), kGameSave, true, Game::gameConfig.parms.autosaveOff.value == 0);
        fe_save_start();
        // The state is already running, so doDraw will draw the flow this frame; this extra update
        // moves it on once after its start and before that draw.
        fe_save_update();
        return false;
    case kRunning:
        if (fe_save_is_finish()) state = kFinished;
        return false;
    // Going back to waiting leaves the object ready for another run, and doDraw stays silent
    // meanwhile.
    default: state = kWaiting; return true;
    }
}

void ObjSave::doFadeOutDone() { getOwner()->endScene(nullptr); }

void ObjSave::doDraw(Graphics&) {
    if (state == kRunning) fe_save_draw();
}

// ---- the special item's backdrop ----

void ObjSpecialItem::doCreate(QKRArchive* archive) {
    ::dr::Screen::DispMemberBase* given = getDispMember();
    member = memberOf<DispMemberSpecialItem>(given);
    if (!member) {
        // A dummy record is accepted and replaced by an own one with sound on and nobody to
        // notify. No record at all, or one of another type, panics.
        if (!memberOf<::dr::Screen::DispMemberDummy>(given))
            QUTException::panic("drObjSpecialItem", __LINE__, "ERR! in ObjTest Create失敗！\n");
        member = new DispMemberSpecialItem();
        member->onFrame = nullptr;
        member->startSound = 1;
    }
    screen = new Z2DScreen::Mgr_tuning;
    screen->set("ok_bg_tokushu.blo", kSpecialItemLayoutFlags, archive);
    ::dr::Screen::setInfluencedAlphaAll(screen);
    // This pane may be missing from the layout, hence the test.
    if (Q2DPane* item = screen->search(::Screen::tag("item"))) item->hide();
    framePane = ::dr::Screen::searchPane(screen, ::Screen::tag("Notestp"));
    notifyPending = true;
}

bool ObjSpecialItem::doStart(const ::Screen::StartSceneArg*) {
    fadeTime = 0.0f;
    fadeRatio = 0.0f;
    if (member->startSound) zs_start_scene_bgm();
    return true;
}

bool ObjSpecialItem::doEnd(const ::Screen::EndSceneArg*) {
    // The fades share one clock, so it is cleared before the fade-out; doActiveDone does the same
    // for an object whose active phase ends by itself.
    fadeTime = 0.0f;
    return true;
}

// The ratio rises evenly from 0 to 1 and is pinned at 1 on the last step. Halfway through
// kFadeInSeconds it is 0.5, which doDraw turns into alpha 127.
bool ObjSpecialItem::doFadeIn() {
    fadeTime += ::dr::Screen::frameTime();
    if (fadeTime > kFadeInSeconds) {
        fadeTime = kFadeInSeconds;
        fadeRatio = 1.0f;
        return true;
    }
    fadeRatio = fadeTime / kFadeInSeconds;
    return false;
}

// The scene ends the object.
bool ObjSpecialItem::doUpdate() {
    screen->update();
    return false;
}

void ObjSpecialItem::doActiveDone() { fadeTime = 0.0f; }

// The mirror of the fade-in: after a quarter of kFadeOutSeconds the ratio is 0.75 and the alpha
// 191.
bool ObjSpecialItem::doFadeOut() {
    fadeTime += ::dr::Screen::frameTime();
    if (fadeTime > kFadeOutSeconds) {
        fadeTime = kFadeOutSeconds;
        fadeRatio = 0.0f;
        return true;
    }
    fadeRatio = 1.0f - fadeTime / kFadeOutSeconds;
    return false;
}

// The frame is reported after the first draw has laid it out; later moves
// are not.
void ObjSpecialItem::doDraw(Graphics& gfx) {
    // Both fades pin the ratio within 0 and 1, so the product fits the eight bits.
    screen->setAlpha(static_cast<std::uint8_t>(255.0f * fadeRatio));
    gfx.orthoGraph.setPort();
    screen->draw(gfx, gfx.orthoGraph);
    const Q2DBox& box = framePane->getGlobalBox();
    frameRect = Rect<float>(box.x0, box.y0, box.x1, box.y1);
    // The pending mark is cleared even when there is no onFrame, so one set after the first draw
    // is not called. frameRect itself is refreshed on every draw.
    if (notifyPending && member->onFrame) member->onFrame->invoke(frameRect);
    notifyPending = false;
}

} // namespace dr::newScreen
