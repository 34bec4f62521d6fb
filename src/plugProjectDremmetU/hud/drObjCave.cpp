/*
 * Runs the HUD of a cave floor: sprays, two life gauges, counters, the money total and the sensor.
 * createWith() takes the shared member, loads the screens and ties them to it; it has to run
 * before the fades and updates, which use these objects unchecked. Both fades and doUpdate() go
 * through updateCommon(), which copies the member's present values into the screens, so the
 * display stays live while it fades. fadeRatio carries the state of the fade to the scaling of the
 * screens.
 */
#include "dr/ObjCave.h"

#include <algorithm>

#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/ObjGround.h"
#include "dr/ScreenParms.h"
#include "pc_port/present/present_2d.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjCaveSource = "drObjCave";

using ::dr::Screen::DispMemberCave;

// A floor's member for a HUD opened without one.
DispMemberCave* makeDefaultCave() {
    // Fixed figures that give each gauge and counter something to show; both captains are marked
    // current.
    auto* m = new DispMemberCave();
    m->counts.count1 = 1234;
    m->counts.count3 = 50;
    m->counts.spare = 1;
    for (::dr::Screen::HudCaptain* c : {&m->captain1, &m->captain2}) *c = {1.0f, 1, 2, 10, 10};
    m->captain1Current = m->captain2Current = 1;
    m->sensorDistance = 900.0f;
    m->sensorState = 1;
    return m;
}

} // namespace

bool ObjCave::doStart(const ::Screen::StartSceneArg*) {
    fadeTime = fadeRatio = 0.0f;
    return true;
}

bool ObjCave::doEnd(const ::Screen::EndSceneArg*) {
    // fadeRatio is kept, so the screens hold their size until the first doFadeOut().
    fadeTime = 0.0f;
    return true;
}

void ObjCave::takeMember(::dr::Screen::DispMemberBase* given) {
    // The cast relies on this check of owner and member. A dummy member is replaced by the default
    // one, and anything else, null included, panics.
    if (given && given->isID(DispMemberCave::kOwner, DispMemberCave::kMember)) {
        member = static_cast<DispMemberCave*>(given);
    } else if (given && given->isID(::dr::Screen::DispMemberDummy::kOwner, ::dr::Screen::DispMemberDummy::kMember)) {
        member = makeDefaultCave();
    } else {
        QUTException::panic(kDrObjCaveSource, __LINE__, "ERR! in ObjCave Create失敗！\n");
    }
}

void ObjCave::loadScreens(QKRArchive* archive) {
    doping = new ::dr::Screen::DopingScreen();
    gauge1 = new ::dr::Screen::NaviLifeGauge();
    gauge2 = new ::dr::Screen::NaviLifeGauge();
    counter1 = new ::dr::Screen::ZibbetCounterCave();
    money = new ::dr::Screen::TotalBraskScreen();
    sensorScreen = new Z2DScreen::Mgr_tuning();
    // Seven screens are added below, so kScreens must be at least that: add() refuses further ones
    // and they would get no layout.
    screens = new ::dr::Screen::ScreenList(kScreens);
    screens->add("doping.blo", doping, kLoadFlags, archive);
    screens->add("kesto.blo", gauge1, kLoadFlags, archive);
    screens->add("kesto.blo", gauge2, kLoadFlags, archive);
    screens->add("cave_zibbet.blo", counter1, kLoadFlags, archive);
    counter2 = new ::dr::Screen::ZibbetCounterCave();
    screens->add("cave_zibbet.blo", counter2, kLoadFlags, archive);
    screens->add("grand_cave_brask.blo", money, kLoadFlags, archive);
    screens->add("sensor.blo", sensorScreen, kLoadFlags, archive);
}

// Shows one of the two marks, depending on lastFloor. Both were found in counter1, so counter2's
// marks are not touched.
void ObjCave::markFloor() {
    undergroundMark->setVisible(!member->lastFloor);
    lastFloorMark->setVisible(member->lastFloor != 0);
}

void ObjCave::createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive) {
    const ObjCaveParms& parms = objCaveParms;
    // The order matters: the gauges take addresses inside the member, and the set-up calls and
    // pane searches need loaded layouts.
    takeMember(given);
    loadScreens(archive);
    doping->setup(archive);
    // The gauge keeps pointers into the member, so the member must stay where it is as long as the
    // gauge updates.
    gauge1->setCallBack({&member->captain1, &member->captain1Current}, ::dr::Screen::CallBack_LifeGauge::kFirstCaptain);
    gauge2->setCallBack({&member->captain2, &member->captain2Current},
                        member->presidentFace ? ::dr::Screen::CallBack_LifeGauge::kPresident
                                              : ::dr::Screen::CallBack_LifeGauge::kSecondCaptain);
    counter1->setup(archive);
    counter2->setup(archive);
    money->setup(archive, parms.f2, parms.f3, parms.f4, parms.f5);
    undergroundMark = ::dr::Screen::searchPane(counter1, ::Screen::tag("Pchika"));
    lastFloorMark = ::dr::Screen::searchPane(counter1, ::Screen::tag("Nfinalf"));
    markFloor();
    // Taking over the present total keeps the first updateMoney() from seeing a change and opening
    // the display.
    moneyShown = member->counts.money;
    money->setValue(moneyShown);
    moneyTimer = 0.0f;
    counter1->makeRoom = ::dr::Screen::ZibbetCounter::kInPlace;
    money->close();
    sensor = new ::dr::Screen::ZudarurSensor();
    sensor->init(::dr::Screen::searchPane(sensorScreen, ::Screen::tag("Nhari")),
                 ::dr::Screen::searchPane(sensorScreen, ::Screen::tag("Nsensor")), member->sensorState);
    sensor->dropStep = parms.f11;
    sensor->getDelayAtDrop = parms.f12;
    sensorOpeningPending = true;
    doping->setObtained(member->spray1Got != 0, member->spray2Got != 0);
}

