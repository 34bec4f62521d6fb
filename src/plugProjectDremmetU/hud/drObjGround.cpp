/*
 * Runs the ground HUD: it loads the sun meter, spray, life gauge, counter and sensor screens,
 * feeds them from one display member and draws them. doCreate settles that member, loads the
 * screens and then ties the widgets to both, so the later calls lean on it. doFadeIn, doUpdate and
 * doFadeOut all go through updateCommon; the fades first move fadeRatio between 0 and 1, and
 * scaleAndUpdate turns that ratio into the size of the whole HUD.
 */
#include "dr/ObjGround.h"

#include <algorithm>

#include "Game/hooks/modes.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "dr/ScreenParms.h"
#include "pc_port/present/present_2d.h"
#include "sysMath.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjGroundSource = "drObjGround";
constexpr float kHalfPi = 1.5707963f;
constexpr float kPopAmplitude = 0.4f;

using ::dr::Screen::DispMemberGround;

// A day's member for a HUD opened without one.
DispMemberGround* makeDefaultGround() {
    auto* m = new DispMemberGround();
    m->counts.count1 = 1234;
    m->counts.count3 = 50;
    for (::dr::Screen::HudCaptain* c : {&m->captain1, &m->captain2}) *c = {1.0f, 1, 2, 10, 10};
    m->captain1Current = m->captain2Current = 1;
    m->sensorDistance = 900.0f;
    m->sensorState = 1;
    m->sunMeterShown = 1;
    return m;
}

// The frame buffer's centre, about which the HUD grows and shrinks.
void frameCentre(float& x, float& y) {
    const pc_render_mode* mode = System::getRenderMode();
    x = (mode ? float(mode->fb_width) : 640.0f) * 0.5f;
    y = (mode ? float(mode->efb_height) : 480.0f) * 0.5f;
}

} // namespace

::dr::Screen::HudCaptainRecord ObjGround::currentCaptain(const DispMemberGround& m) {
    // The first captain wins if flagged; otherwise the second is returned, even when its own flag
    // is 0.
    if (m.captain1Current) return {m.captain1, m.captain1Current};
    return {m.captain2, m.captain2Current};
}

// Falls along a cosine from 1.4 at r = 0 to 1.0 at r = 1; at r = 0.5 the cosine is about -0.707,
// which gives about 1.12. The HUD thus shrinks into place on fade-in and swells on fade-out.
float ObjGround::popScale(float r) { return 1.0f + kPopAmplitude * (tableCos((r + 1.0f) * kHalfPi) + 1.0f); }

bool ObjGround::doStart(const ::Screen::StartSceneArg*) {
    fadeTime = fadeRatio = 0.0f;
    return true;
}

bool ObjGround::doEnd(const ::Screen::EndSceneArg*) {
    // fadeRatio is left alone, since doFadeOut works it out anew from the time.
    fadeTime = 0.0f;
    return true;
}

void ObjGround::takeMember(::dr::Screen::DispMemberBase* given) {
    // The ID check is what makes the downcast valid. A dummy member is swapped for the default
    // one, and null or any other kind panics.
    if (given && given->isID(DispMemberGround::kOwner, DispMemberGround::kMember)) {
        member = static_cast<DispMemberGround*>(given);
    } else if (given && given->isID(::dr::Screen::DispMemberDummy::kOwner, ::dr::Screen::DispMemberDummy::kMember)) {
        member = makeDefaultGround();
    } else {
        QUTException::panic(kDrObjGroundSource, __LINE__, "Z2Assert");
    }
}

void ObjGround::loadScreens(QKRArchive* archive) {
    sunMeter = new ::dr::Screen::SunMeter();
    doping = new ::dr::Screen::DopingScreen();
    gauge1 = new ::dr::Screen::NaviLifeGauge();
    gauge2 = new ::dr::Screen::NaviLifeGauge();
    counter1 = new ::dr::Screen::ZibbetCounter();
    sensorScreen = new Z2DScreen::Mgr_tuning();
    screens = new ::dr::Screen::ScreenList(kScreens);
    screens->add("sun_meter.blo", sunMeter, kLoadFlags, archive);
    screens->add("doping.blo", doping, kLoadFlags, archive);
    screens->add("kesto.blo", gauge1, kLoadFlags, archive);
    // The same layout is loaded a second time so that each gauge has panes of its own.
    screens->add("kesto.blo", gauge2, kLoadFlags, archive);
    screens->add("gr_zibbet.blo", counter1, kLoadFlags, archive);
    counter2 = new ::dr::Screen::ZibbetCounter();
    screens->add("gr_zibbet.blo", counter2, kLoadFlags, archive);
    screens->add("sensor.blo", sensorScreen, kLoadFlags, archive);
}

void ObjGround::doCreate(QKRArchive* archive) { createWith(getDispMember(), archive); }

