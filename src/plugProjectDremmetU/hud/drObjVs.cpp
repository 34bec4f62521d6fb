/*
 * Runs the two-player versus HUD: each player has a panel with counters, spray icons and a life
 * gauge, a row of marble slots and a drifting obake icon. Both fades and doUpdate go through
 * frameUpdate, which settles the marbles and obake icons, writes the match state back to
 * member->result, refreshes the panels and slides them to where fadeRatio puts them. The marble
 * code and frameUpdate share finishState, and the events that can decide a match share
 * decisiveDelay. createWith has to come first, as it builds the panels and pictures the others
 * use.
 */
#include "dr/ObjVs.h"

#include <algorithm>

#include "Game/hooks/modes.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/Counter.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"
#include "dr/ZibbetCounter.h"
#include "dr/hooks/coop.h"
#include "efx/T2DFrontEnd.h"
#include "efx/T2DSprayset.h"
#include "sysMath.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjVsSource = "drObjVs";
constexpr float kVsPi = 3.1415927f;
constexpr float kVsTwoPi = 2.0f * kVsPi;
constexpr float kVsInset = -15.2f;
constexpr float kObakeBlinkSeconds = 10.0f;
constexpr float kObakeSwayDegrees = 20.0f;
constexpr std::uint32_t kVsCountRise = 0x1828;
constexpr std::uint32_t kVsCountFall = 0x182A;
constexpr std::uint8_t kDividerAlpha = 200;

using ::dr::Screen::DispMemberVs;
using ::Screen::tag;

// The bursts' colours: a captured marble of each player's colour, and a
// yellow marble.
struct BurstColours {
    Color4 first, second;
};
constexpr BurstColours kCaptureBursts[2] = {{{87, 135, 255, 255}, {32, 32, 255, 255}},
                                            {{255, 135, 135, 255}, {255, 0, 0, 255}}};
constexpr BurstColours kYellowBurst = {{231, 231, 87, 255}, {207, 207, 0, 255}};

DispMemberVs* makeDefaultVs() {
    auto* m = new DispMemberVs();
    for (::dr::Screen::HudCaptain* c : {&m->captain1, &m->captain2}) *c = {1.0f, 1, 2, 10, 10};
    m->captain1Current = m->captain2Current = 1;
    m->panelCount1 = 111;
    m->panelCount2 = 222;
    // Far above the 10 seconds at which an icon starts to blink and draw in.
    m->obakeTime1 = m->obakeTime2 = 99999.0f;
    return m;
}

void burstAt(Q2DPane* pane, const BurstColours& colours) {
    efx2d::ArgScaleColorColor arg(::dr::Screen::getPaneCenter(pane), 1.0f, colours.first, colours.second);
    efx2d::T2DSprayset_forVS().create(&arg);
}

void sensorGetAt(Q2DPane* pane, float scale) {
    efx2d::ArgScale arg(::dr::Screen::getPaneCenter(pane), scale);
    efx2d::T2DSensorGet_forVS().create(&arg);
}

// A copy of the source picture under the parent, centred at (x, y).
Q2DPicture* marbleCopy(Z2DScreen::Mgr_tuning* source, const char* sourceTag, std::uint64_t copyTag, Q2DPane* parent,
                       float x, float y) {
    auto* example = static_cast<Q2DPicture*>(::dr::Screen::searchPane(source, tag(sourceTag)));
    Q2DPicture* copy = ::dr::Screen::copyPicture(example, copyTag, parent);
    const float w = copy->getWidth(), h = copy->getHeight();
    copy->place(Q2DBox{x - w * 0.5f, y - h * 0.5f, x + w * 0.5f, y + h * 0.5f});
    copy->show();
    return copy;
}

void showScaled(Q2DPicture* picture, float scale) {
    picture->show();
    picture->setScale(scale, scale);
}

} // namespace

Q2DPane* PlayerPanel::root() const {
    Q2DPane* found = screen->search(tag("ROOT"));
    return found ? found : screen;
}

