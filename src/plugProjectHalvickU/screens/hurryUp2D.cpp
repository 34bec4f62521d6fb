/*
 * Runs the warning that the day is ending: a word and a sun slide past each other, echoes grow in,
 * a glow swells, white wipes across and everything fades. doUpdate is a small state machine whose
 * step methods work out each pose from the counted frames, and setPhase prepares the panes and the
 * alpha line for the next step. The count advances while the day's time moves, and reset uses that
 * time to resume partway. During the white phase, drawing the screen stores the wipe's edge, which
 * drawGlowDisc then uses.
 */
#include "Halvick/HurryUp2D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "FrameTiming.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DFlatDraw.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenUtil.h"
#include "hooks/game.h"

namespace Halvick {

namespace {

const char* const kHurryUpSource = "hurryUp2D";

// The test record starts at 0.8 and loops back past 0.803.
constexpr float kHurryTestStart = 0.8f;
// At a clock factor of 1, the test run takes about 300 updates from 0.8 to 0.803 before it loops.
constexpr float kHurryTestStep = 0.00001f;
constexpr float kTestLoopEnd = 0.803f;

// Tuning, per counted frame at the game's 60 steps a second.
constexpr float kSlideDistance = 900.0f;
// At a frame time of 1/30 s this makes 24 a counted frame, so 75 frames cover 1800: in to the rest
// place and as far again beyond it.
constexpr float kSlidePerStep = 12.0f;
constexpr float kEchoGrowth = 1.02f;
constexpr float kGlowPerStep = 0.01f;
constexpr float kWhitePerSecond = 120.0f;
constexpr float kFinalPerStep = 0.1f;
constexpr float kStepsPerSecond = 60.0f;
constexpr float kStartScale = 0.5f;
constexpr std::uint8_t kStartAlpha = 100;

// Where `reset` resumes by the frames since the warning began.
constexpr int kSlideFrames = 75;
constexpr int kGlowFrames = 9;
// At a frame time of 1/30 s, whiteStep adds 4 a counted frame and reaches 255 on the 64th (4 * 64
// = 256).
constexpr int kWhiteFrames = 64;
constexpr int kFinalFrames = 6;

// Each row holds the start and end alpha, then the start and end value, and is picked by phase
// number. The two values of a row must differ, because setPhase divides by their difference.
constexpr THurryUp2D::PhaseRecord kResetRecords[THurryUp2D::kPhaseRecords] = {
    {0, 255, 0.0f, 1.0f}, {100, 255, 0.5f, 1.0f}, {100, 255, 0.9f, 1.05f},
    {0, 255, 0.0f, 1.0f}, {255, 0, 1.0f, 2.0f},   {0, 255, 0.0f, 1.0f},
};

// The white pane's picture and its blending: its picture replaces what is
// under it; the white box shows by the alpha the pane left.
const char* const kWhitePicture = "sunh_w.bti";
constexpr std::uint8_t kBlendOn = 1;
constexpr std::uint8_t kFactorZero = 0;
constexpr std::uint8_t kFactorOne = 1;
constexpr std::uint8_t kFactorDstAlpha = 6;
constexpr std::uint8_t kFactorInvDstAlpha = 7;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

// Destination alpha 0 over the box of the matrix's space; colour writes
// are the caller's (off).
void clearAlphaOver(const pc_mtx34& m, float x0, float y0, float x1, float y1) {
    // Changes the matrix, the blend and the vertex format and restores none of them, so drawSelf
    // calls restoreAfterDirectDraw after each use.
    GXLoadPositionMatrix(m, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    q2d_pass_flat_colour(Q2DFlatColour::Vertex);
    // With blending off, the zero alpha replaces what is there; a blended quad of alpha 0 could
    // leave the old value standing.
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    q2d_send_position_colour();
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    const std::array<float, 2> corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const std::array<float, 2>& corner : corners) {
        GXPosition3f(corner[0], corner[1], 0.0f);
        GXColor4u8(0, 0, 0, 0);
    }
    GXEnd();
}

void setBlend(Q2DPane* pane, std::uint8_t source, std::uint8_t destination) {
    // Panes that aren't pictures, or have no material, are passed over and keep the blending they
    // had.
    Q2DMaterial* material =
        pane->getTypeID() == Q2DPane::TypePicture ? static_cast<Q2DPicture*>(pane)->getMaterial() : nullptr;
    if (material) material->getPEBlock()->setBlend(kBlendOn, source, destination, 0);
}

void restLook(Q2DPane* pane, float scale, std::uint8_t alpha, bool shown) {
    pane->setAlphaInherited(false, false);
    pane->setScale(scale, scale);
    pane->setAlpha(alpha);
    pane->setVisible(shown);
}

} // namespace

THuWhitePaneSet::THuWhitePaneSet(const Q2DBox& box, const QUTImageHeader* image)
    : Q2DPictureEx(::Screen::tag("test"), box, image, kMaterialFlags) {}

// The edge runs from the left side at 0 to the right side at 255. With a width of 500, a white
// alpha of 51 leaves 204 / 255 of it uncovered, so the edge stands 100 from the left.
float THuWhitePaneSet::wipeEdgeX() const { return mBox.x1 - (255.0f - float(whiteAlpha)) / 255.0f * mBox.width(); }

// Alpha only: none over the box, the picture's own, then none again over
// the part the white has yet to reach (from the edge to the right).
void THuWhitePaneSet::drawSelf(float x, float y, const pc_mtx34& contextMtx) {
    pc_mtx34 m;
    pc_mtx_concat(contextMtx, mGlobalMtx, m);
    // Colour writes stay off through all three draws, so the pane changes nothing visible itself
    // and just prepares the alpha that the white box is blended by.
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(1);
    clearAlphaOver(m, mBox.x0, mBox.y0, mBox.x1, mBox.y1);
    restoreAfterDirectDraw(false);
    Q2DPictureEx::drawSelf(x, y, contextMtx);
    // Stored on the pane because drawGlowDisc centres its disc by this point later in the same
    // frame.
    edgeX = wipeEdgeX();
    edgeY = (mBox.y0 + mBox.y1) / 2.0f;
    clearAlphaOver(m, edgeX, mBox.y0, mBox.x1, mBox.y1);
    restoreAfterDirectDraw(false);
    GXSetColorUpdate(1);
}

THurryUp2D::THurryUp2D() : TTestBase("HurryUp2D") {
    // With the ratio at the warning point, a test run starts with no elapsed frames.
    ownRecord.ratio = ownRecord.warningPoint = kHurryTestStart;
    for (PhaseRecord& r : records) r = {0, 255, 0.0f, 1.0f};
}

void THurryUp2D::doCreate(QKRArchive* archive) {
    ::dr::Screen::DispMemberBase* member = getDispMember();
    using ::dr::Screen::DispMemberGround;
    testMode = !(member && member->isID(DispMemberGround::kOwner, DispMemberGround::kMember));
    // In play the record belongs to the display member and is read through this pointer on every
    // update, so the member must stay alive as long as this object. A test run drives its own
    // record.
    record = testMode ? &ownRecord : &static_cast<DispMemberGround*>(member)->hurryUp;
    screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set("sund.blo", kLoadFlags, archive))
        QUTException::panicMissingFile(kHurryUpSource, __LINE__, "sund.blo", "Z2Assert");
    word = requirePane(screen, ::Screen::tag("hurr"), kHurryUpSource);
    sun = requirePane(screen, ::Screen::tag("sund"), kHurryUpSource);
    glow = requirePane(screen, ::Screen::tag("sunl"), kHurryUpSource);
    white = requirePane(screen, ::Screen::tag("sunw"), kHurryUpSource);
    wordEcho = requirePane(screen, ::Screen::tag("hur2"), kHurryUpSource);
    sunEcho = requirePane(screen, ::Screen::tag("sun2"), kHurryUpSource);
    const Q2DBox& whiteBox = white->getBox();
    const auto* whiteImage =
        static_cast<const QUTImageHeader*>(QKRFileLoader::getGlobalResource(kWhitePicture, archive));
    // The pane hangs under the glow, so its box starts at 0, 0 and takes just its size from the
    // white pane.
    whitePane = new THuWhitePaneSet(Q2DBox{0.0f, 0.0f, whiteBox.width(), whiteBox.height()}, whiteImage);
    whitePane->setAlphaInherited(false, false);
    whitePane->setAlpha(0);
    whitePane->whiteAlpha = 0;
    glow->appendChild(whitePane);
    // The rest places are read once, before anything moves. The slide sets positions from them
    // outright, so repeated warnings do not drift.
    wordX = word->getTranslateX();
    wordY = word->getTranslateY();
    sunX = sun->getTranslateX();
    sunY = sun->getTranslateY();
}