void ObjGround::createWith(::dr::Screen::DispMemberBase* given, QKRArchive* archive) {
    // The member has to be settled first because the gauges are given addresses inside it, and the
    // screens have to be loaded before the sensor's panes are looked up.
    takeMember(given);
    loadScreens(archive);
    sunMeter->setCallBack();
    doping->setup(archive);
    gauge1->setCallBack({&member->captain1, &member->captain1Current}, ::dr::Screen::CallBack_LifeGauge::kFirstCaptain);
    gauge2->setCallBack({&member->captain2, &member->captain2Current},
                        member->presidentFace ? ::dr::Screen::CallBack_LifeGauge::kPresident
                                              : ::dr::Screen::CallBack_LifeGauge::kSecondCaptain);
    counter1->setup(archive);
    counter2->setup(archive);
    sensor = new ::dr::Screen::ZudarurSensor();
    sensor->init(::dr::Screen::searchPane(sensorScreen, ::Screen::tag("Nhari")),
                 ::dr::Screen::searchPane(sensorScreen, ::Screen::tag("Nsensor")), member->sensorState);
    doping->setObtained(member->spray1Got != 0, member->spray2Got != 0);
}

void ObjGround::updateSensor() {
    const ObjGroundParms& parms = objGroundParms;
    // The reading is passed on even while the sensor is hidden, so it is current when the sensor
    // is shown again.
    sensor->setReading(member->sensorDistance, member->sensorState, member->sensorFlag1 != 0, member->sensorFlag2 != 0);
    sensor->checkFirstFrame();
    if (!member->sensorShown) {
        sensor->hide();
        return;
    }
    sensor->show();
    sensor->update();
    sensor->setPosition(parms.f4, parms.f5);
    sensor->setScale(parms.f6);
    sensor->completionOffset = kSensorCompletionOffset;
    sensor->getOffset = kSensorGetOffset;
}

void ObjGround::updateCommon() {
    // During a cutscene the widgets keep the values they were last given, while the scaling, the
    // sensor and the spray pop-ups below go on.
    if (!::dr::Screen::isCutsceneFlagOn()) {
        sunMeter->ratio = member->counts.sunMeter;
        const ::dr::Screen::HudCaptainRecord captain = currentCaptain(*member);
        doping->setData(captain);
        counter1->setData(member->counts, captain);
        // With the split HUD the first counter is set again, now tied to the first captain instead
        // of the current one, and the second counter gets the other captain.
        if (::dr::Screen::hudSplitOn()) {
            counter1->setData(member->counts, {member->captain1, member->captain1Current});
            counter2->setData(member->counts, {member->captain2, member->captain2Current});
        }
        gauge1->setModelIcon(captains_current_model(0), 0);
        gauge2->setModelIcon(captains_current_model(1), 1);
    }
    scaleAndUpdate(*screens, fadeRatio);
    updateSensor();
    if (member->spray1First) {
        doping->appearSpray1();
        doping->appearCross();
    }
    if (member->spray2First) {
        doping->appearSpray2();
        doping->appearCross();
    }
    doping->setOffset(objGroundParms.f7, objGroundParms.f8);
}

bool ObjGround::doFadeIn() {
    const float duration = objGroundParms.f0;
    const float time = fadeTime + ::dr::Screen::frameTime();
    // The stored time is clamped so that the ratio stops at 1, but the end is judged by the
    // unclamped time: landing exactly on the duration takes one more frame. The duration is a
    // divisor and has to be above 0.
    fadeTime = std::min(time, duration);
    fadeRatio = fadeTime / duration;
    updateCommon();
    return time > duration;
}

bool ObjGround::doUpdate() {
    updateCommon();
    return false;
}

bool ObjGround::doFadeOut() {
    const float duration = objGroundParms.f1;
    const float time = fadeTime + ::dr::Screen::frameTime();
    fadeTime = std::min(time, duration);
    fadeRatio = 1.0f - fadeTime / duration;
    updateCommon();
    return time > duration;
}

void ObjGround::scaleAndUpdate(::dr::Screen::ScreenList& list, float ratio) {
    float cx = 0.0f, cy = 0.0f;
    frameCentre(cx, cy);
    // The turn itself is 0 degrees; the call is here for the centre it passes on.
    list.rotate(cx, cy, 'z', 0.0f);
    list.setScale(popScale(ratio));
    list.update();
}

void ObjGround::drawScreens(Graphics& gfx, ::dr::Screen::ScreenList& list, const ::dr::Screen::HudPair& first,
                            const ::dr::Screen::HudPair& second) {
    ::dr::Screen::drawHudScreens(gfx, list, first, second);
}

void ObjGround::doDraw(Graphics& gfx) {
    sunMeter->setVisible(member->sunMeterShown != 0);
    // The full scissor is held for this drawing alone and has to be released after it.
    pc_gx_hold_full_scissor(true);
    if (screens) drawScreens(gfx, *screens, {gauge1, counter1}, {gauge2, counter2});
    pc_gx_hold_full_scissor(false);
}

} // namespace dr::newScreen
