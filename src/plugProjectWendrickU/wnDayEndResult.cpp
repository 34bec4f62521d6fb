// The day-end result: its title, the frame its pages share and the item
// page (the creature page is in wnDayEndResultIncP.cpp, the mail page in
// wnDayEndResultMail.cpp).
#include "wn/DayEndResult.h"

#include <algorithm>
#include <cmath>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "hooks/sound.h"
#include "pc_port/gx/gx.h"
#include "wn/ResultRowScroll.h"
#include "wn/ScreenUtil.h"
#include "wnDayEndResultLocal.h"

namespace wn::Screen {

namespace {

const char* const kWnDayEndResultSource = "wnDayEndResult";
constexpr std::uint32_t kTitleLoadFlags = 0x1040000;

// Sounds of the pages.
constexpr std::uint32_t kSePageOut = 0x181D;
constexpr std::uint32_t kSeScroll = 0x101A;
constexpr std::uint32_t kSeCounted = 0x181E;
constexpr std::uint32_t kSeTotals = 0x1814;

// The layouts' tuned offset, and the constellation's 8 further left.
constexpr float kLayoutOffset = -15.2f;
constexpr float kConstellationOffsetX = -23.2f;

// Index 0 holds the panes for even rows and index 1 those for odd rows, as drawRows picks them by
// i & 1.
constexpr std::uint64_t kItemRowTemplates[2] = {::Screen::tag("Nsetp00"), ::Screen::tag("Nsetp01")};
constexpr std::uint64_t kItemRowIcons[2] = {::Screen::tag("iPicon00"), ::Screen::tag("iPicon01")};
constexpr std::uint64_t kItemRowNames[2] = {::Screen::tag("Piname00"), ::Screen::tag("Piname01")};
constexpr std::uint64_t kItemRowValues[2] = {::Screen::tag("Pmad00_1"), ::Screen::tag("Pmad01_1")};
// The title's glow pictures add themselves over what the frame holds,
// weighted by the destination's alpha: blend, source alpha, destination
// alpha, no logic operation.
constexpr std::uint64_t kGlowPanes[] = {::Screen::tag("nuki_tex"), ::Screen::tag("efect_00"),
                                        ::Screen::tag("efect_01")};
constexpr std::uint8_t kGlowBlend[4] = {1, 7, 6, 0};

// The frame advances by the frame step and wraps at the animation's end.
void loopFrame(float& frame, const Q2DAnmBase& animation, float step) {
    frame += step;
    if (frame >= float(animation.getFrameMax())) frame = 0.0f;
}

void blendGlow(Z2DScreen::Mgr_tuning& screen) {
    for (std::uint64_t tag : kGlowPanes) {
        Q2DPane* pane = screen.search(tag);
        // The type is tested first because only a picture may be cast to Q2DPicture. A missing
        // pane or material is passed over, so a layout without these glows still loads.
        if (!pane || pane->getTypeID() != Q2DPane::TypePicture) continue;
        Q2DMaterial* material = static_cast<Q2DPicture*>(pane)->getMaterial();
        if (material) material->getPEBlock()->setBlend(kGlowBlend[0], kGlowBlend[1], kGlowBlend[2], kGlowBlend[3]);
    }
}

// The whole render area's alpha becomes 255, its colours untouched.
void fillDestinationAlpha(Graphics& gfx) {
    // Colour writes are off while the box is filled, so only the alpha changes. They must be on
    // again before the title is drawn, or nothing of it would appear.
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(1);
    Q2DOrthoGraph& ortho = gfx.orthoGraph;
    ortho.setColor(Q2DColor{255, 255, 255, 255});
    ortho.fillBox(ortho.orthoBox());
    GXSetColorUpdate(1);
}

Q2DPane* pagePane(Z2DScreen::Mgr_tuning* screen, std::uint64_t paneTag) {
    return ::dr::Screen::searchPane(screen, paneTag);
}

Q2DAnmBase* loadPageAnimation(QKRArchive* archive, const char* name) {
    return wnUtilLoadAnimation(archive, name, kWnDayEndResultSource, __LINE__);
}

Z2DScreen::Mgr_tuning* loadPageLayout(QKRArchive* archive, const char* name, std::uint32_t flags) {
    return wnUtilLoadLayout(archive, name, flags, kWnDayEndResultSource, __LINE__);
}

// The result is a temporary. Callers that pass its c_str() directly do so within one expression,
// which keeps it alive until the call returns.
std::string withSuffix(const char* stem, const char* suffix) { return std::string(stem) + suffix; }

} // namespace

std::uint32_t SceneDayEndResultTitl::getOwnerID() { return DispDayEndResultTitl::kOwner; }
std::uint64_t SceneDayEndResultTitl::getMemberID() { return DispDayEndResultTitl::kMember; }

void SceneDayEndResultTitl::doCreateObjects(QKRArchive* archive) { registObj(new ObjDayEndResultTitl(), archive); }

void ObjDayEndResultTitl::doCreate(QKRArchive* archive) {
    screen = wnUtilLoadLayout(archive, "result_title_new.blo", kTitleLoadFlags, kWnDayEndResultSource, __LINE__);
    transform = wnUtilLoadAnimation(archive, "result_title_new.bck", kWnDayEndResultSource, __LINE__);
    texture = wnUtilLoadAnimation(archive, "result_title_new.btk", kWnDayEndResultSource, __LINE__);
    screen->setAnimation(transform);
    screen->setAnimation(texture);
    // The fades set the alpha of the screen alone, and the panes have to inherit it to fade along.
    wnUtilSetAlphaInheritedAll(screen);
    blendGlow(*screen);
    screen->setAlpha(alpha);
}

// Each frame is set before it is advanced, so frame 0 is seen too. Both animations move by the
// clock's factor and wrap on their own.
void ObjDayEndResultTitl::animate() {
    transform->setFrame(transformFrame);
    texture->setFrame(textureFrame);
    screen->animate();
    const float step = ::dr::Screen::frameClock().factor;
    loopFrame(transformFrame, *transform, step);
    loopFrame(textureFrame, *texture, step);
}

// The fade goes by display frames, not by ticks.
bool ObjDayEndResultTitl::doFadeIn() {
    animate();
    screen->setAlpha(alpha);
    // The test comes before the addition because alpha is a byte. With a step of 16, an alpha of
    // 240 would wrap to 0; instead anything above 239 goes straight to 255.
    if (alpha > 255 - kAlphaStep) {
        alpha = 255;
        screen->setAlpha(alpha);
        return true;
    }
    alpha = std::uint8_t(alpha + kAlphaStep);
    return false;
}

bool ObjDayEndResultTitl::doUpdate() {
    animate();
    if (::dr::Screen::frameClock().tick) ++ticks;
    const QUTGamePad* pad = getGamePad();
    const bool pressedA = pad && (pad->getTrigger() & kWnDayEndResultPadA);
    // The title leaves by itself after kShownTicks ticks, or at once on A. Ticks are counted
    // rather than calls, so the wait does not depend on the display rate.
    return ticks >= kShownTicks || pressedA;
}

bool ObjDayEndResultTitl::doFadeOut() {
    animate();
    screen->setAlpha(alpha);
    // The guard for the way down: subtracting from an alpha smaller than the step would wrap to a
    // high value and flash the title.
    if (alpha < kAlphaStep) {
        alpha = 0;
        screen->setAlpha(alpha);
        return true;
    }
    alpha = std::uint8_t(alpha - kAlphaStep);
    return false;
}

// The item page takes the record the pages share.
void ObjDayEndResultTitl::doFadeOutDone() {
    ::Screen::SceneBase* scene = getOwner();
    const SArgDayEndResultItem forward(DayEndDirection::Forward);
    // The switch waits until this scene has ended, and the scene is started only if the request
    // was accepted.
    if (scene->setScene(::Screen::SetSceneArg(SArgDayEndResultItem::kSceneType, ::Screen::SwitchTiming::AfterEnd,
                                              ::Screen::Backup::Drop, scene->getDispMember())))
        scene->startScene(&forward);
}

void ObjDayEndResultTitl::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    // The glow blends by the destination's alpha, so that has to be 255 everywhere before the
    // title is drawn. The port is set first because the box is filled through it.
    fillDestinationAlpha(gfx);
    screen->draw(gfx, gfx.orthoGraph);
}

