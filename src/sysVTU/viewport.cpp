// Viewports and the splitter of the two-player and co-op layouts. A viewport
// only holds its camera; the camera's matrix, aspect and projection are
// reached through the cameras' hooks.
#include "Viewport.h"

#include <cstdint>
#include <initializer_list>

#include "Graphics.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "System.h"
#include "hooks/coop.h"
#include "hooks/modes.h"
#include "hooks/sysGCU.h"
#include "pc_port/gx/gx.h"
#include "pc_port/present/present_2d.h"
#include "pc_port/present/projection_offset.h"
#include "renderSize.h"

namespace {

// The display aspect a camera's own aspect is left as it is for.
constexpr float kNeutralAspect = 1.3333334f;

// Which viewport was last drawn merged for each player view. Entries are
// only compared, never followed: they outlive the sections.
struct MergedMemory {
    Viewport* views[2] = {nullptr, nullptr};
};
MergedMemory gMerged;

// Takes edges, not a size: the last two values are right and bottom.
Rectf screenBox(float left, float top, float right, float bottom) { return Rectf(left, top, right, bottom); }

// With no offset and a scale of 1, the next updateBounds makes the bounds equal the box.
void resetPlacement(Viewport& v) {
    v.offset = {0.0f, 0.0f};
    v.scale = {1.0f, 1.0f};
}

// Drops the fraction, so 239.5 becomes 239. Going through the signed type keeps the conversion
// defined for negative values, which wrap.
std::uint32_t truncated(float v) { return std::uint32_t(std::int32_t(v)); }

void setScissorOf(const Viewport& v) {
    GXSetScissor(truncated(v.bounds.p1.x), truncated(v.bounds.p1.y), truncated(v.width()), truncated(v.height()));
}

} // namespace

Viewport::Viewport() : box(0.0f, 0.0f, renderWidth(), renderHeight()), bounds(box), defaultMatrix(&mIdentity) {}

// Without this, a new viewport created at an old one's address would compare as drawn merged.
void Viewport::resetMergedMemory() { gMerged = MergedMemory{}; }

Matrix34f* Viewport::getMatrix(bool own) { return camera ? camera_view_matrix(camera, own) : defaultMatrix; }

void Viewport::setRect(const Rectf& r) {
    box = r;
    updateBounds();
}

// The box is moved by the offset and scaled from its top left corner. The box itself is left
// alone, so repeated calls do not add up: a box from 0 to 240 with scale 0.5 gives 0 to 120 each
// time.
void Viewport::updateBounds() {
    bounds.p1.x = offset.x + box.p1.x;
    bounds.p1.y = offset.y + box.p1.y;
    bounds.p2.x = bounds.p1.x + (box.p2.x - box.p1.x) * scale.x;
    bounds.p2.y = bounds.p1.y + (box.p2.y - box.p1.y) * scale.y;
    if (camera) applyCameraAspect();
}

void Viewport::updateCameraAspect() {
    if (camera) applyCameraAspect();
}

// Needs a camera; the callers check for one.
void Viewport::applyCameraAspect() {
    float w = width();
    float h = height();
    // The merged views are drawn over the whole screen.
    if (mergedView() >= 0) {
        w = renderWidth();
        h = renderHeight();
    }
    // A collapsed viewport gets 1 instead of a division by zero.
    float aspect = (w == 0.0f || h == 0.0f) ? 1.0f : w / h;
    const float display = pc_gx_get_aspect();
    // Corrects for the display's shape. A 640 by 480 viewport on a 16:9 display goes from 1.333 to
    // 1.778, and its 640 by 240 half from 2.667 to 3.556.
    if (display > 0.0f) aspect = aspect * (display / kNeutralAspect);
    camera_set_aspect(camera, aspect);
}

// A viewport less than a pixel wide or high counts as hidden, as happens when the split has closed
// it.
bool Viewport::isVisible() const {
    if (flags & kOff) return false;
    return !(width() < 1.0f) && !(height() < 1.0f);
}

// Returns 0 or 1 for a view of the merged co-op camera, otherwise -1. The viewport must be one of
// the first two of the current graphics, which must hold more than one.
int Viewport::mergedView() const {
    if (!rules_coop_merged_camera()) return -1;
    const Graphics* g = sys ? sys->currentGraphics : nullptr;
    if (!g || g->viewportCount <= 1) return -1;
    for (int i = 0; i < 2; ++i)
        if (g->viewports[i] == this) return i;
    return -1;
}

void viewportSetCoopOffset(int view) {
    if (view < 0) {
        // The offset is global state, so an ordinary viewport has to clear what a merged one set.
        pc_gx_set_projection_offset(0.0f, 0.0f);
        return;
    }
    // The two views shift by opposite halves. At a blend of 1 on a shared screen, the first
    // player's view gets -0.5 across and the second's 0.5; otherwise the shift is vertical, with
    // the signs reversed.
    float half = 0.5f * rules_coop_merge_blend();
    if (rules_coop_view_player(view) != 0) half = -half;
    if (rules_coop_shared_screen())
        pc_gx_set_projection_offset(-half, 0.0f);
    else
        pc_gx_set_projection_offset(0.0f, half);
}

void Viewport::setProjection() {
    // The aspect and the offset must be set before the camera's projection is made below.
    if (camera) applyCameraAspect();
    viewportSetCoopOffset(mergedView());
    if (camera) camera_set_projection(camera);
}

