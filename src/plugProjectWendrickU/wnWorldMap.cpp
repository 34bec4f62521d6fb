/*
 * Runs the world map screen, where a rocket flies between up to four areas and the player enters
 * one, quits or opens a book. init stores the arguments, loadResource builds three screens (map,
 * icons, info) and their animations, and update then drives a state machine through runState. The
 * opening zoom leads through take-off and the reveal of new areas to hovering, from which input
 * leads to flights, question windows or the landing. The states share the rocket's position and
 * heading, the flag bits and currentArea, and hand their outcome to the caller through Result. The
 * functions in the worldmap namespace are pure rules, apart from the flags that facingStep
 * updates.
 */
#include "wn/WorldMap.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "Controller.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "hooks/game2d.h"
#include "hooks/sound.h"
#include "newScreen/Facade.h"
#include "wn/ScreenUtil.h"
#include "wnWorldMapLocal.h"

namespace wn::Screen {

namespace {

bool directionHeld(const Controller* pad) {
    if (!pad) return false;
    // The stick must pass 0.1, so a slight drift at rest does not count as a direction.
    return pad->getMainStick().value > 0.1f || (pad->getButton() & (kPadLeft | kPadRight | kPadUp | kPadDown));
}

Vector2<float> normalised(Vector2<float> v) {
    const float len = std::sqrt(v.dot(v));
    // A zero vector has no direction, and dividing by its length would fail. It becomes straight
    // up, the heading of angle 0.
    return len > 0.0f ? v * (1.0f / len) : Vector2<float>{0.0f, -1.0f};
}

void setTextColour(Q2DPane* pane, const Color4& c) {
    if (!pane || pane->getTypeID() != Q2DPane::TypeTextBox) return;
    auto* text = static_cast<Q2DTextBox*>(pane);
    // Alpha is fixed at full here because updateInfoTexts puts the cycle's alpha on the pane
    // itself.
    text->setCharColor(GXColor{c.r, c.g, c.b, 255});
    text->setGradColor(GXColor{c.r, c.g, c.b, 255});
}

} // namespace

WorldMap::Parms WorldMap::parms;

namespace worldmap {

int inputArea(int current, std::uint32_t directions, int openCount) {
    // Each area tries its two neighbours in a fixed order.
    int to = -1;
    // The areas form a square with 0 and 1 below and 2 and 3 above. With three open, area 3 is
    // missing, so up from 1 leads to 2 and right from 2 leads to 1. Left and right win over up and
    // down when both are held.
    switch (current) {
    case 0:
        if (directions & kRight)
            to = 1;
        else if (directions & kUp)
            to = 2;
        break;
    case 1:
        if (directions & kLeft)
            to = 0;
        else if (directions & kUp)
            to = openCount == 3 ? 2 : 3;
        break;
    case 2:
        if (directions & kRight)
            to = openCount == 3 ? 1 : 3;
        else if (directions & kDown)
            to = 0;
        break;
    case 3:
        if (directions & kLeft)
            to = 2;
        else if (directions & kDown)
            to = 1;
        break;
    default: break;
    }
    // Also refuses a neighbour that is not open yet: with two areas open, up from 1 gives 3 and
    // ends as -1.
    if (to < 0 || to >= openCount || to == current) return -1;
    return to;
}

int turnSense(Vector2<float> from, Vector2<float> to, float t, int sense) {
    const float ox = from.x, oy = from.y, nx = to.x, ny = to.y;
    // Returns 1 for a clockwise turn on screen, where y grows downwards, and 2 for the other way.
    // On the right half clockwise means y rises: from (1, 0) to (0.98, 0.17) gives 1. On the left
    // half the signs swap, and the last two branches handle a crossing of the vertical axis. A
    // change of t or less keeps the old sense.
    if (ox >= 0.0f && nx >= 0.0f) {
        if (ny - oy > t) return 1;
        if (oy - ny > t) return 2;
    } else if (ox < 0.0f && nx < 0.0f) {
        if (oy - ny > t) return 1;
        if (ny - oy > t) return 2;
    } else if (ox >= 0.0f) {
        if (oy > 0.0f && ox - nx > t) return 1;
        if (oy < 0.0f && ox - nx > t) return 2;
    } else {
        if (oy < 0.0f && nx - ox > t) return 1;
        if (oy > 0.0f && nx - ox > t) return 2;
    }
    return sense;
}

bool facingStep(std::uint32_t& flags, float dot, float cone) {
    // Returns true on the second entry into the cone, not the first. The first entry sets both
    // flags, leaving clears kFacingArmed, and the next entry finds only kFacingSeen. A rocket that
    // starts out facing the goal therefore has to circle once before it counts as facing it.
    if (dot <= cone) {
        flags &= ~kFacingArmed;
        return false;
    }
    if (!(flags & kFacingSeen)) {
        flags |= kFacingSeen | kFacingArmed;
        return false;
    }
    if (flags & kFacingArmed) return false;
    flags &= ~(kFacingSeen | kFacingArmed);
    return true;
}

float scaleFromUserInfo(std::uint64_t info) {
    // The tag keeps its last character in the lowest byte.
    int value = 0;
    // The three lowest characters are read as a percentage: 085 gives 0.85 and 150 gives 1.5. One
    // character that is not a digit gives kNoScale, and 000 becomes 0.2 so that a pane never
    // shrinks to nothing.
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int c = int((info >> shift) & 0xff);
        if (c < '0' || c > '9') return kNoScale;
        value = value * 10 + (c - '0');
    }
    return value == 0 ? 0.2f : float(value) / 100.0f;
}

float rocketCountFactor(int openCount) {
    constexpr float kByCount[4] = {1.0f, 0.9f, 0.8f, 0.8f};
    // Clamped at both ends, so a count of 0 reads the first entry and a count above 4 reads the
    // last.
    int i = openCount - 1;
    if (i < 0) i = 0;
    if (i > 3) i = 3;
    return kByCount[i];
}

std::uint32_t announcementSound(const Changes& c) {
    // The weightiest change wins: complete, then count, then money. A reveal has a sound even when
    // nothing else changed, while without a reveal no change gives 0, for no sound.
    if (c.reveal) {
        if (c.complete) return 6211;
        if (c.count) return 6210;
        return c.money ? 6209 : 6208;
    }
    if (c.complete) return 6207;
    if (c.count) return 6206;
    if (c.money) return 6205;
    return 0;
}

float newmapScale(int openCount) {
    constexpr float kByCount[3] = {1.2f, 0.8f, 0.5f};
    // Two open areas give 1.2, three give 0.8 and four give 0.5; other counts are clamped to the
    // nearest of these.
    int i = openCount - 2;
    if (i < 0) i = 0;
    if (i > 2) i = 2;
    return kByCount[i];
}

// Angle 0 points up the screen and angles grow clockwise, so a quarter turn gives (1, 0). angleOf
// is the inverse, and turnBy relies on the two agreeing.
Vector2<float> headingOf(float angle) { return {std::sin(angle), -std::cos(angle)}; }
float angleOf(Vector2<float> v) { return std::atan2(v.x, -v.y); }

} // namespace worldmap

