#include "wn/FinalResult.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenColor.h"
#include "dr/ScreenUtil.h"
#include "dr/hooks/frontend.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "wn/ScreenUtil.h"

namespace wn::Screen {

namespace {

const char* const kWnFinalResultSource = "wnFinalResult";
constexpr const char* kFinalArchive = "result_final.szs";
constexpr std::uint32_t kFinalLayoutFlags = 0x1040000;
constexpr const char* kFinalAnims[4] = {"result_final.bck", "result_final.bpk", "result_final.btk", "result_final.brk"};
constexpr const char* kImageArchive = "/new_screen/cmn/result_final_image.szs";

// Pad bits as the screen reads them.
constexpr std::uint32_t kFinalPadA = 0x100;
constexpr std::uint32_t kFinalPadUp = 0x8 | (0x8u << 24);
constexpr std::uint32_t kFinalPadDown = 0x4 | (0x4u << 24);

// The save flow's kind and its back answer.
constexpr int kSaveGame = 0;
constexpr int kSaveBackedOut = 1;

constexpr int kValuePlaces = 9;
constexpr int kTimePlaces = 2;
constexpr std::uint8_t kOtherPageMarkAlpha = 80;
// Statistic k's title is message k after this one.
constexpr int kFirstTitle = 8452;

// The highlight's keys: red, then green, then blue (alpha 0 throughout).
constexpr GXColor kHighlightKeys[3] = {{255, 0, 64, 0}, {255, 255, 0, 0}, {255, 48, 80, 0}};
// The pairs of keys each quarter of the cycle runs between.
constexpr int kHighlightLegs[4][2] = {{0, 1}, {1, 2}, {2, 1}, {1, 0}};
// Where a loop starts over: at its own length, at a fixed frame, or at
// the length of the button's colour animation (both button loops keep step).
enum class LoopEnd { OwnLength, At99, At59, ButtonColour };
struct LoopPart {
    const char* pane; // null: the whole screen
    int animation;    // index into kFinalAnims
    LoopEnd end;
};
// In the order of ObjFinalResult::Loop.
constexpr LoopPart kLoopParts[ObjFinalResult::kLoopCount] = {
    {"Nstar", 0, LoopEnd::At99},         {"NICON", 0, LoopEnd::At59},      {"Nmeter", 0, LoopEnd::OwnLength},
    {"Nabtn", 0, LoopEnd::ButtonColour}, {"Nstar", 1, LoopEnd::At99},      {"Nselect", 1, LoopEnd::At59},
    {"Nabtn", 1, LoopEnd::ButtonColour}, {nullptr, 2, LoopEnd::OwnLength}, {nullptr, 3, LoopEnd::OwnLength},
};

// The faded panes, in the order of ObjFinalResult::Fade; the icon's fade
// takes its 3D part "N_3d" too.
constexpr const char* kFadePanes[ObjFinalResult::kFadeCount] = {"Nyame_u", "Nyame_l", "ota3dl", "Nabtn"};
// The blinking parts' panes, in the order of ObjFinalResult::Blink.
constexpr const char* kBlinkPanes[ObjFinalResult::kBlinkCount] = {"Ntitle", "Nmain"};

// Panel p's counters: the value, then the first, second and third best.
constexpr std::uint64_t kPanelCounters[2][4] = {
    {::Screen::tag("Ptokyop1"), ::Screen::tag("P1st0_1"), ::Screen::tag("P2nd0_1"), ::Screen::tag("P3rd0_1")},
    {::Screen::tag("Ptomadp1"), ::Screen::tag("P1st1_1"), ::Screen::tag("P2nd1_1"), ::Screen::tag("P3rd1_1")},
};
// The play time's digit pairs, ones first: minutes and hours of the value
// and of the three best.
constexpr std::uint64_t kMinuteDigits[4][2] = {
    {::Screen::tag("Pkon1"), ::Screen::tag("Pkon2")},
    {::Screen::tag("P1st1"), ::Screen::tag("P1st2")},
    {::Screen::tag("P2nd1"), ::Screen::tag("P2nd2")},
    {::Screen::tag("P3rd1"), ::Screen::tag("P3rd2")},
};
constexpr std::uint64_t kHourDigits[4][2] = {
    {::Screen::tag("Pkon3"), ::Screen::tag("Pkon4")},
    {::Screen::tag("P1st3"), ::Screen::tag("P1st4")},
    {::Screen::tag("P2nd3"), ::Screen::tag("P2nd4")},
    {::Screen::tag("P3rd3"), ::Screen::tag("P3rd4")},
};

Q2DPane* finalPane(Z2DScreen::Mgr_tuning* screen, const char* paneTag) {
    return ::dr::Screen::searchPane(screen, ::Screen::tag(paneTag));
}

// Page i's marks "Nsel0i" and its icon "Nicon0i" share an alpha: opaque for
// the page shown, faint for the others.
void setPageMarkAlpha(Z2DScreen::Mgr_tuning* screen, int page, std::uint8_t alpha) {
    for (const char* stem : {"Nsel00", "Nicon00"})
        ::dr::Screen::searchPane(screen, wnUtilTagNumber(::Screen::tag(stem), page))->setAlpha(alpha);
}

// The panes of each panel's title and its shadow.
constexpr const char* kTitlePanes[2][2] = {{"Ttitl0", "Ttitl0s"}, {"Ttitle1", "Ttitle1s"}};

// The clip of the sliding pages: the window of "Nmask", its top rounded.
// Taken from the layout's translations, so it holds before the first draw
// lays out the global boxes.
Q2DBox maskBox(Z2DScreen::Mgr_tuning* screen) {
    const Q2DBox window = finalPane(screen, "Nmask")->getLayoutBox(screen);
    const float top = std::round(window.y0);
    return Q2DBox{window.x0, top, window.x1, top + window.height()};
}

// Every digit of the counter takes the colour as its dark end. The example
// takes it too, since the counter copies the example's colours to its
// digits when it lays them out.
void tintCounter(::dr::Screen::CallBack_CounterRV* counter, const GXColor& color) {
    if (!counter || !counter->firstExample) return;
    counter->firstExample->setBlack(color);
    for (std::uint16_t i = 0; i < counter->placeCount; ++i)
        if (Q2DPicture* digit = counter->places[i] ? counter->places[i]->picture : nullptr) digit->setBlack(color);
}

void showCounter(::dr::Screen::CallBack_CounterRV* counter, bool shown) {
    if (!counter) return;
    if (shown)
        counter->show();
    else
        counter->hide();
}

} // namespace

FinalResultPlayTime finalResultPlayTime(std::int32_t minutes) {
    if (minutes < 0) return {};
    return {std::uint32_t(minutes / 60), std::uint32_t(minutes % 60), false};
}

std::uint64_t finalResultTitle(int statistic) {
    char id[16];
    std::snprintf(id, sizeof id, "%04d_00", kFirstTitle + statistic);
    return ::Screen::tag(id);
}

FinalResultColor finalResultHighlight(float phase) {
    const float held = phase < 0.0f ? 0.0f : phase;
    const int leg = held >= ObjFinalResult::kHighlightCycle ? 3 : int(held);
    GXColor out{};
    ::dr::Screen::blendColor(kHighlightKeys[kHighlightLegs[leg][0]], kHighlightKeys[kHighlightLegs[leg][1]],
                             held - float(leg), out);
    return {out.r, out.g, out.b, out.a};
}

void makeFinalResultImages(FinalResultImageSet& set) {
    LoadResource::Arg arg(kImageArchive);
    LoadResource::Node* node = LoadResource::mgr ? LoadResource::mgr->mountArchive(arg) : nullptr;
    if (!node || !node->archive || !node->archive->isMounted())
        QUTException::panicMissingFile(kWnFinalResultSource, __LINE__, kImageArchive, "failed");
    for (int k = 0; k < FinalResultImageSet::kCount; ++k) {
        char layout[32];
        std::snprintf(layout, sizeof layout, "result_final_image%02d.blo", k);
        set.images[k].screen =
            wnUtilLoadLayout(node->archive, layout, kFinalLayoutFlags, kWnFinalResultSource, __LINE__);
        // Each picture panel turns and scales about its own middle.
        set.images[k].screen->setBasePosition(Q2DPane::kBaseCentre);
    }
}

std::uint32_t SceneFinalResult::getOwnerID() { return DispFinalResult::kOwner; }
std::uint64_t SceneFinalResult::getMemberID() { return DispFinalResult::kMember; }

void SceneFinalResult::doAfterLoad(Resource::MgrCommand*) {
    dr::Screen::DispMemberBase* given = getDispMember();
    if (!given || !given->isID(DispFinalResult::kOwner, DispFinalResult::kMember))
        QUTException::panic(kWnFinalResultSource, __LINE__, "disp member err");
    registObj(new ObjFinalResult(),
              wnUtilMountLanguageArchive(name, sizeof name, kFinalArchive, kWnFinalResultSource, __LINE__));
}

DispFinalResult& ObjFinalResult::checkedMember(int line) {
    ::dr::Screen::DispMemberBase* given = getDispMember();
    if (!given || !given->isID(DispFinalResult::kOwner, DispFinalResult::kMember))
        QUTException::panic(kWnFinalResultSource, line, "disp member err");
    member = static_cast<DispFinalResult*>(given);
    return *member;
}

const FinalResultImage* ObjFinalResult::imageAt(int index) const {
    if (!member || !member->images || index < 0 || index >= FinalResultImageSet::kCount) return nullptr;
    return &member->images->images[index];
}

void ObjFinalResult::initCounters(QKRArchive* archive) {
    using ::dr::Screen::CallBack_CounterRV;
    for (int panel = 0; panel < 2; ++panel)
        for (int i = 0; i < 4; ++i)
            counters[panel][i] =
                CallBack_CounterRV::init(screen, kPanelCounters[panel][i], &shown[panel][i], kValuePlaces, false,
                                         CallBack_CounterRV::kLayoutPanes, archive);
    // The minutes keep their leading zero: 125 minutes read 2 and 05.
    for (int i = 0; i < 4; ++i) {
        minuteCounters[i] =
            ::dr::Screen::setCallBack_CounterRV(screen, kMinuteDigits[i][0], kMinuteDigits[i][1], kMinuteDigits[i][1],
                                                &shownMinutes[i], kTimePlaces, kTimePlaces, false, archive);
        minuteCounters[i]->setZeroAlpha(255);
        hourCounters[i] =
            ::dr::Screen::setCallBack_CounterRV(screen, kHourDigits[i][0], kHourDigits[i][1], kHourDigits[i][1],
                                                &shownHours[i], kTimePlaces, 1, false, archive);
    }
    // The ranks the highlight leaves go back to the digits' laid-out colour.
    if (const Q2DPicture* example = counters[0][1] ? counters[0][1]->firstExample : nullptr) {
        const GXColor c = example->getBlack();
        laidOutDark = {c.r, c.g, c.b, c.a};
    }
}

void ObjFinalResult::doCreate(QKRArchive* archive) {
    DispFinalResult& m = checkedMember(__LINE__);
    screen = wnUtilLoadLayout(archive, "result_final.blo", kFinalLayoutFlags, kWnFinalResultSource, __LINE__);
    for (int i = 0; i < kLoopCount; ++i) {
        const LoopPart& part = kLoopParts[i];
        loops[i] = wnUtilLoadAnimation(archive, kFinalAnims[part.animation], kWnFinalResultSource, __LINE__);
        loops[i]->bindMaterials(screen);
        if (part.pane)
            wnUtilSetAnimationAll(finalPane(screen, part.pane), loops[i]);
        else
            screen->setAnimation(loops[i]);
    }
    wnUtilSetAlphaInheritedAll(finalPane(screen, "NICON"));
    // The blinking parts of the title run their own copies too.
    for (int i = 0; i < kBlinkCount; ++i) {
        blinkAnimations[i] = wnUtilLoadAnimation(archive, kFinalAnims[0], kWnFinalResultSource, __LINE__);
        wnUtilSetAnimationAll(finalPane(screen, kBlinkPanes[i]), blinkAnimations[i]);
    }
    for (int i = 0; i <= kLastPage; ++i) setPageMarkAlpha(screen, i, kOtherPageMarkAlpha);
    ::dr::Screen::setCallBack_Message(screen);
    icon.set(::dr::Screen::setAnim3DIcon(archive, screen, ::Screen::tag("ota3dl")));
    // The arrows, icon and button start hidden; browsing fades them in.
    for (int i = 0; i < kFadeCount; ++i) {
        fades[i] = wnUtilFadePane::create(screen, ::Screen::tag(kFadePanes[i]), kFadeStep);
        fades[i]->fadeOut();
    }
    fades[kFadeIcon]->addPane(finalPane(screen, "N_3d"));
    initCounters(archive);
    fe_save_prepare(QKRHeap::getCurrentHeap());
    fe_save_setup(getGamePad(), kSaveGame, true, false);
    pageSpacing = 2.0f * (finalPane(screen, "Nsetp1")->getTranslateY() - finalPane(screen, "Nsetp0")->getTranslateY());
    finalPane(screen, "Ntitl_fi")->setVisible(m.complete == 0);
    finalPane(screen, "Ntitl_co")->setVisible(m.complete != 0);
    showPage(page);
}

// The looping animations, every update of every phase.
void ObjFinalResult::animate() {
    const ::dr::Screen::FrameClock clock = ::dr::Screen::frameClock();
    runLoops(clock);
    blink(clock);
    highlight = finalResultHighlight(highlightPhase);
    highlightPhase += kHighlightStep * clock.factor;
    if (highlightPhase >= kHighlightCycle) highlightPhase -= kHighlightCycle;
    screen->animate();
    // The counters follow their values in the screen's update.
    screen->update();
}

void ObjFinalResult::runLoops(const ::dr::Screen::FrameClock& clock) {
    const float buttonEnd = float(loops[kButtonColour]->getFrameMax());
    for (int i = 0; i < kLoopCount; ++i) {
        loops[i]->setFrame(loopFrames[i]);
        loopFrames[i] += clock.factor;
        float end = float(loops[i]->getFrameMax());
        switch (kLoopParts[i].end) {
        case LoopEnd::OwnLength: break;
        case LoopEnd::At99: end = 99.0f; break;
        case LoopEnd::At59: end = 59.0f; break;
        case LoopEnd::ButtonColour: end = buttonEnd; break;
        }
        if (loopFrames[i] >= end) loopFrames[i] = 0.0f;
    }
}

// A blink runs its part's animation to its end once, then the part rests
// 30 to 130 ticks before the next; the parts draw their waits apart, so
// they fall out of step.
void ObjFinalResult::blink(const ::dr::Screen::FrameClock& clock) {
    for (int i = 0; i < kBlinkCount; ++i) {
        if (blinkAnimations[i]) blinkAnimations[i]->setFrame(blinkFrames[i]);
        if (blinkWaits[i] > 0) {
            if (clock.tick) --blinkWaits[i];
            continue;
        }
        blinkFrames[i] += clock.factor;
        if (blinkFrames[i] < kBlinkEnd[i]) continue;
        blinkFrames[i] = 0.0f;
        blinkWaits[i] = kBlinkWaitBase + std::int32_t(pc_rand_fraction() * float(kBlinkWaitSpread));
        ++blinkCount[i];
    }
}

// Opening: from nearly black, 10 lighter an update, clear once below 10.
bool ObjFinalResult::doFadeIn() {
    animate();
    if (::dr::Screen::frameClock().tick && autoWait > 1) --autoWait;
    if (!openingStarted) {
        openingStarted = true;
        overlayAlpha = kOverlayOpenStart;
        return false;
    }
    overlayAlpha -= kOverlayOpenStep;
    if (overlayAlpha >= kOverlayOpenStep) return false;
    overlayAlpha = 0;
    return true;
}

bool ObjFinalResult::doFadeOut() {
    animate();
    overlayAlpha += kOverlayOpenStep;
    if (overlayAlpha < 255) return false;
    overlayAlpha = 255;
    return true;
}

bool ObjFinalResult::doUpdate() {
    checkedMember(__LINE__);
    animate();
    if (flags & kSaveOpen) {
        if (overlayAlpha < kOverlaySaveLimit) overlayAlpha += kOverlaySaveStep;
        updateSave();
        return false;
    }
    switch (pageState) {
    case kBrowsing: browse(); break;
    case kScrollUp:
    case kScrollDown: scroll(); break;
    case kAutomatic: autoAdvance(); break;
    default: break;
    }
    QUTGamePad* pad = getGamePad();
    if (pageState == kBrowsing && page == kLastPage && pad && (pad->getTrigger() & kFinalPadA)) startSave();
    if (!(flags & kSaveOpen) && overlayAlpha > 0)
        overlayAlpha = overlayAlpha > kOverlaySaveStep ? overlayAlpha - kOverlaySaveStep : 0;
    return false;
}

// The automatic run: each page stays 90 ticks, then slides to the next in
// 16 steps; on the last page the player browses.
void ObjFinalResult::autoAdvance() {
    if (autoWait > 0) {
        if (::dr::Screen::frameClock().tick) --autoWait;
        return;
    }
    if (flags & kTurnSoundPending) {
        zs_play_system_se(kPageTurnSound);
        flags &= ~kTurnSoundPending;
    }
    ++scrollStep;
    scrollOffset = -pageSpacing * float(scrollStep) / float(kScrollSteps);
    if (scrollStep <= kScrollSteps) return;
    if (page == kLastPage) {
        setPageMarkAlpha(screen, kLastPage, 255);
        pageState = kBrowsing;
    } else {
        ++page;
    }
    scrollStep = 1;
    scrollOffset = 0.0f;
    autoWait = kAutoWait;
    flags |= kTurnSoundPending;
    showPage(page);
}

// Held up or down turns a page.
void ObjFinalResult::browse() {
    fadeBrowsingMarks();
    QUTGamePad* pad = getGamePad();
    const std::uint32_t held = pad ? pad->getButton() : 0;
    const int from = page;
    if ((held & kFinalPadUp) && page > 0) {
        --page;
        pageState = kScrollUp;
    } else if ((held & kFinalPadDown) && page < kLastPage) {
        ++page;
        pageState = kScrollDown;
    } else {
        return;
    }
    setPageMarkAlpha(screen, from, kOtherPageMarkAlpha);
    setPageMarkAlpha(screen, page, 255);
    scrollStep = 0;
    zs_play_system_se(kPageTurnSound);
    showPage(page);
}

// The arrow of a way that leads nowhere fades out, and the icon turns the
// stretch of its page; the A button, which
// opens the save, shows on the last page only.
void ObjFinalResult::fadeBrowsingMarks() {
    const auto fade = [this](Fade which, bool in) {
        if (in)
            fades[which]->fadeIn();
        else
            fades[which]->fadeOut();
    };
    fade(kFadeUp, page > 0);
    fade(kFadeDown, page < kLastPage);
    fade(kFadeButton, page == kLastPage);
    fade(kFadeIcon, true);
    if (page == 0)
        icon.setState2();
    else if (page == kLastPage)
        icon.setState1();
    else
        icon.setState3();
}

void ObjFinalResult::scroll() {
    ++scrollStep;
    // Down brings the next page up from below, as the automatic run does;
    // up brings the one before down from above.
    const float towards = pageState == kScrollUp ? -1.0f : 1.0f;
    scrollOffset = towards * pageSpacing * float(kScrollSteps - scrollStep) / float(kScrollSteps);
    if (scrollStep < kScrollSteps) return;
    scrollOffset = 0.0f;
    pageState = kBrowsing;
}

void ObjFinalResult::startSave() {
    fe_save_start();
    flags |= kSaveOpen;
}

// Back from the save question returns to the pages; any other answer is
// the end of the screen, which the game then ends.
void ObjFinalResult::updateSave() {
    fe_save_update();
    if (!fe_save_is_finish()) return;
    if (fe_save_result() == kSaveBackedOut) {
        flags &= ~kSaveOpen;
        return;
    }
    member->result = kResultClosed;
}

void ObjFinalResult::showPanel(int panel, const FinalResultImage* image) {
    const std::int32_t values[4] = {image ? image->value : -1, image ? image->best[0] : -1, image ? image->best[1] : -1,
                                    image ? image->best[2] : -1};
    for (int i = 0; i < 4; ++i) {
        shown[panel][i] = values[i] < 0 ? 0u : std::uint32_t(values[i]);
        showCounter(counters[panel][i], values[i] >= 0);
    }
}

// Page p shows statistics 2p and 2p + 1; the last page's second panel is
// the play time.
void ObjFinalResult::showPage(int shownPage) {
    showPanel(0, imageAt(2 * shownPage));
    showPanel(1, imageAt(2 * shownPage + 1));
    for (int panel = 0; panel < 2; ++panel)
        for (const char* title : kTitlePanes[panel])
            finalPane(screen, title)->setUserInfo(finalResultTitle(2 * shownPage + panel));
    const bool last = shownPage == kLastPage;
    finalPane(screen, "Nsetp_c")->setVisible(!last);
    finalPane(screen, "Nsetp_d")->setVisible(last);
    const FinalResultImage* time = imageAt(FinalResultImageSet::kPlayTime);
    const std::int32_t minutes[4] = {time ? time->value : -1, time ? time->best[0] : -1, time ? time->best[1] : -1,
                                     time ? time->best[2] : -1};
    for (int i = 0; i < 4; ++i) {
        shownTime[i] = finalResultPlayTime(minutes[i]);
        shownHours[i] = shownTime[i].hours;
        shownMinutes[i] = shownTime[i].minutes;
        showCounter(hourCounters[i], !shownTime[i].blank);
        showCounter(minuteCounters[i], !shownTime[i].blank);
    }
    if (last) showCounter(counters[1][0], false);
}

// Each panel's statistic picture stands where the panel's "Ppict" place is.
void ObjFinalResult::drawPictures(Graphics& gfx, int shownPage) {
    static constexpr const char* kPlaces[2] = {"Ppict0", "Ppict1"};
    for (int panel = 0; panel < 2; ++panel) {
        const FinalResultImage* image = imageAt(2 * shownPage + panel);
        if (!image || !image->screen) continue;
        const Q2DPane* place = finalPane(screen, kPlaces[panel]);
        Q2DPane* picture = ::dr::Screen::searchPane(image->screen, ::Screen::tag("Pimage"));
        pc_vec3 corner;
        place->getGlobalCorner(&corner, 0);
        picture->setTranslation(corner.x, corner.y);
        gfx.orthoGraph.setPort();
        drawClipped(gfx, image->screen);
    }
}

// The player's value and the new rank of each panel take the highlight;
// the other ranks keep the layout's colour. The last page's second panel
// is the play time, whose digit pairs of the new rank take it too.
void ObjFinalResult::tintPage(int shownPage) {
    const GXColor color{highlight.r, highlight.g, highlight.b, highlight.a};
    const GXColor plain{laidOutDark.r, laidOutDark.g, laidOutDark.b, laidOutDark.a};
    for (::dr::Screen::CallBack_CounterRV* counter :
         {counters[0][0], counters[1][0], minuteCounters[0], hourCounters[0]})
        tintCounter(counter, color);
    for (int panel = 0; panel < 2; ++panel) {
        const int index = 2 * shownPage + panel;
        const FinalResultImage* image = imageAt(index);
        const std::int32_t rank = image ? image->newRank : -1;
        const bool time = index == FinalResultImageSet::kPlayTime;
        for (int r = 0; r < 3; ++r) {
            const GXColor& tint = r == rank ? color : plain;
            tintCounter(counters[panel][1 + r], tint);
            if (!time) continue;
            tintCounter(minuteCounters[1 + r], tint);
            tintCounter(hourCounters[1 + r], tint);
        }
    }
}

void ObjFinalResult::drawPage(Graphics& gfx, int shownPage, float offset) {
    if (shownPage < 0 || shownPage > kLastPage) return;
    preparePage(shownPage);
    Q2DPane* panels = finalPane(screen, "Npage");
    const float baseY = panels->getTranslateY();
    panels->setTranslation(panels->getTranslateX(), baseY + offset);
    drawPass(gfx, kPages);
    panels->setTranslation(panels->getTranslateX(), baseY);
    drawPictures(gfx, shownPage);
    ++pageDraws;
}

// The layout's parts under "Npre" draw before the pages and those under
// "Naft" after them, both unclipped; the pages' draws show neither.
void ObjFinalResult::drawPass(Graphics& gfx, Pass pass) {
    Q2DPane* parts[2] = {finalPane(screen, "Npre"), finalPane(screen, "Naft")};
    std::vector<std::pair<Q2DPane*, bool>> kept;
    for (Q2DPane* pane = screen->getFirstChild(); pane; pane = pane->getNextSibling()) {
        kept.emplace_back(pane, pane->isVisible());
        const bool inPass =
            pass == kPages ? pane != parts[kBeforePages] && pane != parts[kAfterPages] : pane == parts[pass];
        pane->setVisible(kept.back().second && inPass);
    }
    gfx.orthoGraph.setPort();
    if (pass == kPages)
        drawClipped(gfx, screen);
    else
        screen->draw(gfx, gfx.orthoGraph);
    for (const auto& [pane, visible] : kept) pane->setVisible(visible);
}

// The counters, titles and highlight of the page, laid out for its draw.
void ObjFinalResult::preparePage(int shownPage) {
    showPage(shownPage);
    refreshCounters();
    tintPage(shownPage);
}

void ObjFinalResult::refreshCounters() {
    for (auto& panel : counters)
        for (::dr::Screen::CallBack_CounterRV* counter : panel)
            if (counter) counter->update();
    for (int i = 0; i < 4; ++i) {
        if (hourCounters[i]) hourCounters[i]->update();
        if (minuteCounters[i]) minuteCounters[i]->update();
    }
}

// The layout's own per-pane scissor would widen the window again, so it is
// off while the window clips.
void ObjFinalResult::drawClipped(Graphics& gfx, Z2DScreen::Mgr* layout) {
    Q2DGrafContext& port = gfx.orthoGraph;
    port.setScissorBox(clip);
    port.applyScissor();
    const bool ownScissor = layout->getScissor();
    layout->setScissor(false);
    layout->draw(gfx, port);
    layout->setScissor(ownScissor);
}

// While a page slides its neighbour slides with it, one page spacing away
// on the side it comes from or goes to; both are clipped to the window.
void ObjFinalResult::doDraw(Graphics& gfx) {
    checkedMember(__LINE__);
    Q2DGrafContext& port = gfx.orthoGraph;
    const Q2DBox kept = port.scissor();
    clip = maskBox(screen);
    drawPass(gfx, kBeforePages);
    pageDraws = 0;
    drawPage(gfx, page, scrollOffset);
    if (scrollOffset < 0.0f) drawPage(gfx, page + 1, scrollOffset + pageSpacing);
    if (scrollOffset > 0.0f) drawPage(gfx, page - 1, scrollOffset - pageSpacing);
    if (pageDraws > 1) preparePage(page);
    port.setScissorBox(kept);
    port.applyScissor();
    drawPass(gfx, kAfterPages);
    if (overlayAlpha > 0) {
        gfx.orthoGraph.setPort();
        gfx.orthoGraph.setColor(GXColor{0, 0, 0, std::uint8_t(overlayAlpha)});
        gfx.orthoGraph.fillBox(Q2DBox{0.0f, 0.0f, 640.0f, 480.0f});
    }
    if (flags & kSaveOpen) {
        gfx.perspGraph.setPort();
        fe_save_draw();
    }
}

} // namespace wn::Screen