// ---- what the pages share ----

DispDayEndResult& ObjDayEndResultBase::checkedMember(int line) {
    ::dr::Screen::DispMemberBase* given = getDispMember();
    // The cast is unchecked, so the owner and member IDs are compared first. The pages fetch the
    // record again through here in doCreate, doUpdate and doDraw.
    if (!given || !given->isID(DispDayEndResult::kOwner, DispDayEndResult::kMember))
        QUTException::panic(kWnDayEndResultSource, line, "disp member err");
    member = static_cast<DispDayEndResult*>(given);
    return *member;
}

void ObjDayEndResultBase::createBase(QKRArchive* archive) {
    titleScreen = loadPageLayout(archive, "result_title.blo", kTitleLoadFlags);
    titleAnims[0] = loadPageAnimation(archive, "result_title.bck");
    titleAnims[1] = loadPageAnimation(archive, "result_title.bpk");
    for (Q2DAnmBase* animation : titleAnims) {
        titleScreen->setAnimation(animation);
        animation->bindMaterials(titleScreen);
    }
    titleFade = wnUtilFadePane::create(titleScreen, ::Screen::tag("Nbtn2"), kTitleFadeStep);
    titleFade->fadeOut();
    // The button group stays invisible until a page fades it in; the item page does so when its
    // counting is over or skipped.
    titleFade->setAlpha(0);
}