WorldMap::WorldMap() {
    // The effects are set up here, before keepEffects first creates them.
    for (efx2d::TBase* effect : std::initializer_list<efx2d::TBase*>{&rocketB, &rocketGlow, &flare, &star})
        onMapArchive(*effect, kMapEffectGroup);
    for (OnyonIcon& icon : icons) onMapArchive(icon.kira, kIconEffectGroup);
}

WorldMap::~WorldMap() {
    // The kept emitters call back into the map's anchors: they go first.
    for (efx2d::TForever* effect : std::initializer_list<efx2d::TForever*>{&rocketB, &rocketGlow, &flare, &star})
        effect->forceKill();
    for (OnyonIcon& icon : icons) icon.kira.forceKill();
    // The rows are stopped while infoScreen, which they were attached to, still exists.
    for (wnUtilColorAnmWM* row : rows)
        if (row) row->stop();
    delete mapScreen;
    delete iconScreen;
    delete infoScreen;
}

Q2DPane* WorldMap::mapPane(const char* tag) const {
    return mapScreen ? mapScreen->search(::Screen::tag(tag)) : nullptr;
}

// The pane "<tag>i" of area i (the tag ends in the digit 0).
Q2DPane* WorldMap::areaPane(const char* tag, int area) const {
    if (!mapScreen) return nullptr;
    // Adding the area to the tag raises its last character, so Nwait0 with area 2 becomes Nwait2.
    return mapScreen->search(::Screen::tag(tag) + std::uint64_t(area));
}

void WorldMap::init(const Game::WorldMap::InitArg& given) {
    arg = given;
    openCount = arg.facts.openCount > kAreas ? std::uint8_t(kAreas) : arg.facts.openCount;
    // The four news bits are kept twice. startNextReveal uses up the low half one bit at a time,
    // while the high half stays whole for newAreaSparkle. News of 0100 is stored as 01000100, and
    // after that reveal 01000000 remains.
    newBits = std::uint8_t((arg.facts.news & 0xf) | ((arg.facts.news & 0xf) << 4));
}

QKRArchive* WorldMap::mountArchive() {
    char path[128];
    return wnUtilMountLanguageArchive(path, sizeof path, kArchive, kWnWorldMapSource, __LINE__);
}

void WorldMap::loadMap(QKRArchive* archive) {
    mapScreen = wnUtilLoadLayout(archive, "world_map_sorvanel.blo", kMapFlags, kWnWorldMapSource, __LINE__);
    anims[kZoom] = wnUtilLoadAnimation(archive, "world_map_sorvanel.bck", kWnWorldMapSource, __LINE__);
    // The same file is loaded a second time so that the land can loop at its own frame while the
    // state machine moves kZoom.
    anims[kLand] = wnUtilLoadAnimation(archive, "world_map_sorvanel.bck", kWnWorldMapSource, __LINE__);
    anims[kMapColour] = wnUtilLoadAnimation(archive, "world_map_sorvanel.bpk", kWnWorldMapSource, __LINE__);
    anims[kMapSrt] = wnUtilLoadAnimation(archive, "world_map_sorvanel.btk", kWnWorldMapSource, __LINE__);
    anims[kMapSrt2] = wnUtilLoadAnimation(archive, "world_map_sorvanel_02.btk", kWnWorldMapSource, __LINE__);
    mapScreen->setAnimation(anims[kZoom]);
    for (Anim a : {kMapColour, kMapSrt, kMapSrt2}) {
        mapScreen->setAnimation(anims[a]);
        anims[a]->bindMaterials(mapScreen);
    }
    // These panes take the second copy in place of the zoom animation just given to the whole
    // screen.
    for (int i = 0; i < kAreas; ++i)
        for (const char* tag : {"Pland0", "Plight0"})
            if (Q2DPane* pane = areaPane(tag, i)) pane->setAnimation(anims[kLand]);
}