void PlayerPanel::setup(QKRArchive* archive, ::dr::Screen::HudCaptain* captain_, std::uint8_t* current_,
                        const std::int32_t* panelCount) {
    using namespace ::dr::Screen;
    // These pointers are kept and read anew in each update, so what they point to has to outlive
    // the panel.
    captain = captain_;
    current = current_;
    countSource = panelCount;
    auto* catchIcon = new CallBack_CatchZibbi();
    catchIcon->init(screen, tag("zibi"), &captain->iconKind, archive);
    screen->addCallBack(tag("zibi"), catchIcon);
    // The counters are given the addresses of the panel's own unsigned copies, not of the
    // captain's fields. A new number reaches them once update() has refreshed the copy, and the
    // panel must stay at one address.
    setCallBack_CounterRV(screen, tag("c_mr"), tag("c_mc"), tag("c_ml"), &shown, 3, 2, false, archive);
    CallBack_CounterRV* counted =
        setCallBack_CounterRV(screen, tag("c_lr"), tag("c_lc"), tag("c_ll"), &count, 3, 2, false, archive);
    counted->riseSound = kVsCountRise;
    counted->fallSound = kVsCountFall;
    struct SprayRow {
        const char *ones, *middle, *last;
        std::uint32_t* watched;
    };
    const SprayRow rows[] = {{"dr_r", "dr_c", "dr_l", &spray1}, {"dy_r", "dy_c", "dy_l", &spray2}};
    for (const SprayRow& row : rows) {
        CallBack_CounterRV* spray = setCallBack_CounterRV(screen, tag(row.ones), tag(row.middle), tag(row.last),
                                                          row.watched, 3, 2, false, archive);
        spray->setCenteringMode(CallBack_CounterRV::kCentred);
        searchPane(screen, tag(row.middle))->hide();
    }
    sprayIcons[0] = searchPane(screen, tag("toyo_01"));
    sprayIcons[1] = searchPane(screen, tag("toyo_00"));
    watcher.init(sprayIcons[0], sprayIcons[1], &sprayPops[0], &sprayPops[1]);
    gauge = new CallBack_LifeGauge();
    gauge->init(screen, {captain, current}, CallBack_LifeGauge::kFirstCaptain);
    screen->addCallBack(tag("back"), gauge);
    gauge->setCenter(-1.5f, -1.5f);
    if (screen->search(tag("mete"))) setCallBack_DrawAfter(screen, tag("mete"));
}

void PlayerPanel::update(int player) {
    shown = std::uint32_t(captain->shown);
    count = std::uint32_t(*countSource);
    spray1 = std::uint32_t(captain->spray1);
    spray2 = std::uint32_t(captain->spray2);
    for (int i = 0; i < 2; ++i) {
        // The pops are read before the watcher runs, so whatever it does to them shows from the
        // next frame.
        const float scale = sprayPops[i].calc();
        sprayIcons[i]->setScale(scale, scale);
    }
    watcher.record = {*captain, *current};
    watcher.update();
    gauge->setModelIcon(captains_current_model(player), player);
}

bool ObjVs::doStart(const ::Screen::StartSceneArg*) {
    fadeTime = fadeRatio = 0.0f;
    return true;
}

bool ObjVs::doEnd(const ::Screen::EndSceneArg*) {
    fadeTime = 0.0f;
    return true;
}

void ObjVs::takeMember(::dr::Screen::DispMemberBase* given) {
    if (given && given->isID(DispMemberVs::kOwner, DispMemberVs::kMember)) {
        member = static_cast<DispMemberVs*>(given);
    } else if (given && given->isID(::dr::Screen::DispMemberDummy::kOwner, ::dr::Screen::DispMemberDummy::kMember)) {
        member = makeDefaultVs();
    } else {
        QUTException::panic(kDrObjVsSource, __LINE__, "ERR! in ObjVs Create失敗！\n");
    }
}