// The page's .bck is loaded once for each part that needs its own timing: the window, the title
// and whatever the caller asks for. A single animation has only one current frame, so the parts
// could not move apart. moreLoads must have room for windowLoads entries, and the caller has to
// bind them itself.
void ObjDayEndResultBase::createPage(QKRArchive* archive, const char* stem, std::uint32_t loadFlags,
                                     const char* constellationStem, Q2DAnmBase** moreLoads, int windowLoads) {
    page = loadPageLayout(archive, withSuffix(stem, ".blo").c_str(), loadFlags);
    const std::string bck = withSuffix(stem, ".bck");
    window = loadPageAnimation(archive, bck.c_str());
    loops[kLoopTitle] = loadPageAnimation(archive, bck.c_str());
    for (int i = 0; i < windowLoads; ++i) moreLoads[i] = loadPageAnimation(archive, bck.c_str());
    loops[kLoopTexture] = loadPageAnimation(archive, withSuffix(stem, ".btk").c_str());
    loops[kLoopColour] = loadPageAnimation(archive, withSuffix(stem, ".brk").c_str());
    // The texture and colour loops run over the whole page, unlike the .bck loads, which are bound
    // to single groups.
    for (Q2DAnmBase* loop : {loops[kLoopTexture], loops[kLoopColour]}) {
        page->setAnimation(loop);
        loop->bindMaterials(page);
    }
    bindTo(page, window, "NitemW");
    bindTo(page, loops[kLoopTitle], "Ntitle");
    constellation = loadPageLayout(archive, withSuffix(constellationStem, ".blo").c_str(), kPageLoadFlags);
    constellationAnim = loadPageAnimation(archive, withSuffix(constellationStem, ".bpk").c_str());
    constellation->setAnimation(constellationAnim);
    constellationAnim->bindMaterials(constellation);
    ::dr::Screen::setCallBack_Message(page);
}