void WorldMap::loadIcons(QKRArchive* archive) {
    const bool finished = arg.facts.storyDone != 0;
    const char* base = finished ? "worldmap_gicon" : "worldmap_icon";
    char name[40];
    std::snprintf(name, sizeof name, "%s.blo", base);
    iconScreen = wnUtilLoadLayout(archive, name, kOtherFlags, kWnWorldMapSource, __LINE__);
    std::snprintf(name, sizeof name, "%s.bck", base);
    anims[kIconMove] = wnUtilLoadAnimation(archive, name, kWnWorldMapSource, __LINE__);
    std::snprintf(name, sizeof name, "%s.btp", base);
    anims[kIconPattern] = wnUtilLoadAnimation(archive, name, kWnWorldMapSource, __LINE__);
    iconScreen->setAnimation(anims[kIconMove]);
    iconScreen->setAnimation(anims[kIconPattern]);
    anims[kIconPattern]->bindMaterials(iconScreen);
    // Red, yellow, blue, each onion booted.
    constexpr int kColours[3] = {1, 2, 0};
    constexpr const char* kPanes[3] = {"NRED", "NYELLOW", "NBLUE"};
    iconCount = 0;
    for (int k = 0; k < 3; ++k) {
        Q2DPane* pane = iconScreen->search(::Screen::tag(kPanes[k]));
        // Hidden panes take no slot, so the icons in use lie side by side and iconCount bounds the
        // later loops.
        if (!(arg.facts.onions & (1u << kColours[k]))) {
            showPane(pane, false);
            continue;
        }
        icons[iconCount++].pane = pane;
    }
    // Spreads the icons evenly over the 16-bit range: three get 0, 21845 and 43690. With no icons
    // the loop does not run and nothing is divided by zero.
    for (int k = 0; k < iconCount; ++k) icons[k].phase = std::uint16_t(k * 65535 / iconCount);
}

void WorldMap::loadInfo(QKRArchive* archive) {
    infoScreen = wnUtilLoadLayout(archive, "world_map_info.blo", kOtherFlags, kWnWorldMapSource, __LINE__);
    anims[kInfo1] = wnUtilLoadAnimation(archive, "world_map_info.btk", kWnWorldMapSource, __LINE__);
    anims[kInfo2] = wnUtilLoadAnimation(archive, "world_map_info_02.btk", kWnWorldMapSource, __LINE__);
    anims[kInfo3] = wnUtilLoadAnimation(archive, "world_map_info_03.btk", kWnWorldMapSource, __LINE__);
    for (Anim a : {kInfo1, kInfo2, kInfo3}) {
        infoScreen->setAnimation(anims[a]);
        anims[a]->bindMaterials(infoScreen);
    }
    ::dr::Screen::setCallBack_Message(infoScreen);
    const bool finished = arg.facts.storyDone != 0;
    // One of the two frames is shown, depending on whether the story is done; the money counter in
    // loadInfoCounters picks its panes by the same test.
    showPane(infoScreen->search(::Screen::tag("Nfinal_f")), !finished);
    showPane(infoScreen->search(::Screen::tag("Ncomp_f")), finished);
    // Hidden until takeOff finds new entries to announce.
    for (const char* tag : {"T_new_l", "T_new_r", "Nlwin", "Nrwin"})
        showPane(infoScreen->search(::Screen::tag(tag)), false);
    loadInfoCounters(archive);
    // Made without a screen, so no callback drives it and updateInfoTexts has to update it.
    newTextAnim = new wnUtilColorAnm(nullptr, 0, kRowColours, kRowFrames);
    for (int i = 0; i < kRowColours; ++i) newTextAnim->table[i] = kNewTextCycle[i];
    newTextAnim->enabled = 1;
    for (const char* tag : {"Nlbtn", "Nrbtn"})
        if (Q2DPane* button = infoPane(tag)) wnUtilSetAlphaInheritedAll(button);
}

Q2DPane* WorldMap::infoPane(const char* tag) const {
    return infoScreen ? infoScreen->search(::Screen::tag(tag)) : nullptr;
}