int THurryUp2D::getElapsedFrames() const {
    const float rate = testMode ? kTestDayRate : kDayRate;
    // Turns the day's progress since the warning point into whole frames, cut toward zero. The
    // result is negative while the ratio is below the warning point, which reset clamps to 0.
    return static_cast<int>((record->ratio - record->warningPoint) / rate);
}

// Puts every pane back to its hidden starting look, then picks the phase from the elapsed time.
// The looks have to come first, since setPhase shows the panes its phase needs and a later
// restLook would hide them again.
void THurryUp2D::reset() {
    std::copy(std::begin(kResetRecords), std::end(kResetRecords), records);
    phase = kPhaseReset;
    frames = 0.0f;
    lastNow = 0.0f;
    echoScale = kStartScale;
    setWhite(0.0f);
    wordSoundPlayed = false;
    word->setTranslation(wordX + kSlideDistance, wordY);
    sun->setTranslation(sunX - kSlideDistance, sunY);
    restLook(word, kStartScale, kStartAlpha, false);
    restLook(sun, kStartScale, kStartAlpha, false);
    restLook(glow, kStartScale, kStartAlpha, false);
    restLook(white, 1.0f, white->getAlpha(), false);
    restLook(wordEcho, kStartScale, kStartAlpha, false);
    restLook(sunEcho, kStartScale, kStartAlpha, false);
    whitePane->show();
    setBlend(whitePane, kFactorOne, kFactorZero);
    setBlend(white, kFactorDstAlpha, kFactorInvDstAlpha);
    // Reopening the HUD mid-warning resumes it where the day's time is.
    const int f = getElapsedFrames();
    // Each phase gets the frames left over after those before it: 80 elapsed frames give the glow
    // phase with 5 counted, and 90 give the white phase with 6.
    if (f < kSlideFrames)
        setPhase(kPhaseSlide, float(std::max(f, 0)));
    else if (f < kSlideFrames + kGlowFrames)
        setPhase(kPhaseGlow, float(f - kSlideFrames));
    else if (f < kSlideFrames + kGlowFrames + kWhiteFrames)
        setPhase(kPhaseWhite, float(f - kSlideFrames - kGlowFrames));
    else if (f < kSlideFrames + kGlowFrames + kWhiteFrames + kFinalFrames)
        setPhase(kPhaseFinal, float(f - kSlideFrames - kGlowFrames - kWhiteFrames));
    else
        setPhase(kPhaseFinal, float(f - kSlideFrames - kGlowFrames - kWhiteFrames - kFinalFrames));
}