// Sets the loops' frames but does not animate the page; updatePage or stepWindow does that
// afterwards. The window's own frame is left alone here, as it moves only while the page opens or
// closes.
void ObjDayEndResultBase::updateBase() {
    const float frameStep = ::dr::Screen::frameClock().factor;
    for (int i = 0; i < 2; ++i) titleAnims[i]->setFrame(titleFrames[i]);
    titleScreen->animate();
    for (int i = 0; i < 2; ++i) loopFrame(titleFrames[i], *titleAnims[i], frameStep);
    for (int i = 0; i < kLoopCount; ++i) {
        loops[i]->setFrame(loopFrames[i]);
        loopFrame(loopFrames[i], *loops[i], frameStep);
    }
    constellationAnim->setFrame(constellationFrame);
    constellation->animate();
    loopFrame(constellationFrame, *constellationAnim, frameStep);
    titleFade->update();
    titleScreen->update();
}

bool ObjDayEndResultBase::doStart(const ::Screen::StartSceneArg* arg) {
    const auto* given = static_cast<const SArgDayEndResultBase*>(arg);
    // A start without an argument counts as forward.
    const bool forward = !given || given->direction == DayEndDirection::Forward;
    if (forward) {
        flags &= ~kEnteredBackward;
        openStart = frames.inStart, openEnd = frames.inEnd;
    } else {
        flags |= kEnteredBackward;
        openStart = frames.backInStart, openEnd = frames.backInEnd;
    }
    // doFadeIn goes on from this frame, so the range has to be chosen before the first stepWindow.
    windowFrame = openStart;
    if (Q2DPane* all = constellation->search(::Screen::tag("Nall"))) wnUtilSetAlphaInheritedAll(all);
    zs_play_system_se(kWnDayEndResultSePageIn);
    return true;
}

// One frame of the window's opening or closing (by display frames, not
// ticks); the constellation fades with it.
bool ObjDayEndResultBase::stepWindow(float start, float end, bool closing) {
    // updatePage has already animated the page, but with the window's old frame. The second
    // animate below applies the new one.
    updatePage();
    window->setFrame(windowFrame);
    page->animate();
    windowFrame += 1.0f;
    // A range that is empty or reversed counts as finished, which also avoids dividing by zero.
    const float along = end > start ? std::clamp((windowFrame - start) / (end - start), 0.0f, 1.0f) : 1.0f;
    // With a range of 0 to 20 and the frame at 5, along is 0.25: opening gives an alpha of 63 and
    // closing 191.
    if (Q2DPane* all = constellation->search(::Screen::tag("Nall")))
        all->setAlpha(std::uint8_t((closing ? 1.0f - along : along) * 255.0f));
    page->update();
    return windowFrame >= end;
}

bool ObjDayEndResultBase::doFadeIn() { return stepWindow(openStart, openEnd, false); }
bool ObjDayEndResultBase::doFadeOut() { return stepWindow(closeStart, closeEnd, true); }

// Picks the closing range from the direction that turnTo stored, so turnTo has to come first.
// doFadeOut then plays from closeStart to closeEnd.
void ObjDayEndResultBase::doActiveDone() {
    const bool back = (flags & kLeavingBackward) != 0;
    closeStart = back ? frames.backOutStart : frames.outStart;
    closeEnd = back ? frames.backOutEnd : frames.outEnd;
    windowFrame = closeStart;
    titleFade->fadeOut();
    zs_play_system_se(kSePageOut);
}

void ObjDayEndResultBase::drawBase(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    // The offsets are set anew on each draw. The page gets its own here too, but is not drawn: the
    // page's doDraw does that in several passes after this call.
    titleScreen->offsetX = titleScreen->offsetY = kLayoutOffset;
    titleScreen->draw(gfx, gfx.orthoGraph);
    constellation->offsetX = kConstellationOffsetX;
    constellation->offsetY = kLayoutOffset;
    constellation->draw(gfx, gfx.orthoGraph);
    page->offsetX = page->offsetY = kLayoutOffset;
}

