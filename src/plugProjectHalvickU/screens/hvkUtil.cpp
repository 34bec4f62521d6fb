/*
 * Supplies the common parts that screens are built from: fading objects, tag tables, animated
 * layouts, a sliding window, bouncing counters, a yes/no question and warped textures. A layout
 * has to be created before animations are added to it; each update then advances the animations
 * first and the layout after them. Counters hang on a layout as callbacks and read their number
 * through a pointer. The drawing helpers at the end set GX state directly, and the warped pane
 * builds on them by loading its textures, setting the warp and then drawing one quad.
 */
#include "Halvick/ScreenBase.h"
#include "Halvick/ScreenParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "pc_port/gx/gx.h"

namespace Halvick {

namespace {
const char* const kHvkUtilSource = "hvkUtil";
constexpr std::uint8_t kOpaqueByte = 255;
constexpr float kListScreenScale = 0.95f;
constexpr float kListScreenInset = -15.2f;
// The counters' places are searched from the third to the tenth.
constexpr int kFirstSearchedPlace = 3;
constexpr int kLastPlace = 10;
} // namespace

// The reported line is the one in this function, so the source name is what leads back to the
// caller.
Q2DPane* requirePane(Q2DScreen* screen, std::uint64_t tag, const char* source) {
    Q2DPane* pane = screen->search(tag);
    if (!pane) QUTException::panic(source, __LINE__, "Z2Assert");
    return pane;
}

// Clamping comes first because converting a float outside 0 to 255 to a byte is undefined. The
// fraction is dropped: 254.9 gives 254.
std::uint8_t alphaByte(float alpha) { return static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f)); }

// Without the test, -1 would turn into 4294967295 on the display.
std::uint32_t shownCount(std::int32_t value) { return value < 0 ? 0u : std::uint32_t(value); }

void drawScreenBox(Graphics& gfx, const GXColor& colour) {
    gfx.orthoGraph.setPort();
    // With alpha updates off the box changes only the colour in the frame buffer. They are
    // switched on again afterwards for whatever draws next.
    GXSetAlphaUpdate(0);
    gfx.orthoGraph.setColor(colour);
    gfx.orthoGraph.fillBox(Q2DBox{0.0f, 0.0f, 640.0f, 480.0f});
    GXSetAlphaUpdate(1);
}

TTestBase::TTestBase(const char* objName) : ObjBase(objName) {
    // The object keeps its own copy and points name at it, so name does not depend on the caller's
    // string. At most kNameRoom - 1 characters are copied.
    std::strncpy(nameRoom, objName, kNameRoom - 1);
    name = nameRoom;
}

bool TTestBase::doStart(const ::Screen::StartSceneArg*) {
    fadeTimer = 0.0f;
    fadeAlpha = 0.0f;
    fadeAlphaByte = 0;
    opened = false;
    return true;
}

bool TTestBase::doEnd(const ::Screen::EndSceneArg*) {
    // Only the timer restarts, so the fade out counts from zero while the alpha keeps its last
    // value until the next fadeStep().
    fadeTimer = 0.0f;
    return true;
}

bool TTestBase::fadeStep(Fade way) {
    fadeTimer = std::min(fadeTimer + ::dr::Screen::frameTime(), fadeTime);
    // A fade time of zero counts as complete at once, which also avoids the division by zero.
    const float share = fadeTime > 0.0f ? fadeTimer / fadeTime : 1.0f;
    fadeAlpha = way == Fade::In ? share : 1.0f - share;
    fadeAlphaByte = static_cast<std::uint8_t>(fadeAlpha * kOpaqueByte);
    // The screen goes on moving while it fades; only the fade decides when
    // the step is over.
    doUpdate();
    return fadeTimer >= fadeTime;
}

void THIOScene::addObj(::Screen::ObjBase* obj, QKRArchive* archive) {
    registObj(obj, archive);
    // The first object added becomes the main one; later ones are registered without replacing it.
    if (!mainObj) mainObj = obj;
}

void TTagTable::init(const std::uint64_t* tags, std::uint64_t base, int count) {
    // The table's own buffers are used here, so the count may not exceed kMaxPlaces.
    if (count < 1 || count > kMaxPlaces) QUTException::panic(kHvkUtilSource, __LINE__, "Z2Assert");
    initWithBuffers(tags, base, count, ownOffsets, ownDigits);
}

