/*
 * Shows the title banner of one of four courses, with its animations, over a black that can be
 * lifted. BannerTiming carries the fade and the hold: the record's flags are polled until the hold
 * starts, and the hold's end then finishes the active phase. Each phase advances the timing and
 * animations through updateCommon, while doDraw steps the black itself and turns the fade ratio
 * into the title's alpha. The title must be created before either runs, as both use it unchecked.
 */
#include "dr/ObjCourseName.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/ScreenParms.h"
#include "dr/ScreenUtil.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjCourseNameSource = "drObjCourseName";

// The title's cut-out and its two effect layers, blended by the frame
// buffer's alpha.
constexpr std::uint64_t kCutOut = ::Screen::tag("nuki_tex");
constexpr std::uint64_t kEffects[] = {::Screen::tag("efect_00"), ::Screen::tag("efect_01")};
struct FrameAlphaBlend {
    std::uint8_t type = 1, src = 7, dst = 6, logic = 0;
};

// A null pane passes through the dynamic_cast as null, so a search result can be handed in
// directly; a pane that is no picture gives null too.
Q2DMaterial* materialOf(Q2DPane* pane) {
    auto* picture = dynamic_cast<Q2DPicture*>(pane);
    return picture ? picture->getMaterial() : nullptr;
}

} // namespace

// The first character ends up in the highest byte used: "ab" becomes 0x6162. Beyond eight
// characters the earliest are shifted out and the last eight remain. The cast to an unsigned byte
// stops characters above 0x7F from filling the upper bits with ones.
std::uint64_t packPaneTag(const char* text, std::size_t length) {
    std::uint64_t tag = 0;
    for (std::size_t i = 0; i < length; ++i) tag = (tag << 8) | std::uint8_t(text[i]);
    return tag;
}

// Once the hold has begun the flags are no longer read. Until then both may take effect in one
// call, and starting the hold does not lift the black by itself.
void BannerTiming::poll(std::uint8_t startHold, std::uint8_t liftBlack) {
    if (holding) return;
    if (startHold) holding = true;
    if (liftBlack) black.lifting = true;
}

// Ends only when the time drops below 0. A hold of 0.05 at 0.02 a frame passes 0.03 and 0.01 and
// ends on the third frame at -0.01.
bool BannerTiming::countHold(float dt) {
    if (!holding) return false;
    holdTime -= dt;
    return holdTime < 0.0f;
}

bool BannerTiming::fadeIn(float duration, float dt) {
    const float time = fadeTime + dt;
    fadeTime = std::min(time, duration);
    fadeRatio = fadeTime / duration;
    return time > duration;
}

bool BannerTiming::fadeOut(float duration, float dt) {
    fadeTime += dt;
    bool done = false;
    // The time stays pinned at the duration, which keeps the ratio at 0 for as long as the black
    // is still lifting and the fade waits for it.
    if (fadeTime > duration) {
        fadeTime = duration;
        done = !black.lifting;
    }
    fadeRatio = 1.0f - fadeTime / duration;
    return done;
}

bool ObjCourseName::doStart(const ::Screen::StartSceneArg*) {
    timing.fadeTime = timing.fadeRatio = 0.0f;
    return true;
}

bool ObjCourseName::doEnd(const ::Screen::EndSceneArg*) {
    timing.fadeTime = 0.0f;
    return true;
}

void ObjCourseName::takeMember(::dr::Screen::DispMemberBase* given) {
    using ::dr::Screen::DispMemberCourseName;
    if (given && given->isID(DispMemberCourseName::kOwner, DispMemberCourseName::kMember)) {
        member = static_cast<DispMemberCourseName*>(given);
    } else if (given && given->isID(::dr::Screen::DispMemberDummy::kOwner, ::dr::Screen::DispMemberDummy::kMember)) {
        member = new DispMemberCourseName();
    } else {
        QUTException::panic(kDrObjCourseNameSource, __LINE__, "ERR! in ObjCourseName Create失敗！\n");
    }
}

// The course number is written with two digits, so course 2 loads course_name02.blo and the three
// animations of the same name.
void ObjCourseName::loadTitle(QKRArchive* archive, int course) {
    char file[32];
    title = new Z2DScreen::Mgr_tuning();
    std::snprintf(file, sizeof file, "course_name%02d.blo", course);
    title->set(file, kLoadFlags, archive);
    animations = new ::dr::Screen::AnimGroup(kAnimations);
    for (const char* kind : {"bck", "btk", "bpk"}) {
        std::snprintf(file, sizeof file, "course_name%02d.%s", course, kind);
        animations->addScreenAnim(archive, title, file, 1.0f);
    }
    ::dr::Screen::setInfluencedAlphaAll(title);
}