// Asks for the neighbouring page and hands on the same record. A refused request returns before
// anything changes, so the page stays as it is and a later press can try again.
template <typename Arg>
void ObjDayEndResultBase::turnTo(DayEndDirection direction) {
    ::Screen::SceneBase* scene = getOwner();
    if (!scene->setScene(::Screen::SetSceneArg(Arg::kSceneType, ::Screen::SwitchTiming::AfterEnd,
                                               ::Screen::Backup::Drop, scene->getDispMember())))
        return;
    const Arg arg(direction);
    // The direction travels two ways: the argument tells the next page how to open, and the flag
    // tells this one how to close.
    scene->startScene(&arg);
    if (direction == DayEndDirection::Forward)
        flags &= ~kLeavingBackward;
    else
        flags |= kLeavingBackward;
}

// The template's body is in this source file alone, so other source files can link only against
// the versions instantiated here. A further page type needs its own line.
template void ObjDayEndResultBase::turnTo<SArgDayEndResultItem>(DayEndDirection);
template void ObjDayEndResultBase::turnTo<SArgDayEndResultIncP>(DayEndDirection);
template void ObjDayEndResultBase::turnTo<SArgDayEndResultMail>(DayEndDirection);

// ---- the item page ----

std::uint32_t SceneDayEndResultItem::getOwnerID() { return DispDayEndResultItem::kOwner; }
std::uint64_t SceneDayEndResultItem::getMemberID() { return DispDayEndResultItem::kMember; }
void SceneDayEndResultItem::doCreateObjects(QKRArchive* archive) { registObj(new ObjDayEndResultItem(), archive); }

void ObjDayEndResultItem::doCreate(QKRArchive* archive) {
    createBase(archive);
    createPage(archive, "result_item", kPageLoadFlags, "result_item_constellation", &iconLoop, 1);
    // createPage loads this animation but leaves it unbound. Without this line the 3D icon would
    // not turn with iconLoop.
    bindTo(page, iconLoop, "N_3d");
    // This also sets member, which initCounters and showFinished read, so it has to come before
    // both.
    DispDayEndResultItem& item = checkedMember(__LINE__).item;
    // With 9 rows and a window of 6, lastTopRow is 3. A list that fits gets no kScrolls, and with
    // it no arrows, icon or scrolling.
    if (item.rows > kShownRows) {
        flags |= kScrolls;
        lastTopRow = item.rows - kShownRows;
    }
    pitch =
        pagePane(page, kItemRowTemplates[1])->getTranslateY() - pagePane(page, kItemRowTemplates[0])->getTranslateY();
    // The list starts one row below its resting place for topRow, -topRow * pitch, so that the
    // first reveal step can slide it up.
    offset = float(1 - topRow) * pitch;
    setShown(page, ::Screen::tag("Nfin_men"), !item.debtRepaid);
    setShown(page, ::Screen::tag("Nco_menu"), item.debtRepaid);
    // The money starts at its value before the day's income: with 900 in the record and 250 of
    // income it opens on 650, and showMoney sets 900.
    shownMoney = std::uint32_t(item.money - item.income);
    shownIncome = 0;
    initCounters(archive);
    // The tags follow the order of the indices used with fades: up arrow, down arrow, icon.
    const std::uint64_t fadeTags[kFadeCount] = {::Screen::tag("Nyame_u"), ::Screen::tag("Nyame_l"),
                                                ::Screen::tag("P3d")};
    for (int i = 0; i < kFadeCount; ++i) {
        fades[i] = wnUtilFadePane::create(page, fadeTags[i], 16);
        fades[i]->fadeOut();
        fades[i]->setAlpha(0);
    }
    if (Q2DPane* icon3d = page->search(::Screen::tag("N_3d"))) fades[kIcon]->addPane(icon3d);
    for (int i = 2; i <= 5; ++i) setShown(page, wnUtilTagNumber(::Screen::tag("Nsetp00"), i), false);
    setShown(titleScreen, ::Screen::tag("Nbtn1"), false);
    // The mark is kept in the shared record, not in this object, so it outlasts the page. The
    // first visit plays the counting and a later one opens finished. The call comes last because
    // it needs the fades and the numbers set up above.
    if (item.shown) showFinished();
    item.shown = 1;
}