// Moves counter1 aside while the total is open and back when it closes; the two calls belong
// together.
void ObjCave::openMoney(bool open) {
    if (open) {
        money->open();
        counter1->makeRoom = ::dr::Screen::ZibbetCounter::kAside;
    } else {
        money->close();
        counter1->makeRoom = ::dr::Screen::ZibbetCounter::kInPlace;
    }
}

// Each change keeps the total up for another two seconds; a change on the
// frame they run out updates the figure and closes it.
void ObjCave::updateMoney(float dt) {
    const std::int32_t total = member->counts.money;
    if (!moneyTimerRunning) {
        if (total == moneyShown) {
            openMoney(false);
            return;
        }
        // The first change opens the total and starts the timer at 0. With a further change 1.5
        // seconds later the timer starts again, so the total stays up for about 3.5 seconds.
        moneyTimerRunning = true;
        moneyTimer = 0.0f;
        moneyShown = total;
        money->setValue(total);
        openMoney(true);
        return;
    }
    moneyTimer += dt;
    if (moneyTimer > kMoneyShown) moneyTimerRunning = false;
    if (total != moneyShown) {
        moneyShown = total;
        money->setValue(total);
        moneyTimer = 0.0f;
    }
    // Runs after both checks, so on the frame the timer ends this call closes the total.
    openMoney(moneyTimerRunning);
}

void ObjCave::updateSensor() {
    const ObjCaveParms& parms = objCaveParms;
    // The opening drop happens once per HUD, on the first frame where the sensor is both shown and
    // allowed to open.
    if (member->sensorShown && sensorOpeningPending && member->sensorOpens) {
        sensor->startDrop();
        sensorOpeningPending = false;
    }
    // The reading is passed on even while the sensor is hidden, so it is up to date when it
    // appears.
    sensor->setReading(member->sensorDistance, member->sensorState, member->sensorFlag1 != 0, member->sensorFlag2 != 0);
    sensor->checkFirstFrame();
    if (!member->sensorShown) {
        sensor->hide();
        return;
    }
    sensor->show();
    sensor->update();
    // Read from the parameters each frame, so a changed value shows at once.
    sensor->setPosition(parms.f6, parms.f7);
    sensor->setScale(parms.f8);
    sensor->completionOffset = ObjGround::kSensorCompletionOffset;
    sensor->getOffset = ObjGround::kSensorGetOffset;
}

void ObjCave::updateCommon() {
    markFloor();
    doping->setData({member->captain1, member->captain1Current});
    // Captain 2 is taken whenever captain 1 is not current, without a look at captain 2's own
    // flag.
    const ::dr::Screen::HudCaptainRecord current =
        member->captain1Current ? ::dr::Screen::HudCaptainRecord{member->captain1, member->captain1Current}
                                : ::dr::Screen::HudCaptainRecord{member->captain2, member->captain2Current};
    counter1->setData(member->counts, current);
    if (::dr::Screen::hudSplitOn()) {
        // In split view counter1 belongs to captain 1 whoever is current, which replaces the data
        // set just above; counter2 gets data in this mode alone.
        counter1->setData(member->counts, {member->captain1, member->captain1Current});
        counter2->setData(member->counts, {member->captain2, member->captain2Current});
    }
    updateMoney(::dr::Screen::frameTime());
    ObjGround::scaleAndUpdate(*screens, fadeRatio);
    updateSensor();
    doping->setObtained(member->spray1Got != 0, member->spray2Got != 0);
    doping->setOffset(objCaveParms.f9, objCaveParms.f10);
}

bool ObjCave::doFadeIn() {
    const float duration = objCaveParms.f0;
    const float time = fadeTime + ::dr::Screen::frameTime();
    // The stored time is capped but the uncapped one decides the end. With duration 0.5, fadeTime
    // 0.49 and a frame of 0.02, time is 0.51: the ratio is exactly 1 and the fade reports that it
    // is done. The duration must not be 0, as it divides.
    fadeTime = std::min(time, duration);
    fadeRatio = fadeTime / duration;
    updateCommon();
    return time > duration;
}

bool ObjCave::doUpdate() {
    updateCommon();
    return false;
}

bool ObjCave::doFadeOut() {
    const float duration = objCaveParms.f1;
    const float time = fadeTime + ::dr::Screen::frameTime();
    fadeTime = std::min(time, duration);
    // Runs from 1 down to 0, on the time doEnd() set back to 0.
    fadeRatio = 1.0f - fadeTime / duration;
    updateCommon();
    return time > duration;
}

void ObjCave::doDraw(Graphics& gfx) {
    // Held just for this drawing; the release below must be reached on every path, so do not
    // return in between.
    pc_gx_hold_full_scissor(true);
    if (screens) ObjGround::drawScreens(gfx, *screens, {gauge1, counter1}, {gauge2, counter2});
    pc_gx_hold_full_scissor(false);
}

} // namespace dr::newScreen
