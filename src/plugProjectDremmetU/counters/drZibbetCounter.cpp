/*
 * Fills a HUD screen with number counters and a kind icon, and slides its day icon aside and back.
 * Each setup binds the panes to fields of counts and captain, and the counters and the icon read
 * those fields through pointers. setData then only overwrites the fields, and update moves the day
 * icon before handing over to Mgr::update. The icon textures sit in one table shared by all icons,
 * refilled whenever an icon is initialised.
 */
#include "dr/ZibbetCounter.h"

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "dr/Counter.h"

namespace dr::Screen {

// Indexed directly by the kind number, so the order must not change: kind 2, the constructor's
// starting value, is bp_b64.bti.
const char* const kCatchKindTextures[kCatchKinds] = {
    "toumei_zibbi.bti", "bp_l64.bti", "bp_b64.bti", "bp_f64.bti",  "rp_l64.bti",  "rp_b64.bti",  "rp_f64.bti",
    "yp_l64.bti",       "yp_b64.bti", "yp_f64.bti", "blp_l64.bti", "blp_b64.bti", "blp_f64.bti", "wp_l64.bti",
    "wp_b64.bti",       "wp_f64.bti", "cha_l.bti",  "cha_b.bti",   "cha_f.bti",
};

namespace {

constexpr std::uint32_t kResourceTimg = 0x54494D47; // 'TIMG'
// The counts' rise and fall sounds, one per popped digit.
constexpr std::uint32_t kCountRiseSound = 6184;
constexpr std::uint32_t kCountFallSound = 6186;

const QUTImageHeader* g_catchTextures[kCatchKinds] = {};

// Kinds are signed and come from outside data, so both ends are checked before any table access.
bool isCatchKind(std::int32_t kind) { return kind >= 0 && kind < kCatchKinds; }

// Without an archive every entry becomes null, and setTexture then leaves the picture as it was.
void loadCatchTextures(QKRArchive* archive) {
    for (int i = 0; i < kCatchKinds; ++i)
        g_catchTextures[i] =
            archive ? static_cast<const QUTImageHeader*>(archive->getResource(kResourceTimg, kCatchKindTextures[i]))
                    : nullptr;
}

// Does nothing if the pane is missing or has no parent.
void removeFromParent(Q2DPane* screen, std::uint64_t tag) {
    Q2DPane* pane = screen->search(tag);
    if (pane && pane->getParentPane()) pane->getParentPane()->removeChild(pane);
}

void withSounds(CallBack_CounterRV* counter) {
    counter->riseSound = kCountRiseSound;
    counter->fallSound = kCountFallSound;
}

} // namespace

// Gives null both for a kind out of range and for one whose texture isn't loaded, so callers must
// check.
const QUTImageHeader* catchKindTexture(int kind) { return isCatchKind(kind) ? g_catchTextures[kind] : nullptr; }
void resetCatchKindTextures() {
    for (auto& texture : g_catchTextures) texture = nullptr;
}

// ---- the held-kind icon ----

void CallBack_CatchZibbi::init(Q2DPane* screen, std::uint64_t tag, const std::int32_t* kind_, QKRArchive* archive) {
    Q2DPane* found = screen->search(tag);
    // A missing pane or one of another type leaves picture null, which turns setTexture and update
    // into no-ops. The kind pointer has no such leeway: it is read at once.
    picture = found && found->getTypeID() == Q2DPane::TypePicture ? static_cast<Q2DPicture*>(found) : nullptr;
    kind = kind_;
    // Remembering the starting kind first means it appears without a pop.
    lastKind = *kind;
    loadCatchTextures(archive);
    setTexture(*kind);
    update();
}

void CallBack_CatchZibbi::setTexture(std::int32_t kind_) {
    if (!picture || !isCatchKind(kind_) || !g_catchTextures[kind_]) return;
    picture->replaceTexture(g_catchTextures[kind_], 0);
}

void CallBack_CatchZibbi::update() {
    if (!kind || !picture) return;
    // A kind out of range changes neither the picture nor lastKind. Going 2, 25, 2 therefore never
    // pops, while 2, 25, 5 pops once, at 5.
    if (*kind != lastKind && isCatchKind(*kind)) {
        setTexture(*kind);
        pop.setParam(0.4f, 30.0f, 0.7f, 0.0f);
        lastKind = *kind;
    }
    // The angle is zero, so nothing turns; the call passes the middle of the picture as the pivot.
    picture->rotate(picture->getWidth() * 0.5f, picture->getHeight() * 0.5f, 'z', 0.0f);
    const float scale = pop.calc();
    picture->setScale(scale, scale);
    picture->calcMtx();
}

// ---- the counter block ----

ZibbetCounter::ZibbetCounter() {
    // Starting values, in effect until the first setData.
    counts.count1 = 1234;
    counts.count2 = 0;
    counts.count3 = 50;
    captain.status.life = 1.0f;
    captain.status.shown = 1;
    captain.status.iconKind = 2;
    captain.status.spray1 = 10;
    captain.status.spray2 = 10;
}

// The parts all setups here share. The counter has four places, at least three of them visible, so
// 7 fills three.
void ZibbetCounter::setupCommon(QKRArchive* archive, std::int32_t makeRoom_) {
    setInfluencedAlphaAll(this);
    catchIcon = new CallBack_CatchZibbi();
    catchIcon->init(this, ::Screen::tag("zibi"), &captain.status.iconKind, archive);
    addCallBack(::Screen::tag("zibi"), catchIcon);
    setCallBack_CounterRV(this, ::Screen::tag("c_mr"), ::Screen::tag("c_mc"), ::Screen::tag("c_ml"),
                          watch(captain.status.shown), 4, 3, true, archive);
    makeRoom = makeRoom_;
}

// Ten places hold any 32-bit value. Only the caller decides whether changes are heard.
void ZibbetCounter::countLeft(QKRArchive* archive, bool sounds) {
    CallBack_CounterRV* left = setCallBack_CounterRV(this, ::Screen::tag("c_lr"), ::Screen::tag("c_lc"),
                                                     ::Screen::tag("c_ll"), watch(counts.count3), 10, 3, true, archive);
    if (sounds) withSounds(left);
}

void ZibbetCounter::setup(QKRArchive* archive) {
    setupCommon(archive, kInPlace);
    // Both day counters watch the same field through different panes, so they stay in step.
    setCallBack_CounterDay(this, ::Screen::tag("dcsr"), ::Screen::tag("dcsl"), ::Screen::tag("dcsc"), watch(counts.day),
                           10, archive);
    setCallBack_CounterDay(this, ::Screen::tag("dc_r"), ::Screen::tag("dc_l"), ::Screen::tag("dc_c"), watch(counts.day),
                           10, archive);
    countLeft(archive, false);
    withSounds(setCallBack_CounterRV(this, ::Screen::tag("c_s1"), ::Screen::tag("c_sr"), ::Screen::tag("c_sl"),
                                     watch(counts.count1), 10, 4, true, archive));
    // This pane is not among the examples, so the counter's setup doesn't hide it.
    removeFromParent(this, ::Screen::tag("c_sc"));
}

// The icon is optional. Its home is taken from the current translation, so this must run before
// any sliding.
void ZibbetCounter::findDayIcon() {
    dayIcon = search(::Screen::tag("Ndayicon"));
    if (!dayIcon) return;
    homeX = currentX = dayIcon->getTranslateX();
    homeY = currentY = dayIcon->getTranslateY();
    dayIconPop = ScaleMgr{};
}

void ZibbetCounterCave::setup(QKRArchive* archive) {
    setupCommon(archive, kInPlace);
    findDayIcon();
    setCallBack_CounterDay(this, ::Screen::tag("dc_r"), ::Screen::tag("dc_l"), ::Screen::tag("dc_c"),
                           watch(counts.count2), 4, archive);
    setCallBack_CounterDay(this, ::Screen::tag("dcsr"), ::Screen::tag("dcsl"), ::Screen::tag("dcsc"),
                           watch(counts.count2), 4, archive);
    countLeft(archive, true);
}

void ZibbetCounterChallenge1P::setup(QKRArchive* archive) {
    setupCommon(archive, kInPlace);
    findDayIcon();
    countLeft(archive, true);
    // The icon is hidden but still set, so update goes on moving it.
    if (dayIcon) dayIcon->hide();
}

// Assigns into the existing members; the counters and the icon point at these, so their storage
// must stay put.
void ZibbetCounter::setData(const HudCounts& counts_, const HudCaptainRecord& captain_) {
    counts = counts_;
    captain = captain_;
}

// The step scales with the frame time. Coming home, the icon is clamped: from 120 with home 100
// and a step of 30 it would reach 90, so it is set to 100 and pops once. Going aside, it stops at
// the first position at or beyond kAsideX.
void ZibbetCounter::slideDayIcon() {
    const float step = kSlideStep * frameClock().factor;
    if (makeRoom == kInPlace) {
        if (currentX > homeX) {
            currentX -= step;
            if (currentX <= homeX) {
                currentX = homeX;
                dayIconPop.setParam(0.2f, 20.0f, 0.5f, 0.0f);
            }
        }
    } else if (currentX < kAsideX) {
        currentX += step;
    }
    dayIcon->setTranslation(currentX, currentY);
    const float scale = dayIconPop.calc();
    dayIcon->setScale(scale, scale);
    dayIcon->calcMtx();
}

void ZibbetCounter::update() {
    if (dayIcon) slideDayIcon();
    Mgr::update();
}

} // namespace dr::Screen