void THurryUp2D::setPhase(int to, float count) {
    phase = to;
    frames = count;
    const PhaseRecord& r = records[to];
    // The line through the phase's two ends, used to turn a scale into an alpha. The final phase
    // has slope -255 and offset 510, so a scale of 1.5 gives 127.5 and a scale of 2 gives 0.
    slope = (float(r.toAlpha) - float(r.fromAlpha)) / (r.toValue - r.fromValue);
    offset = float(r.toAlpha) - slope * r.toValue;
    switch (to) {
    case kPhaseReset: setWhite(0.0f); break;
    case kPhaseSlide:
        word->show();
        sun->show();
        break;
    case kPhaseGlow:
        word->hide();
        sun->hide();
        wordEcho->setScale(1.0f, 1.0f);
        sunEcho->setScale(1.0f, 1.0f);
        wordEcho->show();
        sunEcho->show();
        glow->setAlpha(0);
        glow->show();
        break;
    case kPhaseWhite:
    case kPhaseFinal:
        glow->setAlpha(0);
        white->setAlpha(0);
        // The glow leaves its phase at 1.05, and finalStep takes the glow's scale as its progress,
        // so the scales must start from 1.
        for (Q2DPane* pane : {wordEcho, sunEcho, glow, white}) pane->setScale(1.0f, 1.0f);
        break;
    default: break;
    }
}

bool THurryUp2D::doStart(const ::Screen::StartSceneArg* arg) {
    TTestBase::doStart(arg);
    reset();
    // One update before the first draw, so the panes already stand where the current phase wants
    // them.
    doUpdate();
    return true;
}