// The day, the money (the debt's frame until it is repaid, then the
// completion frame's longer row) and every row's count and total.
void WorldMap::loadInfoCounters(QKRArchive* archive) {
    // The counters are given the addresses of fields in values, so later changes go into these
    // fields and values must live as long as the counters.
    values.day = counted(arg.day);
    values.money = counted(arg.facts.money);
    dayCounter = ::dr::Screen::setCallBack_CounterDay(infoScreen, ::Screen::tag("Pday_r"), ::Screen::tag("Pday_l"),
                                                      ::Screen::tag("Pday_c"), &values.day, 3, archive);
    const bool finished = arg.facts.storyDone != 0;
    moneyCounter = ::dr::Screen::CallBack_CounterRV::init(infoScreen, ::Screen::tag(finished ? "Pcomp00" : "Pbrask01"),
                                                          &values.money, finished ? 10 : 5, false,
                                                          ::dr::Screen::CallBack_CounterRV::kCopyAll, archive);
    // Row 0 is the surface and rows 1 to 4 are the caves. counts, totals and kRowPanes must keep
    // this order.
    const std::uint32_t* counts[kRows] = {&values.surfaceCount, &values.caveCount[0], &values.caveCount[1],
                                          &values.caveCount[2], &values.caveCount[3]};
    const std::uint32_t* totals[kRows] = {&values.surfaceTotal, &values.caveTotal[0], &values.caveTotal[1],
                                          &values.caveTotal[2], &values.caveTotal[3]};
    for (int r = 0; r < kRows; ++r) {
        rowCounters[r].count =
            ::dr::Screen::CallBack_CounterRV::init(infoScreen, ::Screen::tag(kRowPanes[r].count), counts[r], kRowPlaces,
                                                   false, ::dr::Screen::CallBack_CounterRV::kCopyAll, archive);
        rowCounters[r].total =
            ::dr::Screen::CallBack_CounterRV::init(infoScreen, ::Screen::tag(kRowPanes[r].total), totals[r], kRowPlaces,
                                                   false, ::dr::Screen::CallBack_CounterRV::kCopyAll, archive);
    }
}

// The rows' colour cycles, and the body's fade over the rows and the name,
// out and unarmed until the rocket is placed.
void WorldMap::loadInfoRows() {
    for (int r = 0; r < kRows; ++r) {
        rows[r] = new wnUtilColorAnmWM(infoScreen, ::Screen::tag(kRowPanes[r].text), kRowColours, kRowFrames);
        for (int i = 0; i < kRowColours; ++i) rows[r]->table[i] = kRowCycle[i];
        rows[r]->defaultColor = kRowResting;
        Q2DPane* digits[wnUtilColorAnmWM::kDigitPanes];
        for (int d = 0; d < wnUtilColorAnmWM::kDigitPanes; ++d) digits[d] = infoPane(kRowPanes[r].digits[d]);
        // Needs the counters that loadInfoCounters made, so the rows come after loadInfo.
        rows[r]->setCounterPanes(digits, rowCounters[r].count, rowCounters[r].total);
    }
    infoFade = setFadePaneWM(infoScreen, ::Screen::tag("Ncave0"));
    infoFade->owner = this;
    for (const char* tag : {"Ncave1", "Ncave2", "Ncave3", "Pc_name", "Ngrand"}) infoFade->addPane(infoPane(tag));
    infoFade->setAlpha(0);
    // Unlike kHidden, kFadingOut at alpha 0 still has the end of a fade ahead of it, which is when
    // onFadedOut runs.
    infoFade->state = wnUtilFadePane::kFadingOut;
    infoFade->armed = 0;
}

void WorldMap::loadResource() {
    // Makes the map's heap current for the loading below; the previous heap is put back once the
    // last loader is done.
    QKRHeap* previous = arg.heap ? arg.heap->becomeCurrentHeap() : nullptr;
    QKRArchive* archive = mountArchive();
    loadMap(archive);
    loadIcons(archive);
    loadInfo(archive);
    loadInfoRows();
    if (previous) previous->becomeCurrentHeap();
    zoomTarget = 0.0f;
    // The opening zoom ends at the highest open area that is not new, and the reveals take it
    // further. With three areas open and area 2 new, it stops at kRevealStart[1].
    for (int i = openCount - 1; i >= 0; --i)
        if (!(newBits & (1u << i))) {
            zoomTarget = kRevealStart[i];
            break;
        }
    placeStart();
    game2d_set_game_pad(arg.pad);
}

// Everything off-screen; the landing marks of areas not open or new hidden.
void WorldMap::placeStart() {
    if (Q2DPane* rocket = iconScreen->search(::Screen::tag("NROCKET")))
        rocket->setTranslation(kOffScreen.x, kOffScreen.y);
    for (int k = 0; k < iconCount; ++k) {
        icons[k].pos = kOffScreen;
        if (icons[k].pane) icons[k].pane->setTranslation(kOffScreen.x, kOffScreen.y);
    }
    for (int i = 0; i < kAreas; ++i) {
        showPane(areaPane("Nwait0", i), false);
        // The marks of new areas stay hidden until newAreaSparkle shows them.
        showPane(areaPane("Npoint0", i), i < openCount && !(newBits & (1u << i)));
        if (i < openCount) showPane(areaPane("Plight0", i), false);
    }
}

