/*
 * Shared helpers for the screens: a looping colour cycle, a fade over a list of panes, texture and
 * alpha setters, and loaders for layouts, animations and archives. The colour cycle and the fade
 * attach to a screen through addCallBack, and their update methods do one step of work per call.
 * The setters quietly skip a missing pane, while wnUtilLoadLayout, wnUtilLoadAnimation and
 * wnUtilMountLanguageArchive panic with the caller's source name and line. wnUtilFindAnimation is
 * the loader to use when an absent file is acceptable, since it returns null.
 */
#include "wn/ScreenUtil.h"

#include <cstring>

#include "LoadResource.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "dr/ScreenUtil.h"

namespace wn::Screen {

namespace {

const char* const kWnUtilSource = "wnUtil";

// One channel of the mix between two table colours, truncated to a byte.
std::uint8_t wnUtilMix(std::uint8_t from, std::uint8_t to, float f) {
    // With f at 0.25, 100 and 200 mix to 75 + 50 = 125.
    return std::uint8_t(float(from) * (1.0f - f) + float(to) * f);
}

Q2DPicture* wnUtilPicture(Q2DPane* screen, std::uint64_t tag) {
    Q2DPane* pane = screen ? screen->search(tag) : nullptr;
    // The type is compared before the downcast, so a tag that belongs to another sort of pane
    // counts as not found.
    if (!pane || pane->getTypeID() != Q2DPane::TypePicture) return nullptr;
    return static_cast<Q2DPicture*>(pane);
}

} // namespace

wnUtilColorAnm::wnUtilColorAnm(Z2DScreen::Mgr* screen, std::uint64_t tag, int count_, int frameCount_)
    : count(count_), frameCount(frameCount_) {
    // Fewer than two colours would read past the table, no frames divide by
    // zero.
    if (count < 2 || frameCount < 1)
        QUTException::panic(kWnUtilSource, __LINE__, "colour cycle of %d colours over %d frames\n", count, frameCount);
    table = new Color4[std::size_t(count)];
    // Until the caller fills the table the cycle yields zero in all four channels. The object owns
    // the table and frees it in its destructor.
    std::memset(static_cast<void*>(table), 0, sizeof(Color4) * std::size_t(count));
    // Without a screen nothing is registered, and the owner has to call update() itself and read
    // current.
    if (screen) screen->addCallBack(tag, this);
}

wnUtilColorAnm::~wnUtilColorAnm() { delete[] table; }

void wnUtilColorAnm::update() {
    if (enabled) {
        // The whole cycle crosses count - 1 gaps between colours. With 3 colours over 30 frames,
        // frame 20 gives t = 40 / 30 = 1.33, a third of the way from colour 1 to colour 2.
        const float t = float(frame * (count - 1)) / float(frameCount);
        int i = int(t);
        // Keeps i + 1 inside the table when t reaches count - 1.
        if (i > count - 2) i = count - 2;
        const float f = t - float(i);
        const Color4& a = table[i];
        const Color4& b = table[i + 1];
        current =
            Color4(wnUtilMix(a.r, b.r, f), wnUtilMix(a.g, b.g, f), wnUtilMix(a.b, b.b, f), wnUtilMix(a.a, b.a, f));
        // The frame moves only on a clock tick, after its colour was taken. It wraps at
        // frameCount, so the cycle comes close to the last colour and then jumps back to the
        // first.
        if (::dr::Screen::frameClock().tick && ++frame >= frameCount) frame = 0;
    } else {
        current = defaultColor;
        frame = 0;
    }
    applyColor();
}

wnUtilFadePane::wnUtilFadePane(std::uint8_t step_) : step(step_) {}

wnUtilFadePane* wnUtilFadePane::create(Z2DScreen::Mgr* screen, std::uint64_t tag, std::uint8_t step) {
    if (!screen) return nullptr;
    auto* fade = new wnUtilFadePane(step);
    // A tag that is not found still yields a fade, with an empty pane list that addPane can fill
    // later.
    if (Q2DPane* pane = screen->addCallBack(tag, fade)) fade->addPane(pane);
    return fade;
}

bool wnUtilFadePane::addPane(Q2DPane* added) {
    if (!added) return false;
    // The head node carries no pane of its own, so appending needs no special case for an empty
    // list.
    wnPaneNode* last = &head;
    while (last->next) last = last->next;
    last->next = new wnPaneNode();
    last->next->pane = added;
    // Lets the alpha set on this pane reach its children.
    wnUtilSetAlphaInheritedAll(added);
    return true;
}

void wnUtilFadePane::fadeIn() {
    // Asking again while already fading in or shown changes nothing, so onFadedIn does not run a
    // second time.
    if (state == kFadingOut || state == kHidden) state = kFadingIn;
}

void wnUtilFadePane::fadeOut() {
    if (state == kFadingIn || state == kShown) state = kFadingOut;
}

void wnUtilFadePane::setAlpha(std::uint8_t alpha_) {
    // The state stays as it is, so a running fade goes on from this alpha.
    alpha = alpha_;
    applyAlpha();
}

void wnUtilFadePane::applyAlpha() {
    for (wnPaneNode* node = head.next; node; node = node->next) node->pane->setAlpha(alpha);
}

// Reaching 255 (or 0) exactly switches over only on the next update.
void wnUtilFadePane::update() {
    switch (state) {
    case kFadingIn:
        // The sum is made in int so that it cannot wrap. With a step of 51, 204 becomes 255 and
        // stays in this state; the next update sees 306 and ends the fade.
        if (int(alpha) + int(step) > 255) {
            alpha = 255;
            state = kShown;
            onFadedIn();
        } else {
            alpha = std::uint8_t(alpha + step);
        }
        break;
    case kFadingOut:
        if (alpha < step) {
            alpha = 0;
            state = kHidden;
            onFadedOut();
        } else {
            alpha = std::uint8_t(alpha - step);
        }
        break;
    case kShown:
    case kHidden: break;
    }
    // Written at rest as well, so a pane added late takes the current alpha, as does a change made
    // by the hooks.
    applyAlpha();
}

std::uint64_t wnUtilTagNumber(std::uint64_t tag, int n) {
    // Adds the tens digit to the second lowest character and the ones digit to the lowest, so 12
    // turns a tag ending in 00 into one ending in 12. It holds for n from 0 to 99.
    return tag + std::uint64_t(n / 10) * 256 + std::uint64_t(n % 10);
}

void wnUtilSetTexture(Q2DPane* screen, std::uint64_t tag, QUTTexture* texture) {
    Q2DPicture* picture = wnUtilPicture(screen, tag);
    if (picture && texture) picture->replaceTexture(texture->getHeader(), 0);
}

void wnUtilSetTextureByName(Q2DPane* screen, std::uint64_t tag, const char* name) {
    Q2DPicture* picture = wnUtilPicture(screen, tag);
    if (picture && name) picture->replaceTexture(name, 0);
}

void wnUtilSetAnimationAll(Q2DPane* pane, Q2DAnmBase* animation) {
    if (!pane) return;
    pane->setAnimation(animation);
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling())
        wnUtilSetAnimationAll(child, animation);
}

