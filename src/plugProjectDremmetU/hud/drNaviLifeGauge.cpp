/*
 * Draws a captain's life gauge: a pie for the life, a face icon and two warning rings. The
 * callback reads the captain's life and current flag through pointers on each update, so both must
 * outlive the gauge. A change of the flag starts a swing whose angle, 0 in front and pi at the
 * back, gives the place and scale of the icon and ring groups. The icon's layout look is saved at
 * init, before other looks replace it, so that a creature's icon can later be undone. The screen
 * class at the end creates the callback and passes calls on to it.
 */
#include "dr/NaviLifeGauge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Game/hooks/modes.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "dr/ScreenColor.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace dr::Screen {

namespace {

const char* const kDrNaviLifeGaugeSource = "drLifeGauge";

constexpr float kPi = 3.14159265f;
// Radians per update call, not per second.
constexpr float kSwingStep = 0.6f;
constexpr float kSwingDamping = 0.3f;
constexpr float kSwingThreshold = 0.4f;
// Seconds from the change of captain, counted while the swing is already running.
constexpr float kPopAfterSwing = 0.4f;
// The back pose: 60 units higher at 0.7 of the size; on the way the group
// swings up to 50 units aside.
constexpr float kSwingAside = 50.0f;
constexpr float kSwingRise = 30.0f;
constexpr float kBackScale = 0.7f;
// In seconds: pulseRings() multiplies it by pulseRate to get a part of the cycle.
constexpr float kRingLag = 0.3f;
// The captain models that have a face of their own in layouts with the
// second captain's and the president's faces.
constexpr std::int32_t kSecondCaptainModel = 1;
constexpr std::int32_t kPresidentModel = 2;
// The creature disc: its side, the radius it is opaque within and the one
// it has faded out by; intensity-alpha texels.
constexpr int kDiscSide = 32;
constexpr float kDiscSolidRadius = 14.5f;
constexpr float kDiscEdgeRadius = 16.0f;
constexpr std::uint8_t kFormatIA8 = 3;
constexpr std::size_t kDiscBytes = sizeof(QUTImageHeader) + std::size_t(kDiscSide) * kDiscSide * 2;
// The disc takes a third of the model's colour over a light grey.
constexpr int kDiscWhiteBase = 170;

// Null stays null, and the type check is what makes the cast valid.
Q2DPicture* asPicture(Q2DPane* pane) {
    return pane && pane->getTypeID() == Q2DPane::TypePicture ? static_cast<Q2DPicture*>(pane) : nullptr;
}

const QUTImageHeader* firstTexture(const Q2DPicture* picture) {
    QUTTexture* texture = picture ? picture->getTexture(0) : nullptr;
    return texture ? texture->getHeader() : nullptr;
}

// The first picture below the icon group that is neither its background nor
// a ring: the face of layouts that do not name it.
Q2DPicture* firstFaceBelow(Q2DPane* group) {
    // Looks at direct children alone, in layout order; deeper pictures are not found.
    for (Q2DPane* child = group->getFirstChild(); child; child = child->getNextSibling()) {
        Q2DPicture* picture = asPicture(child);
        if (picture && child->getTag() != ::Screen::tag("navi") && child->getTag() != ::Screen::tag("pin1"))
            return picture;
    }
    return nullptr;
}

// The rotation by 0 is there for its pivot: it puts the base point in the middle, so that the
// scale grows evenly to all sides.
void scaleAboutCentre(Q2DPane* pane, float scale) {
    pane->rotate(pane->getWidth() * 0.5f, pane->getHeight() * 0.5f, 'z', 0.0f);
    pane->setScale(scale, scale);
}

// The face takes over the spare's texture, while the back keeps its own and takes just the
// colours. Missing pictures are skipped, so a layout without spares keeps its look.
void takeLook(Q2DPicture* face, Q2DPicture* back, const Q2DPicture* spareFace, const Q2DPicture* spareBack) {
    if (face && spareFace && firstTexture(spareFace)) face->replaceTexture(firstTexture(spareFace), 0);
    if (back && spareBack) {
        back->setBlackWhite(spareBack->getBlack(), spareBack->getWhite());
        const GXColor* c = spareBack->getCornerColors();
        back->setCornerColor(c[0], c[1], c[2], c[3]);
    }
}

// 4 x 4 blocks in rows, each pixel (alpha, intensity).
std::size_t discTexel(int x, int y) {
    // A block holds 16 texels of 2 bytes, hence the 32 below. Pixel (5, 6) lies in block 1 * 8 + 1
    // = 9 at texel 2 * 4 + 1 = 9, so 288 + 18 = 306 bytes after the header.
    const int block = (y / 4) * (kDiscSide / 4) + (x / 4);
    return sizeof(QUTImageHeader) + std::size_t(block) * 32 + std::size_t((y % 4) * 4 + (x % 4)) * 2;
}

std::uint8_t discAlpha(int x, int y) {
    // Measured from the middle of the pixel to the middle of the disc. Pixel (31, 16) has r of
    // about 15.51, so a is about 0.33 and the alpha 84.
    const float dx = float(x) + 0.5f - float(kDiscSide) / 2.0f, dy = float(y) + 0.5f - float(kDiscSide) / 2.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = 1.0f - (r - kDiscSolidRadius) / (kDiscEdgeRadius - kDiscSolidRadius);
    return std::uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The header the layout library reads, already in host order, then the
// texels.
void writeDiscTexture(std::uint8_t* bytes) {
    std::memset(bytes, 0, kDiscBytes);
    QUTImageHeader h{};
    h.format = kFormatIA8;
    h.width = kDiscSide;
    h.height = kDiscSide;
    h.minFilter = 1;
    h.magFilter = 1;
    h.imageCount = 1;
    h.mark = QUTImageHeader::kConverted;
    h.imageOffset = sizeof(QUTImageHeader);
    std::memcpy(bytes, &h, sizeof h);
    for (int y = 0; y < kDiscSide; ++y)
        for (int x = 0; x < kDiscSide; ++x) {
            bytes[discTexel(x, y)] = discAlpha(x, y);
            // Full intensity throughout, so the shape is in the alpha and the colour comes from
            // the white value set on the picture.
            bytes[discTexel(x, y) + 1] = 255;
        }
}

} // namespace

const QUTImageHeader* creatureDiscTexture() {
    // Made once and kept for the run outside every heap (a scene's heap
    // goes with its screen): every gauge's creature icon shares it.
    alignas(32) static std::uint8_t disc[kDiscBytes];
    // The initialiser of a local static runs once, so the texels are written on the first call and
    // later calls just return the pointer.
    static const bool made = (writeDiscTexture(disc), true);
    static_cast<void>(made);
    return reinterpret_cast<const QUTImageHeader*>(disc);
}

DiscPixel readCreatureDisc(int x, int y) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(creatureDiscTexture());
    // Coordinates outside the disc's square read its nearest border pixel.
    const std::size_t at = discTexel(std::clamp(x, 0, kDiscSide - 1), std::clamp(y, 0, kDiscSide - 1));
    return {bytes[at], bytes[at + 1]};
}