void ObjVs::makeMarbles(QKRArchive* archive) {
    marbleSource = new Z2DScreen::Mgr_tuning();
    marbleSource->set("b_dama.blo", kLoadFlags, archive);
    const char* capturedSource[2] = {"Pb_blue", "Pb_red"};
    const char* prefixes[2][3] = {{"bd1P_000", "nd1P_000", "wd1P_000"}, {"bd2P_000", "nd2P_000", "wd2P_000"}};
    for (int p = 0; p < 2; ++p) {
        Q2DPane* panel = panels[p].root();
        for (int k = 0; k < kSlots; ++k) {
            const float x = kSlotX + kSlotStep * float(k), y = kSlotY[p];
            yellow[p][k] = marbleCopy(marbleSource, "Pb_yello", tag(prefixes[p][0]) + std::uint64_t(k), panel, x, y);
            cups[p][k] = marbleCopy(marbleSource, "Pcup", tag(prefixes[p][1]) + std::uint64_t(k), panel, x, y);
            captured[p][k] =
                marbleCopy(marbleSource, capturedSource[p], tag(prefixes[p][2]) + std::uint64_t(k), panel, x, y);
            // marbleCopy leaves its picture visible, and the three copies of a slot share one
            // spot. The captured marble is hidden here; the yellow marble and the cup are sorted
            // out by yellowSlot.
            captured[p][k]->hide();
        }
    }
}

void ObjVs::makeObake(QKRArchive* archive) {
    obakeSource = new Z2DScreen::Mgr_tuning();
    obakeSource->set("obake_icon.blo", kLoadFlags, archive);
    const char* tags[2] = {"obake1P", "obake2P"};
    for (int p = 0; p < 2; ++p) {
        obake[p] = marbleCopy(obakeSource, "obake", tag(tags[p]), panels[p].root(), kObakeHomeX, kObakeHomeY[p]);
        obake[p]->setAlpha(std::uint8_t(255.0f * obakeAlpha[p]));
    }
}

void ObjVs::createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive) {
    takeMember(given);
    screens = new ::dr::Screen::ScreenList(2);
    for (PlayerPanel& panel : panels) panel.screen = new Z2DScreen::Mgr_tuning();
    screens->add("challenge_1P.blo", panels[0].screen, kLoadFlags, archive);
    screens->add("challenge_2P.blo", panels[1].screen, kLoadFlags, archive);
    panels[0].setup(archive, &member->captain1, &member->captain1Current, &member->panelCount1);
    panels[1].setup(archive, &member->captain2, &member->captain2Current, &member->panelCount2);
    makeMarbles(archive);
    makeObake(archive);
    // Puts the slots in their starting state without sound or bursts. Slots that are already full
    // get marked, so they do not play their effects later.
    updateMarbles(false);
}

bool ObjVs::captureCheck(int p, int k, bool effects) {
    const bool held = p == 0 ? member->capturedMarble1 : member->capturedMarble2;
    const int count = p == 0 ? member->yellowMarbles1 : member->yellowMarbles2;
    // The captured marble goes into the slot after the yellow ones: with 2 yellow marbles that is
    // k = 2. When all the slots are full no k matches, and the match is left to fourMarbleCheck.
    // Once the shared delay has run out, nothing more happens here.
    if (!held || count != k || !(decisiveDelay > 0.0f)) return false;
    decisiveDelay -= ::dr::Screen::frameTime();
    if (decisiveDelay > 0.0f) return false;
    captured[p][k]->show();
    if (won[p]) return false;
    // Set even when effects are off, so a capture settled silently is not announced later.
    won[p] = true;
    if (!effects) return false;
    burstAt(captured[p][k], kCaptureBursts[p]);
    ::dr::Screen::se6281();
    finishState = kDecided;
    capturePops[p][k].up();
    return true;
}