void THurryUp2D::slideStep(float frameTime) {
    // The sound plays if this exact frame is seen. A warning resumed beyond it just marks the
    // sound as done, so it does not come late.
    if (frames >= kWordSoundFrame && !wordSoundPlayed) {
        wordSoundPlayed = true;
        if (frames == kWordSoundFrame) ::dr::Screen::playSE(kSeWord);
    }
    const PhaseRecord& r = records[kPhaseSlide];
    // The distance for one counted frame: 12 at 1/60 s. After 30 such frames the word has gone 360
    // and is 540 short of its rest place.
    const float d = kSlidePerStep * kStepsPerSecond * frameTime;
    const float travelled = frames * d;
    word->setTranslation(wordX + kSlideDistance - travelled, wordY);
    sun->setTranslation(sunX - kSlideDistance + travelled, sunY);
    word->setAlpha(alphaByte(r.fromAlpha * fadeAlpha));
    sun->setAlpha(alphaByte(r.fromAlpha * fadeAlpha));
    const float overshoot = travelled - kSlideDistance;
    // Past the rest place the word and sun keep going while the echoes grow at their own places.
    // The second test keeps a frame time of 0 from dividing by zero below.
    if (overshoot > 0.0f && d > 0.0f) {
        wordEcho->show();
        sunEcho->show();
        // Growth is by whole steps past the rest place: 0.5 times 1.02 to the power of 36 is the
        // first to pass 1, where it is held.
        echoScale = std::min(r.toValue, r.fromValue * std::pow(kEchoGrowth, std::floor(overshoot / d)));
        for (Q2DPane* echo : {wordEcho, sunEcho}) {
            echo->setScale(echoScale, echoScale);
            echo->setAlpha(alphaByte(line(echoScale) * fadeAlpha));
        }
    }
    // The word has crossed the screen and its echo has grown in.
    if (overshoot > kSlideDistance && echoScale >= r.toValue) setPhase(kPhaseGlow, 0.0f);
}

void THurryUp2D::glowStep(float frameTime) {
    const PhaseRecord& r = records[kPhaseGlow];
    // The minimum makes the last scale exactly the end value, so the test that ends the phase is
    // sure to be met and the alpha does not pass its end.
    const float s = std::min(r.toValue, r.fromValue + frames * kGlowPerStep * kStepsPerSecond * frameTime);
    glow->setScale(s, s);
    glow->setAlpha(alphaByte(line(s) * fadeAlpha));
    wordEcho->setAlpha(alphaByte(255.0f * fadeAlpha));
    sunEcho->setAlpha(alphaByte(255.0f * fadeAlpha));
    if (s >= r.toValue) {
        setPhase(kPhaseWhite, 0.0f);
        glow->setScale(1.0f, 1.0f);
    }
}

void THurryUp2D::whiteStep(float frameTime) {
    const PhaseRecord& r = records[kPhaseWhite];
    // Two a counted frame at 1/60 s, whatever the display rate: a whole
    // number per frame would be 0 above 120 frames a second and the wipe
    // would never end.
    const float w = r.fromAlpha + kWhitePerSecond * frameTime * frames;
    if (w < r.toAlpha) {
        setWhite(w);
        whitePane->setAlpha(255);
        glow->setAlpha(alphaByte(w * fadeAlpha));
    } else {
        // The value may have stepped over 255, so the full white is set exactly before the phase
        // changes.
        setWhite(255.0f);
        setPhase(kPhaseFinal, 0.0f);
    }
    // This follows the phase change on purpose: setPhase sets the white's alpha to 0, and an
    // earlier call would let the white drop out for a frame.
    white->setAlpha(255);
    white->show();
    wordEcho->setAlpha(alphaByte(255.0f * fadeAlpha));
    sunEcho->setAlpha(alphaByte(255.0f * fadeAlpha));
}

void THurryUp2D::finalStep(float frameTime) {
    const PhaseRecord& r = records[kPhaseFinal];
    // The glow's own scale serves as the progress mark. Once it has reached 2 the fade is over,
    // and later updates go on to playFirstSunset instead.
    if (glow->getScaleX() < r.toValue) {
        const float s = std::min(r.toValue, frames * kFinalPerStep * kStepsPerSecond * frameTime + 1.0f);
        for (Q2DPane* pane : {wordEcho, sunEcho, glow, white}) pane->setAlpha(alphaByte(line(s) * fadeAlpha));
        whitePane->setAlpha(0);
        glow->setScale(s, s);
        return;
    }
    playFirstSunset();
}