void WorldMap::advanceFrames() {
    const float step = ::dr::Screen::frameClock().factor;
    for (int a = 0; a < kAnimCount; ++a) {
        if (!anims[a]) continue;
        anims[a]->setFrame(frames[a]);
        if (a == kZoom) continue; // the zoom follows the state machine
        // The info animations run at half speed. The test relies on kInfo1 and the others of that
        // group standing last in the enum.
        frames[a] += (a >= kInfo1) ? step / 2.0f : step;
        if (frames[a] >= float(anims[a]->getFrameMax())) frames[a] = 0.0f;
    }
}

void WorldMap::update(Game::WorldMap::Result& result) {
    const bool tick = ::dr::Screen::frameClock().tick;
    // Taken before the states run. Those that set an action leave currentArea alone, so the action
    // and the area in one result belong together.
    result.area = currentArea;
    // Skipped once fadeEffects has run, or the faded effects would be started again.
    if (!effectsFaded) keepEffects();
    if (mapScreen) {
        advanceFrames();
        mapScreen->animate();
        iconScreen->animate();
        infoScreen->animate();
        for (int i = 0; i < kAreas; ++i)
            for (const char* tag : {"Pland0", "Plight0"})
                if (Q2DPane* pane = areaPane(tag, i)) pane->animationTransform();
        // Read after animate(), so the anchors follow the panes where they stand in this frame.
        flarePos = centreOf(mapPane("light01"));
        starPos = centreOf(mapPane("star"));
    }
    prevRocketPos = rocketPos;
    // Looked up anew on each update, as the states use these panes and currentArea may have
    // changed in the last one.
    hoverPane = areaPane("Nwait0", currentArea);
    landingPane = areaPane("Npoint0", currentArea);
    runState(result, tick);
    fadeDark();
    // Tested after runState, so it sees the state just entered. Before take-off the rocket has no
    // place on the map, and during a reveal the lights are left as they are.
    if (state != kPlacing && state != kOpening) {
        if (state != kReveal && openCount > 0)
            for (int i = 0; i < openCount; ++i) showPane(areaPane("Plight0", i), i == currentArea);
        zs_world_map_rocket_update(rocketPos.x, rocketPos.y);
    }
    if (infoScreen) infoScreen->update();
    updateInfoTexts();
    game2d_update();
}

// The new-entries texts take the cycle's colour and alpha, the L and R
// buttons pulse.
void WorldMap::updateInfoTexts() {
    if (!infoScreen || !newTextAnim) return;
    // Updated by hand because this cycle is not attached to a screen; current is valid for the
    // texts only after this call.
    newTextAnim->update();
    for (const char* tag : {"T_new_l", "T_new_r"}) {
        Q2DPane* text = infoPane(tag);
        if (!text) continue;
        setTextColour(text, newTextAnim->current);
        text->setAlpha(newTextAnim->current.a);
    }
    const float wave = buttonWave.calc();
    // Clamped before the cast to a byte: a wave of 0.5 gives 127, and values outside 0 to 1 stay
    // at the ends.
    const float alpha = wave < 0.0f ? 0.0f : (wave > 1.0f ? 255.0f : wave * 255.0f);
    for (const char* tag : {"Nlbtn", "Nrbtn"})
        if (Q2DPane* button = infoPane(tag)) button->setAlpha(std::uint8_t(alpha));
}

// The rocket's trail and glow on its thrust point, the flare and the
// shooting star on their anchors, a sparkle on each onion. The scene
// manager takes every screen effect with the scene it changes (as the
// questions open and close): what it took starts again.
void WorldMap::keepEffects() {
    efx2d::Arg none;
    for (efx2d::TForever* effect : std::initializer_list<efx2d::TForever*>{&rocketB, &rocketGlow, &flare, &star})
        if (!effect->mEmitter) effect->create(&none);
    for (int k = 0; k < iconCount; ++k)
        if (!icons[k].kira.mEmitter) icons[k].createKira();
    for (wnUtilColorAnmWM* row : rows)
        if (row) row->keepSparkles();
}

void WorldMap::fadeEffects() {
    // Set first of all, so that the next update does not call keepEffects and bring the effects
    // back.
    effectsFaded = true;
    rocketB.fade();
    rocketGlow.fade();
    for (int k = 0; k < iconCount; ++k) icons[k].kira.fade();
}

void WorldMap::runState(Game::WorldMap::Result& result, bool tick) {
    // One state runs per update. A state that sets another leaves it to the next update.
    switch (state) {
    case kOpening: opening(); break;
    case kPlacing: placing(tick); break;
    case kTakeOff: takeOff(tick); break;
    case kReveal: reveal(tick); break;
    case kFlyToNew: flyToNew(tick); break;
    case kFly: fly(tick); break;
    case kHover:
        hoverRocket(hoverPane, tick);
        iconsFollow(tick);
        checkInput(tick);
        break;
    case kChoose: choose(tick); break;
    case kQuitWindow: window(result, true); break;
    case kEnterWindow: window(result, false); break;
    case kApproach: approach(tick); break;
    case kApproachCircle: approachCircle(tick); break;
    case kDive: dive(result, tick); break;
    case kLPressed:
    case kRPressed: bookPressed(result, tick); break;
    default: break;
    }
}

