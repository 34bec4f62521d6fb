/*
 * Lets panes of a 2D screen show something else through callbacks: message text for tagged text
 * boxes, and a separately loaded layout in place of a picture pane. The setup functions find the
 * pane, create a callback and register it on the outer screen. From then on the callback reads the
 * pane again at each draw, so moving, recolouring or retagging the pane changes what appears.
 * IconAnimCtrl sits on top of the picture callback and chooses which frames of its animation group
 * play.
 */
#include "dr/ScreenCallBack.h"

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "SimpleMessage.h"
#include "Z2QME/TRenderingProcessor.h"
#include "dr/Lib2D.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenUtil.h"
#include "pc_port/gx/gx.h"

namespace dr {
namespace Screen {

namespace {

// The text origin's distance from the box's top-left corner for a base
// position 0-8: columns left, centre, right; rows top, middle, bottom.
void alignmentOffset(const Q2DPane& pane, float& x, float& y) {
    static constexpr float kShare[] = {0.0f, 0.5f, 1.0f};
    // The base position counts row by row, so the remainder by 3 is the column and the quotient is
    // the row. A 200 by 40 box with base 5 has column 2 and row 1, which gives x = 200 and y = 20.
    const int base = pane.getBasePosition();
    x = pane.getWidth() * kShare[base % 3];
    y = pane.getHeight() * kShare[(base / 3) % 3];
}

// The tree below `pane` in draw order, `pane` first.
void bindMessagePanes(Z2DScreen::Mgr* screen, Q2DPane* pane) {
    // The user info doubles as the message tag, so a text box with zero there has no message and
    // keeps its own text. The walk goes on into the children either way.
    if (pane->getTypeID() == Q2DPane::TypeTextBox && pane->getUserInfo() != 0) {
        screen->addCallBackPane(pane, new CallBack_Message);
        static_cast<Q2DTextBox*>(pane)->setString("");
    }
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling())
        bindMessagePanes(screen, child);
}

} // namespace

// The renderer is fetched once, here. A callback built while lib2D is still null gets no renderer,
// and draw() then returns early.
CallBack_Message::CallBack_Message() : renderer(lib2D ? lib2D->renderer() : nullptr) {}

// The tag is compared with the last one at each draw, so a new user info on the pane switches the
// message without rebinding, and the tag is split again just when it differs.
void CallBack_Message::draw(Graphics&, Q2DGrafContext& context) {
    if (!pane || !renderer || !isParentsVisible(pane)) return;
    const std::uint64_t tag = pane->getUserInfo();
    if (tag != messageTag) {
        messageTag = tag;
        std::uint16_t group = 0, index = 0;
        splitMessageTag(tag, group, index);
        messageGroup = group;
        messageIndex = index;
    }
    pc_mtx34 position;
    // The context's matrix goes on the left, so the pane's global placement is carried into
    // whatever view the context draws with.
    pc_mtx_concat(context.positionMatrix(), pane->getGlobalMtx(), position);
    GXLoadPositionMatrix(position, GX_PNMTX0);
    alignmentOffset(*pane, offsetX, offsetY);
    // The offset moves what is drawn, not the measured lines: alignment
    // inside the box stays the renderer's.
    renderer->setTextBoxInfo(pane);
    // The renderer belongs to lib2D, not to this callback, so offsets and colour factors are
    // written before each message; otherwise those of the message drawn before would still apply.
    // A centred box 200 wide gives offsetX = 100, and the renderer gets -100.
    renderer->offsetX = -offsetX;
    renderer->offsetY = -offsetY;
    for (int i = 0; i < 4; ++i) renderer->colourFactor[i] = factors[i];
    renderer->drawMessage(std::uint16_t(messageGroup), std::uint16_t(messageIndex));
}

void CallBack_MessageAndShadow::draw(Graphics&, Q2DGrafContext&) {}

void setCallBack_Message(Z2DScreen::Mgr* screen) {
    if (screen) bindMessagePanes(screen, screen);
}

} // namespace Screen
} // namespace dr

// ---- sub-screens and pictures ------------------------------------------------

