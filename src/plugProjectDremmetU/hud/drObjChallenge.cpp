/*
 * Runs the challenge HUD for one and for two players on a shared base that keeps the fade, the
 * timer and the words the counters read. createWith has to come first: it settles the member
 * record, loads the screens and ties the counters to those words. From then on the fade-in, update
 * and fade-out steps all go through updateCommon, which works out the timer, copies the figures
 * into the watched words and moves the screens by fadeRatio. The timer has to be worked out before
 * the figures are copied, since the seconds shown come from it.
 */
#include "dr/ObjChallenge.h"

#include <algorithm>

#include "Game/hooks/modes.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/Counter.h"
#include "dr/ObjGround.h"
#include "dr/ScreenColor.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenUtil.h"
#include "dr/hooks/coop.h"
#include "dr/newScreen.h"
#include "pc_port/present/present_2d.h"
#include "sysMath.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjChallengeSource = "drObjChallenge";
constexpr float kChallengePi = 3.1415927f;
constexpr float kChallengeInset = -15.2f;
constexpr std::uint32_t kSeBonusJoins = 0x1829;
constexpr std::uint32_t kSeTimeWarning = 0x1815;
constexpr std::uint16_t kMoneyPlaces = 6;

using ::dr::Screen::CallBack_CounterRV;
using ::dr::Screen::DispMemberChallenge1P;

// A challenge's member for a HUD opened without one.
DispMemberChallenge1P* makeDefaultChallenge1P() {
    auto* m = new DispMemberChallenge1P();
    m->counts.count1 = 1234;
    m->counts.count3 = 50;
    for (::dr::Screen::HudCaptain* c : {&m->captain1, &m->captain2}) *c = {1.0f, 1, 2, 10, 10};
    m->captain1Current = m->captain2Current = 1;
    m->money = 2540;
    m->timeLeft = 2469.0f;
    m->timeBonus = 0.0f;
    m->lost = 4242;
    return m;
}

// A counter's watched value: the counters read 32-bit words.
std::uint32_t counterWord(std::int32_t value) { return std::uint32_t(value); }

} // namespace

// Time and ratio both go back to 0, so the next fade-in starts from the fully faded state.
bool ObjChallengeBase::doStart(const ::Screen::StartSceneArg*) {
    fadeTime = fadeRatio = 0.0f;
    return true;
}

// Only the time is cleared. fadeRatio keeps its last value, so whatever is placed by it stays put
// until stepFade next recomputes it.
bool ObjChallengeBase::doEnd(const ::Screen::EndSceneArg*) {
    fadeTime = 0.0f;
    return true;
}

// The stored time is clamped to the duration, but the result tests the unclamped sum. With a
// duration of 0.5 and a time of 0.48, a frame of 0.03 gives 0.51: fadeTime becomes 0.5, the ratio
// 1 going in or 0 going out, and the fade is done. A sum that lands on the duration exactly needs
// one more frame. The duration must be above 0, because the ratio divides by it.
bool ObjChallengeBase::stepFade(float duration, bool in) {
    const float time = fadeTime + ::dr::Screen::frameTime();
    fadeTime = std::min(time, duration);
    fadeRatio = in ? fadeTime / duration : 1.0f - fadeTime / duration;
    return time > duration;
}

void ObjChallengeBase::bindTimerPicture(QKRArchive*, CallBack_CounterRV* counter) {
    timeCounter = counter;
    // The counter's places take the colours of its example digit whenever
    // they are laid out again.
    if (!counter || !counter->firstExample) return;
    // These are the digits' normal colours, kept so that colourTime can return to them after the
    // red.
    ownWhite = counter->firstExample->getWhite();
    ownBlack = counter->firstExample->getBlack();
    coloursBound = true;
}

// The red keeps the digits' own alphas: the warning's colours carry none,
// and mapped through them the seconds would vanish just as they run out.
void ObjChallengeBase::colourTime(bool inRed) {
    // The state is recorded even when no digit colours were bound; only the painting below depends
    // on them.
    red = inRed;
    // coloursBound is set only after a counter with an example digit was found, which is what lets
    // the lines below use timeCounter and firstExample unchecked.
    if (!coloursBound) return;
    const GXColor black = inRed ? ::dr::Screen::withAlpha(kRedBlack, ownBlack.a) : ownBlack;
    const GXColor white = inRed ? ::dr::Screen::withAlpha(kRedWhite, ownWhite.a) : ownWhite;
    // The example digit is painted for places laid out later, the loop paints those that already
    // exist.
    timeCounter->firstExample->setBlackWhite(black, white);
    for (int i = 0; i < timeCounter->placeCount; ++i) {
        if (Q2DPicture* picture = timeCounter->places[i]->picture) picture->setBlackWhite(black, white);
    }
}