// ---- the callback ----

void CallBack_LifeGauge::findFaces() {
    face = asPicture(screen->search(::Screen::tag("navi_i")));
    // Needs iconGroup, so init() looks up the groups before it calls this.
    if (!face) face = firstFaceBelow(iconGroup);
    face2 = asPicture(screen->search(::Screen::tag("navi2_i")));
    face3 = asPicture(screen->search(::Screen::tag("navi3_i")));
    back = asPicture(screen->search(::Screen::tag("navi")));
    back2 = asPicture(screen->search(::Screen::tag("navi2")));
    back3 = asPicture(screen->search(::Screen::tag("navi3")));
}

void CallBack_LifeGauge::saveIcon() {
    // Without both pictures and their textures nothing is saved, and setModelIcon() then leaves
    // the icon alone.
    if (!face || !back || !firstTexture(face) || !firstTexture(back)) return;
    savedIcon.face = firstTexture(face);
    savedIcon.back = firstTexture(back);
    savedIcon.white = back->getWhite();
    savedIcon.black = back->getBlack();
    savedIcon.faceWhite = face->getWhite();
    savedIcon.faceBlack = face->getBlack();
    for (int i = 0; i < 4; ++i) savedIcon.corners[i] = back->getCornerColors()[i];
    savedIcon.saved = true;
}

void CallBack_LifeGauge::init(Q2DPane* screen_, const GaugeCaptain& captain_, std::int32_t kind_) {
    screen = screen_;
    captain = captain_;
    lifeShown = captain.status->life;
    pie.shown = pie.segmentsFor(lifeShown);
    ring1 = searchPane(screen, ::Screen::tag("pin1"));
    ring2 = searchPane(screen, ::Screen::tag("pin2"));
    iconGroup = searchPane(screen, ::Screen::tag("na_i"));
    ringGroup = searchPane(screen, ::Screen::tag("li_i"));
    iconHomeX = iconGroup->getTranslateX();
    iconHomeY = iconGroup->getTranslateY();
    ringHomeX = ringGroup->getTranslateX();
    ringHomeY = ringGroup->getTranslateY();
    ring1->hide();
    ring2->hide();
    findFaces();
    // Must come before setKind(), or the saved look would be that of the second captain or
    // president instead of the layout's own.
    saveIcon();
    if (back2 && back3) {
        back2->hide();
        back3->hide();
        setKind(kind_);
    }
    current = wasCurrent = *captain.current != 0;
    // The gauge opens in its front or back pose without a swing; start() is called when the
    // current flag changes.
    swing.set(current ? 0.0f : kPi, kSwingDamping, kSwingThreshold);
}