// Both buffers need room for count entries and must outlive the table, which keeps only the
// pointers.
void TTagTable::initWithBuffers(const std::uint64_t* tags, std::uint64_t base, int count, std::uint64_t* offsetBuffer,
                                int* digitBuffer) {
    baseTag = base;
    placeCount = count;
    placeOffsets = offsetBuffer;
    digits = digitBuffer;
    // Each offset is what one step of that digit adds to the tag. A tag below the base wraps round
    // as unsigned and comes out right again when added.
    for (int i = 0; i < count; ++i) placeOffsets[i] = tags[i] - base;
}

// Turns a zero-based index into the tag of its one-based number, lowest digit first. Index 11
// becomes 12, so digits are 2 and 1 and the result is the base plus twice offset 0 plus once
// offset 1.
std::uint64_t TTagTable::getTag(int index) {
    int number = index + 1;
    if (placeCount < 1) QUTException::panic(kHvkUtilSource, __LINE__, "Z2Assert");
    std::fill(digits, digits + placeCount, 0);
    for (int place = 0; number > 0; ++place, number /= 10) {
        // A number with more digits than places panics: two places reach 99, which is index 98.
        if (place >= placeCount) QUTException::panic(kHvkUtilSource, __LINE__, "Z2Assert");
        digits[place] = number % 10;
    }
    std::uint64_t result = baseTag;
    for (int place = 0; place < placeCount; ++place)
        result += static_cast<std::uint64_t>(digits[place]) * placeOffsets[place];
    return result;
}

// ---- Layout screens ----------------------------------------------------

TScreenBase::TScreenBase(QKRArchive* archive_, int capacity) : archive(archive_), animCapacity(capacity) {}

void TScreenBase::create(const char* layoutName, std::uint32_t flags) {
    screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set(layoutName, flags, archive))
        QUTException::panicMissingFile(kHvkUtilSource, __LINE__, layoutName, "Z2Assert");
    bindMessages();
    // At least one entry is allocated, even for a screen without animations. The array never
    // grows, which is why addAnim() checks the capacity.
    anims = new ::dr::Screen::AnimScreen[animCapacity > 0 ? animCapacity : 1];
    ::dr::Screen::setInfluencedAlphaAll(screen);
}

void TScreenBase::bindMessages() { ::dr::Screen::setCallBack_Message(screen); }

void TScreenBase::addAnim(const char* fileName) {
    // create() has to come first, since it makes both the screen and the array used here.
    if (!screen || animCount >= animCapacity) QUTException::panic(kHvkUtilSource, __LINE__, "Z2Assert");
    ::dr::Screen::AnimScreen& anim = anims[animCount++];
    anim.init(archive, screen, fileName);
    anim.speed = kAnimSpeed;
}

void TScreenBase::updateAnims() {
    screen->update();
    for (int i = 0; i < animCount; ++i) anims[i].update();
}

void TScreenBase::update() {
    if (!screen) return;
    updateAnims();
    screen->animate();
}

void TScreenBase::draw(Graphics& gfx) {
    if (screen) screen->draw(gfx, gfx.orthoGraph);
}

// ---- The explanation window ---------------------------------------------

void TSelectExplanationWindow::open() {
    // Progress is not reset, so a window opened while it is closing turns round where it stands.
    // close() does the same the other way.
    step = kSlideStep;
    state = kOpening;
}

void TSelectExplanationWindow::close() {
    step = -kSlideStep;
    state = kClosing;
}

void TSelectExplanationWindow::update() {
    if (state == kHidden) {
        step = 0.0f;
    } else if (screen) {
        updateAnims();
        const float next = progress + step;
        if (state == kOpening) {
            if (next >= 1.0f) {
                progress = 1.0f;
                // The hook sees progress at 1 while the state is still kOpening; whatever state it
                // leaves is then replaced by kShown.
                onOpened();
                state = kShown;
            } else {
                progress = next;
            }
        } else if (state == kClosing) {
            // Closing ends only below zero, so a window landing exactly on 0 stays in kClosing for
            // one more update.
            if (next < 0.0f) {
                step = progress = 0.0f;
                state = kHidden;
            } else {
                progress = next;
            }
        }
        screen->animate();
    }
    // Placed in every state, so a hidden window already stands at its slide offset when it opens.
    place();
}

// The window stands at its slide offset when hidden and at the screen's
// usual place when shown.
void TSelectExplanationWindow::place() {
    if (!screen) return;
    // With slideX 400 and progress 0.25, the x offset is -15.2 + 300 = 284.8; at progress 1 only
    // the inset remains.
    screen->offsetX = kListScreenInset + slideX * (1.0f - progress);
    screen->offsetY = kListScreenInset + slideY * (1.0f - progress);
    const float scale = kListScreenScale * scaler.calc();
    screen->scaleX = scale;
    screen->scaleY = scale;
}

