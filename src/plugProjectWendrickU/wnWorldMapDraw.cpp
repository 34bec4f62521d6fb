// The world map's rocket and Onion icons on their way, the info window's rows
// and counters, and the drawing of the map's layers.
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

void blankCounter(::dr::Screen::CallBack_CounterRV* counter, bool blank) {
    if (!counter) return;
    counter->setBlank(blank);
    counter->refresh();
}

// Limits v to the range from -limit to limit, so limit must not be negative. The steering code
// uses it to cap how far a heading may turn in one tick.
float clampTo(float v, float limit) { return v > limit ? limit : (v < -limit ? -limit : v); }

// Merges the two sets of direction bits into one mask, so either input gives the same direction.
// It reads what is held, not what was just pressed, and bits for opposite directions can be set
// together. A null pad gives 0, no direction.
std::uint32_t directionsOf(const Controller* pad) {
    if (!pad) return 0;
    const std::uint32_t held = pad->getButton();
    std::uint32_t d = 0;
    if (held & (kPadLeft | QUTGamePad::kMainLeft)) d |= kLeft;
    if (held & (kPadRight | QUTGamePad::kMainRight)) d |= kRight;
    if (held & (kPadUp | QUTGamePad::kMainUp)) d |= kUp;
    if (held & (kPadDown | QUTGamePad::kMainDown)) d |= kDown;
    return d;
}

// The counter's digits right of where the layout has them.
void shiftCounter(::dr::Screen::CallBack_CounterRV* counter, float dx) {
    // The offset is set rather than added, so repeated calls don't accumulate and a dx of 0 takes
    // an earlier shift back.
    if (Q2DPane* digits = counter ? counter->getPicture() : nullptr) digits->setTranslation(dx, 0.0f);
}

void showRowCounter(::dr::Screen::CallBack_CounterRV* counter, bool shown) {
    if (!counter) return;
    if (shown)
        counter->show();
    else
        counter->hide();
}

// Brings an angle into 0 up to, but not including, a full turn: -0.5 becomes about 5.78.
float wrapPositive(float a) {
    while (a < 0.0f) a += 2.0f * kPi;
    while (a >= 2.0f * kPi) a -= 2.0f * kPi;
    return a;
}

// Brings an angle into -pi to pi, the form needed where its sign tells the direction of a turn:
// 3.5 becomes about -2.78.
float wrapSigned(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

} // namespace

int WorldMap::getInputArea() const { return inputArea(currentArea, directionsOf(arg.pad), openCount); }

// Flies the rocket one tick towards the pane's centre and returns the dist2 value measured before
// the move. Without a tick nothing changes, so a caller can still test how near the goal is while
// time stands still.
float WorldMap::steerRocket(Q2DPane* target, bool tick) {
    const Vector2<float> goal = centreOf(target);
    const float d2 = dist2(goal, rocketPos);
    if (!tick) return d2;
    ++stateTicks;
    float k = parms.keep;
    // From tick 91 the share of the old heading shrinks by 1% for each 5 ticks begun past 90, so a
    // long flight turns harder towards its goal instead of circling it. At tick 100 the loop runs
    // for 100 and 95, leaving k at keep * 0.9801.
    for (int t = stateTicks; t > 90; t -= 5) k *= 0.99f;
    float u = wrapPositive(angleOf(heading));
    float v = wrapPositive(angleOf(goal - rocketPos));
    const float t = wrapSigned(angleOf(turnRate));
    // The blend below is a plain weighted mean, so both angles must lie within half a turn of each
    // other. With u = 0.1 and v = 6.2, u becomes about 6.38 and the rocket turns the short way
    // back through zero, not almost all the way round.
    if (std::fabs(u - v) > kPi) {
        if (u < v)
            u += 2.0f * kPi;
        else
            v += 2.0f * kPi;
    }
    // Old heading and goal direction are mixed by k, part of the last turn is added as momentum,
    // and the change against u is capped at kTurnStep.
    const float w = u + clampTo((1.0f - k) * v + k * u + parms.turnMomentum * t - u, kTurnStep);
    // The turn is kept as a direction vector, not as a number, which is why it is read back
    // through angleOf.
    turnRate = headingOf(w - u);
    const Vector2<float> old = heading;
    heading = headingOf(w);
    turnSense = worldmap::turnSense(old, heading, 0.01f, turnSense);
    // Far away the step is constant, stepPower * stepScale. Once d2 falls to stepPower the step
    // shrinks along with it, so the rocket slows as it arrives.
    const float step = d2 <= parms.stepPower ? d2 * parms.stepScale : parms.stepPower * parms.stepScale;
    rocketPos = rocketPos + heading * step;
    return d2;
}