// Other kinds, the first captain's among them, change nothing here, so going back to the layout's
// face takes restoreSavedIcon().
void CallBack_LifeGauge::setKind(std::int32_t kind_) {
    kind = kind_;
    if (kind == kSecondCaptain) takeLook(face, back, face2, back2);
    if (kind == kPresident) takeLook(face, back, face3, back3);
}

void CallBack_LifeGauge::restoreSavedIcon() {
    face->replaceTexture(savedIcon.face, 0);
    face->setBlackWhite(savedIcon.faceBlack, savedIcon.faceWhite);
    // Undoes the scale showCreatureIcon() gave the face to fit the disc.
    scaleAboutCentre(face, 1.0f);
    back->replaceTexture(savedIcon.back, 0);
    back->setBlackWhite(savedIcon.black, savedIcon.white);
    const GXColor* c = savedIcon.corners;
    back->setCornerColor(c[0], c[1], c[2], c[3]);
}

// The model table's icon on the disc of the model's colour; false (and
// nothing changed) when the table names no icon or no archive holds it.
bool CallBack_LifeGauge::showCreatureIcon(std::int32_t model) {
    const char* iconName = captains_model_icon(model);
    const auto* icon = iconName ? static_cast<const QUTImageHeader*>(Q2DScreen::findResource(iconName)) : nullptr;
    if (!icon) return false;
    // White stands if the call leaves the array unwritten.
    unsigned char rgb[3] = {255, 255, 255};
    captains_model_colour(model, rgb);
    const std::uint8_t alpha = savedIcon.white.a;
    face->replaceTexture(icon, 0);
    face->setBlackWhite(GXColor{0, 0, 0, alpha}, GXColor{255, 255, 255, alpha});
    back->replaceTexture(creatureDiscTexture(), 0);
    // A third of 255 is 85, and 170 + 85 = 255, so the sum fits a byte. A channel of 90 gives 200,
    // one of 0 gives 170.
    const GXColor tint{std::uint8_t(kDiscWhiteBase + rgb[0] / 3), std::uint8_t(kDiscWhiteBase + rgb[1] / 3),
                       std::uint8_t(kDiscWhiteBase + rgb[2] / 3), alpha};
    back->setBlackWhite(withAlpha(savedIcon.black, alpha), tint);
    // Fits the icon to the width of the disc; the check avoids a division by zero.
    if (face->getWidth() > 0.0f) scaleAboutCentre(face, back->getWidth() / face->getWidth());
    return true;
}

// Each gauge goes back to the face it was laid out with (kept by the gauge
// itself, so no picture of an earlier screen's archive is ever put back).
void CallBack_LifeGauge::setModelIcon(std::int32_t model, int) {
    if (model == modelShown || !savedIcon.saved) return;
    // Noted before the icon is looked up, so a model without one is not searched for again on
    // every call.
    modelShown = model;
    if (captains_model_is_creature(model)) {
        showCreatureIcon(model);
        return;
    }
    // A captain's look replaces just some of what a creature's icon changed, so the layout's look
    // goes back first and setKind() works on top of it.
    restoreSavedIcon();
    if (!back2 || !back3) return;
    if (model == kSecondCaptainModel) setKind(kSecondCaptain);
    if (model == kPresidentModel) setKind(kPresident);
}

// Needs the pane this callback is attached to, which is why setCallBack() calls it after
// addCallBack().
void CallBack_LifeGauge::setCenter(float offsetX_, float offsetY_) {
    if (!pane) QUTException::panic(kDrNaviLifeGaugeSource, __LINE__, "ERR! : NULL Pane !!!\n");
    pieX = pane->getWidth() / 2.0f + offsetX_;
    pieY = pane->getHeight() / 2.0f + offsetY_;
}

void CallBack_LifeGauge::updateCurrent(float dt) {
    const bool now = *captain.current != 0;
    if (now != current) {
        current = now;
        // The step is positive both ways, so the swing runs on round the circle: the group goes
        // back on one side and returns on the other.
        swing.start(now ? 0.0f : kPi, kSwingStep);
        // Losing the current flag also cancels a pop still waiting.
        popPending = now;
        popDelay = kPopAfterSwing;
    }
    if (current && popPending) {
        popDelay -= dt;
        if (popDelay <= 0.0f) {
            popPending = false;
            pop.setParam(0.4f, 30.0f, 0.6f, 0.0f);
        }
    }
    currentAngle = swing.update();
    offsetX = kSwingAside * std::sin(currentAngle);
    offsetY = kSwingRise * std::cos(currentAngle);
    placeGroups();
}