void ObjCourseName::blendByFrameAlpha() {
    const FrameAlphaBlend blend;
    for (std::uint64_t tag : {kCutOut, kEffects[0], kEffects[1]}) {
        // Layouts may lack any of these panes, or hold something other than a picture there; those
        // are skipped.
        if (Q2DMaterial* material = materialOf(title->search(tag)))
            material->getPEBlock()->setBlend(blend.type, blend.src, blend.dst, blend.logic);
    }
}

// Split on commas without shared state: each piece names a pane to hide.
void ObjCourseName::hidePanesFromEnv() {
    // A debugging aid: without the variable the title is left as it is.
    const char* value = std::getenv("ZIBBET_CN_HIDE");
    if (!value) return;
    // Only the first kHideTextMax characters are looked at; a name cut off there is searched for
    // in its shortened form.
    const std::string_view text(value, std::min(std::strlen(value), kHideTextMax));
    std::size_t begin = 0;
    // For "ab,cd" the pieces start at 0 and 3, and the last step moves begin to 6, past the size
    // of 5, which ends the loop. A trailing comma leaves begin equal to the size, which substr
    // accepts and answers with an empty piece.
    while (begin <= text.size()) {
        const std::size_t comma = std::min(text.find(',', begin), text.size());
        const std::string piece(text.substr(begin, comma - begin));
        begin = comma + 1;
        if (piece.empty()) continue;
        Q2DPane* pane = title->search(packPaneTag(piece.data(), piece.size()));
        if (!pane) continue;
        pane->hide();
        std::printf("[CN] oculto %s\n", piece.c_str());
    }
}

// The cut-out is drawn beneath everything else; its effect layers stay off.
void ObjCourseName::placeCutOut() {
    Q2DPane* cutOut = title->search(kCutOut);
    if (!cutOut) return;
    // Taken out of its old parent first, so that it hangs in the tree only once, as the title's
    // first child.
    if (Q2DPane* above = cutOut->getParentPane()) above->removeChild(cutOut);
    title->prependChild(cutOut);
    for (std::uint64_t tag : kEffects) {
        if (Q2DPane* effect = title->search(tag)) effect->hide();
    }
}

void ObjCourseName::createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive) {
    takeMember(given);
    // The hold is set at creation and not in doStart, so restarting the banner does not refill it.
    timing.holdTime = objCourseNameParms.f3;
    // A number outside 0 to 3 falls back to course 0, which keeps the file name within the four
    // courses.
    const int course = member->course >= 0 && member->course < 4 ? member->course : 0;
    loadTitle(archive, course);
    // The three steps from here search the loaded title, so they must come after loadTitle.
    blendByFrameAlpha();
    hidePanesFromEnv();
    placeCutOut();
}

// The frame that starts the hold does not count towards it; the countdown begins on the next call.
// The fades call this too but drop its result, so a hold that runs out during the fade-in ends
// doUpdate on its first frame.
bool ObjCourseName::updateCommon(float dt) {
    animations->update();
    title->animate();
    title->update();
    if (timing.holding) return timing.countHold(dt);
    timing.poll(member->startHold, member->liftBlack);
    return false;
}

bool ObjCourseName::doFadeIn() {
    const float dt = ::dr::Screen::frameTime();
    const bool done = timing.fadeIn(objCourseNameParms.f1, dt);
    updateCommon(dt);
    return done;
}

bool ObjCourseName::doUpdate() { return updateCommon(::dr::Screen::frameTime()); }

// Done only once the black has gone too.
bool ObjCourseName::doFadeOut() {
    const float dt = ::dr::Screen::frameTime();
    const bool done = timing.fadeOut(objCourseNameParms.f2, dt);
    updateCommon(dt);
    return done;
}

void ObjCourseName::doDraw(Graphics& gfx) {
    // The black moves on here and not in the update, so its progress depends on the banner being
    // drawn.
    timing.black.step(::dr::Screen::frameTime(), objCourseNameParms.f0);
    timing.black.draw(gfx);
    // The cut-out layers blend by the frame buffer's alpha, so it has to be filled before the
    // title is drawn.
    fillFrameAlpha(gfx);
    title->setAlpha(std::uint8_t(255.0f * timing.fadeRatio));
    title->draw(gfx, gfx.orthoGraph);
    gfx.orthoGraph.setPort();
}

} // namespace dr::newScreen