void ObjDayEndResultItem::initCounters(QKRArchive* archive) {
    using ::dr::Screen::CallBack_CounterRV;
    const DispDayEndResultItem& item = member->item;
    // The counters get the addresses of this object's fields and show what is written there, so
    // the object must not move while they are in use.
    incomeCounter = CallBack_CounterRV::init(page, ::Screen::tag("Ptokyop1"), &shownIncome, 9, true,
                                             CallBack_CounterRV::kLayoutPanes, archive);
    moneyCounter = CallBack_CounterRV::init(page, ::Screen::tag(item.debtRepaid ? "Pcomp01" : "Pfin01"), &shownMoney, 9,
                                            true, CallBack_CounterRV::kLayoutPanes, archive);
    for (int i = 0; i < 2; ++i)
        rowCounters[i] = CallBack_CounterRV::init(page, kItemRowValues[i], &shownRowValue[i], 9, false,
                                                  CallBack_CounterRV::kLayoutPanes, archive);
    for (std::uint64_t rowName : kItemRowNames) pagePane(page, rowName)->setUserInfo(::Screen::tag("0101_00"));
}

// Coming back to the page shows it as it was left.
void ObjDayEndResultItem::showFinished() {
    const DispDayEndResultItem& item = member->item;
    step = kIdle;
    shownMoney = std::uint32_t(item.money);
    shownIncome = std::uint32_t(item.income);
    titleFade->fadeIn();
    // A return starts at the top of the list, while skip() leaves it at the bottom. Only the down
    // arrow is faded in, since nothing lies above row 0.
    topRow = 0;
    offset = 0.0f;
    if (flags & kScrolls) {
        fades[kArrowDown]->fadeIn();
        fades[kIcon]->fadeIn();
    }
    flags |= kAllShown;
}

// Measures the list window from the mask's top and bottom corners on each call, so drawRows
// follows the mask if the page moves it.
void ObjDayEndResultItem::updatePage() {
    updateBase();
    const Q2DPane* mask = pagePane(page, ::Screen::tag("Nmask"));
    pc_vec3 corner0{}, corner3{};
    mask->getGlobalCorner(&corner0, 0);
    mask->getGlobalCorner(&corner3, 3);
    windowTop = std::round(corner0.y);
    windowHeight = corner3.y - corner0.y;
    iconLoop->setFrame(iconLoopFrame);
    page->animate();
    // Unlike the other loops, this one moves a whole frame on each tick and stands still between
    // ticks.
    if (::dr::Screen::frameClock().tick) loopFrame(iconLoopFrame, *iconLoop, 1.0f);
}

float ObjDayEndResultItem::offsetBetween(std::int32_t from, std::int32_t to) const {
    return ::wn::rowOffsetBetween(*this, from, to);
}

// Always returns false: the page ends only when turnTo has asked for the next scene. The step runs
// before readPad, so a press is judged by the state that this frame's step has just reached.
bool ObjDayEndResultItem::doUpdate() {
    checkedMember(__LINE__);
    updatePage();
    page->update();
    for (wnUtilFadePane* fade : fades) fade->update();
    const ::dr::Screen::FrameClock clock = ::dr::Screen::frameClock();
    switch (step) {
    case kIdle: stepIdle(clock); break;
    case kScrollUp:
    case kScrollDown: stepScroll(clock); break;
    case kReveal: stepReveal(clock); break;
    // Passes straight on to kMoney, and the wait begins with the next call.
    case kRevealed:
        step = kMoney;
        timer = kMoneyWait;
        break;
    case kMoney:
        if (clock.tick) --timer;
        if (timer <= 0) showMoney();
        break;
    default: break;
    }
    readPad();
    return false;
}