void TSelectExplanationWindow::draw(Graphics& gfx) {
    if (state != kHidden) TScreenBase::draw(gfx);
}

// ---- The bouncing counter -------------------------------------------------

void TScaleUpCounter::setup(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                            std::uint64_t lastTag, const std::uint32_t* watched_, Copies copies) {
    CallBack_CounterRV::setup(screen, firstTag, secondTag, lastTag, watched_, copies);
    // setScale() multiplies this kept value, so scaling by 1.2 twice gives 1.2 times the spacing
    // and not 1.44.
    baseSpacing = spacing;
}

void TScaleUpCounter::startScaleUp(bool up) {
    setBounceAnim(!blank);
    // A blank counter gets no new pending bounce, but the direction below is still noted for the
    // next change.
    if (!blank) bouncePending = true;
    bounceUp = up;
}

// The arguments decide only whether the counter bounces; bounceUp decides which way. With bounceUp
// unset, even a risen value is passed on as (false, true).
void TScaleUpCounter::setValue(bool rose, bool fell) {
    // While suppressed, a pending bounce is not used up and can still play later.
    if (suppress || (!rose && !fell && !bouncePending)) {
        CallBack_CounterRV::setValue(false, false);
        return;
    }
    bouncePending = false;
    if (bounceUp) {
        CallBack_CounterRV::setValue(true, false);
        // An upward bounce is good for one change; the next goes down unless startScaleUp() asks
        // again.
        bounceUp = false;
    } else {
        CallBack_CounterRV::setValue(false, true);
    }
}

void TScaleUpCounter::setScale(float sx, float sy) {
    spacing = baseSpacing * sx;
    for (std::uint16_t i = 0; i < placeCount; ++i) {
        // Places may be null, so they are skipped.
        if (!places[i]) continue;
        places[i]->baseScaleX = sx;
        places[i]->baseScaleY = sy;
    }
}

namespace {

void hideIfThere(Z2DScreen::Mgr* screen, std::uint64_t tag) {
    if (Q2DPane* pane = screen->search(tag)) pane->hide();
}

} // namespace

TScaleUpCounter* setScaleUpCounterOver(Z2DScreen::Mgr* screen, std::uint64_t bound, std::uint64_t first,
                                       std::uint64_t second, std::uint64_t last, const std::uint32_t* value,
                                       std::uint16_t placeCount, std::uint16_t leastWidth, QKRArchive* archive) {
    auto* counter = new TScaleUpCounter(::dr::Screen::kDigitTextureNames, placeCount, archive);
    counter->minShown = leastWidth;
    counter->setup(screen, first, second, last, value, ::dr::Screen::CallBack_CounterRV::kCopyAll);
    counter->setBounceAnim(true);
    // The counter is attached under the bound tag, and the returned pointer lets the caller steer
    // its bounces and scale.
    screen->addCallBack(bound, counter);
    return counter;
}

TScaleUpCounter* setScaleUpCounter(Z2DScreen::Mgr* screen, std::uint64_t pattern, const std::uint32_t* value,
                                   std::uint16_t placeCount, QKRArchive* archive) {
    const auto placeTag = [pattern](int place) { return ::dr::Screen::setTagDigit(pattern, 1, place); };
    // Places 1 and 2 are taken for granted and the search stops at the first gap. Panes up to
    // place 5 give a last place and least width of 5; with none from 3 on, both are 2.
    int lastFound = 2;
    for (int place = kFirstSearchedPlace; place <= kLastPlace; ++place) {
        Q2DPane* pane = screen->search(placeTag(place));
        if (!pane) break;
        pane->hide();
        lastFound = place;
    }
    // Place 10 shows as 'A' in the tag; a layout with it counts the least
    // width as 1.
    const std::uint16_t leastWidth = std::uint16_t(lastFound == kLastPlace ? 1 : lastFound);
    return setScaleUpCounterOver(screen, pattern, placeTag(1), placeTag(2), placeTag(lastFound), value, placeCount,
                                 leastWidth, archive);
}

TScaleUpCounter* setScaleUpCounter2(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                    const std::uint32_t* value, std::uint16_t placeCount, QKRArchive* archive) {
    hideIfThere(screen, firstTag);
    hideIfThere(screen, secondTag);
    // With only two panes the second tag also serves as the last, and the least width is fixed at
    // 2.
    return setScaleUpCounterOver(screen, firstTag, firstTag, secondTag, secondTag, value, placeCount, 2, archive);
}