namespace dr {
namespace Screen {

namespace {

// Load flags of the pane-callback layouts.
constexpr std::uint32_t kSubLayoutFlags = 0x40000;
constexpr float kIconAnimRate = 0.25f;
// The icon animation's stretches.
constexpr float kFirstStretchEnd = 20.0f;
// The first stretch is frames 0 to 20 and the second 21 to 40. A current frame below 21 therefore
// counts as part of the first.
constexpr float kSecondStretchStart = 21.0f;
constexpr float kSecondStretchEnd = 40.0f;

Z2DScreen::Mgr* loadSubScreen(QKRArchive* archive, const char* layoutName) {
    auto* screen = new Z2DScreen::Mgr;
    screen->set(layoutName, kSubLayoutFlags, archive);
    return screen;
}

// Two tags for two screens: paneTag names the pane in the outer screen that is replaced, jointTag
// the pane inside the loaded layout that follows it. The animation is added to the loaded layout,
// so the callback has to exist first.
CallBack_Picture* setAnim3DIconOf(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag,
                                  const char* layoutName, std::uint64_t jointTag, const char* animationName) {
    CallBack_Picture* picture = setCallBack_Picture(archive, layoutName, jointTag, screen, paneTag);
    picture->group = new AnimGroup(1);
    picture->group->addScreenAnim(archive, picture->getScreen(), animationName, kIconAnimRate);
    return picture;
}

} // namespace

// A jointTag that the layout lacks ends in searchPane()'s panic. A null screen is accepted and
// leaves jointPane null, and the update and draw methods then do nothing.
CallBack_Screen::CallBack_Screen(Z2DScreen::Mgr* screen_, std::uint64_t jointTag)
    : screen(screen_), jointPane(screen_ ? searchPane(screen_, jointTag) : nullptr) {}

void CallBack_Screen::update() {
    if (screen) screen->update();
}

void CallBack_Screen::placeJoint() {
    if (!targetPane || !jointPane) return;
    pc_mtx34 scaled, shifted, scaledTarget, placed;
    pc_mtx_scale(scaled, scale, scale, 0.0f);
    pc_mtx_translation(shifted, offsetX, offsetY, 0.0f);
    // The product is target, then scale, then shift, so the offset is itself scaled: an offset of
    // 10 at scale 2 moves the joint by 20 of the target's units.
    pc_mtx_concat(targetPane->getGlobalMtx(), scaled, scaledTarget);
    pc_mtx_concat(scaledTarget, shifted, placed);
    // The target has drawn already: its matrix is rewritten for this frame.
    targetPane->setGlobalMtx(placed);
    jointPane->setMtx(placed);
}

void CallBack_Screen::draw(Graphics& graphics, Q2DGrafContext& context) {
    if (!screen) return;
    placeJoint();
    screen->draw(graphics, context);
}

// The group advances its frame before animate() runs, so the layout shows this frame's animation
// and not the last one. A picture without a group skips that step.
void CallBack_Picture::update() {
    if (!screen) return;
    if (group) group->update();
    screen->animate();
    screen->update();
}

void CallBack_Picture::draw(Graphics& graphics, Q2DGrafContext& context) {
    if (!screen) return;
    // The joint takes on the target's size at each draw, before it is placed, so a resized target
    // resizes the replacement.
    if (jointPane && targetPane) jointPane->resize(targetPane->getWidth(), targetPane->getHeight());
    placeJoint();
    // Both panes must be pictures before the casts below. For other pane types the size and place
    // still follow the target, but colours and alpha stay the layout's own.
    const bool pictures = jointPane && targetPane && jointPane->getTypeID() == Q2DPane::TypePicture &&
                          targetPane->getTypeID() == Q2DPane::TypePicture;
    if (pictures) {
        auto* joint = static_cast<Q2DPicture*>(jointPane);
        const auto* target = static_cast<const Q2DPicture*>(targetPane);
        joint->setBlackWhite(target->getBlack(), target->getWhite());
        joint->setAlpha(target->getAlpha());
        const GXColor* corners = target->getCornerColors();
        joint->setCornerColor(corners[0], corners[1], corners[2], corners[3]);
    }
    screen->draw(graphics, context);
}

CallBack_Picture* setCallBack_Picture(QKRArchive* archive, const char* layoutName, std::uint64_t jointTag,
                                      Z2DScreen::Mgr* screen, std::uint64_t paneTag) {
    auto* picture = new CallBack_Picture(loadSubScreen(archive, layoutName), jointTag);
    Q2DPane* target = searchPane(screen, paneTag);
    // The target stays in the screen as a hidden placeholder: it no longer shows its own picture
    // but still supplies place, size, colours and alpha to the callback.
    target->setVisible(false);
    picture->targetPane = target;
    screen->addCallBackPane(target, picture);
    return picture;
}

CallBack_Picture* setAnim3DIcon(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag) {
    return setAnim3DIconOf(archive, screen, paneTag, "tga_3d_anim_otah.blo", 0x6F746133646Cull /* 'ota3dl' */,
                           "tga_3d_anim_otah.btp");
}

CallBack_Picture* setAnim3DIcon32(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag) {
    return setAnim3DIconOf(archive, screen, paneTag, "tga_3d_anim_otah_32.blo", 0x6F7461336473ull /* 'ota3ds' */,
                           "tga_3d_anim_otah_32.btp");
}

// ---- the icon's animation ----------------------------------------------------

void IconAnimCtrl::set(CallBack_Picture* picture_) {
    picture = picture_;
    // Marking the state fresh makes the next setState call start its range at once instead of
    // waiting for a stretch of the former picture to end.
    state = kFresh;
}

// Selects the second stretch. A running animation is handed a trigger frame at the end of the
// stretch it is in, so the change does not cut a movement short. The state is recorded even
// without a group, and asking again for the current state changes nothing.
void IconAnimCtrl::setState1() {
    AnimGroup* g = group();
    if (g && state != kSecondStretch) {
        if (state == kFirstStretch) {
            g->setAreaAtFrame(kFirstStretchEnd, kSecondStretchStart, kSecondStretchEnd);
        } else if (state == kFresh) {
            g->setArea(kSecondStretchStart, kSecondStretchEnd);
            g->start();
        } else {
            // The whole range may be in either stretch, so the current frame decides: at frame 12
            // the change is set for 20, at frame 30 for 40.
            const float trigger = g->getFrame() < kSecondStretchStart ? kFirstStretchEnd : kSecondStretchEnd;
            g->setAreaAtFrame(trigger, kSecondStretchStart, kSecondStretchEnd);
        }
    }
    state = kSecondStretch;
}

void IconAnimCtrl::setState2() {
    AnimGroup* g = group();
    if (g && state != kFirstStretch) {
        if (state == kSecondStretch) {
            // Frame 40 ends the second stretch, which is where the range goes back to 0 to 20.
            g->setAreaAtFrame(kSecondStretchEnd, 0.0f, kFirstStretchEnd);
        } else if (state == kFresh) {
            g->setArea(0.0f, kFirstStretchEnd);
            g->start();
        } else {
            const float trigger = g->getFrame() < kSecondStretchStart ? kFirstStretchEnd : kSecondStretchEnd;
            g->setAreaAtFrame(trigger, 0.0f, kFirstStretchEnd);
        }
    }
    state = kFirstStretch;
}

void IconAnimCtrl::setState3() {
    AnimGroup* g = group();
    if (g && state != kWhole) {
        if (state == kSecondStretch) {
            g->setAreaAtFrame(kSecondStretchEnd, 0.0f, g->getLastFrame());
        } else if (state == kFirstStretch) {
            g->setAreaAtFrame(kFirstStretchEnd, 0.0f, g->getLastFrame());
        } else {
            // Reached from the fresh state, with nothing running that would have to finish first.
            g->setArea(0.0f, g->getLastFrame());
            g->start();
        }
    }
    state = kWhole;
}

// The state is left untouched, so a later setState call still chooses its trigger by the state set
// before this loop.
void IconAnimCtrl::setLoop40() {
    if (AnimGroup* g = group()) g->setAreaAtFrame(kSecondStretchStart, 0.0f, kSecondStretchEnd);
}

} // namespace Screen
} // namespace dr