// The arrows, the icon and the held scrolling, as the cave result has them.
void ObjDayEndResultItem::stepIdle(const ::dr::Screen::FrameClock& clock) {
    const bool scrolls = (flags & kScrolls) != 0;
    if (scrolls) {
        fades[kArrowUp]->fadeIn();
        fades[kArrowDown]->fadeIn();
        // With kScrolls set, lastTopRow is at least 1, so at most one arrow is faded out at a
        // time.
        if (topRow <= 0) fades[kArrowUp]->fadeOut();
        if (topRow >= lastTopRow) fades[kArrowDown]->fadeOut();
        fades[kIcon]->fadeIn();
    } else {
        for (wnUtilFadePane* fade : fades) fade->fadeOut();
        return;
    }
    const std::uint32_t held = getGamePad() ? getGamePad()->getButton() : 0;
    ::wn::startRowScroll(*this, held, clock.tick);
}

void ObjDayEndResultItem::stepScroll(const ::dr::Screen::FrameClock& clock) {
    ::wn::stepRowScroll(*this, clock.tick);
    zs_play_system_se(kSeScroll);
}

// Each step brings the row below the window in and counts it into the
// income.
void ObjDayEndResultItem::stepReveal(const ::dr::Screen::FrameClock& clock) {
    offset = offsetBetween(topRow - 1, topRow);
    if (clock.tick) ++stepTick;
    // Calls between ticks, and ticks short of stepLength, only move the list.
    if (stepTick < stepLength) return;
    if (topRow >= lastTopRow) {
        // The slide above was worked out before the tick was added, so the final offset is set
        // exactly.
        offset = -float(topRow) * pitch;
        step = kRevealed;
        return;
    }
    const DispDayEndResultItem& item = member->item;
    const int counted = topRow + kShownRows;
    // topRow + kShownRows is the row just below the window: with 6 rows shown and topRow at 2,
    // that is row 8. The test on both sides lets an index outside the list pass without counting
    // anything.
    if (item.rowList && counted >= 0 && counted < item.rows) {
        shownIncome += std::uint32_t(item.rowList[counted].value);
        zs_play_system_se(kSeCounted);
    }
    ++topRow;
    // The new step starts at 1, so every row after the first takes stepLength - 1 ticks.
    stepTick = 1;
}

// Ends the counting. kAllShown changes what A does, from skipping to turning the page, and the
// buttons fade in at the same moment.
void ObjDayEndResultItem::showMoney() {
    shownMoney = std::uint32_t(member->item.money);
    moneyCounter->startPopAll(1.0f);
    titleFade->fadeIn();
    zs_play_system_se(kSeTotals);
    flags |= kAllShown;
    step = kIdle;
}

void ObjDayEndResultItem::readPad() {
    const QUTGamePad* pad = getGamePad();
    if (pad && (pad->getTrigger() & kWnDayEndResultPadA)) {
        if (!(flags & kAllShown)) {
            // While the numbers are still counting, A only notes the wish, and skip() carries it
            // out below in the same call. Once all is shown, A turns the page from kIdle only, so
            // a press during a scroll step does nothing.
            flags |= kSkipAsked;
        } else if (step == kIdle) {
            turnTo<SArgDayEndResultIncP>(DayEndDirection::Forward);
        }
    }
    if (flags & kSkipAsked) skip();
}

// Puts the page into the state the counting would have reached. The totals are taken from the
// record instead of adding up the rows that are left.
void ObjDayEndResultItem::skip() {
    topRow = lastTopRow;
    stepTick = 0;
    step = kIdle;
    offset = -pitch * float(lastTopRow);
    shownMoney = std::uint32_t(member->item.money);
    shownIncome = std::uint32_t(member->item.income);
    incomeCounter->startPopAll(1.0f);
    moneyCounter->startPopAll(1.0f);
    titleFade->fadeIn();
    zs_play_system_se(kSeTotals);
    // Clearing the request keeps readPad from skipping again on the next frame, and kAllShown lets
    // the next press turn the page.
    flags = (flags & ~kSkipAsked) | kAllShown;
}