// ---- The yes/no question --------------------------------------------------

bool TConfirmEndWindow::doStart(const ::Screen::StartSceneArg* arg) {
    drawnOnce = false;
    mayClose = true;
    if (member) member->startRow = 1;
    return ObjWorldMapInfoWindow0::doStart(arg);
}

void TConfirmEndWindow::doFadeInDone() {
    if (textYes) textYes->open(kFirstTextDelay);
    if (textNo) textNo->open(kSecondTextDelay);
    rowHighlight();
    ObjWorldMapInfoWindow0::doFadeInDone();
}

bool TConfirmEndWindow::doFadeOut() {
    mayClose = false;
    return ObjWorldMapInfoWindow0::doFadeOut();
}

void TConfirmEndWindow::doFadeOutDone() {
    drawnOnce = mayClose = false;
    if (textYes) textYes->stop();
    if (textNo) textNo->stop();
}

void TConfirmEndWindow::doDraw(Graphics& gfx) {
    // The first draw after a start shows nothing and only sets the flag, so the window appears
    // from the second draw on.
    if (!drawnOnce) {
        drawnOnce = true;
        return;
    }
    ObjWorldMapInfoWindow0::doDraw(gfx);
}

void TConfirmEndWindow::setText(std::uint64_t messageId) {
    if (textNo) textNo->setText(messageId);
}

// A start the window refuses is tried again on the next frame.
TQuitQuestion::Step TQuitQuestion::ask(int& answer) {
    // Meant to be called again until it returns Answered; the answer is left untouched before
    // that. Without a window the answer is 1 at once.
    if (!window) {
        answer = 1;
        return Step::Answered;
    }
    if (!started) {
        started = window->start(nullptr);
        return Step::Starting;
    }
    if (window->state != ::Screen::ObjBase::kIdle) return Step::Waiting;
    // Cleared so that the next call asks the question afresh.
    started = false;
    answer = window->getResult();
    return Step::Answered;
}

} // namespace Halvick

namespace Halvick {

namespace {
// The warp: texture map 1 read through texture coordinate 0 at full scale
// into indirect matrix 1.
constexpr std::uint32_t kMainMap = GX_TEXMAP0;
constexpr std::uint32_t kWarpMap = GX_TEXMAP0 + 1;
constexpr std::uint32_t kWarpStage = 0;
constexpr std::uint32_t kWarpMatrix = 1;
constexpr std::uint32_t kIndScaleOne = 0;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

// Gives null when the resource is not found; otherwise the caller owns the new texture.
QUTTexture* namedTexture(const char* name) {
    auto* image = static_cast<const QUTImageHeader*>(Q2DScreen::findResource(name));
    return image ? new QUTTexture(image) : nullptr;
}

void setIndirectWarpState(const TIndPane& pane) {
    GXSetTevStageCount(1);
    GXSetIndStageCount(1);
    GXSetColorChannelCount(0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_TEXMTX0, 0, GX_POSTMTX_IDENTITY);
    GXSetIndTexOrder(kWarpStage, GX_TEXCOORD0, kWarpMap);
    GXSetIndTexCoordScale(kWarpStage, kIndScaleOne, kIndScaleOne);
    float matrix[2][3];
    // The matrix is rebuilt from the pane on each draw, so changes to its scale or angle show in
    // the next one.
    pane.warpMatrix(matrix);
    GXSetIndTexMatrix(kWarpMatrix, matrix, pane.scaleExp);
    GXSetTevIndirectWarp(0, kWarpStage, 1, 0, kWarpMatrix);
    GXSetTevOrder(0, GX_TEXCOORD0, kMainMap, GX_CHAN_NONE);
    GXSetTevPresetOp(0, GX_PRESET_REPLACE);
}

} // namespace

bool paneScreenRect(const Q2DPane* pane, float out[4]) {
    pc_vec3 topLeft{}, bottomRight{};
    pane->getGlobalCorner(&topLeft, 0);
    pane->getGlobalCorner(&bottomRight, 3);
    // An empty or inverted pane gives false and leaves out as it was.
    if (bottomRight.x <= topLeft.x || bottomRight.y <= topLeft.y) return false;
    out[0] = topLeft.x;
    out[1] = topLeft.y;
    out[2] = bottomRight.x;
    out[3] = bottomRight.y;
    return true;
}

// Negative corners are clamped before the conversion to unsigned, and the size is measured from
// the clamped corner, so the right and bottom edges hold. A rect from x -10 to 100 gives x 0 and
// width 100, not 110.
void setLayoutScissor(const float rect[4]) {
    const float x = std::max(rect[0], 0.0f);
    const float y = std::max(rect[1], 0.0f);
    GXSetScissor(std::uint32_t(x), std::uint32_t(y), std::uint32_t(std::max(rect[2] - x, 0.0f)),
                 std::uint32_t(std::max(rect[3] - y, 0.0f)));
}

// The scissor stays in force for later drawing until another one is set.
void TCallbackScissor::draw(Graphics&, Q2DGrafContext&) { setLayoutScissor(rect); }

// Nothing of its own is drawn, from the identity position: the panes after
// it are clipped.
void TScissorPane::drawSelf(float, float, const pc_mtx34&) {
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadPositionMatrix(identity, GX_PNMTX0);
    setLayoutScissor(rect);
}

// Expects textures and TEV state to be set already. The corners run round the quad from (x0, y0),
// with the whole texture stretched across it.
void drawTexturedQuad(float x0, float y0, float x1, float y1) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadPositionMatrix(identity, GX_PNMTX0);
    // The warp state generates its texture coordinate through GX_TEXMTX0, so an identity there
    // passes the quad's coordinates on unchanged.
    GXLoadTexMatrix(identity, GX_TEXMTX0, GX_MTX_2x4);
    GXSetCurrentMatrix(GX_PNMTX0);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    GXPosition3f(x0, y0, 0.0f);
    GXTexCoord2f(0.0f, 0.0f);
    GXPosition3f(x1, y0, 0.0f);
    GXTexCoord2f(1.0f, 0.0f);
    GXPosition3f(x1, y1, 0.0f);
    GXTexCoord2f(1.0f, 1.0f);
    GXPosition3f(x0, y1, 0.0f);
    GXTexCoord2f(0.0f, 1.0f);
    GXEnd();
}