// The bonus delay runs in every mode, so that the warnings come after it;
// only a HUD showing a bonus holds the bonus back and sounds it joining.
// A delay that lands on 0 exactly has run out as one that passes it.
void ObjChallengeBase::updateTimer(float timeLeft, float timeBonus) {
    // With 130 seconds left, 30 of them bonus, a HUD in bonus mode shows 100 while the delay runs.
    // On the frame the delay runs out it shows 130 and plays the joining sound, once, since this
    // block is not entered again with the timer at or below 0.
    float shown = timeLeft;
    if (bonusTimer > 0.0f) {
        bonusTimer -= ::dr::Screen::frameTime();
        if (bonusMode && bonusTimer > 0.0f && timeBonus > 0.0f) shown = timeLeft - timeBonus;
        if (bonusMode && bonusTimer <= 0.0f) ::dr::Screen::playSE(kSeBonusJoins);
    }
    shownTime = shown;
    // The cast drops the fraction towards zero: 59.9 shows as 59, and -0.5 still counts as 0.
    shownSeconds = std::int32_t(shown);
    // Compared unsigned: a time below 0 keeps its own colours.
    colourTime(std::uint32_t(shownSeconds) <= kRedSeconds);
    // While the delay runs the shown time may lack the bonus, so no warning is tested against it.
    if (bonusTimer > 0.0f) return;
    // The shown second stays the same for many frames, so the flag keeps the warning to a single
    // sound.
    if (shownSeconds == kFirstWarning && !firstWarningGiven) {
        firstWarningGiven = true;
        ::dr::Screen::playSE(kSeTimeWarning);
    }
    if (shownSeconds == kSecondWarning && !secondWarningGiven) {
        secondWarningGiven = true;
        ::dr::Screen::playSE(kSeTimeWarning);
    }
}

// Eases the money screen in along a half cosine. At ratio 0 the cosine is 1 and the full
// kMoneySlide is added to the inset; at 0.5 half of it is left; at 1 the cosine is -1 and only the
// inset of -15.2 remains.
float ObjChallenge1P::moneyOffsetX(float ratio) {
    return (tableCos(kChallengePi * ratio) + 1.0f) * 0.5f * kMoneySlide + kChallengeInset;
}

bool ObjChallenge1P::doStart(const ::Screen::StartSceneArg* arg) {
    ObjChallengeBase::doStart(arg);
    takeBonusDelay<SArgChallenge1P>(arg);
    return true;
}

// The record's id is tested before the cast, as static_cast checks nothing itself. A dummy record
// is replaced by a filled default one, and a null or foreign record ends in the panic.
void ObjChallenge1P::takeMember(::dr::Screen::DispMemberBase* given) {
    if (given && given->isID(DispMemberChallenge1P::kOwner, DispMemberChallenge1P::kMember)) {
        member = static_cast<DispMemberChallenge1P*>(given);
    } else if (given && given->isID(::dr::Screen::DispMemberDummy::kOwner, ::dr::Screen::DispMemberDummy::kMember)) {
        member = makeDefaultChallenge1P();
    } else {
        QUTException::panic(kDrObjChallengeSource, __LINE__, "ERR! in ObjChallenge1P Create失敗！\n");
    }
}

void ObjChallenge1P::loadScreens(QKRArchive* archive) {
    doping = new ::dr::Screen::DopingScreen();
    gauge1 = new ::dr::Screen::NaviLifeGauge();
    gauge2 = new ::dr::Screen::NaviLifeGauge();
    counter = new ::dr::Screen::ZibbetCounterChallenge1P();
    money = new Z2DScreen::Mgr_tuning();
    screens = new ::dr::Screen::ScreenList(kScreens);
    screens->add("doping.blo", doping, kLoadFlags, archive);
    // Both captains' gauges load the same layout, each into a screen object of its own, so they
    // can carry different callbacks and icons.
    screens->add("kesto.blo", gauge1, kLoadFlags, archive);
    screens->add("kesto.blo", gauge2, kLoadFlags, archive);
    screens->add("cave_zibbet.blo", counter, kLoadFlags, archive);
    screens->add("2P_challenge_brask.blo", money, kLoadFlags, archive);
}

// The counters were given the addresses of these three words, so writing here is how a new value
// reaches the screen. The seconds come from shownSeconds, which must already be up to date.
void ObjChallengeBase::showFigures(std::int32_t moneyValue, std::int32_t lost) {
    moneyShown = counterWord(moneyValue);
    lostShown = counterWord(lost);
    secondsShown = counterWord(shownSeconds);
}