// Holds the rocket at a pane: its heading swings back to angle 0 while its position eases to the
// pane's centre, settle being the share of the old position kept per tick. The signed wrap makes
// the heading return by the shorter side.
void WorldMap::hoverRocket(Q2DPane* pane, bool tick) {
    if (tick) {
        const float u = wrapSigned(angleOf(heading));
        const float t = wrapSigned(angleOf(turnRate));
        const float w = u + clampTo(parms.keep * u - u + 0.99f * t, 0.05f);
        turnRate = headingOf(w - u);
        heading = headingOf(w);
        rocketPos = centreOf(pane) * (1.0f - parms.settle) + rocketPos * parms.settle;
    }
    // Runs without a tick too, so the pane is still placed while the motion is paused.
    placeRocket(tick);
}

// Carries the rocket's position, heading and scale over to its pane, then derives the thrust point
// and the effects' scale from them. Smoothing and new puffs are tied to tick; the rest can be
// repeated without advancing anything.
void WorldMap::placeRocket(bool tick) {
    if (!iconScreen) return;
    Q2DPane* rocket = iconScreen->search(::Screen::tag("NROCKET"));
    if (!rocket) return;
    rocket->setTranslation(rocketPos.x, rocketPos.y);
    // The pane wants degrees, with the opposite sign to the heading's angle: pi/2 becomes -90.
    rocket->setRotation(0.0f, 0.0f, -angleOf(heading) * 180.0f / kPi);
    Q2DPane* scalePane = state == kDive ? landingPane : hoverPane;
    if (tick && scalePane) {
        float s = scaleFromUserInfo(scalePane->getUserInfo());
        if (s == kNoScale) {
            if (!scaleLogged)
                std::printf(
                    "[Brimwater] world map: a scale pane's user information ends in no three digits; scale "
                    "1.0\n");
            std::fflush(stdout);
            scaleLogged = true;
            s = 1.0f;
        }
        // Eases towards the pane's scale, so a change of state doesn't make the rocket jump in
        // size.
        rocketScale = parms.keep * rocketScale + (1.0f - parms.keep) * s;
    }
    // The factor for open areas goes into a separate value. Multiplied into rocketScale, it would
    // compound with each tick's smoothing.
    const float drawScale = rocketScale * rocketCountFactor(openCount);
    rocket->setScale(drawScale, drawScale);
    thrustDir = heading * -1.0f;
    if (Q2DPane* picture = iconScreen->search(::Screen::tag("Procket"))) {
        pc_vec3 c[4];
        for (std::uint8_t i = 0; i < 4; ++i) picture->getGlobalCorner(&c[i], i);
        const Vector2<float> top{(c[0].x + c[1].x) / 2.0f, (c[0].y + c[1].y) / 2.0f};
        const Vector2<float> bottom{(c[2].x + c[3].x) / 2.0f, (c[2].y + c[3].y) / 2.0f};
        // A thrustLerp of 0 puts the thrust at the middle of the picture's top edge, 1 at the
        // middle of its bottom edge.
        thrustPos = top * (1.0f - parms.thrustLerp) + bottom * parms.thrustLerp;
    }
    if (tick) {
        efx2d::WorldMap::T2DRocketA puff;
        puff.mEffectIds[0] = kRocketAEmitter;
        onMapArchive(puff, kMapEffectGroup);
        efx2d::WorldMap::ArgDirScale along(thrustPos, thrustDir, drawScale);
        puff.create(&along);
    }
    rocketB.setScale(drawScale);
    rocketGlow.setScale(drawScale);
}

// The icons form a chain: the first follows the rocket, and each later one follows the position
// its predecessor has just returned. The loop must therefore run in index order.
void WorldMap::iconsFollow(bool tick) {
    Vector2<float> target = rocketPos;
    for (int k = 0; k < iconCount; ++k) target = icons[k].follow(*this, target, tick);
}