void ObjVs::yellowSlot(int p, int k, bool effects) {
    const int count = p == 0 ? member->yellowMarbles1 : member->yellowMarbles2;
    if (k >= count) {
        yellow[p][k]->hide();
        showScaled(cups[p][k], slotPops[p][k].calc());
        // Clearing the mark lets the slot play its effects again if it is refilled.
        slotMarks[p][k] = false;
        return;
    }
    cups[p][k]->hide();
    showScaled(yellow[p][k], slotPops[p][k].calc());
    // What follows runs once per filling: the mark is set at the end and holds until the slot
    // empties.
    if (slotMarks[p][k]) return;
    fourMarbles[p] = k == kSlots - 1;
    // The last slot decides the match. It pops without sound or burst here, because
    // fourMarbleCheck plays its own when the delay is up.
    if (k == kSlots - 1) {
        finishState = kDecided;
        if (effects) slotPops[p][k].up();
    } else if (effects) {
        if (finishState != kDecided) {
            ::dr::Screen::se6281();
            burstAt(yellow[p][k], kYellowBurst);
        }
        slotPops[p][k].up();
    }
    slotMarks[p][k] = true;
}

// Every check takes its time off the one shared delay: the event whose
// check brings it to 0 is the only one shown.
bool ObjVs::fourMarbleCheck(int p, bool effects) {
    // With two events pending, each takes a frame's time off the delay, so a delay of 1 second is
    // gone in about half a second.
    if (!fourMarbles[p] || !(decisiveDelay > 0.0f)) return false;
    decisiveDelay -= ::dr::Screen::frameTime();
    if (decisiveDelay > 0.0f || !effects) return false;
    ::dr::Screen::se6281();
    for (int k = 0; k < kSlots; ++k) {
        slotPops[p][k].up();
        sensorGetAt(yellow[p][k], kFourMarbleScale);
    }
    return true;
}

void ObjVs::updateMarbles(bool effects) {
    bool decided[2] = {false, false};
    for (int k = 0; k < kSlots; ++k) {
        for (int p = 0; p < 2; ++p) {
            const float scale = capturePops[p][k].calc();
            captured[p][k]->setScale(scale, scale);
        }
        // The call stands before the || so that it runs for each slot even when decided[p] is
        // already true; the other way round it would be skipped.
        for (int p = 0; p < 2; ++p) decided[p] = captureCheck(p, k, effects) || decided[p];
        // Once a player has won by capture, the yellow marbles and cups stay as they are.
        if (won[0] || won[1]) continue;
        for (int p = 0; p < 2; ++p) yellowSlot(p, k, effects);
    }
    const bool firstRanOut = fourMarbles[0] && !(decisiveDelay > 0.0f);
    decided[0] = fourMarbleCheck(0, effects) || decided[0];
    if (!firstRanOut) decided[1] = fourMarbleCheck(1, effects) || decided[1];
    // The music is chosen once: sequence 1 when the first player alone has decided the match, 2
    // for the second alone, 3 for both.
    if (musicStarted) return;
    if (decided[1]) {
        musicStarted = true;
        if (decided[0])
            ::dr::Screen::startVsSubSeq3();
        else
            ::dr::Screen::startVsSubSeq2();
    } else if (decided[0]) {
        musicStarted = true;
        ::dr::Screen::startVsSubSeq1();
    }
}