// The list pass: the background once, then each row inside the window on
// one of the two templates, then the icon over the list while it scrolls.
void ObjDayEndResultItem::drawRows(Graphics& gfx) {
    Q2DGrafContext& port = gfx.orthoGraph;
    const Q2DBox kept = port.scissor();
    Q2DBox clip = kept;
    clip.y0 = windowTop;
    clip.y1 = windowTop + windowHeight;
    Q2DPane* templates[2] = {pagePane(page, kItemRowTemplates[0]), pagePane(page, kItemRowTemplates[1])};
    // The templates are moved for each row, so their laid-out places are kept here and restored
    // below. Otherwise the offsets would pile up from frame to frame.
    const float baseX[2] = {templates[0]->getTranslateX(), templates[1]->getTranslateX()};
    const float baseY[2] = {templates[0]->getTranslateY(), templates[1]->getTranslateY()};
    setShown(page, ::Screen::tag("NALL2"), false);
    setShown(page, ::Screen::tag("N_3d"), false);
    const DispDayEndResultItem& item = member->item;
    // A short list is filled up to the window's size with empty rows, which keep the template but
    // show no icon, name or value.
    const int drawn = std::max(item.rows, kShownRows);
    rowDraws = 0;
    for (int i = 0; i < drawn; ++i) {
        const int p = i & 1;
        const float y = float(i) * pitch + offset;
        // A row that is partly in view is kept: with a pitch of 40, a row at -40 is still drawn
        // and one at -41 is not. The clip cuts off what sticks out.
        if (y < -pitch || y > windowHeight) continue;
        // An odd template already lies one pitch below the even one, so only the even part of the
        // index is added. Row 5 uses template 1 moved by 4 pitches.
        templates[p]->setTranslation(baseX[p], baseY[p] + offset + float(i - p) * pitch);
        templates[p]->show();
        templates[1 - p]->hide();
        const CaveResultRow* row = item.rowList && i < item.rows ? &item.rowList[i] : nullptr;
        pagePane(page, kItemRowIcons[p])->setVisible(row != nullptr);
        Q2DPane* rowName = pagePane(page, kItemRowNames[p]);
        rowName->setVisible(row && row->nameTag != 0);
        if (row) {
            wnUtilSetTexture(page, kItemRowIcons[p], static_cast<QUTTexture*>(const_cast<void*>(row->texture)));
            rowName->setUserInfo(row->nameTag + 1);
            shownRowValue[p] = std::uint32_t(std::max(row->value, 0));
            rowCounters[p]->show();
        } else {
            rowCounters[p]->hide();
        }
        // The two counters are shared by all rows of their parity, so the digits must be brought
        // up to date before each draw.
        rowCounters[p]->update();
        port.setPort();
        port.setScissorBox(clip);
        port.applyScissor();
        page->draw(gfx, port);
        ++rowDraws;
    }
    // Both templates end up hidden, so the icon pass in doDraw does not paint a row a second time.
    for (int p = 0; p < 2; ++p) {
        templates[p]->setTranslation(baseX[p], baseY[p]);
        templates[p]->hide();
    }
    port.setScissorBox(kept);
    port.applyScissor();
}

void ObjDayEndResultItem::doDraw(Graphics& gfx) {
    checkedMember(__LINE__);
    drawBase(gfx);
    setShown(page, ::Screen::tag("N_3d"), false);
    for (std::uint64_t t : kItemRowTemplates) setShown(page, t, false);
    setShown(page, ::Screen::tag("NALL2"), true);
    page->draw(gfx, gfx.orthoGraph);
    drawRows(gfx);
    // The icon belongs to scrolling by hand, so it is left out while the list still moves by
    // itself and the money is yet to come.
    const bool counting = step == kReveal || step == kRevealed || step == kMoney;
    if ((flags & kScrolls) && !counting) {
        // The background is hidden for this pass, or it would be painted over the rows that were
        // just drawn. It is shown again at the end for whatever uses the page next.
        setShown(page, ::Screen::tag("NALL2"), false);
        setShown(page, ::Screen::tag("N_3d"), true);
        gfx.orthoGraph.setPort();
        page->draw(gfx, gfx.orthoGraph);
    }
    setShown(page, ::Screen::tag("NALL2"), true);
}

} // namespace wn::Screen