// Moves the icon by a damped spring towards its target and returns the new position for the next
// icon in the chain. The phase is a 16-bit angle, 65536 to the full turn, so adding 500 per tick
// gives one sway in about 131 ticks and overflow simply starts the next.
Vector2<float> WorldMap::OnyonIcon::follow(WorldMap& map, Vector2<float> target, bool tick) {
    if (!tick) {
        place(map);
        return pos;
    }
    const std::int16_t before = std::int16_t(phase);
    phase = std::uint16_t(phase + 500);
    const std::int16_t after = std::int16_t(phase);
    const Vector2<float> d = target - pos;
    const float len = std::sqrt(d.dot(d));
    const float phaseAngle = float(phase) * 2.0f * worldmap::kPi / 65536.0f;
    if (len < 1.0f) {
        // Almost on its target, the icon is drawn to the rocket itself instead, so it doesn't stop
        // short behind another icon.
        vel = ((map.rocketPos - pos) * 0.05f + vel) * 0.7f;
    } else {
        // The damping varies with the sway between 0.65 and 0.75, which keeps the icon's speed
        // from looking uniform.
        vel = (d * 0.05f + vel) * (0.7f + 0.05f * std::sin(phaseAngle));
    }
    pos = pos + vel;
    const float a = angleOf(heading);
    // From 20 units away the icon turns to face its way; nearer, the direction to the target is
    // too unsteady, so the heading eases back to angle 0.
    if (len >= 20.0f) {
        const float turn = clampTo(wrapSigned(angleOf(d) - a) * 0.05f, kTurnStep);
        heading = headingOf(a + turn);
    } else {
        heading = headingOf(a - clampTo(a - a * 0.95f, kTurnStep));
        // Swinging past the sides puts the onion in front of or behind the rocket.
        Q2DPane* parent = pane ? pane->getParentPane() : nullptr;
        // As signed values, -16384 and 16384 are the quarter turns where the sine is -1 and 1, the
        // far ends of the sway. Going from -16500 to -16000 crosses the first, and the pane
        // becomes its parent's last child, drawn over its siblings; crossing the other makes it
        // the first child, drawn beneath them. The wrap from 32767 to -32768 meets neither test.
        if (parent && before < -16384 && after >= -16384) {
            parent->removeChild(pane);
            parent->appendChild(pane);
        } else if (parent && before < 16384 && after >= 16384) {
            parent->removeChild(pane);
            parent->prependChild(pane);
        }
    }
    place(map);
    return pos;
}

// Takes its scale from the rocket's pane, so placeRocket has to run first for the icon to match
// the current tick.
void WorldMap::OnyonIcon::place(WorldMap& map) {
    if (!pane || !map.iconScreen) return;
    Q2DPane* rocket = map.iconScreen->search(::Screen::tag("NROCKET"));
    const float s = rocket ? rocket->getScaleX() : 1.0f;
    const float phaseAngle = float(phase) * 2.0f * worldmap::kPi / 65536.0f;
    // The sway is added to the pane alone and stays out of pos, so it doesn't disturb the spring
    // in follow.
    pane->setTranslation(pos.x + std::sin(phaseAngle) * 50.0f * s, pos.y);
    pane->setRotation(0.0f, 0.0f, -angleOf(heading) * 180.0f / worldmap::kPi);
    pane->setScale(s, s);
    // The sparkle stands on the pane's place through its parents.
    pane->calcMtx();
    const pc_mtx34& global = pane->getGlobalMtx();
    kiraPos = {global[0][3], global[1][3]};
    kiraDir = {0.0f, 1.0f};
    kira.setScale(s);
}

void WorldMap::OnyonIcon::createKira() {
    efx2d::Arg none;
    kira.create(&none);
}

void WorldMap::fadeDark() {
    if (flags & kDarken) return;
    // Comparing before subtracting stops the fade at exactly 0: with a step of 10, an alpha of 7
    // goes to 0, not -3.
    darkAlpha = darkAlpha < parms.darkStep ? 0 : darkAlpha - parms.darkStep;
}

void WorldMap::soundMode(int mode) { zs_world_map_rocket_mode(mode); }

void WorldMap::setInfoWindow() {
    if (!infoScreen) return;
    // An area out of range falls back to 0. The row functions index their tables with this value
    // unchecked.
    const int area = currentArea >= 0 && currentArea < kAreas ? currentArea : 0;
    if (Q2DPane* name = infoPane("Pc_name")) name->setUserInfo(::Screen::tag(kAreaNames[area]));
    fillSurfaceRow(area);
    for (int slot = 0; slot < Game::WorldMap::kCaveSlots; ++slot) fillCaveRow(area, slot);
}