// Shared by both HUDs, whose money screens come from the same layout. Only the money counter gets
// a rise sound; the lost count and the seconds change silently as far as this setup goes.
void ObjChallengeBase::makeMoneyCounters(Z2DScreen::Mgr_tuning* money, std::int32_t moneyValue, std::int32_t lost,
                                         QKRArchive* archive) {
    // The words are filled before any counter is bound to them, so a counter starts from the real
    // figures.
    showFigures(moneyValue, lost);
    auto* moneyCounter = CallBack_CounterRV::init(money, ::Screen::tag("Pbrask1"), &moneyShown, kMoneyPlaces, false,
                                                  CallBack_CounterRV::kCopyAll, archive);
    moneyCounter->riseSound = ObjChallenge1P::kMoneyRiseSound;
    CallBack_CounterRV::init(money, ::Screen::tag("PdeadP1"), &lostShown, kMoneyPlaces, false,
                             CallBack_CounterRV::kCopyAll, archive);
    auto* seconds = CallBack_CounterRV::init(money, ::Screen::tag("Ptime1"), &secondsShown, kMoneyPlaces, false,
                                             CallBack_CounterRV::kCopyAll, archive);
    seconds->setCenteringMode(CallBack_CounterRV::kCentred);
    // The seconds counter is the one whose digits turn red, so it is the one handed to the timer.
    bindTimerPicture(archive, seconds);
}

// The member is taken first because the gauges below receive addresses inside it, and the screens
// are loaded before any counter or pane in them is looked up.
void ObjChallenge1P::createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive) {
    takeMember(given);
    loadScreens(archive);
    doping->setup(archive);
    doping->setObtained(true, true);
    gauge1->setCallBack({&member->captain1, &member->captain1Current}, ::dr::Screen::CallBack_LifeGauge::kFirstCaptain);
    gauge2->setCallBack({&member->captain2, &member->captain2Current},
                        ::dr::Screen::CallBack_LifeGauge::kSecondCaptain);
    counter->setup(archive);
    // makeMoneyCounters copies shownSeconds into the watched word, so the shown time has to be set
    // before that call.
    shownTime = member->timeLeft;
    shownSeconds = std::int32_t(shownTime);
    makeMoneyCounters(money, member->money, member->lost, archive);
    ::dr::Screen::searchPane(money, ::Screen::tag("Nmenu00"))->addTranslation(kMoneyGroup0X, kMoneyGroup0Y);
    ::dr::Screen::searchPane(money, ::Screen::tag("Nmenu02"))->addTranslation(kMoneyGroup2X, kMoneyGroup2Y);
    // A count1 other than 0 switches on the bonus display: updateTimer then holds back the bonus
    // and sounds it joining.
    bonusMode = member->counts.count1;
}

// The one per-frame path of all three phases. The timer goes first because showFigures publishes
// its seconds, and the offsets are set before the screens are updated so that they count in the
// same frame.
void ObjChallenge1P::updateCommon() {
    updateTimer(member->timeLeft, member->timeBonus);
    showFigures(member->money, member->lost);
    doping->setData({member->captain1, member->captain1Current});
    // Captain 1 is used if flagged as current; otherwise captain 2 is taken, whatever its own flag
    // says.
    const ::dr::Screen::HudCaptainRecord current =
        member->captain1Current ? ::dr::Screen::HudCaptainRecord{member->captain1, member->captain1Current}
                                : ::dr::Screen::HudCaptainRecord{member->captain2, member->captain2Current};
    counter->setData(member->counts, current);
    gauge1->setModelIcon(captains_current_model(0), 0);
    gauge2->setModelIcon(captains_current_model(1), 1);
    money->offsetX = moneyOffsetX(fadeRatio);
    money->offsetY = kChallengeInset;
    ObjGround::scaleAndUpdate(*screens, fadeRatio);
}

// The fade steps first, so updateCommon places the screens by this frame's ratio and not the last
// one's.
bool ObjChallenge1P::doFadeIn() {
    const bool done = stepFade(kFadeIn, true);
    updateCommon();
    return done;
}

// Never reports itself finished, so the active phase has to be ended from outside.
bool ObjChallenge1P::doUpdate() {
    updateCommon();
    return false;
}

bool ObjChallenge1P::doFadeOut() {
    const bool done = stepFade(kFadeOut, false);
    updateCommon();
    return done;
}

// The full scissor is held for the length of the drawing and released on the same path even when
// there are no screens yet.
void ObjChallenge1P::doDraw(Graphics& gfx) {
    pc_gx_hold_full_scissor(true);
    if (screens) ObjGround::drawScreens(gfx, *screens, {gauge1, counter}, {gauge2, nullptr});
    pc_gx_hold_full_scissor(false);
}