void WorldMap::opening() {
    zoomT += parms.openStep;
    const float t2 = zoomT * zoomT;
    // The fourth power flattens the end of the zoom: with zoomT at 0.5 or -0.5 the frame stands at
    // 0.9375 of zoomTarget, and at 0 it meets it.
    frames[kZoom] = (1.0f - t2 * t2) * zoomTarget;
    // Within two frames of the target the zoom snaps to it, since the eased end would creep.
    if (zoomTarget - frames[kZoom] < 2.0f) {
        frames[kZoom] = zoomTarget;
        state = kPlacing;
        stateTicks = 0;
    }
}

void WorldMap::placing(bool tick) {
    if (tick) ++stateTicks;
    if (stateTicks < kPlacingTicks) return;
    // A negative start becomes area 0, and one past the open areas becomes the last open one.
    currentArea = arg.startArea > 0 ? arg.startArea : 0;
    if (currentArea >= openCount && openCount > 0) currentArea = openCount - 1;
    // update() looked these up for the old currentArea, and the placing below needs the new ones.
    hoverPane = areaPane("Nwait0", currentArea);
    landingPane = areaPane("Npoint0", currentArea);
    // The window is out: it fills for this area as the fade turns.
    if (infoFade) infoFade->armed = 1;
    rocketScale = 0.01f;
    rocketPos = centreOf(landingPane);
    placeRocket(false);
    // The icons start out from the rocket's own position, before iconsFollow moves them.
    for (int k = 0; k < iconCount; ++k) {
        icons[k].pos = rocketPos;
        icons[k].place(*this);
    }
    state = kTakeOff;
    stateTicks = 0;
    soundMode(kModeLiftOff);
}

void WorldMap::turnBy(float radians) {
    // Sense 1 adds to the angle, which is clockwise as in worldmap::turnSense.
    const float a = angleOf(heading) + (turnSense == 1 ? radians : -radians);
    heading = normalised(headingOf(a));
}

void WorldMap::takeOff(bool tick) {
    bool done = false;
    if (tick) {
        // Turning and moving by a fixed amount per tick draws a circle whose size does not depend
        // on the display rate.
        turnBy(kTurnStep);
        rocketPos = rocketPos + heading * (parms.stepPower * parms.stepScale);
        // 0.95 is the cosine of about 18 degrees around straight up. The loop ends when the rocket
        // comes into that cone for the second time.
        done = facingStep(flags, heading.dot(Vector2<float>{0.0f, -1.0f}), 0.95f);
    }
    placeRocket(tick);
    iconsFollow(tick);
    if (!done) return;
    stateTicks = 0;
    // Has to come before startNextReveal, which replaces it with kReveal when a new area is
    // waiting.
    state = kFly;
    startNextReveal();
    const bool shown = arg.newLeft || arg.newRight;
    const struct {
        bool on;
        const char* text;
        const char* window;
    } sides[2] = {{arg.newLeft != 0, "T_new_l", "Nlwin"}, {arg.newRight != 0, "T_new_r", "Nrwin"}};
    for (const auto& side : sides) {
        if (!side.on) continue;
        showPane(infoPane(side.text), true);
        showPane(infoPane(side.window), true);
        // The smoke's offsets from the texts are both (0, 0).
        if (!arg.reopened) puffAt(centreOf(infoPane(side.text)));
    }
    // Restarts the cycle at its first colour, so the texts appear in step with it.
    if (!shown) return;
    newTextAnim->frame = 0;
    newTextAnim->current = newTextAnim->table[0];
    if (!arg.reopened) zs_play_system_se(kSeNewWindow);
}

bool WorldMap::startNextReveal() {
    // Takes the lowest waiting area first and clears its bit, so repeated calls go through the new
    // areas in order. Area 0 is never revealed, which keeps k - 1 a valid index.
    for (int k = 1; k < kAreas; ++k) {
        if (!(newBits & (1u << k))) continue;
        newBits = std::uint8_t(newBits & ~(1u << k));
        // The zoom runs from the frame of the area before to that of this one.
        frames[kZoom] = kRevealStart[k - 1];
        zoomTarget = kRevealStart[k];
        state = kReveal;
        return true;
    }
    return false;
}

void WorldMap::reveal(bool tick) {
    frames[kZoom] += 1.5f * ::dr::Screen::frameClock().factor;
    hoverRocket(hoverPane, tick);
    iconsFollow(tick);
    // While the zoom is short of its target the rocket just hovers. At the target the next new
    // area follows, and after the last one the sparkles begin.
    if (frames[kZoom] < zoomTarget) return;
    frames[kZoom] = zoomTarget;
    if (!startNextReveal()) newAreaSparkle();
}