// Without the story's end the total waits until the surface is complete,
// and the count moves over into its place.
void WorldMap::fillSurfaceRow(int area) {
    const Game::WorldMap::PlayFacts& f = arg.facts;
    values.surfaceCount = counted(f.surfaceCount[area]);
    values.surfaceTotal = counted(f.surfaceTotal[area]);
    const RowCounters& c = rowCounters[kSurfaceRow];
    const RowPanes& panes = kRowPanes[kSurfaceRow];
    wnUtilColorAnmWM* row = rows[kSurfaceRow];
    const bool complete = f.surfaceCount[area] == f.surfaceTotal[area];
    // Stopped first, because the row may still be animating for the area shown before.
    if (row) row->stop();
    if (complete && row) row->start(f.surfaceTotal[area]);
    showPane(infoPane(panes.mark), complete);
    const bool totalShown = f.storyDone || complete;
    showRowCounter(c.count, true);
    showRowCounter(c.total, totalShown);
    showPane(infoPane(panes.slash), totalShown);
    shiftCounter(c.count,
                 totalShown ? 0.0f : worldmap::countShift(f.surfaceCount[area], kCountShift, kSurfaceTwoDigitShift));
}

// Sets the row to its full form first, with both counters, slash and no shift, then takes parts
// away as the cave's state requires. The window is reused between areas, so anything not reset
// here would linger from the last one.
void WorldMap::fillCaveRow(int area, int slot) {
    const Game::WorldMap::CaveSlot& cave = arg.facts.caves[area][slot];
    const int r = 1 + slot;
    const RowCounters& c = rowCounters[r];
    const RowPanes& panes = kRowPanes[r];
    if (rows[r]) rows[r]->stop();
    // The slot is added to the tag of the first row's pane, so the panes must have consecutive
    // tags.
    Q2DPane* rowPane = infoPane("Ncave0") ? infoScreen->search(::Screen::tag("Ncave0") + std::uint64_t(slot)) : nullptr;
    const bool hasCave = kCaveNames[area][slot] && cave.exists;
    showPane(rowPane, hasCave);
    if (!hasCave) return;
    values.caveCount[slot] = counted(cave.count);
    values.caveTotal[slot] = counted(cave.total);
    // A cave the play data does not know (-1) shows blanks, never complete.
    const bool unknown = cave.count < 0 || cave.total < 0;
    const bool finished = arg.facts.storyDone != 0;
    for (::dr::Screen::CallBack_CounterRV* counter : {c.count, c.total}) {
        showRowCounter(counter, true);
        blankCounter(counter, unknown);
    }
    shiftCounter(c.count, 0.0f);
    showPane(infoPane(panes.slash), true);
    const float moved = worldmap::countShift(cave.count, kCountShift, kCaveTwoDigitShift);
    Q2DPane* name = infoPane(panes.text);
    Q2DPane* mark = infoPane(panes.mark);
    // Before the story's end an unentered cave shows no numbers at all; afterwards its counters
    // stay in place but blank. Either way a substitute text stands in for its name.
    if (cave.neverEntered) {
        if (finished) {
            blankCounter(c.count, true);
            blankCounter(c.total, true);
        } else {
            showRowCounter(c.count, false);
            showRowCounter(c.total, false);
            showPane(infoPane(panes.slash), false);
            shiftCounter(c.count, moved);
        }
        if (name) name->setUserInfo(::Screen::tag(kNeverEntered));
        showPane(mark, false);
        return;
    }
    // Without the test for unknown, a cave with -1 for both numbers would count as complete.
    const bool complete = !unknown && cave.count == cave.total;
    // With 3 of 5 found and the story unfinished, just the 3 is shown, moved over by countShift.
    if (!finished && !complete) {
        showRowCounter(c.total, false);
        showPane(infoPane(panes.slash), false);
        shiftCounter(c.count, moved);
    }
    if (name) name->setUserInfo(::Screen::tag(kCaveNames[area][slot]));
    if (complete && rows[r]) rows[r]->start(cave.count);
    showPane(mark, complete);
}

void WorldMap::announceIfPending() {
    if (!(flags & kAnnounce)) return;
    // Cleared before the work, so one request gives one announcement.
    flags &= ~kAnnounce;
    if (const std::uint32_t se = announcementSound(announceChanges())) zs_play_system_se(se);
}

void WorldMap::popCounter(::dr::Screen::CallBack_CounterRV* counter) {
    if (counter) counter->startPopAll(worldmap::kCounterPopRate);
}

