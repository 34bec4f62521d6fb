/*
 * Runs the message window of cutscenes: it loads the window and pod layouts, swings the window in,
 * lets the text run and sends window and pod away once the text has finished. TControl is the
 * state machine; an update runs the base control, then the screens, then the states, which read
 * how far the swing and the flight have come. WindowSwing, ArrowBlink and PodFlight hold only the
 * motion, and the pane and screen classes step them and copy the result onto the layout. The text
 * is tied in by the sequence's hold flag, released once the window is open, and its wait flag,
 * which lights the arrows.
 */
#include "Z2QME/movieMessage.h"

#include <algorithm>
#include <cmath>

#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "hooks/game.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/gx/gx.h"
#include "pc_port/host/pc_vi.h"

namespace Z2QME::Movie {

namespace {

constexpr const char* kMovieMessageSource = "src/sysVTU/movieMessage";
constexpr const char* kMovieMessageWindowArchive = "/new_screen/cmn/message_window.szs";
constexpr const char* kMovieMessagePodArchive = "/new_screen/cmn/pod_for_message_window.szs";
constexpr const char* kMovieMessageGoldPodArchive = "/new_screen/cmn/gold_pod_for_message_window.szs";
constexpr const char* kMovieMessagePodAnimations[] = {"anim/pod.btp", "anim/pod.bck", "anim/pod.bpk"};
constexpr std::uint32_t kMovieMessageWindowLayoutFlags = 0;
constexpr std::uint32_t kMovieMessagePodLayoutFlags = 0x40000;
constexpr float kMovieMessagePi = 3.14159265f;
constexpr float kMovieMessageDegrees = 57.29578f;
constexpr float kMovieMessagePodHoming = 0.2f;
constexpr float kMovieMessagePodPace = 0.35f;
constexpr float kMovieMessagePodLeft = 250.0f;
constexpr float kMovieMessagePodDrop = 10.0f;
constexpr float kMovieMessageGoldPodDrop = 25.0f;
constexpr float kMovieMessageTuningShift = 15.2f;
constexpr float kMovieMessageTuningScale = 0.95f;

float movieMessageFrameSeconds() { return Z2QME::Window::frameSeconds(); }
float movieMessageRandom() { return float(pc_rand()) / 32768.0f; }

// The frame buffer's size, where the pod flies in from and away to.
float frameWidth() {
    const pc_render_mode* mode = System::getRenderMode();
    return mode ? float(mode->fb_width) : 640.0f;
}
float frameHeight() {
    const pc_render_mode* mode = System::getRenderMode();
    return mode ? float(mode->efb_height) : 480.0f;
}

void normalise(float& x, float& y, float& z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // A vector without length has no direction and is left as it is, which avoids a division by
    // zero.
    if (length <= 0.0f) return;
    x /= length, y /= length, z /= length;
}

Q2DAnmBase* loadAnimation(QKRArchive& archive, const char* name) {
    void* data = archive.getResource(name);
    const std::int32_t size = data ? archive.getResSize(data) : -1;
    // An empty resource counts as missing: without a positive size nothing is loaded and the panic
    // below names the file.
    Q2DAnmBase* anm = size > 0 ? Q2DAnmLoader::load(data, std::uint32_t(size)) : nullptr;
    if (!anm) QUTException::panic(kMovieMessageSource, __LINE__, "%s is not found.\n", name);
    return anm;
}

} // namespace

// ---- the window pane's swing ----

void WindowSwing::anchorAt(float ax, float ay) {
    anchorX = x = ax;
    anchorY = y = ay;
}

// Opening runs from 90 to 270 degrees and closing from 270 back to 90; halfway through, both are
// at 180. The timer stays full while the window is open, which keeps the angle at 270.
float WindowSwing::angleNow() const {
    const float done = std::min(timer / kSeconds, 1.0f);
    return state == kClosing || state == kClosed ? (1.0f - done) * 180.0f + 90.0f : done * 180.0f + 90.0f;
}

// The path is a circle of kRadius centred one radius to the right of the anchor. At 270 degrees
// the target is the anchor itself, at 180 it is one radius right and one radius up in y's negative
// direction, and at 90 it is two radii to the right.
void WindowSwing::targetAt(float angle, float* tx, float* ty) const {
    const float a = angle / kMovieMessageDegrees;
    *tx = anchorX + kRadius + kRadius * std::sin(a);
    *ty = anchorY + kRadius * std::cos(a);
}

void WindowSwing::turnAndScale(float angle) {
    // Turned by the pane's real position, not by the target's, so the lag of the spring shows in
    // the rotation. At the anchor atan2 gives -90 degrees and the sum is 0, the layout's own
    // upright pose.
    rotation = std::atan2(x - (anchorX + kRadius), y - anchorY) * kMovieMessageDegrees + 90.0f;
    scale = std::fabs((angle - 6.2831855f - 270.0f) / 180.0f) + 1.0f;
}

void WindowSwing::open() {
    // State and timer come first because angleNow reads both. The pane is then put straight onto
    // the start of the path, at rest, so nothing of an earlier swing carries over.
    state = kOpening;
    timer = 0.0f;
    const float angle = angleNow();
    targetAt(angle, &x, &y);
    speedX = speedY = 0.0f;
    turnAndScale(angle);
}

// Position and speed are kept. The closing path begins at 270 degrees, where the open window
// rests, so there is no jump.
void WindowSwing::close() {
    state = kClosing;
    timer = 0.0f;
}

// The pane chases the moving target like a damped spring. The seconds advance only the timer; pull
// and damping act once per call.
void WindowSwing::step(float seconds) {
    if (!visible()) return;
    if (state != kOpen) timer = std::min(timer + seconds, kSeconds);
    const float angle = angleNow();
    float tx = 0.0f, ty = 0.0f;
    targetAt(angle, &tx, &ty);
    speedX = (speedX + (tx - x) * kPull) * kDamping;
    speedY = (speedY + (ty - y) * kPull) * kDamping;
    x += speedX;
    y += speedY;
    turnAndScale(angle);
    const bool full = timer >= kSeconds;
    // The pane trails its target, so a full timer is not enough: the window counts as open only
    // when it has also slowed down. Closing ends on time alone.
    if (state == kOpening && full && std::sqrt(speedX * speedX + speedY * speedY) < kSettledSpeed) state = kOpen;
    if (state == kClosing && full) state = kClosed;
}

// ---- the A-button arrow ----

void ArrowBlink::step(float seconds) {
    // The fade takes half a second from end to end, so arrows that are no longer wanted dim out
    // instead of vanishing.
    fade = std::clamp(fade + (shown ? 2.0f : -2.0f) * seconds, 0.0f, 1.0f);
    phase += seconds;
    // Taking off the whole part copes with long frames: 2.3 becomes 0.3.
    if (phase >= 1.0f) phase -= std::floor(phase);
}

std::uint8_t ArrowBlink::alpha() const {
    // One pulse per second: 0 at phase 0, full at phase 0.5. With the fade at 0.5, that peak is
    // 127.
    return std::uint8_t((1.0f - std::cos(2.0f * kMovieMessagePi * phase)) / 2.0f * 255.0f * fade);
}

// ---- the pod's flight ----

void PodFlight::reset(float width, float height) {
    state = kInactive;
    x = 0.75f * width;
    y = height;
    depth = kStartDepth;
}

void PodFlight::sendIn(float r) {
    // The first heading points right, while the target at the origin lies to the left of the
    // start, so the pod has to curve round. The position is left alone: a later call flies in from
    // wherever the pod was.
    headX = 1.0f, headY = r, headZ = 0.0f;
    normalise(headX, headY, headZ);
    targetX = targetY = targetDepth = 0.0f;
    state = kComingIn;
}

void PodFlight::sendAway(float c, float r1, float r2, float r3, float width, float height) {
    targetX = (0.3f + 0.5f * r1) * width;
    // c picks the exit, above the top edge or at 65% of the height. For a height of 480 that is
    // -600 or 312.
    targetY = c < 0.5f ? -1.25f * height : 0.65f * height;
    targetDepth = kStartDepth;
    headX = 0.5f + 0.5f * r3, headY = r2, headZ = 0.0f;
    normalise(headX, headY, headZ);
    state = kLeaving;
}

// One homing step per call. It returns true while the pod is coming in or has arrived, which the
// caller uses to keep the hum going.
bool PodFlight::step() {
    if (state == kInactive) return false;
    const float dx = targetX - x, dy = targetY - y, dz = targetDepth - depth;
    const float w = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (w > 0.0001f) {
        const float ux = dx / w, uy = dy / w, uz = dz / w;
        // Runs from 0, heading straight away from the target, to 1, heading straight at it.
        const float lined = (headX * ux + headY * uy + headZ * uz + 1.0f) / 2.0f;
        // The worse the heading, the harder the turn: the pull is 0.4 when facing away and 0.2
        // when lined up.
        headX += (2.0f - lined) * kMovieMessagePodHoming * ux;
        headY += (2.0f - lined) * kMovieMessagePodHoming * uy;
        headZ += (2.0f - lined) * kMovieMessagePodHoming * uz;
        normalise(headX, headY, headZ);
        // Lined up, the pod covers 35% of the remaining distance per step; at right angles lined
        // is 0.5 and that drops to 8.75%. It therefore slows in the curve and eases into the
        // target.
        const float speed = lined * lined * w * kMovieMessagePodPace;
        x += headX * speed, y += headY * speed, depth += headZ * speed;
    }
    // Measured again after the move, so arrival is noticed in the same step.
    const float ex = targetX - x, ey = targetY - y, ez = targetDepth - depth;
    if (std::sqrt(ex * ex + ey * ey + ez * ez) < kNear) {
        if (state == kComingIn) state = kArrived;
        if (state == kLeaving) state = kGone;
    }
    return state == kComingIn || state == kArrived;
}

float PodFlight::drawX() const { return x - kMovieMessagePodLeft - kMovieMessageTuningShift; }
float PodFlight::drawY(bool gold) const {
    return y - (gold ? kMovieMessageGoldPodDrop : kMovieMessagePodDrop) - kMovieMessageTuningShift;
}
// Any depth up to 10 draws at 1.5 * 0.95 = 1.425; at depth 40 it is 3 * 0.95 = 2.85.
float PodFlight::drawScale() const { return (std::max(0.5f, depth / 20.0f) + 1.0f) * kMovieMessageTuningScale; }

// ---- the layout's panes ----

void WindowPane::doInit() {
    if (!pane) return;
    // The layout's position has to be read before place moves the pane, since it becomes the rest
    // point of the swing.
    swing.anchorAt(pane->getTranslateX(), pane->getTranslateY());
    place();
}

void WindowPane::place() {
    if (!pane) return;
    pane->setVisible(swing.visible());
    pane->move(swing.x, swing.y);
    pane->rotate(swing.rotation);
    pane->setScale(swing.scale, swing.scale);
}

void WindowPane::update() {
    swing.step(movieMessageFrameSeconds());
    place();
}

void AbtnPane::doInit() {
    if (!pane) return;
    // The pane stays visible from here on; the arrow is shown and hidden through its alpha alone.
    pane->show();
    pane->setAlpha(0);
    blink.shown = false;
}

void AbtnPane::update() {
    blink.step(movieMessageFrameSeconds());
    if (pane) pane->setAlpha(blink.alpha());
}

// ---- the pod ----

void PodIconScreen::update() {
    if (flight.state != PodFlight::kInactive) {
        // Animation frames count at 60 per second, so an update of 1/30 s advances two.
        const float factor = movieMessageFrameSeconds() * 60.0f;
        for (Q2DAnmBase* anm : animations) {
            // An animation without frames is passed over, as fmod by zero would give no usable
            // frame.
            if (!anm || anm->getFrameMax() <= 0) continue;
            anm->setFrame(std::fmod(anm->getFrame() + factor, float(anm->getFrameMax())));
        }
    }
    // Remembered before the step so that the arrival sound plays once, on the update in which the
    // state changes.
    const int before = flight.state;
    if (flight.step()) zs_hold_system_se(PodFlight::kHumSound, &hum);
    if (before == PodFlight::kComingIn && flight.state == PodFlight::kArrived) zs_play_system_se(PodFlight::kHumSound);
    offsetX = flight.drawX();
    offsetY = flight.drawY(gold);
    scaleX = scaleY = flight.drawScale();
    Z2DScreen::Mgr_tuning::update();
}

void PodIconScreen::draw(Graphics& gfx, Q2DGrafContext& context) {
    if (flight.state == PodFlight::kInactive || flight.state == PodFlight::kGone) return;
    Z2DScreen::Mgr_tuning::draw(gfx, context);
}

void PodIconScreen::sendIn() { flight.sendIn(movieMessageRandom()); }

void PodIconScreen::sendAway() {
    // Drawn in separate statements because C++ leaves the evaluation order of call arguments open,
    // and the order decides which number goes where.
    const float c = movieMessageRandom();
    const float r1 = movieMessageRandom();
    const float r2 = movieMessageRandom();
    const float r3 = movieMessageRandom();
    flight.sendAway(c, r1, r2, r3, frameWidth(), frameHeight());
}

// ---- the window ----

// The screens let go of their panes' nodes, which the control made.
TControl::~TControl() {
    delete windowScreen;
    delete podScreen;
    delete windowPane;
    for (AbtnPane* arrow : arrows) delete arrow;
}

void TControl::buildWindowScreen(QKRArchive* archive) {
    windowScreen = new MessageWindowScreen;
    if (!windowScreen->set("mg_window.blo", kMovieMessageWindowLayoutFlags, archive))
        QUTException::panic(kMovieMessageSource, __LINE__, "mg_window.blo is not found.\n");
    windowPane = new WindowPane;
    windowScreen->addCallBack(Q2DTagOf("mgnull00"), windowPane);
    arrows[0] = new AbtnPane;
    arrows[1] = new AbtnPane;
    windowScreen->addCallBack(Q2DTagOf("mg_abtn_"), arrows[0]);
    windowScreen->addCallBack(Q2DTagOf("mg_yaji"), arrows[1]);
    // These panes may be absent from the layout; the text box below may not.
    for (const char* inheriting : {"mg_yaji1", "PICT_001"})
        if (Q2DPane* p = windowScreen->search(Q2DTagOf(inheriting))) p->setAlphaInherited(true, false);
    textBox = windowScreen->search(Q2DTagOf("mg_demo_"));
    if (!textBox || textBox->getTypeID() != Q2DPane::TypeTextBox)
        QUTException::panic(kMovieMessageSource, __LINE__, "mg_demo_ is not a text box\n");
    mRendering->setTextBoxInfo(textBox);
}

// A mounted archive of the disc, or null when the disc lacks it.
QKRArchive* TControl::mount(int slot, const char* path) {
    LoadResource::Arg arg(path);
    LoadResource::Node* node = LoadResource::mgr ? LoadResource::mgr->mountArchive(arg) : nullptr;
    // The node is kept even if its archive did not mount, so that forgetMounts can still detach
    // it.
    mounts[slot] = node;
    return node && node->archive && node->archive->isMounted() ? node->archive : nullptr;
}

void TControl::forgetMounts() {
    for (LoadResource::Node*& node : mounts) {
        if (node) node->removeFromParent();
        node = nullptr;
    }
}

void TControl::buildPodScreen() {
    // Chosen once, when the screen is built; the flag also sets how far the pod is dropped when
    // drawn.
    const bool gold = game_message_pod_gold();
    const char* path = gold ? kMovieMessageGoldPodArchive : kMovieMessagePodArchive;
    QKRArchive* archive = mount(1, path);
    if (!archive) QUTException::panicMissingFile(kMovieMessageSource, __LINE__, path, "%s is not found.\n", path);
    podScreen = new PodIconScreen;
    podScreen->gold = gold;
    if (!podScreen->set("pod.blo", kMovieMessagePodLayoutFlags, archive))
        QUTException::panic(kMovieMessageSource, __LINE__, "pod.blo is not found.\n");
    for (int i = 0; i < 3; ++i) {
        podScreen->animations[i] = loadAnimation(*archive, kMovieMessagePodAnimations[i]);
        podScreen->setAnimation(podScreen->animations[i]);
    }
    // The pod waits inactive at its start, undrawn, until openWindow sends it in.
    podScreen->flight.reset(frameWidth(), frameHeight());
}

bool TControl::onInit() {
    Z2QME::Window::TControl::onInit();
    // Without its window the cutscene's texts could not show: the player is
    // told which file the disc lacks.
    QKRArchive* archive = mount(0, kMovieMessageWindowArchive);
    if (!archive)
        QUTException::panicMissingFile(kMovieMessageSource, __LINE__, kMovieMessageWindowArchive, "%s is not found.\n",
                                       kMovieMessageWindowArchive);
    buildWindowScreen(archive);
    buildPodScreen();
    initDrawInfo(kDrawInfos);
    return true;
}

// While held, the sequence's canContinue returns false before it touches its timer, so no text
// runs in a window that is still moving. Without a sequence this does nothing.
void TControl::setHold(bool on) {
    if (!mSequence) return;
    if (on)
        mSequence->flags |= Z2QME::TSequenceProcessor::kHold;
    else
        mSequence->flags &= ~Z2QME::TSequenceProcessor::kHold;
}

bool TControl::waitsForA() const { return mSequence && (mSequence->flags & Z2QME::TSequenceProcessor::kWaitingForA); }

void TControl::openWindow() {
    zs_play_system_se(kOpenSound);
    if (windowPane) windowPane->swing.open();
    if (podScreen) podScreen->sendIn();
    // Held until stepStates finds the swing settled.
    setHold(true);
    state = kOpening;
    shown = true;
}

void TControl::closeWindow() {
    zs_play_system_se(kCloseSound);
    if (windowPane) windowPane->swing.close();
    if (podScreen) podScreen->sendAway();
    state = kClosing;
}

// Forces a state from outside and returns the one before it. An unknown value changes nothing, so
// it merely reads the state.
int TControl::setWindowState(int next) {
    const int before = state;
    switch (next) {
    case kHidden:
        shown = false;
        if (windowPane) windowPane->swing.hide();
        setHold(true);
        state = kHidden;
        break;
    case kOpening: openWindow(); break;
    case kOpen:
        // Lets the text run at once, without waiting for or moving the swing.
        setHold(false);
        state = kOpen;
        break;
    case kClosing: closeWindow(); break;
    default: break;
    }
    return before;
}

// Moves on by at most one state per call. A missing window pane or pod screen counts as having
// finished its motion, so the sequence cannot stall on it.
void TControl::stepStates(bool answered) {
    switch (state) {
    case kHidden:
        if (!answered) {
            shown = false;
            break;
        }
        game_pause_for_message();
        openWindow();
        break;
    case kOpening:
        if (!windowPane || windowPane->swing.state == WindowSwing::kOpen) {
            state = kOpen;
            setHold(false);
        }
        break;
    case kOpen:
        if (mFlags & Z2QME::TControl::kFinished) setWindowState(kClosing);
        break;
    case kClosing: {
        const bool closed = !windowPane || windowPane->swing.state == WindowSwing::kClosed;
        const bool left = !podScreen || podScreen->flight.state == PodFlight::kGone;
        // Both motions must be over, as the reset hides the window and ends the drawing of the
        // pod. Whichever finishes first waits for the other.
        if (closed && left) {
            reset();
            if (cutsceneBound) game_cutscene_end_message_suspend(1, true);
        }
        break;
    }
    default: break;
    }
}

bool TControl::updateWithPads(QUTGamePad* pad1, QUTGamePad* pad2) {
    const bool answered = Z2QME::Window::TControl::updateWithPads(pad1, pad2);
    if (cutsceneBound && game_cutscene_skipped()) {
        // reset clears shown, so the suspend is ended once per skip and not on each later update.
        // The flag passed is false here and true after a normal close.
        if (shown) {
            reset();
            game_cutscene_end_message_suspend(1, false);
        }
        return true;
    }
    if (windowScreen) windowScreen->update();
    // The pod's flight is stepped before the states, so stepStates sees this update's result.
    if (podScreen) podScreen->update();
    stepStates(answered);
    // Set after the screens have updated, so a change reaches the fade on the next update.
    for (AbtnPane* arrow : arrows)
        if (arrow) arrow->blink.shown = waitsForA();
    return answered;
}

// Back to hidden with the text held, which leaves the control ready for the next answered message.
void TControl::reset() {
    Z2QME::Window::TControl::reset();
    state = kHidden;
    shown = false;
    if (windowPane) windowPane->swing.hide();
    setHold(true);
}

void TControl::draw(Graphics* graphics) {
    if (!graphics || !windowScreen || state == kHidden) return;
    graphics->perspGraph.setPort();
    // The order of drawing is the order of layers: window, then text, then the pod on top.
    windowScreen->draw(*graphics, graphics->perspGraph);
    if (textBox) {
        drawWith(&textBox->getGlobalMtx(), &graphics->perspGraph.positionMatrix());
        // Puts the context's own matrix back after the text was drawn with the text box's matrix,
        // before the pod is drawn.
        GXLoadPositionMatrix(graphics->perspGraph.positionMatrix(), GX_PNMTX0);
    }
    if (podScreen) podScreen->draw(*graphics, graphics->perspGraph);
}

} // namespace Z2QME::Movie
