// The cards in each eye: the flow's once-a-frame update, the comfort
// overlay, the settings page's beams, every card that is up (asked of its
// build job with a variant that changes whenever its picture would) with its
// hold bar and button line, the hand rings, the controls pages beside the
// watch and, last, the lasers. Then each eye's late pass: the skip hint over
// everything else.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_cards/card_draw.h"
#include "pc_port/vr_cards/card_neighbours.h"
#include "pc_port/vr_cards/comfort_gl.h"
#include "pc_port/vr_cards/lesson_seam.h"
#include "pc_port/vr_cards/prompt_cards.h"

namespace {

// Draws the cards into one eye's view in two passes. The main pass updates the shared card state,
// sets blending without depth and runs the blocks in turn, so call order decides what covers what.
// A block usually leaves at zero alpha, packs what its picture depends on into a variant number,
// gives ensureCards a builder holding copies, and draws the texture at a pose taken from a stored
// heading. Alphas, headings and hold progress live in the one bw_comfort_state record, which both
// eyes share. The late pass adds the skip hint at a stored pose.
constexpr float kCardHalfWidth = 0.25f;
constexpr float kGloveHalfWidth = 0.24f;
constexpr float kTutorialHalfWidth = 0.21f;
constexpr float kSkipHalfWidth = 0.12f;
constexpr int32_t kFirstTip = 100;

const pcvr::FrameState& eyeFrame() { return *bw_vr_frame(); }
const pcvr::VrSettings& eyeSettings() { return *bw_vr_settings(); }

// The standard 64-bit FNV-1a hash of a byte string.
uint64_t textHash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        // The product wraps modulo 2^64, which is well defined for an unsigned type.
        h *= 1099511628211ull;
    }
    return h;
}

// A label without a hand letter gives "-", so the keys built from it still differ from those of a
// label that has one.
std::string handLetter(const ControlLabel& label) { return label.hand ? std::string(1, label.hand) : "-"; }