// Five puffs along the cave's name as it appears.
void WorldMap::revealSmoke(int slot) {
    const Q2DPane* name = infoPane(kRowPanes[1 + slot].text);
    // A reopened map gets no smoke, though announceChanges still marks the reveal for the sound.
    if (!name || arg.reopened) return;
    pc_vec3 topLeft, bottomRight;
    name->getGlobalCorner(&topLeft, 0);
    name->getGlobalCorner(&bottomRight, 3);
    const worldmap::Puffs puffs = worldmap::smokePuffs({topLeft.x, topLeft.y}, {bottomRight.x, bottomRight.y});
    for (const Vector2<float>& at : puffs.at) puffAt(at);
}

// What changed since the map last showed the area pops its counters and
// puffs smoke round the caves that appeared; the marks choose the sound.
worldmap::Changes WorldMap::announceChanges() {
    const Game::WorldMap::PlayFacts& f = arg.facts;
    const int area = currentArea >= 0 && currentArea < kAreas ? currentArea : 0;
    Changes c;
    if (f.money != f.oldMoney) {
        popCounter(moneyCounter);
        c.money = true;
    }
    if (f.surfaceCount[area] != f.oldSurfaceCount[area]) {
        popCounter(rowCounters[kSurfaceRow].count);
        c.count = true;
        // Completion is looked at just when the count has changed, so an area that was complete
        // before isn't announced again.
        c.complete = c.complete || f.surfaceCount[area] == f.surfaceTotal[area];
    }
    for (int slot = 0; slot < Game::WorldMap::kCaveSlots; ++slot) {
        const Game::WorldMap::CaveSlot& cave = f.caves[area][slot];
        // The same condition by which fillCaveRow hides a row, so a hidden row causes no pop,
        // smoke or sound.
        if (!cave.exists || !kCaveNames[area][slot]) continue;
        if (cave.neverEntered != cave.oldNeverEntered) {
            revealSmoke(slot);
            c.reveal = true;
        }
        if (cave.count != cave.oldCount) {
            popCounter(rowCounters[1 + slot].count);
            c.count = true;
            c.complete = c.complete || cave.count == cave.total;
        }
    }
    return c;
}

// The map screen is drawn in two passes with opposite panes visible: the land here, Nhapa in
// drawLeavesAndInfo. Whatever is drawn between the two calls lies between those layers. Each pass
// sets all of these panes itself and doesn't rely on what the other left.
void WorldMap::drawMap(Graphics& gfx) {
    if (!mapScreen) return;
    for (const char* tag : {"Ngrand3", "Ngrand2", "Ngrand00", "Ngrand0", "Ngrand1", "Npoint"})
        showPane(mapPane(tag), true);
    showPane(mapPane("Nhapa"), false);
    gfx.perspGraph.setPort();
    mapScreen->draw(gfx, gfx.perspGraph);
}

void WorldMap::drawIcons(Graphics& gfx) {
    if (!iconScreen) return;
    gfx.perspGraph.setPort();
    iconScreen->draw(gfx, gfx.perspGraph);
}

namespace {
void drawDark(Graphics& gfx, std::int32_t alpha) {
    gfx.orthoGraph.setPort();
    // Capped because the cast to 8 bits would wrap: 260 would become 4, almost clear.
    gfx.orthoGraph.setColor(GXColor{0, 0, 0, std::uint8_t(alpha > 255 ? 255 : alpha)});
    gfx.orthoGraph.fillBox(Q2DBox{0.0f, 0.0f, 640.0f, 480.0f});
}
} // namespace

void WorldMap::drawLeavesAndInfo(Graphics& gfx) {
    if (!mapScreen) return;
    for (const char* tag : {"Ngrand3", "Ngrand2", "Ngrand00", "Ngrand0", "Ngrand1", "Npoint"})
        showPane(mapPane(tag), false);
    showPane(mapPane("Nhapa"), true);
    gfx.perspGraph.setPort();
    mapScreen->draw(gfx, gfx.perspGraph);
    if ((flags & kDarkUnderInfo) && darkAlpha > 0) drawDark(gfx, darkAlpha);
    // Set again because drawDark may have switched to the orthographic port.
    gfx.perspGraph.setPort();
    infoScreen->draw(gfx, gfx.perspGraph);
}

// The darkness is drawn here or in drawLeavesAndInfo, depending on kDarkUnderInfo, so one frame
// isn't darkened twice. The 2D screen comes after it and stays undimmed.
void WorldMap::drawOverlay(Graphics& gfx) {
    if (!(flags & kDarkUnderInfo) && darkAlpha > 0) drawDark(gfx, darkAlpha);
    game2d_draw_screen(gfx);
}

} // namespace wn::Screen