void Viewport::setViewport() {
    const int view = mergedView();
    if (view >= 0) {
        viewportSetCoopOffset(view);
        // A merged view spans the whole screen and the scissor cuts out its own part, so the two
        // views can form one picture.
        GXSetViewport(0.0f, 0.0f, renderWidth(), renderHeight(), 0.0f, 1.0f);
        setScissorOf(*this);
        if (camera) applyCameraAspect();
        gMerged.views[view] = this;
        return;
    }
    viewportSetCoopOffset(-1);
    // Drawn merged before: the aspect of the whole screen gives way to the
    // viewport's own.
    for (Viewport*& last : gMerged.views) {
        if (last != this) continue;
        // Forgotten once handled, so the aspect is put back a single time after merging ends.
        last = nullptr;
        if (camera) applyCameraAspect();
    }
    GXSetViewport(bounds.p1.x, bounds.p1.y, width(), height(), 0.0f, 1.0f);
    setScissorOf(*this);
}

int Viewport::setViewMatrix(bool own) {
    pc_mtx_copy(getMatrix(own)->m, q3dSys.viewMatrix);
    return 0;
}

Splitter::Splitter(Graphics* g) : box(0.0f, 0.0f, renderWidth(), renderHeight()), graphics(g) {}

HorizonalSplitter::HorizonalSplitter(Graphics* g) : Splitter(g) {
    const float w = box.p2.x;
    const float h = box.p2.y;
    // Slot 0 is the upper viewport and slot 1 the lower; split fetches them by these numbers.
    g->allocateViewports(2);
    auto* upper = new Viewport();
    auto* lower = new Viewport();
    upper->setRect(screenBox(0.0f, 0.0f, w, h / 2.0f));
    lower->setRect(screenBox(0.0f, h / 2.0f, w, h));
    g->addViewport(upper);
    g->addViewport(lower);
}

// t is the share of the screen that viewport 0 gets, from 0 to 1, in both layouts.
void HorizonalSplitter::split(float t) {
    Viewport& a = *graphics->getViewport(0);
    Viewport& b = *graphics->getViewport(1);
    if (rules_coop_two_captains())
        splitCoop(t, a, b);
    else
        splitPlain(t, a, b);
}

void HorizonalSplitter::splitCoop(float t, Viewport& a, Viewport& b) {
    const float w = box.p2.x;
    const float h = box.p2.y;
    // Tells splitPlain that the boxes no longer hold the plain halves.
    coopLayout = 1;
    const bool firstPlayerFirst = rules_coop_view_player(0) == 0;
    if (rules_coop_shared_screen()) {
        if (firstPlayerFirst) {
            a.box = screenBox(0.0f, 0.0f, t * w, h);
            b.box = screenBox(t * w, 0.0f, w, h);
        } else {
            // Viewport 0 keeps its share t but moves to the far side. With t at 0.75 and a width
            // of 640, b takes 0 to 160 and a takes 160 to 640.
            b.box = screenBox(0.0f, 0.0f, (1.0f - t) * w, h);
            a.box = screenBox((1.0f - t) * w, 0.0f, w, h);
        }
    } else if (firstPlayerFirst) {
        a.box = screenBox(0.0f, 0.0f, w, t * h);
        b.box = screenBox(0.0f, t * h, w, h);
    } else {
        b.box = screenBox(0.0f, 0.0f, w, (1.0f - t) * h);
        a.box = screenBox(0.0f, (1.0f - t) * h, w, h);
    }
    // The headset player's monitor shows one full picture while the split
    // moves.
    if (bw_coop_full_screen_viewports() && t > 0.0f && t < 1.0f) a.box = b.box = screenBox(0.0f, 0.0f, w, h);
    for (Viewport* v : {&a, &b}) {
        // The boxes already hold the final layout; a scale or offset left by splitPlain would
        // distort them.
        resetPlacement(*v);
        v->updateBounds();
    }
}

void HorizonalSplitter::splitPlain(float t, Viewport& a, Viewport& b) {
    const float w = box.p2.x;
    const float h = box.p2.y;
    if (coopLayout == 1) {
        coopLayout = 0;
        a.box = screenBox(0.0f, 0.0f, w, h / 2.0f);
        b.box = screenBox(0.0f, h / 2.0f, w, h);
        resetPlacement(a);
        resetPlacement(b);
    }
    if (bw_coop_full_screen_viewports() && t > 0.0f && t < 1.0f) {
        // The boxes are full screen now, so the next plain split has to rebuild the halves.
        coopLayout = 1;
        a.box = b.box = screenBox(0.0f, 0.0f, w, h);
        for (Viewport* v : {&a, &b}) {
            resetPlacement(*v);
            v->updateBounds();
        }
        return;
    }
    // Both boxes are half-height: viewport 0 gets the upper t of the screen.
    a.scale.y = 2.0f * t;
    b.scale.y = 2.0f * (1.0f - t);
    // Moves b's top from the middle to a's lower edge. With a height of 480 and t at 0.75, a is
    // 360 high, the offset is 360 - 240 = 120, and b runs from 360 to 480.
    b.offset.y = (a.box.p2.y - a.box.p1.y) * a.scale.y - h / 2.0f;
    a.updateBounds();
    b.updateBounds();
}