void wnUtilSetAlphaInheritedAll(Q2DPane* pane) {
    if (pane) ::dr::Screen::setInfluencedAlphaAll(pane);
}

namespace {
float wnUtilCornerMean(const Q2DPane* pane, bool y) {
    float sum = 0.0f;
    // The mean of the four global corners is the centre even when the pane is rotated or scaled.
    for (std::uint8_t corner = 0; corner < 4; ++corner) {
        pc_vec3 p{};
        pane->getGlobalCorner(&p, corner);
        sum += y ? p.y : p.x;
    }
    return sum / 4.0f;
}
} // namespace

float wnUtilGetPaneCenterX(const Q2DPane* pane) { return wnUtilCornerMean(pane, false); }
float wnUtilGetPaneCenterY(const Q2DPane* pane) { return wnUtilCornerMean(pane, true); }

Z2DScreen::Mgr_tuning* wnUtilLoadLayout(QKRArchive* archive, const char* name, std::uint32_t flags, const char* source,
                                        int line) {
    // The new screen belongs to the caller.
    auto* screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set(name, flags, archive)) QUTException::panic(source, line, "no exist: %s\n", name);
    return screen;
}

Q2DAnmBase* wnUtilFindAnimation(QKRArchive* archive, const char* name) {
    void* data = archive ? archive->getResource(name) : nullptr;
    // The archive is tried first and the global resources second. A size of -1 marks a resource
    // not found, so missing and empty data both end as null.
    std::int32_t size = data ? archive->getResSize(data) : -1;
    if (!data) {
        data = QKRFileLoader::getGlobalResource(name, nullptr);
        size = data ? QKRFileLoader::getGlobalResSize(data) : -1;
    }
    return size > 0 ? Q2DAnmLoader::load(data, std::uint32_t(size)) : nullptr;
}

Q2DAnmBase* wnUtilLoadAnimation(QKRArchive* archive, const char* name, const char* source, int line) {
    Q2DAnmBase* animation = wnUtilFindAnimation(archive, name);
    if (!animation) QUTException::panic(source, line, "no exist: %s\n", name);
    return animation;
}

QKRArchive* wnUtilMountLanguageArchive(char* path, std::size_t size, const char* archive, const char* source,
                                       int line) {
    ::dr::Screen::makeLanguageResName(path, size, archive);
    LoadResource::Arg arg(path);
    LoadResource::Node* node = LoadResource::mgr ? LoadResource::mgr->mountArchive(arg) : nullptr;
    // A missing manager, a failed load and an unmounted archive end in the same panic, which
    // reports the path built above.
    if (!node || !node->archive || !node->archive->isMounted())
        QUTException::panicMissingFile(source, line, path, "failed");
    return node->archive;
}

} // namespace wn::Screen