namespace {
using ::dr::Screen::DispMemberChallenge2P;

DispMemberChallenge2P* makeDefaultChallenge2P() {
    auto* m = new DispMemberChallenge2P();
    m->counts.count1 = 1234;
    m->counts.count3 = 50;
    for (::dr::Screen::HudCaptain* c : {&m->captain1, &m->captain2}) *c = {1.0f, 1, 2, 10, 10};
    m->captain1Current = m->captain2Current = 1;
    m->money = 2540;
    m->timeLeft = 2469.0f;
    m->lost = 4242;
    return m;
}
} // namespace

// Runs from -kSlide at ratio 0 to 0 at ratio 1 along the same half cosine as the one-player money
// slide, passing -kSlide / 2 at ratio 0.5.
float ObjChallenge2P::slideOffset(float ratio) { return (1.0f + tableCos(kChallengePi * ratio)) * 0.5f * -kSlide; }

bool ObjChallenge2P::doStart(const ::Screen::StartSceneArg* arg) {
    ObjChallengeBase::doStart(arg);
    takeBonusDelay<SArgChallenge2P>(arg);
    return true;
}

// Follows the same rules as the one-player HUD: its own record is used as given, a dummy gets the
// defaults, anything else panics.
void ObjChallenge2P::takeMember(::dr::Screen::DispMemberBase* given) {
    if (given && given->isID(DispMemberChallenge2P::kOwner, DispMemberChallenge2P::kMember)) {
        member = static_cast<DispMemberChallenge2P*>(given);
    } else if (given && given->isID(::dr::Screen::DispMemberDummy::kOwner, ::dr::Screen::DispMemberDummy::kMember)) {
        member = makeDefaultChallenge2P();
    } else {
        QUTException::panic(kDrObjChallengeSource, __LINE__, "ERR! in ObjChallenge2P Create失敗！\n");
    }
}

void ObjChallenge2P::createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive) {
    // The panel screens must exist before they are added to the list and before each panel is set
    // up.
    for (PlayerPanel& panel : panels) panel.screen = new Z2DScreen::Mgr_tuning();
    takeMember(given);
    money = new Z2DScreen::Mgr_tuning();
    screens = new ::dr::Screen::ScreenList(3);
    screens->add("challenge_1P.blo", panels[0].screen, kLoadFlags, archive);
    screens->add("challenge_2P.blo", panels[1].screen, kLoadFlags, archive);
    screens->add("2P_challenge_brask.blo", money, kLoadFlags, archive);
    // Each panel has its own captain, but both are given the address of the same count3.
    panels[0].setup(archive, &member->captain1, &member->captain1Current, &member->counts.count3);
    panels[1].setup(archive, &member->captain2, &member->captain2Current, &member->counts.count3);
    shownTime = member->timeLeft;
    shownSeconds = std::int32_t(shownTime);
    makeMoneyCounters(money, member->money, member->lost, archive);
    bonusMode = member->counts.count1;
}

void ObjChallenge2P::updateCommon() {
    for (int p = 0; p < 2; ++p) panels[p].update(p);
    // One offset drives three slides: it is added to the first panel's height, and subtracted from
    // the second's height and from the money screen's x. The panels therefore close in from
    // opposite sides, and at ratio 1 all three rest at the inset.
    const float p = slideOffset(fadeRatio);
    panels[0].screen->offsetX = kChallengeInset;
    panels[0].screen->offsetY = kChallengeInset + p;
    panels[1].screen->offsetX = kChallengeInset;
    panels[1].screen->offsetY = kChallengeInset - p;
    money->offsetX = kChallengeInset - p;
    money->offsetY = kChallengeInset;
    updateTimer(member->timeLeft, member->timeBonus);
    // Has to follow updateTimer, which sets the seconds copied here.
    showFigures(member->money, member->lost);
    screens->update();
}

bool ObjChallenge2P::doFadeIn() {
    const bool done = stepFade(kFadeIn, true);
    updateCommon();
    return done;
}

bool ObjChallenge2P::doUpdate() {
    updateCommon();
    return false;
}

bool ObjChallenge2P::doFadeOut() {
    const bool done = stepFade(kFadeOut, false);
    updateCommon();
    return done;
}

void ObjChallenge2P::doDraw(Graphics& gfx) {
    // When the split-screen call reports that it has drawn the HUD, the divider and the normal
    // drawing are skipped, or the screens would be drawn twice.
    if (bw_coop_draw_split_hud(panels[0].screen, panels[1].screen, money, &gfx)) return;
    gfx.orthoGraph.setPort();
    // The divider's alpha follows the fade, so at ratio 0.5 it has half of kDividerAlpha. It is
    // filled before the screens and so lies beneath them.
    gfx.orthoGraph.setColor(GXColor{0, 0, 0, std::uint8_t(float(kDividerAlpha) * fadeRatio)});
    gfx.orthoGraph.fillBox(Q2DBox{0.0f, 223.0f, 640.0f, 226.0f});
    screens->draw(gfx.orthoGraph);
}

} // namespace dr::newScreen
