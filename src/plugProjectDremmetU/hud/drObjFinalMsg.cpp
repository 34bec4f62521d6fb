/*
 * Asks a yes or no question in a window that slides in, waits for the pad and slides out on the
 * other side. doStart puts the window at its starting distance, the fades move it by slideTime,
 * and doUpdate moves the cursor until A or B writes the answer into the member record. When the
 * slide out is over the owner is told to end the scene. The cursor, the choice highlight and the
 * blinking text must agree, so changes go through moveCursor.
 */
#include "dr/ObjFinalMsg.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"
#include "dr/ScreenUtil.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjFinalMsgSource = "drObjFinalMsg";
constexpr float kFinalMsgInset = -15.2f;

constexpr std::uint32_t kSeOpen = 0x1811;
constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCancel = 0x1804;

// Each direction is a mask of two trigger bits, and either bit is enough to move the cursor.
constexpr std::uint32_t kFinalMsgUp = 0x8 | 0x8000000;
constexpr std::uint32_t kFinalMsgDown = 0x4 | 0x4000000;
constexpr std::uint32_t kFinalMsgA = 0x100;
constexpr std::uint32_t kFinalMsgB = 0x200;

using ::Screen::tag;

} // namespace

// A missing or foreign record is no error here: the window falls back to its own, so member is
// never null and the answer can be stored.
void ObjFinalMsg::takeMember() {
    using ::dr::Screen::DispMemberFinalMessage;
    ::dr::Screen::DispMemberBase* given = getDispMember();
    member = given && given->isID(DispMemberFinalMessage::kOwner, DispMemberFinalMessage::kMember)
                 ? static_cast<DispMemberFinalMessage*>(given)
                 : &ownRecord;
}

void ObjFinalMsg::doCreate(QKRArchive* archive) {
    using namespace ::dr::Screen;
    takeMember();
    screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set("info_window.blo", kLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjFinalMsgSource, __LINE__, "info_window.blo", "Z2Assert");
    searchPane(screen, tag("Nmenu01"))->hide();
    searchPane(screen, tag("Nmenu02"))->hide();
    setCallBack_FurikoAll(screen);
    choice.initTwo(screen, tag("Nm00y"), tag("Tm00y"), tag("Pm00y_il"), tag("Pm00y_ir"), tag("Nm00n"), tag("Tm00n"),
                   tag("Pm00n_il"), tag("Pm00n_ir"));
    cursor = kYes;
    choice.setSelectedNow(kYes);
    // The message ids are put into the panes before setCallBack_Message goes over the screen.
    searchPane(screen, tag("Tm00q"))->setUserInfo(tag("8480_00"));
    searchPane(screen, tag("Tm00y"))->setUserInfo(tag("8481_00"));
    searchPane(screen, tag("Tm00n"))->setUserInfo(tag("8482_00"));
    setCallBack_Message(screen);
    texts[kQuestionText] = setAnimTextScreenColor3(archive, screen, tag("Tm00q"));
    texts[kYesText] = setAnimTextScreenColor1(archive, screen, tag("Tm00y"));
    texts[kNoText] = setAnimTextScreenColor1(archive, screen, tag("Tm00n"));
    // Comes last because it uses the yes and no texts made just above, and it must match the
    // cursor set to yes.
    blinkChosen();
}

// The text not chosen is given a period of 0, so that only the chosen one is left blinking. The
// question's text is not touched.
void ObjFinalMsg::blinkChosen() {
    const AnimatedText chosen = cursor == kYes ? kYesText : kNoText;
    const AnimatedText other = cursor == kYes ? kNoText : kYesText;
    texts[chosen]->blink(kBlinkPeriod, 0.0f);
    texts[other]->blink(0.0f, 0.0f);
}

bool ObjFinalMsg::doStart(const ::Screen::StartSceneArg*) {
    // A layout without this pane, or a pane without a pendulum, is left alone.
    if (screen->search(tag("furiko00"))) {
        if (auto* pendulum = ::dr::Screen::getCallBack_Furiko(screen, tag("furiko00"))) pendulum->stop();
    }
    slideOffset = kSlideDistance;
    slideTime = 0.0f;
    ::dr::Screen::playSE(kSeOpen);
    return true;
}

void ObjFinalMsg::placeAndUpdate() {
    screen->offsetX = slideOffset + kFinalMsgInset;
    screen->offsetY = kFinalMsgInset;
    screen->update();
}

// Places the window first and moves it afterwards, so each frame shows the offset worked out on
// the one before. The offset of the last step is put in place by the first doUpdate. It shrinks
// from kSlideDistance towards 0 as the smoothing goes from 0 to 1.
bool ObjFinalMsg::doFadeIn() {
    placeAndUpdate();
    slideTime += ::dr::Screen::frameTime();
    slideOffset = (1.0f - ::dr::Screen::calcSmooth0to1(slideTime, kSlideSeconds)) * kSlideDistance;
    return slideTime > kSlideSeconds;
}

// The cursor and the texts wait until the slide is over; each text opens after its own delay.
void ObjFinalMsg::doFadeInDone() {
    choice.start(0.0f);
    for (int i = 0; i < kAnimatedTexts; ++i) texts[i]->open(kTextDelays[i]);
}

// No wrap: up on yes and down on no change nothing.
void ObjFinalMsg::moveCursor(std::int32_t to) {
    // Leaving early also avoids the selection sound and a restart of the blinking.
    if (cursor == to) return;
    cursor = to;
    choice.selectWithSound(std::uint16_t(to));
    blinkChosen();
}

bool ObjFinalMsg::doUpdate() {
    placeAndUpdate();
    choice.updateCursor();
    choice.updateScale();
    choice.updateHighlight();
    QUTGamePad* pad = getGamePad();
    // Without a pad nothing counts as pressed and the window simply stays open.
    const std::uint32_t pressed = pad ? pad->getTrigger() : 0;
    // Up wins when both directions arrive in one frame. The move is made before A is tested, so a
    // direction and A pressed together answer with the new choice.
    if (pressed & kFinalMsgUp)
        moveCursor(kYes);
    else if (pressed & kFinalMsgDown)
        moveCursor(kNo);
    // Tested before B, so A decides if both are pressed at once.
    if (pressed & kFinalMsgA) {
        member->answer = cursor == kYes ? kAnswerYes : kAnswerNo;
        ::dr::Screen::playSE(kSeDecide);
        return true;
    }
    // B says no whatever the cursor shows.
    if (pressed & kFinalMsgB) {
        member->answer = kAnswerNo;
        ::dr::Screen::playSE(kSeCancel);
        return true;
    }
    return false;
}

void ObjFinalMsg::doActiveDone() {
    choice.stop();
    // The slide out measures its own time, so the time left over from the slide in must go.
    slideTime = 0.0f;
}

bool ObjFinalMsg::doFadeOut() {
    placeAndUpdate();
    slideTime += ::dr::Screen::frameTime();
    // The sign is turned round: the window came from +kSlideDistance to 0 and now travels on to
    // -kSlideDistance, leaving on the opposite side.
    slideOffset = ::dr::Screen::calcSmooth0to1(slideTime, kSlideSeconds) * -kSlideDistance;
    return slideTime > kSlideSeconds;
}

void ObjFinalMsg::doFadeOutDone() { getOwner()->endScene(nullptr); }

void ObjFinalMsg::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    screen->draw(gfx, gfx.orthoGraph);
}

} // namespace dr::newScreen