// Cards are painted in call order: without depth test or depth writes a later draw covers an
// earlier one. The blend expects colour already multiplied by alpha, out = src + dst * (1 - a):
// white at alpha 0.25 arrives as 0.25 and over 0.4 gives 0.25 + 0.3 = 0.55.
void cardState() {
    const CardGl& gl = bw_comfort_gl();
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// What every card block of one call shares.
struct EyeCall {
    int eye;
    ButtonControlNames names;
    // The controls' summary number for `names`. It is mixed into variants so that a change of
    // controller or binding asks for a new picture.
    uint64_t layout;
};

// ensureCards takes a list of images. The image is moved in, as an initializer list would copy its
// pixels; the card then comes out as textures[0].
std::vector<CardImage> oneImage(CardImage image) {
    std::vector<CardImage> out;
    out.push_back(std::move(image));
    return out;
}

// ---- the overlay

void drawComfortOverlay(int eye) {
    const CardState& s = bw_comfort_state();
    // Written as !(x > 0) so that a NaN also counts as nothing to draw.
    if (!(s.vignette > 0.0f) && !(s.fade > 0.0f)) return;
    const CardGl& gl = bw_comfort_gl();
    const CardPrograms& p = bw_comfort_programs();
    const pcvr::EyeInfo& e = eyeFrame().eyes[eye];
    gl.glUseProgram(p.comfort);
    // The tangents at the view's left, right, lower and upper edges (the
    // frame record names the last two the runtime's way round).
    gl.glUniform4f(p.uTan, e.tanLeft, e.tanRight, e.tanTop, e.tanBottom);
    gl.glUniform1f(p.uVignette, std::clamp(s.vignette, 0.0f, 1.0f));
    gl.glUniform1f(p.uFade, std::clamp(s.fade, 0.0f, 1.0f));
    // Three vertices of five floats: (-1,-1), (3,-1) and (-1,3). The square from -1 to 1 lies
    // inside this one triangle, its corner (1,1) just on the long edge x + y = 2, so there is no
    // diagonal seam.
    static const float kCover[15] = {-1, -1, 0, 0, 0, 3, -1, 0, 0, 0, -1, 3, 0, 0, 0};
    bw_comfort_draw_triangles(kCover, 15);
}

// ---- the card blocks

void drawWithButton(int eye, ButtonCard card, const pcvr::Mat34& pose, const CardTexture& t, float half, float alpha) {
    const CardState& s = bw_comfort_state();
    bw_comfort_draw_card(eye, pose, t, half, alpha);
    // The hold progress is one shared value, so the bar appears just on the card that owns the
    // button line. The owner is read before this card publishes its own line below.
    if (s.buttonLine.owner == card) bw_comfort_draw_hold_bar(eye, pose, half, t, s.holdProgress, alpha);
    bw_comfort_publish_button_line(eye, card, pose, half, t);
}

void welcomeBlock(const EyeCall& c) {
    CardState& s = bw_comfort_state();
    if (!(s.welcomeAlpha > 0.0f)) return;
    const bool left = eyeSettings().leftHanded, smooth = eyeSettings().turnMode == 1;
    // Handedness and turn mode take the low bits, below the layout shifted by 8: left-handed with
    // smooth turning gives 1 + 2 = 3.
    const int64_t variant = static_cast<int64_t>((c.layout << 8) ^ (uint64_t(left) + 2 * uint64_t(smooth)));
    CardJob& job = bw_comfort_job(CardSlot::Welcome);
    // The builder captures copies because it runs on a build thread, when the settings may have
    // changed and this call may be over.
    const bool ready = ensureCards(job, variant, [names = c.names, left, smooth] {
        return oneImage(bw_comfort_build_welcome_card(left ? Handedness::Left : Handedness::Right, names,
                                                      smooth ? TurnMode::Smooth : TurnMode::Snap));
    });
    // The heading is followed even while the picture is still being built, so the card's place
    // does not depend on when the build ends.
    const pcvr::Mat34 pose =
        bw_comfort_follow_heading(s.firstStartHeading, c.eye, kFirstStartDeadZone, {0.0f, -0.16f, -1.05f});
    if (ready) drawWithButton(c.eye, ButtonCard::FirstStart, pose, job.textures[0], kCardHalfWidth, s.welcomeAlpha);
}

void micBlock(const EyeCall& c) {
    CardState& s = bw_comfort_state();
    if (!(s.micAlpha > 0.0f)) return;
    const bool left = eyeSettings().leftHanded;
    // The turn mode is left out because this card's text does not depend on it.
    const int64_t variant = static_cast<int64_t>((c.layout << 8) ^ uint64_t(left));
    CardJob& job = bw_comfort_job(CardSlot::MicQuestion);
    const bool ready = ensureCards(job, variant, [names = c.names, left] {
        return oneImage(bw_comfort_build_mic_question_card(left ? Handedness::Left : Handedness::Right, names));
    });
    // Same stored heading, dead zone and offset as the welcome card, so the question appears where
    // that card stood.
    const pcvr::Mat34 pose =
        bw_comfort_follow_heading(s.firstStartHeading, c.eye, kFirstStartDeadZone, {0.0f, -0.16f, -1.05f});
    if (ready) drawWithButton(c.eye, ButtonCard::MicQuestion, pose, job.textures[0], kCardHalfWidth, s.micAlpha);
}

void gloveBlock(const EyeCall& c) {
    CardState& s = bw_comfort_state();
    const FitPromptRequest& f = s.fit;
    // The request must be renewed to stay up: one made in frame 100 counts in frames 100 and 101
    // and has lapsed in 102. State 0 asks for nothing.
    const bool asked = f.set && f.frame + 1 >= eyeFrame().frameNumber && f.state != 0;
    // The fade moves in the left eye's call alone; stepping it in both would double its speed and
    // give the eyes different alphas. It rises in 0.25 s (4 per second) and falls in 0.3 s.
    if (c.eye == 0) {
        if (asked) {
            s.fitAlpha = std::min(s.fitAlpha + 4.0f * eyeFrame().dt, 1.0f);
        } else {
            s.fitAlpha = std::min(s.fitAlpha - eyeFrame().dt / 0.3f, 1.0f);
            if (s.fitAlpha < 0.0f) s.fitAlpha = 0.0f;
        }
    }
    CardJob& job = bw_comfort_job(CardSlot::Gloves);
    // No build is asked for once the request lapses, so the last texture stays in the job and can
    // fade out.
    if (asked) {
        const ControlLabel cancel = bw_comfort_neighbours().controlName(1);
        // The low 20 bits of the cancel control's hash, moved to bits 40 to 59, clear of the state
        // and text number below.
        const uint64_t labelBits = (textHash(cancel.name + handLetter(cancel)) << 40) & 0x0FFFFF0000000000ull;
        // The remainder is below 1000003, so two states cannot give the same low part: with
        // remainder 5, state 1 gives 1000008 and state 2 gives 2000011. Progress is left out, as
        // it is drawn live over the card and needs no rebuild.
        const int64_t variant =
            static_cast<int64_t>((uint64_t(f.state) * 1000003ull + textHash(f.text) % 1000003ull) ^ labelBits);
        ensureCards(job, variant, [state = f.state, text = f.text, cancel] {
            return oneImage(bw_comfort_build_glove_fit_card(static_cast<GloveFitState>(state),
                                                            text.empty() ? nullptr : text.c_str(), cancel));
        });
    }
    // Looks at the texture itself and not at the result of ensureCards, since the card must still
    // draw while fading, when nothing is asked for.
    const bool drawable =
        s.fitAlpha > 0.0f && !job.textures.empty() && job.textures[0].texture && job.textures[0].width > 0;
    if (!drawable) {
        // Once the card is gone its heading is dropped, so the next prompt starts from a new one.
        // While a prompt waits for its first texture the heading is kept.
        if (!asked) s.gloveHeading.initialised = false;
        return;
    }
    const CardTexture& t = job.textures[0];
    const pcvr::Mat34 pose = bw_comfort_follow_heading(s.gloveHeading, c.eye, kGloveDeadZone, {0.0f, 0.10f, -1.10f});
    bw_comfort_draw_card(c.eye, pose, t, kGloveHalfWidth, s.fitAlpha);
    if (f.state == 1 && f.progress > 0.0f) {
        // Half the card's height in metres, from the texture's shape. The bar lies 18 to 26 mm
        // above the lower edge and grows from the left: progress 0.5 ends it at x = 0, progress 1
        // at 0.192. Progress is not clamped here, so it has to stay within 1.
        const float hh = kGloveHalfWidth * static_cast<float>(t.height) / static_cast<float>(t.width);
        const float x0 = -0.192f, x1 = -0.192f + 0.384f * f.progress, y0 = 0.018f - hh, y1 = 0.026f - hh;
        const pcvr::Vec3 corners[4] = {
            bw_comfort_pose_point(pose, x0, y1, 0.001f), bw_comfort_pose_point(pose, x1, y1, 0.001f),
            bw_comfort_pose_point(pose, x1, y0, 0.001f), bw_comfort_pose_point(pose, x0, y0, 0.001f)};
        bw_comfort_draw_quad(c.eye, corners, LaserColour::Gold, 1.0f);
    }
}

// Packs the settings the lesson's picture depends on: the step in bits 0 to 2, then one bit each
// from 3 up, with the layout from bit 24. Step 2, left-handed, with smooth turning gives 2 + 8 +
// 64 = 74. A step above 7 would run into the flags. A new option that changes the picture needs a
// bit here too.
int64_t tutorialVariant(const EyeCall& c, int32_t step) {
    const pcvr::VrSettings& v = eyeSettings();
    const bool one = v.oneHanded == 1 || v.oneHanded == 2;
    const uint64_t bits = uint64_t(step) | (uint64_t(v.leftHanded) << 3) | (uint64_t(v.quickPluck) << 4) |
                          (uint64_t(v.grabButtons == 1) << 5) | (uint64_t(v.turnMode == 1) << 6) |
                          (uint64_t(v.locomotion == 1) << 7) | (uint64_t(v.throwMode == 1) << 8) |
                          (uint64_t(one) << 9) | (v.oneHanded == 1 ? 0x400ull : 0ull);
    return static_cast<int64_t>(bits ^ (c.layout << 24));
}

int64_t tipVariant(const EyeCall& c, const TipCard& t) {
    // The separators keep the field borders in the key: "ab" with "c" and "a" with "bc" would
    // otherwise hash alike.
    const std::string key =
        t.title + "|" + t.text + "|" + t.tipControl.name + "|" + t.confirmButton.name + "|" + t.confirmButtonAlt.name;
    const uint64_t low = textHash(key) & ((1ull << 46) - 1);
    // The text hash starts at bit 6, leaving room below for part (0 to 3), picture (0 to 7, times
    // 4) and hand (32). Picture 2, part 1 on the right hand gives 8 + 1 + 32 = 41.
    const uint64_t bits = (low << 6) + 4ull * uint64_t(t.picture) + uint64_t(t.part) + 32ull * t.hand + 0x1000ull;
    return static_cast<int64_t>(bits ^ (c.layout << 12));
}

// Lessons and tips share the tutorial's job slot; a step of kFirstTip or more means a tip. Either
// way the inputs and the builder's pointer are copied, so the build thread does not touch the
// shared state.
bool ensureTutorial(const EyeCall& c, CardJob& job) {
    const CardState& s = bw_comfort_state();
    const LessonBuilders builders = bw_comfort_lesson_builders();
    if (s.tutorialStep >= kFirstTip) {
        TipCardInputs in;
        in.picture = s.tip.picture;
        in.hand = s.tip.hand;
        in.part = s.tip.part;
        in.title = s.tip.title;
        in.text = s.tip.text;
        in.tipControl = s.tip.tipControl;
        in.confirmButton = s.tip.confirmButton;
        in.confirmButtonAlt = s.tip.confirmButtonAlt;
        in.family = c.names.artKind[s.tip.hand ? 1 : 0];
        return ensureCards(job, tipVariant(c, s.tip), [in, tip = builders.tip] { return oneImage(tip(in)); });
    }
    const pcvr::VrSettings& v = eyeSettings();
    LessonCardInputs in;
    in.step = s.tutorialStep;
    in.oneHanded = v.oneHanded == 1 || v.oneHanded == 2;
    // With a single controller the hand is the one that holds it, whatever the left-handed setting
    // says.
    in.leftHanded = in.oneHanded ? v.oneHanded == 1 : v.leftHanded;
    in.pluckByPointing = v.quickPluck;
    in.grabWithGrip = v.grabButtons == 1;
    in.smoothTurn = v.turnMode == 1;
    in.teleport = v.locomotion == 1;
    in.quickThrow = v.throwMode == 1;
    in.controls = c.names;
    return ensureCards(job, tutorialVariant(c, s.tutorialStep),
                       [in, tutorial = builders.tutorial] { return oneImage(tutorial(in)); });
}

void tutorialBlock(const EyeCall& c) {
    CardState& s = bw_comfort_state();
    if (!(s.tutorialAlpha > 0.0f) || s.tutorialStep <= 0) return;
    CardJob& job = bw_comfort_job(CardSlot::Tutorial);
    const bool ready = ensureTutorial(c, job);
    // The card stands on the side away from the leading hand: to the right for a left-handed
    // player, else to the left.
    const float x = eyeSettings().leftHanded ? 0.28f : -0.28f;
    const pcvr::Mat34 pose =
        bw_comfort_follow_heading(s.tutorialHeading, c.eye, kFirstStartDeadZone, {x, -0.14f, -1.0f});
    if (ready) drawWithButton(c.eye, ButtonCard::Tutorial, pose, job.textures[0], kTutorialHalfWidth, s.tutorialAlpha);
    // Bit 1 rings the left hand and bit 2 the right, so 3 rings both. The rings do not wait for
    // the card's picture.
    if (s.tutorialKind & 1) bw_comfort_draw_hand_ring(c.eye, 0, s.tutorialAlpha);
    if (s.tutorialKind & 2) bw_comfort_draw_hand_ring(c.eye, 1, s.tutorialAlpha);
}

void warningBlock(const EyeCall& c) {
    CardState& s = bw_comfort_state();
    if (!(s.warningAlpha > 0.0f)) return;
    const ControlLabel start = bw_comfort_neighbours().controlName(0);
    const std::string label = bw_comfort_neighbours().buttonLabel(0);
    const int64_t variant = static_cast<int64_t>(textHash(start.name + handLetter(start) + label) & ((1ull << 44) - 1));
    CardJob& job = bw_comfort_job(CardSlot::Warning);
    const bool ready = ensureCards(
        job, variant, [start, label] { return oneImage(bw_comfort_build_motion_warning_card(start, label)); });
    const pcvr::Mat34 pose =
        bw_comfort_follow_heading(s.warningHeading, c.eye, kFirstStartDeadZone, {0.0f, 0.07f, -1.05f});
    if (!ready) return;
    const CardTexture& t = job.textures[0];
    bw_comfort_draw_card(c.eye, pose, t, kCardHalfWidth, s.warningAlpha);
    // The bar runs down as time left: full at 0, 0.7 after 3, empty from 10 on. It is drawn
    // directly, without a button line, since it does not follow a held button.
    const float fraction = 1.0f - std::clamp(s.warningShown / 10.0f, 0.0f, 1.0f);
    bw_comfort_draw_hold_bar(c.eye, pose, kCardHalfWidth, t, fraction, s.warningAlpha);
}

// Builds the left page, the right page and the confirm strip, in that order; controlsBlock relies
// on getting all three. A hand without a page leaves an image of width 0.
std::vector<CardImage> buildControls(const ControlsCardInputs& in, decltype(LessonBuilders::controls) pages) {
    std::vector<CardImage> out(3);
    pages(in, out[0], out[1]);
    const int32_t w0 = out[0].width, w1 = out[1].width;
    // The strip spans what is above it: two pages of 720 with a 40 gap give 1480, one page alone
    // gives 720.
    const int32_t minWidth = w0 > 0 && w1 > 0 ? w0 + w1 + 40 : std::max(w0, w1);
    bw_comfort_build_got_it_card(out[2], minWidth, "got it", in.controls);
    return out;
}

// The same three images serve two views: the pages beside the watch while peeking, and the full
// card with its strip.
void controlsBlock(const EyeCall& c, const pcvr::Mat34& watch, float watchHalfWidth, float watchOpacity) {
    CardState& s = bw_comfort_state();
    if (!(s.controlsAlpha > 0.0f) && !(s.peek > 0.0f)) return;
    const pcvr::VrSettings& v = eyeSettings();
    ControlsCardInputs in;
    in.leftHanded = v.leftHanded;
    in.smoothTurn = v.turnMode == 1;
    in.teleport = v.locomotion == 1;
    in.pluckByPointing = v.quickPluck;
    in.grabWithGrip = v.grabButtons == 1;
    // Any other value becomes 0, so the number fits the two bits it gets below.
    in.oneHanded = v.oneHanded == 1 || v.oneHanded == 2 ? v.oneHanded : 0;
    in.controls = c.names;
    in.tabletop = bw_comfort_neighbours().isTabletop();
    // Flags in bits 0 to 3, 6 and 7, the one-handed value in bits 4 and 5, the layout from bit 8.
    // The right controller alone with smooth turning gives 32 + 2 = 34. The flags must be 0 or 1
    // to stay in their bits.
    const uint64_t bits = (c.layout << 8) | in.leftHanded | (uint64_t(in.smoothTurn) << 1) |
                          (uint64_t(in.teleport) << 2) | (uint64_t(in.pluckByPointing) << 3) |
                          (uint64_t(in.oneHanded) << 4) | (uint64_t(in.grabWithGrip) << 6) |
                          (uint64_t(in.tabletop) << 7);
    CardJob& job = bw_comfort_job(CardSlot::Controls);
    ensureCards(job, static_cast<int64_t>(bits),
                [in, pages = bw_comfort_lesson_builders().controls] { return buildControls(in, pages); });
    const pcvr::Mat34 anchor =
        bw_comfort_follow_heading(s.firstStartHeading, c.eye, kFirstStartDeadZone, {0.0f, -0.22f, -1.10f});
    // Pages of older settings are not shown, as they would teach the wrong controls. The heading
    // above has been followed by then.
    if (!bw_comfort_job_current(job, static_cast<int64_t>(bits)) || job.textures.size() != 3) return;
    if (s.peek > 0.0f && watchOpacity > 0.0f)
        bw_comfort_draw_pages_by_watch(c.eye, job, watch, watchHalfWidth, watchOpacity * s.peek);
    if (s.controlsAlpha > 0.0f)
        bw_comfort_draw_controls_layout(c.eye, job, pcvr::position(anchor), s.controlsAlpha,
                                        s.buttonLine.owner == ButtonCard::Controls);
}

// ---- the late pass's skip hint

void placeSkipHint(SkipHintState& k) {
    const pcvr::Vec3 head = pcvr::position(eyeFrame().head.pose);
    const float yaw = bw_comfort_head_yaw();
    const float c = std::cos(yaw), s = std::sin(yaw);
    // 0.3 m right, 0.68 m down and 1.05 m ahead of the head's heading.
    const float x = 0.3f, y = -0.68f, z = -1.05f;
    // Turns the offset by the head's yaw about the vertical, so looking up or down does not move
    // the hint. At yaw 0 it is (0.3, -0.68, -1.05); at 90 degrees it becomes (-1.05, -0.68, -0.3).
    k.pose = bw_comfort_face_head(head + pcvr::Vec3{x * c + z * s, y, -x * s + z * c});
    // Keeps the hint where it was first put, the same for both eyes, until the flag is cleared.
    k.placed = true;
}

// GL is set up on demand, and not attempted while VR is inactive.
bool glReady() {
    if (!bw_vr_active()) return false;
    return bw_comfort_init_gl();
}

} // namespace