// Once per save, and never for a test record.
void THurryUp2D::playFirstSunset() {
    if (!testMode) game_play_story_cutscene_once(kFirstSunsetFlag, kFirstSunsetMovie);
}

bool THurryUp2D::doUpdate() {
    const ::dr::Screen::FrameClock clock = ::dr::Screen::frameClock();
    if (testMode) {
        record->ratio = std::max(record->ratio, record->warningPoint) + kHurryTestStep * clock.factor;
        if (record->ratio > kTestLoopEnd) {
            record->ratio = record->warningPoint;
            // The loop goes through the reset phase, so the switch below rebuilds every pane
            // before the slide starts again.
            phase = kPhaseReset;
        }
    }
    switch (phase) {
    case kPhaseReset:
        reset();
        setPhase(kPhaseSlide, 0.0f);
        break;
    case kPhaseSlide: slideStep(clock.frameTime); break;
    case kPhaseGlow: glowStep(clock.frameTime); break;
    case kPhaseWhite: whiteStep(clock.frameTime); break;
    case kPhaseFinal: finalStep(clock.frameTime); break;
    default: break;
    }
    // Only ticks on which the day's time moved count: the warning stands
    // still while the day does.
    if (record->ratio != lastNow && clock.tick) frames += 1.0f;
    lastNow = record->ratio;
    screen->update();
    return false;
}

void THurryUp2D::setWhite(float w) {
    whiteAlpha = w;
    // The exact value is kept for the disc's alpha and the byte for the wipe's edge; setting both
    // here keeps the disc and the edge together.
    whitePane->whiteAlpha = alphaByte(w);
}

void THurryUp2D::doDraw(Graphics& gfx) {
    // The wipe writes and reads the frame's alpha, which the play's frame
    // keeps none of: the format with it is asked for while the warning
    // draws and given back after.
    GXSetPixelFormat(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    gfx.perspGraph.setPort();
    screen->draw(gfx, gfx.perspGraph);
    // The disc must come after the screen, because the white pane works out the edge while it is
    // drawn.
    if (phase == kPhaseWhite) drawGlowDisc();
    if (!testMode) GXSetPixelFormat(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
}

// Round the wipe's edge: for each segment the triangle from the centre to
// its two rim points and the one from the white box's far corner to them,
// in the white's half alpha.
void THurryUp2D::drawGlowDisc() {
    GXLoadPositionMatrix(whitePane->getGlobalMtx(), GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    q2d_pass_flat_colour(Q2DFlatColour::Material);
    // The colour comes from the material and not from the vertices, so the vertex format below
    // needs positions alone. With the white at 200 and no fade, the disc's alpha is 100.
    GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, GXColor{255, 255, 255, alphaByte(whiteAlpha / 2.0f * fadeAlpha)});
    GXSetCullMode(GX_CULL_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_CLEAR);
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    const float cx = whitePane->edgeX - kDiscInset, cy = whitePane->edgeY;
    const Q2DBox& box = white->getBox();
    // Angle 0 is the top of the disc and 90 its right side, since y grows downward.
    const auto rim = [&](int degrees) {
        const float turn = float(degrees) * kRadiansPerDegree;
        return std::to_array({cx + kDiscRadius * std::sin(turn), cy - kDiscRadius * std::cos(turn)});
    };
    // Each segment sends six vertices, so the count given here must be six times the number of
    // segments.
    GXBegin(GX_PRIM_TRIANGLES, GX_VTXFMT0, kDiscVertices);
    for (int segment = 0; segment < kDiscSegments; ++segment) {
        const auto a = rim(segment * 10), b = rim(segment * 10 + 10);
        GXPosition3f(cx, cy, 0.0f);
        GXPosition3f(a[0], a[1], 0.0f);
        GXPosition3f(b[0], b[1], 0.0f);
        GXPosition3f(box.width(), box.height(), -1.0f);
        GXPosition3f(a[0], a[1], 0.0f);
        GXPosition3f(b[0], b[1], 0.0f);
    }
    GXEnd();
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    // Leaves the position matrix neutral, so later drawing does not inherit the white pane's
    // place.
    GXLoadPositionMatrix(identity, GX_PNMTX0);
}

// The scene's one object is the warning itself; it is handed over with the archive that holds its
// layout.
void THurryUpScene::doCreateObjects(QKRArchive* archive) { addObj(new THurryUp2D(), archive); }

} // namespace Halvick