void CallBack_LifeGauge::placeGroups() {
    // c is 1 in front and 0 at the back. Halfway, at pi / 2, the group is 50 units aside and 30
    // up, at scale 0.85 before the pop.
    const float c = (std::cos(currentAngle) + 1.0f) / 2.0f;
    const float k = ((1.0f - c) * kBackScale + c) * pop.calc();
    iconGroup->setTranslation(iconHomeX - offsetX, iconHomeY - kSwingRise + offsetY);
    // The distance between the groups is scaled by k as well, so the rings keep their place
    // relative to the shrunken icon.
    ringGroup->setTranslation(iconHomeX - offsetX + (ringHomeX - iconHomeX) * k, ringHomeY - kSwingRise + offsetY);
    iconGroup->setScale(k, k);
    ringGroup->setScale(k, k);
}

void CallBack_LifeGauge::pulseRings(float dt) {
    ring1->show();
    ring2->show();
    // Runs from 0 to 1 at pulseRate cycles per second; over a cycle ring1 grows to 1.5 times its
    // size and fades out.
    pulseTime += dt * pulseRate;
    if (pulseTime >= 1.0f) {
        pulseTime = 0.0f;
        if (lifeShown > 0.0f && current) se6169();
    }
    const float t = pulseTime;
    scaleAboutCentre(ring1, 1.0f + t / 2.0f);
    ring1->setAlpha(static_cast<std::uint8_t>(255.0f - t * 255.0f));
    // ring2 repeats ring1's course later, u being positive while it still finishes the cycle
    // before. With pulseRate 1, t = 0.1 gives d = 0.8 and scale 1.4, and t = 0.5 gives d = 0.2 and
    // scale 1.1.
    const float u = kRingLag * pulseRate - t;
    const float d = u > 0.0f ? 1.0f - u : -u;
    scaleAboutCentre(ring2, 1.0f + d / 2.0f);
    ring2->setAlpha(static_cast<std::uint8_t>(255.0f - d * 255.0f));
}

void CallBack_LifeGauge::update() {
    // During a cutscene the whole gauge stands still, its swing and shown life included.
    if (isCutsceneFlagOn()) return;
    const FrameClock clock = frameClock();
    updateCurrent(clock.frameTime);
    lifeShown = captain.status->life;
    pie.update(lifeShown, clock.frameTime, clock.factor);
    if (lifeShown >= kWarningLife) {
        ring1->hide();
        ring2->hide();
        return;
    }
    pulseRings(clock.frameTime);
    const bool alive = lifeShown > 0.0f;
    iconGroup->setVisible(alive);
    ringGroup->setVisible(alive);
}

void CallBack_LifeGauge::draw(Graphics&, Q2DGrafContext& context) {
    if (lifeShown <= 0.0f || !pane) return;
    LifeGauge::beginPlainDraw();
    pc_mtx34 placed;
    // The pie is drawn by direct GX calls, so the pane's place on the screen has to be loaded as
    // the position matrix by hand.
    pc_mtx_concat(context.positionMatrix(), pane->getGlobalMtx(), placed);
    GXLoadPositionMatrix(placed, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    pie.draw(pieRadius, pieX, pieY);
    // Drawn again here so that ring2 lies over the pie.
    if (lifeShown < kWarningLife) ring2->draw(0.0f, 0.0f, &context, false, false);
    context.setPort();
}

// ---- the screen ----

void NaviLifeGauge::setCallBack(const GaugeCaptain& captain_, std::int32_t kind) {
    // A gauge takes one captain for good; later calls are ignored.
    if (life) return;
    captain = captain_;
    setInfluencedAlphaAll(this);
    life = new CallBack_LifeGauge();
    life->init(this, captain, kind);
    addCallBack(::Screen::tag("life"), life);
    drawAfter = setCallBack_DrawAfter(this, ::Screen::tag("mete"));
    life->setCenter(0.0f, 0.0f);
}

void NaviLifeGauge::update() {
    Mgr::update();
    // What is drawn after the "mete" pane is switched off at zero life, as is the pie.
    if (drawAfter) drawAfter->enabled = captain.status->life > 0.0f;
}

void NaviLifeGauge::setKind(std::int32_t kind) {
    if (life) life->setKind(kind);
}

void NaviLifeGauge::setModelIcon(std::int32_t model, int player) {
    if (life) life->setModelIcon(model, player);
}

} // namespace dr::Screen