void bw_comfort_draw_eye(int eye, bool worldShown, const pcvr::Mat34& watchPose, float watchHalfWidth,
                         float watchOpacity) {
    PcHostHeapScope heaps;
    if (!glReady()) return;
    // Must come before the blocks, which read the alphas and headings it moves on.
    bw_comfort_update();
    cardState();
    const CardGl& gl = bw_comfort_gl();
    if (!worldShown) {
        bw_comfort_draw_page_beams(eye);
        gl.glUseProgram(0);
        return;
    }
    const CardNeighbours& n = bw_comfort_neighbours();
    // The layout starts at 0 because it is computed from the names stored in the same record.
    EyeCall c{eye, n.describeControls(), 0};
    c.layout = n.controlsSummary(c.names);
    // Drawn first so that the vignette and the fade darken the world but not the cards; the lasers
    // come last to lie over them.
    drawComfortOverlay(eye);
    bw_comfort_draw_page_beams(eye);
    welcomeBlock(c);
    micBlock(c);
    gloveBlock(c);
    tutorialBlock(c);
    warningBlock(c);
    controlsBlock(c, watchPose, watchHalfWidth, watchOpacity);
    bw_comfort_draw_lasers(eye);
    gl.glUseProgram(0);
}

void bw_comfort_draw_late(int eye, bool) {
    PcHostHeapScope heaps;
    if (!glReady()) return;
    bw_comfort_update();
    SkipHintState& k = bw_comfort_state().skip;
    if (!(k.alpha > 0.0f) || k.control.name.empty()) return;
    const uint64_t hand = k.control.hand == 'L' ? 2 : k.control.hand == 'R' ? 4 : 0;
    // Six numbers per name: the hand adds 0, 2 or 4 and holding adds 1. A left control held gives
    // 3, a right one tapped 4.
    const int64_t variant = static_cast<int64_t>(6 * textHash(k.control.name) + hand + (k.hold ? 1 : 0));
    CardJob& job = bw_comfort_job(CardSlot::SkipHint);
    const bool ready = ensureCards(job, variant, [control = k.control, hold = k.hold] {
        return oneImage(bw_comfort_build_skip_hint_card(control, hold ? SkipPress::Hold : SkipPress::Tap));
    });
    // Placed before the picture is ready, so the hint stands where the head pointed when it came
    // up.
    if (!k.placed) placeSkipHint(k);
    if (!ready) return;
    cardState();
    const CardTexture& t = job.textures[0];
    bw_comfort_draw_card(eye, k.pose, t, kSkipHalfWidth, k.alpha);
    if (k.hold) bw_comfort_draw_hold_bar(eye, k.pose, kSkipHalfWidth, t, k.progress, k.alpha);
    bw_comfort_gl().glUseProgram(0);
}
