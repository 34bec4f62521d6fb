// The watch's neighbours in the game program: the game's watch record and
// the captains' models, the hand play's sprays and glove frame; and the
// watch's answers in the headset frame's tables (its face, its step of the
// present, the glove's colour mark). The game program keeps this unit whole;
// tests, which link the module alone, keep the stand-ins. The microphone
// badge stays the stand-in's (no badge) until the VR audio answers for it;
// the steadiness of a look at the radar stays the stand-in's (at once)
// until the creature quirks answer for it.
#include <cstdlib>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Pellets/PelletState.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "System.h"
#include "Game/hooks/modes.h"
#include "pc_port/quirks/core/quirk_state.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/render_chains.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/watch/watch_canvas.h"
#include "pc_port/watch/watch_chips.h"
#include "pc_port/watch/watch_face.h"
#include "pc_port/watch/watch_radar.h"

namespace {

// Returns false before writing anything when the game has no record to give, so `out` then keeps
// whatever the caller had in it.
bool gameSnapshot(WatchSnapshot& out) {
    Game::WatchRecord r;
    if (!Game::fillWatchRecord(r)) return false;
    out.filled = 1;
    out.timeOfDay = r.timeOfDay;
    out.sunRatio = r.sunRatio;
    out.day = r.day;
    out.inCave = r.inCave;
    out.caveFloor = r.floor;
    out.activeCaptain = r.activeNavi;
    out.playFlag = r.debtPaid;
    // The same index 0 or 1 picks the captain in the record and in captains_current_model, so the
    // health, squad and model of one slot belong to one captain.
    for (int c = 0; c < 2; ++c) {
        out.health[c] = r.life[c];
        out.down[c] = r.down[c];
        out.following[c] = r.squad[c];
        out.model[c] = captains_current_model(c);
    }
    out.field = r.mapZibbis;
    out.total = r.allZibbis;
    out.storyFlags[0] = r.flag29;
    out.storyFlags[1] = r.flag30;
    out.nextZibbi = r.heldIcon;
    out.detectorOwned = r.detector;
    out.reading = r.gaugeKind;
    out.distance = r.gaugeDistance;
    out.money = r.money;
    out.lastFloor = r.lastFloor;
    return true;
}

int32_t useSpray(int32_t kind) { return bw_play_use_spray(kind) ? 1 : 0; }

void gloveFrame(int hand, pcvr::Mat34* out) { bw_play_glove_frame(*out, hand); }

// `seen` lives across calls and is passed by address, so it belongs to this one consumer of the
// face. A second user of the face needs its own counter, not this function.
bool takeFacePixels(const uint8_t** pixels) {
    static uint32_t seen = 0;
    return bw_watch_take_face(&seen, pixels);
}

// The eye pass's radar layer is the radar's; every other later layer stays
// with whoever drew it before.
struct WatchLayerChain {
    // Filled by bw_render_chain_layer at start-up with the drawer registered before this one. It
    // can stay null, so drawWatchLayer tests it before the call.
    void (*previous)(int layer, int eye, const float* viewProjection) = nullptr;
};
WatchLayerChain g_watchLayers;

void drawWatchLayer(int layer, int eye, const float* viewProjection) {
    if (layer == kLayerRadar) {
        bw_watch_radar_draw(viewProjection);
        return;
    }
    if (g_watchLayers.previous) g_watchLayers.previous(layer, eye, viewProjection);
}

// The radar sits opposite the watch the renderer draws, and hides with its HUD.
bool radarWatchInside() { return bw_render_eye_neighbours().watchInside(); }
// Like the one above, this looks the entry up in the eye table at each call, so a table installed
// after this unit's start-up is the one asked.
bool radarHideHud() { return bw_render_eye_neighbours().hideHud(); }

// No length is passed: `pixels` must have room for every byte the painter puts into `mark`.
void drawMarkIcon(uint32_t colour, uint8_t* pixels) {
    std::vector<uint8_t> mark;
    bw_watch_paint_colour_mark(colour, mark);
    std::memcpy(pixels, mark.data(), mark.size());
}

// ---- the radar's read ---------------------------------------------------------

constexpr int kTreasureSounder = 8;
constexpr int kCaveTreasureFlag = 54;

// The radar is flat, so only x and z are taken and the height is dropped. The angle keeps its
// default here; readCaptains sets it afterwards.
RadarMark markOf(Game::Creature& c, uint8_t kind, uint8_t sub = 0, uint8_t flags = 0) {
    const Vector3f at = c.getPosition();
    RadarMark m;
    m.x = at.x;
    m.z = at.z;
    m.kind = kind;
    m.sub = sub;
    m.flags = flags;
    return m;
}

// The Detector setting: the settings word, or the test switch's first digit.
bool treasuresNeedDetector() {
    const char* forced = std::getenv("BRIMWATER_RADAR_TREASURES");
    // Only the first character counts, so "1" and "1x" both force the detector on. An unset
    // variable or another first character falls through to the setting.
    if (forced && (forced[0] == '0' || forced[0] == '1')) return forced[0] == '1';
    return bw_vr_settings()->radarTreasures == 1;
}

// The captain manager's object of the index; null when it is not in use.
Game::Navi* captainAt(int index) {
    // Matches on the captain's own mIndex and not on its place in the manager, so the walk order
    // does not matter.
    for (void* c = Game::naviMgr->getStart(); c != Game::naviMgr->getEnd(); c = Game::naviMgr->getNext(c))
        if (Game::naviMgr->get(c)->mIndex == index) return Game::naviMgr->get(c);
    return nullptr;
}

// Adds the captains other than the active one, whose position is already the point handed to
// bw_watch_radar_marks_begin. Dead or absent captains get no mark.
void readCaptains(RadarMarks& list, Game::Navi* active) {
    Game::PlayData& data = Game::playData();
    for (int i = 0; i < 2; ++i) {
        Game::Navi* navi = captainAt(i);
        if (!navi || navi == active || !navi->isAlive()) continue;
        // The sub-kind picks the captain's look: 0 for the first captain, 1 for the second, 2 for
        // the second once the play data's model flag is set.
        const uint8_t sub = i == 0 ? 0 : (data.secondCaptainModelFlag() ? 2 : 1);
        RadarMark m = markOf(*navi, kRadarCaptain, sub);
        m.angle = navi->getFaceDir();
        bw_watch_radar_marks_add(list, m);
    }
}

void readZibbis(RadarMarks& list, Game::Navi* active) {
    if (!Game::zibbiMgr) return;
    for (int i = 0; i < Game::zibbiMgr->capacity; ++i) {
        // The pool is walked by capacity, gaps included. A non-zero flag means a free slot, so it
        // is tested before the object in that slot is looked at.
        if (Game::zibbiMgr->freeFlags[i] != 0) continue;
        Game::Zibbi& z = Game::zibbiMgr->objects[i];
        if (!z.isAlive()) continue;
        // Both conditions are needed: one that belongs to the active captain but is busy outside
        // the formation is marked as another zibbi, as is one in the other captain's squad.
        const bool squad = z.mCaptain == active && z.isInFormationAction();
        bw_watch_radar_marks_add(list,
                                 markOf(z, squad ? kRadarSquad : kRadarOtherZibbi, bw_watch_radar_colour_sub(z.mKind)));
    }
}

// Callback of game_enemies_walk; `context` must be the RadarMarks list that readRadarMarks passes.
// It returns true for a left-out enemy too, so the walk gets the same answer whether or not a mark
// was added.
bool visitEnemy(Game::Creature& enemy, void* context) {
    const int type = game_enemy_type_id(enemy);
    if (bw_watch_radar_enemy_left_out(type)) return true;
    const uint8_t flags = bw_watch_radar_enemy_is_boss(type) ? kRadarFlagBoss : 0;
    bw_watch_radar_marks_add(*static_cast<RadarMarks*>(context), markOf(enemy, kRadarEnemy, 0, flags));
    return true;
}

void readOnions(RadarMarks& list) {
    Game::ItemOnyon::Mgr* mgr = Game::ItemOnyon::mgr;
    if (!mgr) return;
    // Takes null, so callers can hand over empty onion slots, a missing ship or a missing pod
    // without testing them first.
    const auto add = [&](Game::Creature* c, uint8_t kind, uint8_t sub) {
        if (c && c->isAlive()) bw_watch_radar_marks_add(list, markOf(*c, kind, sub));
    };
    // The slot number becomes the mark's sub-kind, so the order of `onyons` decides how each one
    // is told apart on the radar.
    for (int slot = 0; slot < Game::ItemOnyon::Mgr::kOnyonCount; ++slot)
        add(mgr->onyons[slot], kRadarOnion, uint8_t(slot));
    // The ship and the pod share one kind and differ by sub-kind: 0 for the ship, 1 for the pod.
    add(mgr->ship, kRadarShip, 0);
    add(mgr->getPod(), kRadarShip, 1);
}

// The course of the story section's course info; -1 without one.
int currentCourseIndex() {
    Game::BaseGameSection* section = Game::gameSystem->mSection;
    // The cast keeps a null pointer null, so a missing section and a section without course info
    // both end in -1.
    auto* course = static_cast<Game::CourseInfo*>(section ? section->getCurrentCourseInfo() : nullptr);
    return course ? course->courseIndex : -1;
}

// Each manager is tested by itself, since one kind of place can exist without the others. A hole
// or geyser is marked only while open; a cave entrance needs only to be alive.
void readPlaces(RadarMarks& list) {
    if (Game::ItemHole::mgr) {
        for (Game::ItemHole::Item* hole : Game::ItemHole::mgr->items) {
            if (hole && hole->isOpen()) bw_watch_radar_marks_add(list, markOf(*hole, kRadarHole));
        }
    }
    if (Game::ItemBigFountain::mgr) {
        for (Game::ItemBigFountain::Item* geyser : Game::ItemBigFountain::mgr->items) {
            if (geyser && geyser->isOpen()) bw_watch_radar_marks_add(list, markOf(*geyser, kRadarGeyser));
        }
    }
    if (Game::ItemCave::mgr) {
        const int course = currentCourseIndex();
        for (Game::ItemCave::Item* cave : Game::ItemCave::mgr->items) {
            if (!cave || !cave->isAlive()) continue;
            // Without a known course the visit record cannot be looked up, so the cave is then
            // marked as not yet entered. The test of `course` must stay in front of the lookup.
            const bool entered = course >= 0 && !Game::playData().isCaveFirstTime(course, cave->caveCode);
            const uint8_t flags = entered ? kRadarFlagCave | kRadarFlagCaveEntered : kRadarFlagCave;
            bw_watch_radar_marks_add(list, markOf(*cave, kRadarHole, 0, flags));
        }
    }
}

// Only gathers the four facts; bw_watch_radar_treasures_shown makes the decision from them. Needs
// a live gameSystem, which readRadarMarks has checked by then.
bool treasuresShown() {
    Game::PlayData& data = Game::playData();
    RadarTreasureInputs in;
    in.needsDetector = treasuresNeedDetector();
    in.hasSounder = data.getKestorData()->hasItem(kTreasureSounder);
    in.inCave = Game::gameSystem->mIsInCave;
    in.caveFlag = data.isDemoFlag(kCaveTreasureFlag);
    return bw_watch_radar_treasures_shown(in);
}

void readPellets(RadarMarks& list) {
    if (!Game::pelletMgr) return;
    // Asked once before the loop, so all pellets of one read follow the same answer and the
    // setting is not looked up again for each.
    const bool treasures = treasuresShown();
    for (Game::PelletIterator it; !it.isDone(); it.next()) {
        Game::Pellet* pellet = *it;
        if (!pellet->isAlive() || pellet->captureMatrix) continue;
        const Game::PelletStateID state = pellet->getStateID();
        if (state == Game::PelletStateID::Goal || state == Game::PelletStateID::Zukan ||
            state == Game::PelletStateID::GoalWait)
            continue;
        const int kind = pellet->getKind();
        // Kinds 0 to 2 are always marked, 3 and 4 only when treasures are shown. Any other kind,
        // negative ones included, gets no mark.
        if (kind >= 0 && kind <= 2) {
            bw_watch_radar_marks_add(list, markOf(*pellet, kRadarPellet));
        } else if ((kind == 3 || kind == 4) && treasures) {
            bw_watch_radar_marks_add(list, markOf(*pellet, kRadarTreasure));
        }
    }
}

// The three exits before bw_watch_radar_marks_begin leave `list` untouched. The checks also cover
// the readers below, which use gameSystem and naviMgr without testing them again.
RadarRead readRadarMarks(RadarMarks& list) {
    if (!Game::gameSystem || !Game::gameSystem->mSection || !Game::naviMgr || Game::naviMgr->capacity < 2)
        return RadarRead::nothing;
    // Tested before any object is walked: while loads are pending the read is reported as skipped,
    // which the caller can tell apart from having nothing to show.
    if (sys && sys->getPendingLoadCount() > 0) return RadarRead::skipped;
    Game::Navi* active = Game::naviMgr->getActiveNavi();
    if (!active) return RadarRead::nothing;
    const Vector3f you = active->getPosition();
    bw_watch_radar_marks_begin(list, you.x, you.z);
    readCaptains(list, active);
    readZibbis(list, active);
    game_enemies_walk(-1, visitEnemy, &list);
    readOnions(list);
    readPlaces(list);
    readPellets(list);
    return RadarRead::filled;
}

// Runs while the program's statics are set up. Each table is copied, changed and put back, so
// entries not named here keep what they held; starting from an empty table would lose them.
const bool g_watchCallsInstalled = [] {
    WatchNeighbours w = bw_watch_neighbours();
    w.fillSnapshot = gameSnapshot;
    w.sprayState = bw_play_spray_state;
    w.useSpray = useSpray;
    w.gloveFrame = gloveFrame;
    w.micBadgeState = bw_audio_mic_badge_state;
    w.micBadgePoke = bw_audio_mic_badge_poke;
    bw_watch_set_neighbours(&w);
    RadarNeighbours radar = bw_watch_radar_neighbours();
    radar.gloveFrame = gloveFrame;
    radar.readMarks = readRadarMarks;
    radar.watchInside = radarWatchInside;
    radar.hideHud = radarHideHud;
    // The creature quirks judge whether a look at the wrist is steady and
    // not a gesture passing by.
    radar.wristLook = bw_quirks_radar_wrist_look;
    bw_watch_radar_set_neighbours(&radar);
    VrRenderNeighbours n = bw_render_neighbours();
    n.watchFaceReady = bw_watch_face_available;
    n.takeWatchFacePixels = takeFacePixels;
    n.watchUpdate = bw_watch_update;
    n.takeMarkIcon = bw_watch_colour_mark;
    bw_render_set_neighbours(&n);
    // Stores the earlier drawer in g_watchLayers, which is declared above in this unit, so its
    // null initialiser cannot run later and wipe the stored pointer.
    bw_render_chain_layer(VrLayerPlace::Watch, drawWatchLayer, &g_watchLayers.previous);
    VrEyeNeighbours eye = bw_render_eye_neighbours();
    eye.drawMarkIcon = drawMarkIcon;
    bw_render_set_eye_neighbours(&eye);
    // Player 2's captain keeps the console pictures while a second player plays.
    WatchChipCalls chips = bw_watch_chip_calls();
    chips.twoPlayers = bw_coop_two_players;
    bw_watch_set_chip_calls(&chips);
    return true;
}();

} // namespace