TIndPane::TIndPane(const char* textureName, float width, float height)
    : texture(namedTexture(textureName)), x1(width), y1(height) {
    name = "indpane";
}

// The pane owns all three textures, and the setters delete the old one before storing its
// replacement.
TIndPane::~TIndPane() {
    delete texture;
    delete indTexture;
    delete captureTexture;
}

void TIndPane::setIndTexture(const char* textureName) {
    delete indTexture;
    indTexture = namedTexture(textureName);
}

void TIndPane::createCaptureTexture(std::uint32_t format) {
    delete captureTexture;
    // The size is the pane's far corner at this moment, cut to whole pixels; changing x1 or y1
    // later does not resize the texture.
    captureTexture = new QUTTexture(int(x1), int(y1), format);
}

// Scaled, the rows are (sx, 0, 0) and (0, sy, 0); turned, a rotation about
// the view axis with every element halved.
void TIndPane::warpMatrix(float out[2][3]) const {
    if (warp == Warp::Scale) {
        const float scaled[2][3] = {{scaleX, 0.0f, 0.0f}, {0.0f, scaleY, 0.0f}};
        std::memcpy(out, scaled, sizeof scaled);
        return;
    }
    // Halved, the elements stay within -0.5 to 0.5, and a scaleExp of 1 doubles them back to full
    // strength. An angle of 90 gives the rows (0, -0.5, 0) and (0.5, 0, 0).
    const float c = std::cos(angle * kDegreesToRadians) * 0.5f;
    const float s = std::sin(angle * kDegreesToRadians) * 0.5f;
    const float turned[2][3] = {{c, -s, 0.0f}, {s, c, 0.0f}};
    std::memcpy(out, turned, sizeof turned);
}

void TIndPane::draw() {
    // A texture name that was not found shows up only here, as does a missing setIndTexture()
    // call.
    if (!texture || !indTexture) QUTException::panic(kHvkUtilSource, __LINE__, "Z2Assert");
    // The quad's corners are in this 640 by 480 space, whatever port was set before; the port is
    // not put back afterwards.
    Q2DOrthoGraph port(0.0f, 0.0f, 640.0f, 480.0f, -1.0f, 1.0f);
    port.setPort();
    texture->load(int(kMainMap));
    indTexture->load(int(kWarpMap));
    setIndirectWarpState(*this);
    setBlend();
    drawTexturedQuad(x0, y0, x1, y1);
}

} // namespace Halvick