void WorldMap::newAreaSparkle() {
    for (int k = 1; k < kAreas; ++k) {
        // Reads the high half of newBits, as the low half has been used up by the reveals, so the
        // new areas sparkle together.
        if (!(newBits & (1u << (4 + k)))) continue;
        efx2d::WorldMap::T2DNewmap burst;
        burst.mEffectIds[0] = kNewmapEmitter;
        burst.mEffectIds[1] = kNewmapEmitter + 1;
        onMapArchive(burst, kMapEffectGroup);
        efx2d::ArgScale at(centreOf(areaPane("Npoint0", k)), newmapScale(openCount));
        burst.create(&at);
        // Area 3 also sends a star falling from the map's star anchor.
        if (k == 3) {
            efx2d::WorldMap::T2DShstar2 fall;
            fall.mEffectIds[0] = kShstar2Emitter;
            onMapArchive(fall, kMapEffectGroup);
            efx2d::ArgScale from(starPos, 1.0f);
            fall.create(&from);
        }
        showPane(areaPane("Npoint0", k), true);
    }
    // The rocket goes to the last open area, even when several are new.
    currentArea = openCount > 0 ? openCount - 1 : 0;
    soundMode(kModeCruise);
    zs_play_system_se(kSeNewArea);
    if (infoFade) infoFade->fadeOut();
    stateTicks = 0;
    state = kFlyToNew;
}

void WorldMap::flyToNew(bool tick) {
    Q2DPane* hover = areaPane("Nwait0", currentArea);
    // Unlike fly(), this reads no input, so the flight to a new area cannot be turned aside.
    const float d2 = steerRocket(hover, tick);
    placeRocket(tick);
    iconsFollow(tick);
    if (d2 < parms.arriveDist2) arriveAt(hover);
}

void WorldMap::fly(bool tick) {
    const float d2 = steerRocket(hoverPane, tick);
    placeRocket(tick);
    iconsFollow(tick);
    // Arrival is settled before input, because checkInput may set a state of its own that has to
    // win over kHover.
    if (d2 < parms.arriveDist2) arriveAt(hoverPane);
    checkInput(tick);
}

// The rocket has reached an area's hover pane and waits there. The line
// names the pane, so that a run of the game can tell where the rocket
// settled from the layout's own names.
void WorldMap::arriveAt(const Q2DPane* hover) {
    state = kHover;
    soundMode(kModeHover);
    // Eight characters of a 64-bit tag and the terminator.
    char name[9] = "";
    if (hover) ::Screen::tagText(hover->getTag(), name);
    std::printf("[Brimwater] world map: the rocket waits at %s\n", hover ? name : "no pane");
    std::fflush(stdout);
}

void WorldMap::choose(bool tick) {
    // This state lasts one update: it turns a held direction into a new flight or goes back to
    // flying or hovering.
    const int to = getInputArea();
    if (to >= 0) {
        currentArea = to;
        hoverPane = areaPane("Nwait0", currentArea);
        landingPane = areaPane("Npoint0", currentArea);
        zs_play_system_se(kSeMove);
        soundMode(kModeCruise);
        if (infoFade) infoFade->fadeOut(); // it refills for the new area
        // Starts at once with steering and placing, so the rocket does not stand still for the
        // update in which the area changes.
        stateTicks = 0;
        steerRocket(hoverPane, tick);
        placeRocket(tick);
        state = kFly;
        return;
    }
    // No new area was chosen. After a cancelled approach the rocket can be far from its hover pane
    // and has to fly back to it.
    if (dist2(rocketPos, centreOf(hoverPane)) >= parms.arriveDist2) {
        steerRocket(hoverPane, tick);
        placeRocket(tick);
        state = kFly;
        soundMode(kModeCruise);
    } else {
        hoverRocket(hoverPane, tick);
        state = kHover;
        soundMode(kModeHover);
    }
}

// The two questions: 0 or 1 answered, anything else keeps waiting.
void WorldMap::window(Game::WorldMap::Result& result, bool quit) {
    placeRocket(false);
    iconsFollow(false);
    if (darkAlpha < kWindowDark) darkAlpha += parms.darkStep;
    // Without a facade the answer is 2, which neither confirms nor backs out, so the state waits.
    const int answer = newScreen::facade ? (quit ? newScreen::facade->checkWorldMapInfoWin0()
                                                 : newScreen::facade->checkWorldMapInfoWin1())
                                         : 2;
    // The two windows number their answers the opposite way round: 1 confirms quitting, but 0
    // confirms entering.
    const bool backOut = quit ? answer == 0 : answer == 1;
    const bool confirmed = quit ? answer == 1 : answer == 0;
    if (backOut) {
        soundMode(kModeBack);
        flags &= ~kDarken;
        state = kChoose;
    } else if (confirmed && quit) {
        soundMode(kModeBack);
        flags &= ~kDarken;
        // The state stays as it is; the caller acts on the result.
        result.action = Game::WorldMap::Action::kQuit;
        fadeEffects();
    } else if (confirmed) {
        soundMode(kModeCruise);
        flags &= ~kDarken;
        stateTicks = 0;
        state = kApproach;
    }
}

bool WorldMap::bPressed() const { return arg.pad && (arg.pad->getTrigger() & kPadB); }

void WorldMap::approach(bool tick) {
    const float d2 = steerRocket(landingPane, tick);
    placeRocket(tick);
    if (bPressed()) {
        // Clears the half-finished facing test, so the next circle starts from its first entry
        // into the cone. kChoose then sends the rocket back to the hover pane.
        flags &= ~(kFacingSeen | kFacingArmed);
        state = kChoose;
        return;
    }
    if (d2 < parms.approachDist2) {
        state = kApproachCircle;
        stateTicks = 0;
        soundMode(kModeCircle);
    }
}