void ObjVs::updateObake() {
    const float dt = ::dr::Screen::frameTime();
    const float times[2] = {member->obakeTime1, member->obakeTime2};
    const bool asked[2] = {member->obakeOn1 != 0, member->obakeOn2 != 0};
    for (int p = 0; p < 2; ++p) {
        // Alpha moves by dt, so a full fade takes one second. An icon that is on stays on until
        // its time reaches 0, whatever the request flag says; one that is off waits for the flag.
        if (obakeOn[p]) {
            obakeAlpha[p] = std::min(1.0f, obakeAlpha[p] + dt);
            if (times[p] <= 0.0f) obakeOn[p] = false;
        } else {
            obakeAlpha[p] = std::max(0.0f, obakeAlpha[p] - dt);
            if (asked[p]) obakeOn[p] = true;
        }
    }
    // Swings between 0 and 1 twice per turn of wobble, and wobble makes one turn a second, so a
    // blinking icon pulses twice a second.
    const float u = (tableSin(2.0f * wobble) + 1.0f) * 0.5f;
    float reach[2] = {0.0f, 0.0f};
    for (int p = 0; p < 2; ++p) {
        float factor = 1.0f;
        if (obakeOn[p] && times[p] <= kObakeBlinkSeconds) {
            // The factor runs from 0.4 to 1, so a fully faded-in icon dims to an alpha of about
            // 102 at the lowest. reach shrinks with the time left: 5 seconds give 0.5, and near 0
            // the icon is back at its home spot.
            factor = 0.6f * u + 0.4f;
            reach[p] = times[p] / kObakeBlinkSeconds;
        } else if (obakeOn[p]) {
            reach[p] = 1.0f;
        }
        obake[p]->setAlpha(std::uint8_t(255.0f * obakeAlpha[p] * factor));
    }
    wobble += dt * kVsTwoPi;
    // One subtraction is enough as long as a frame lasts no more than a second.
    if (wobble > kVsTwoPi) wobble -= kVsTwoPi;
    for (int p = 0; p < 2; ++p) {
        Q2DPicture* icon = obake[p];
        // With x on the cosine and y on the sine of the doubled angle, the path is a figure eight
        // lying on its side, crossing at the home spot. reach scales both the path and the tilt,
        // down to nothing at 0.
        const float x = kObakeHomeX + reach[p] * kObakeHalfWidth * tableCos(wobble);
        const float y = kObakeHomeY[p] + reach[p] * kObakeHalfHeight * tableSin(2.0f * wobble);
        const float w = icon->getWidth(), h = icon->getHeight();
        icon->place(Q2DBox{x - w * 0.5f, y - h * 0.5f, x + w * 0.5f, y + h * 0.5f});
        icon->rotate(w * 0.5f, h * 0.5f, 'z', kObakeSwayDegrees * tableSin(wobble) * reach[p]);
        icon->setScale(kObakeScale, kObakeScale);
    }
}

void ObjVs::frameUpdate() {
    // firstUpdate is cleared at the end of doUpdate, so effects are on from the second doUpdate
    // onwards.
    updateMarbles(!firstUpdate);
    updateObake();
    // A decided match waits out endDelay before it turns to kOver. The marbles were handled just
    // above, so the countdown starts in the deciding frame itself.
    if (finishState == kDecided) {
        if (endDelay > 0.0f) endDelay -= ::dr::Screen::frameTime();
        if (!(endDelay > 0.0f)) finishState = kOver;
    }
    member->result = finishState;
    for (int p = 0; p < 2; ++p) panels[p].update(p);
    // Gives -kSlide at ratio 0, half of that at 0.5 and 0 at 1. The panels take it with opposite
    // signs, so they come in from opposite sides.
    const float slide = 0.5f * (1.0f + tableCos(kVsPi * fadeRatio)) * -kSlide;
    panels[0].screen->offsetX = kVsInset;
    panels[0].screen->offsetY = kVsInset + slide;
    panels[1].screen->offsetX = kVsInset;
    panels[1].screen->offsetY = kVsInset - slide;
    screens->update();
}

bool ObjVs::fade(float duration, bool in) {
    const float time = fadeTime + ::dr::Screen::frameTime();
    fadeTime = std::min(time, duration);
    fadeRatio = in ? fadeTime / duration : 1.0f - fadeTime / duration;
    frameUpdate();
    return time > duration;
}

bool ObjVs::doFadeIn() { return fade(kFadeIn, true); }

bool ObjVs::doUpdate() {
    frameUpdate();
    firstUpdate = false;
    return false;
}

bool ObjVs::doFadeOut() { return fade(kFadeOut, false); }

void ObjVs::doDraw(Graphics& gfx) {
    // When the split-screen hook returns true, the drawing below is skipped, divider included.
    if (bw_coop_draw_split_hud(panels[0].screen, panels[1].screen, nullptr, &gfx)) return;
    gfx.orthoGraph.setPort();
    // The divider is 3 units high and is drawn before the panels, so they lie over it. It fades
    // with them: at ratio 0.5 its alpha is 100.
    gfx.orthoGraph.setColor(GXColor{0, 0, 0, std::uint8_t(float(kDividerAlpha) * fadeRatio)});
    gfx.orthoGraph.fillBox(Q2DBox{0.0f, 223.0f, 640.0f, 226.0f});
    screens->draw(gfx.orthoGraph);
}

} // namespace dr::newScreen