void WorldMap::approachCircle(bool tick) {
    if (tick) {
        ++stateTicks;
        const Vector2<float> old = heading;
        turnBy(kTurnStep);
        // With a threshold of 0 the sense is taken from the turn just made, across the vertical
        // axis too.
        turnSense = worldmap::turnSense(old, heading, 0.0f, turnSense);
        rocketPos = rocketPos + heading * (parms.stepPower * parms.stepScale);
        const Vector2<float> toGoal = normalised(centreOf(landingPane) - rocketPos);
        // 0.7 is the cosine of about 45 degrees, a wider cone than at take-off because the goal's
        // direction shifts as the rocket circles.
        if (facingStep(flags, heading.dot(toGoal), 0.7f)) flags |= kAligned;
    }
    placeRocket(tick);
    if (bPressed()) {
        flags &= ~(kFacingSeen | kFacingArmed);
        state = kChoose;
        return;
    }
    // The tick limit ends a circle that never lines up. The distance test holds the dive back
    // while the rocket is within enterDist2, where dive() would finish at once.
    if (((flags & kAligned) || stateTicks >= kCircleTicks) &&
        dist2(rocketPos, centreOf(landingPane)) > parms.enterDist2) {
        state = kDive;
        stateTicks = 0;
        flags &= ~(kFacingSeen | kAligned | kDarkUnderInfo);
        flags |= kDarken;
    }
}

void WorldMap::dive(Game::WorldMap::Result& result, bool tick) {
    const float d2 = steerRocket(landingPane, tick);
    placeRocket(tick);
    // Half a step at a time and only below the limit, so the sum stays under 255.
    if (darkAlpha < 255 - parms.darkStep) darkAlpha += parms.darkStep / 2;
    // Tested before arrival, so B still cancels in the update that would enter the area.
    if (bPressed()) {
        flags &= ~(kFacingSeen | kFacingArmed | kDarken);
        state = kChoose;
        return;
    }
    if (d2 < parms.enterDist2) {
        result.action = Game::WorldMap::Action::kEnterArea;
        fadeEffects();
    }
}

void WorldMap::bookPressed(Game::WorldMap::Result& result, bool tick) {
    // steerRocket runs in either case, as the test needs its distance; within reach the hover
    // motion is applied on top.
    if (steerRocket(hoverPane, tick) < parms.arriveDist2) hoverRocket(hoverPane, tick);
    placeRocket(tick);
    flags |= kDarken;
    darkAlpha += parms.darkStep;
    // The action is held back until the screen is nearly dark, so the change to the book happens
    // behind the darkness.
    if (darkAlpha >= 255 - parms.darkStep) {
        result.action =
            state == kLPressed ? Game::WorldMap::Action::kCreatureBook : Game::WorldMap::Action::kTreasureBook;
        fadeEffects();
    }
}

namespace {
// The press is dropped; the line tells why nothing happened.
void logRefusedWindow(const char* which) {
    std::printf("[Brimwater] world map: the %s window did not open; the press is dropped\n", which);
    std::fflush(stdout);
}
} // namespace

void WorldMap::checkInput(bool tick) {
    const std::uint32_t pressed = arg.pad ? arg.pad->getTrigger() : 0;
    bool opened = false;
    // One input is handled per update, in the order Start, A, L or R, then directions.
    if (pressed & kPadStart) {
        game2d_reset();
        quitQuestion = {};
        quitQuestion.textYes = ::Screen::tag("4710_00");
        quitQuestion.textNo = ::Screen::tag("4711_00");
        // A missing facade counts as a refusal, and the state stays as it was.
        opened = newScreen::facade && newScreen::facade->openWorldMapInfoWin0(quitQuestion);
        if (opened)
            state = kQuitWindow;
        else
            logRefusedWindow("quit");
    } else if (pressed & kPadA) {
        game2d_reset();
        enterQuestion = {};
        opened = newScreen::facade && newScreen::facade->openWorldMapInfoWin1(enterQuestion);
        if (opened)
            state = kEnterWindow;
        else
            logRefusedWindow("enter");
    } else if (pressed & (kPadL | kPadR)) {
        zs_play_system_se(kSeBook);
        // L wins when both are pressed together.
        state = (pressed & kPadL) ? kLPressed : kRPressed;
    } else if (directionHeld(arg.pad)) {
        // The first press acts at once. With repeatTicks at 10, a held direction then waits ten
        // ticks before kChoose comes round again, and letting go clears the wait so that the next
        // press is immediate.
        if (repeatWait == 0) {
            repeatWait = std::uint8_t(parms.repeatTicks);
            state = kChoose;
        } else if (tick) {
            --repeatWait;
        }
    } else {
        repeatWait = 0;
    }
    // Only a window that really opened darkens the map; after a refusal nothing would lift the
    // darkness again.
    if (opened) {
        soundMode(kModeWindow);
        flags |= kDarken | kDarkUnderInfo;
    }
}

} // namespace wn::Screen

// Gives the rest of the game a map through its base type; the caller owns the new object.
Game::WorldMap::Base* game2d_make_world_map() { return new wn::Screen::WorldMap(); }
