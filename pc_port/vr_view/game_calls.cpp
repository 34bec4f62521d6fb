// The game's answers put into the VR view's table when the program starts,
// and the view's steps put into the hand play's table. The game program
// keeps this unit whole; tests, which link the module alone, keep the
// stand-ins and install their own world. Each call into the game runs on
// the game's heaps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CollInfo.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayCamera.h"
#include "Game/hooks/settings.h"
#include "Game/hooks/vr_view.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "Game/Sections/SectionDrawPasses.h"
#include "System.h"
#include "Wipe.h"
#include "Sys/MoveQuery.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_cards/card_neighbours.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/glove_fit.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/render_chains.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_view/vr_sound.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "pc_port/vr_view/headset_hold.h"
#include "pc_port/vr_view/tutorial.h"
#include "pc_port/vr_view/body_depth.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/tabletop.h"
#include "pc_port/vr_view/view_state.h"
#include "pc_port/vr_render/neighbours.h"

using pcvr::VrMode;

namespace {

Game::Navi* activeNavi() { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }

bool running() { return Game::gameSystem != nullptr; }

// The sound layer's voice sets, in the order of the eye table's rows.
int voiceRow(const Game::Navi& navi) {
    if (!navi.soundObj) return -1;
    switch (navi.soundObj->voiceSet) {
    case ZSM::Navi::kVoiceFirst: return 0;
    case ZSM::Navi::kVoiceSecond: return 1;
    case ZSM::Navi::kVoicePresident: return 2;
    default: return -1;
    }
}

bool captain(ViewCaptain* out) {
    Game::Navi* navi = activeNavi();
    if (!navi) return false;
    const Vector3f p = navi->getPosition();
    out->position[0] = p.x;
    out->position[1] = p.y;
    out->position[2] = p.z;
    out->facing = navi->getFaceDir();
    out->state = navi->getStateID();
    out->voice = voiceRow(*navi);
    out->second = navi->mIndex == 1;
    out->onGround = navi->floorTriangle != nullptr;
    return true;
}

bool groundRange(float x, float z, float top, float bottom, float* low, float* high) {
    if (!Game::mapMgr) return false;
    Game::CurrTriInfo info;
    info.position = Vector3f(x, 0.0f, z);
    info.lowestHeight = top;
    info.highestHeight = bottom;
    Game::mapMgr->getCurrTri(info);
    *low = info.lowestHeight;
    *high = info.highestHeight;
    return true;
}

// The map's first hit on the segment, when there is a map and a hit.
bool mapRay(const float from[3], const float to[3], Game::RayIntersectInfo& info) {
    if (!Game::mapMgr) return false;
    info.start = Vector3f(from[0], from[1], from[2]);
    info.end = Vector3f(to[0], to[1], to[2]);
    return Game::mapMgr->findRayIntersection(info);
}

int mapSegment(const float from[3], const float to[3], float hits[][3], int max) {
    Game::RayIntersectInfo info;
    if (max < 1 || !mapRay(from, to, info)) return 0;
    hits[0][0] = info.hitPoint.x;
    hits[0][1] = info.hitPoint.y;
    hits[0][2] = info.hitPoint.z;
    return 1;
}

bool mapFloor(const float from[3], const float to[3], float* y, float* normalY) {
    Game::RayIntersectInfo info;
    if (!mapRay(from, to, info)) return false;
    *y = info.hitPoint.y;
    *normalY = info.hitNormalY;
    return true;
}

int platformSegment(const float from[3], const float to[3], float hits[][3], int max) {
    if (!Game::platMgr || max < 1) return 0;
    Sys::SegmentQuery q;
    q.start = Vector3f(from[0], from[1], from[2]);
    q.end = Vector3f(to[0], to[1], to[2]);
    if (!Game::platMgr->findRayHit(q)) return 0;
    hits[0][0] = q.hitPoint.x;
    hits[0][1] = q.hitPoint.y;
    hits[0][2] = q.hitPoint.z;
    return 1;
}

bool mapHeight(float x, float z, float* y) {
    float low = 0.0f, high = 0.0f;
    if (!groundRange(x, z, 128000.0f, -128000.0f, &low, &high) || !(high > -100000.0f)) return false;
    *y = high;
    return true;
}

struct CollPartAccess {
    static const float* centre(const CollPart& p) { return &p.center.x; }
    static float radius(const CollPart& p) { return p.radius; }
    static int kind(const CollPart& p) { return p.type; }
    static const CollPart* child(const CollPart& p) { return p.getChild(); }
    static const CollPart* next(const CollPart& p) { return p.getNext(); }
};

float collTreeDepth(const void* tree, float x, float y, float z, int budget) {
    return bw_view_tree_depth<CollPart, CollPartAccess>(static_cast<const CollPart*>(tree), x, y, z, budget);
}

// The section's living enemies, gathered again at each ask.
struct EnemyList {
    std::vector<ViewEnemy> list;
};
EnemyList g_enemies;

int enemies(const ViewEnemy** out) {
    std::vector<ViewEnemy>& list = g_enemies.list;
    list.clear();
    *out = nullptr;
    if (!Game::generalEnemyMgr) return 0;
    for (CNode* n = Game::generalEnemyMgr->mgrNodes.child; n; n = n->next) {
        Game::EnemyMgrBase* mgr = static_cast<Game::EnemyMgrNode*>(n)->mgr;
        if (!mgr) continue;
        for (int i = 0; i < mgr->getMaxObjects(); ++i) {
            Game::EnemyBase* e = mgr->getEnemy(i);
            if (!e) continue;
            ViewEnemy v{};
            v.type = e->getEnemyTypeID();
            const Vector3f p = e->getPosition();
            v.position[0] = p.x;
            v.position[1] = p.y;
            v.position[2] = p.z;
            v.alive = e->isAlive() && (e->flags & Game::Creature::kFlagCollisionActive) != 0;
            v.noDraw = (e->statusFlags & Game::EnemyBase::NoDraw) != 0;
            v.tree = e->collTree ? e->collTree->root : nullptr;
            v.depth = collTreeDepth;
            list.push_back(v);
        }
    }
    *out = list.data();
    return static_cast<int>(list.size());
}

Game::PlayCamera* playCamera(int index) {
    return Game::cameraMgr && index >= 0 && index < 2 ? Game::cameraMgr->mCameraObjList[index] : nullptr;
}

bool cameraHeight(float* h) {
    const Game::PlayCamera* c = playCamera(0);
    if (!c) return false;
    *h = c->mDistance * std::sin(c->mElevation) + c->mTargetOffset;
    return true;
}

bool copyListener(int index, const float position[3], const float matrix[3][4], float* old) {
    Game::PlayCamera* c = playCamera(index);
    if (!c) return false;
    if (old) {
        old[0] = c->mListenerPosition.x;
        old[1] = c->mListenerPosition.y;
        old[2] = c->mListenerPosition.z;
    }
    c->mListenerPosition = Vector3f(position[0], position[1], position[2]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) c->mListenerMatrix.m[i][j] = matrix[i][j];
    return true;
}

void knockBack(float vx, float vz) {
    Game::Navi* navi = activeNavi();
    if (!navi) return;
    PcGameHeapScope heaps;
    Game::InteractWind push(navi, 0.0f, Vector3f(vx, 0.0f, vz));
    navi->stimulate(push);
}

bool placeCaptain(const float position[3], float facing) {
    Game::Navi* navi = activeNavi();
    if (!navi) return false;
    PcGameHeapScope heaps;
    navi->setPosition(Vector3f(position[0], position[1], position[2]), false);
    navi->movieSetFaceDir(facing);
    return true;
}

bool inputCaptured() { return bw_play_neighbours().overlayTookInput(); }
bool settingsOpen() { return bw_play_neighbours().settingsOpen(); }
bool cardShowing() { return bw_play_neighbours().cardShowing(); }
bool cardUsesHand(int hand) { return bw_play_neighbours().cardUsesHand(hand); }
bool eyeHidesHud() { return bw_render_eye_neighbours().hideHud(); }

void enterPlay() { bw_view_reset(); }

bool tableFrame(int32_t mode, bool inPlay) { return bw_view_tabletop_frame(mode, inPlay); }
void tableTarget(float x, float y, float z, float* outX, float* outZ) { bw_table_captain_cursor(x, y, z, outX, outZ); }
bool caveLook(int32_t kind, bool handsBusy) { return bw_view_cave_look(kind, handsBusy); }
bool napping() { return bw_view_nap_state(nullptr) != 0; }

// The renderer's count of frames drawn with an older head pose: none yet
// before the first head view.
uint64_t poseFrame() {
    const uint64_t frame = bw_view_last_head_frame();
    return frame == kNoFrame ? 0 : frame;
}

void showSkipNote(int32_t kind) { vr_show_skip_note(kind); }

// The cutscene questions the game answers: the movie player's playing state
// and flag, the theater's screen, the headset's world pass and GL.
bool moviePlaying() { return Game::moviePlayer && Game::moviePlayer->isInPlayingState(); }
uint8_t moviePlayingFlag() { return Game::moviePlayer && Game::moviePlayer->getPlayingFlag() ? 1 : 0; }
int32_t movieSkipState() { return Game::moviePlayer ? Game::moviePlayer->getMovieSkipState() : 0; }
bool inPlay() { return bw_play_state().inPlay; }
// The play-mode classifier kept this frame as play while a cutscene runs.
bool cutsceneUnderPlay() { return Game::getStoryInputStateCached() != 0; }
bool cinemaUp() { return bw_render_present_view().cinemaPlaced; }
void* glLookup(const char* name) { return bw_render_gl_lookup()(name); }

// The headset frame's later layers: the note panel is ours, the rest stay
// with whoever drew them before.
struct LayerChain {
    void (*previous)(int layer, int eye, const float* viewProjection) = nullptr;
};
LayerChain g_layers;

void drawLayer(int layer, int eye, const float* viewProjection) {
    if (layer == kLayerNotePanel) {
        vr_draw_skip_note(eye);
        return;
    }
    if (layer == kLayerLateComfort) {
        bw_comfort_draw_late(eye, false);
        return;
    }
    if (g_layers.previous) g_layers.previous(layer, eye, viewProjection);
}

// What the cards hear of the frame before eye 0 draws them (ordinary play
// with the menu closed, the peek's second play, an immersive cutscene), and
// what they changed after it: the settings they set are saved at once.
void cardsFrameBefore() {
    const int32_t mode = bw_vr_mode();
    const bool menu = settingsOpen();
    // The hand play knows when the game is in ordinary play (the mode word
    // says play from the boot on).
    bw_comfort_set_play_state(mode == VrMode::HeldStage && !menu && bw_view_peek_active(), inPlay() && !menu);
    bw_comfort_set_immersive_cutscene(bw_view_immersive_cutscene());
}

void cardsFrameAfter() {
    if (bw_comfort_take_settings_changed()) {
        PcGameHeapScope heaps;
        settings_save_vr_changes();
    }
    bw_view_card_button_sound(bw_comfort_take_button_sound());
}

void drawCards(int eye, bool worldShown, const pcvr::Mat34& watchPose, float watchHalfWidth, float watchOpacity) {
    if (eye == 0) cardsFrameBefore();
    bw_comfort_draw_eye(eye, worldShown, watchPose, watchHalfWidth, watchOpacity);
    if (eye == 0) cardsFrameAfter();
}

// The tabletop as the cards ask for it.
pcvr::Vec3 liftCard(pcvr::Vec3 point, float lift) {
    float in[3], out[3];
    point.store(in);
    bw_view_lift_card_over_table(out, in, lift);
    return pcvr::Vec3::of(out);
}

void installCardCalls() {
    CardNeighbours n = bw_comfort_neighbours();
    n.isTabletop = bw_view_is_tabletop;
    n.liftCardOverTable = liftCard;
    n.takeTableCardRequest = bw_view_take_table_card_request;
    n.menuOpen = settingsOpen;
    bw_comfort_set_neighbours(&n);
}

// The game's clock for the headset hold's log and the clock test.
void setClock(float hours) {
    if (!Game::gameSystem || !Game::gameSystem->mTimeMgr) return;
    PcGameHeapScope heaps;
    Game::gameSystem->mTimeMgr->setTime(hours);
}

// The player's own shadow turns the hidden body from the facing the game
// holds for the captain it was drawn for (the mark passes the creature on).
bool captainFacing(const void* captain, float* yaw) {
    if (!captain || !yaw) return false;
    *yaw = static_cast<Game::Creature*>(const_cast<void*>(captain))->getFaceDir();
    return true;
}

// The headset frame's table, like the hand play's, may be replaced whole by
// a later start-up: ours goes in again whenever it is missing.
// The map's ground under a point, as the hand play measures it.
float mapGroundY(float x, float y, float z) { return bw_play_neighbours().groundY(x, y, z); }
uint64_t sectionFrame() { return gameFrameCounter; }
bool submitLoadingFrame(uint32_t left, uint32_t right, const float headPose[12]) {
    pcvr::Mat34 pose;
    std::memcpy(pose.m, headPose, sizeof pose.m);
    return bw_vr_loading_frame(left, right, pose);
}

// The eye's own questions of the view and the system layer: the peek view
// and the display fader.
void installEyeAnswers() {
    VrEyeNeighbours eye = bw_render_eye_neighbours();
    eye.peekActive = bw_view_peek_active;
    eye.fadeLevel = System::getFadeLevel;
    bw_render_set_eye_neighbours(&eye);
}

void installRenderAnswers() {
    if (bw_render_neighbours().immersiveCutscene == bw_view_immersive_cutscene) return;
    installEyeAnswers();
    VrRenderNeighbours n = bw_render_neighbours();
    // The screen's wipes and fades reach the eyes; the system layer's tick
    // and frame drive the particles' in-between.
    n.takeWipeLevel = wipe_take_vr_fade;
    n.tickFraction = System::getTickFraction;
    n.sectionFrame = sectionFrame;
    n.backdropCourse = Game::getHiddenBackdropCourse;
    n.mapGroundY = mapGroundY;
    n.submitLoadingFrame = submitLoadingFrame;
    n.colourMark = bw_play_colour_mark;
    n.immersiveCutscene = bw_view_immersive_cutscene;
    n.keepWorldImage = bw_view_keep_world_image;
    n.leadInActive = bw_view_lead_in_running;
    n.headsetOffHold = bw_view_headset_off_hold;
    n.captainFacing = captainFacing;
    n.activeCaptainFacing = bw_view_captain_facing;
    n.sceneCamera = bw_view_scene_camera_active;
    // A cave has no sky or surface fog; the surface's sky follows the clock.
    n.inCave = Game::isInCave;
    n.dayTime = Game::getTimeOfDay;
    n.drawCards = drawCards;
    bw_render_set_neighbours(&n);
    bw_render_chain_layer(VrLayerPlace::ViewNotes, drawLayer, &g_layers.previous);
}

// What the tips read of the game: the live captains, the active captain's
// squad, the Zibbi in his hand, his sprays and hand glyph, and the full
// pause.
int liveCaptains() { return Game::naviMgr ? Game::naviMgr->getAliveCount() : 0; }
// The squad as the hand play counts it: the Zibbis ready to throw.
int squadSize() {
    int32_t counts[Game::Navi::kSquadColourSlots] = {};
    PcGameHeapScope heaps;
    Game::Navi::getSquadColourCounts(counts, nullptr);
    int size = 0;
    for (int32_t n : counts) size += n;
    return size;
}
bool holdsZibbi() {
    int32_t counts[Game::Navi::kSquadColourSlots] = {};
    int held = -1;
    PcGameHeapScope heaps;
    Game::Navi::getSquadColourCounts(counts, &held);
    return held >= 0;
}
int sprayCount() {
    int32_t counts[2] = {};
    PcGameHeapScope heaps;
    Game::Navi::getSprayCounts(counts); // the counts whether or not he can spray now
    return counts[0] + counts[1];
}
int contextAction() { return Game::naviMgr ? Game::Navi::getContextAction() : 0; }
bool fullyPaused() { return Game::gameSystem && Game::gameSystem->isFullyPaused(); }

// The sprouts round the active captain the pluck lesson waits for: the
// nearest one the hands could pluck within 4 m, and how many wait in the
// ground within 6 m (a fall in that count is a pluck).
constexpr float kSproutNearMetres = 4.0f, kSproutsNearMetres = 6.0f, kSproutsNearHeight = 25.0f;

bool sproutNear() {
    Game::Navi* navi = activeNavi();
    if (!navi) return false;
    const Vector3f p = navi->getPosition();
    PcGameHeapScope heaps;
    return Game::Navi::findNearestSprout(p.x, p.y, p.z, kSproutNearMetres * bw_play_world_units(), nullptr) != nullptr;
}

int sproutsNear() {
    Game::Navi* navi = activeNavi();
    if (!navi || !Game::ItemZibbihead::mgr) return 0;
    const Vector3f at = navi->getPosition();
    const float reach = kSproutsNearMetres * bw_play_world_units();
    int count = 0;
    for (int i = 0; i < Game::ItemZibbihead::Mgr::kCapacity; ++i) {
        Game::ItemZibbihead::Item* s = Game::ItemZibbihead::mgr->getUsed(i);
        if (!s || !s->isAlive() || !s->isPluckable()) continue;
        const Vector3f p = s->getPosition();
        if (std::fabs(p.y - at.y) <= kSproutsNearHeight && std::hypot(p.x - at.x, p.z - at.z) < reach) ++count;
    }
    return count;
}

bool whistleOn() {
    Game::BwPlayerStatus status;
    PcGameHeapScope heaps;
    return Game::ZibbiMgr::getPlayerStatus(&status) && status.whistling != 0;
}

bool punching() { return bw_play_hand(0).punch.punching || bw_play_hand(1).punch.punching; }

// The game's buttons 0..3 are the control roles (pause, switch captains,
// the action at an Onion or a hole, the card's button).
void controlName(int button, char* name, char* second, size_t size) {
    ControlName other;
    const ControlName main = bw_play_control_name(button, &other);
    if (!size) return;
    std::snprintf(name, size, "%s", main.name.c_str());
    std::snprintf(second, size, "%s", other.name.c_str());
}

void buttonLabel(int button, char* label, size_t size) {
    if (size) std::snprintf(label, size, "%s", bw_play_button_label(button).c_str());
}

void installCutsceneCalls() {
    TutorialCalls tips{};
    tips.captainCount = liveCaptains;
    tips.squadSize = squadSize;
    tips.holdsZibbi = holdsZibbi;
    tips.sprayCount = sprayCount;
    tips.contextAction = contextAction;
    tips.paused = fullyPaused;
    tips.sproutNear = sproutNear;
    tips.sproutsNear = sproutsNear;
    tips.whistleOn = whistleOn;
    tips.punching = punching;
    tips.gloveFitRunning = bw_play_glove_fit_running;
    tips.controlName = controlName;
    tips.buttonLabel = buttonLabel;
    tips.saveSettings = settings_save_vr_changes;
    bw_view_set_tutorial_calls(&tips);
    const HoldCalls hold{Game::getTimeOfDay, Game::getSunGauge, setClock};
    bw_view_set_hold_calls(&hold);
    CutsceneCalls c{};
    c.sectionAllows = Game::isStoryPlayFree;
    c.underPlay = cutsceneUnderPlay;
    c.playerPlaying = moviePlaying;
    c.playingFlag = moviePlayingFlag;
    c.inPlay = inPlay;
    c.cinemaScreen = cinemaUp;
    c.skipAllSetting = settings_get_skipAllCutscenes;
    c.beginWorldPass = bw_render_begin_world_pass;
    c.glLookup = glLookup;
    bw_view_set_cutscene_calls(&c);
    installRenderAnswers();
}

// The hand play's table is filled by more than one unit at start-up, each
// replacing it whole: ours goes in again over whatever came after it.
void installPlaySteps() {
    installRenderAnswers();
    if (bw_play_neighbours().presenceMode == bw_view_frame_mode) return;
    PlayNeighbours t = bw_play_neighbours();
    t.presenceMode = bw_view_frame_mode;
    t.enterPlay = enterPlay;
    t.skipState = movieSkipState;
    t.viewFrame = bw_view_update;
    t.peekActive = bw_view_peek_active;
    t.moving = bw_view_moving;
    t.requestRecenter = bw_view_request_recenter;
    t.poseFrame = poseFrame;
    t.tabletopFrame = tableFrame;
    t.tabletopOn = bw_view_tabletop_on;
    t.tabletopSwarming = bw_table_swarming;
    t.tabletopPad = bw_table_fill_pad;
    t.tabletopTarget = tableTarget;
    t.caveLook = caveLook;
    t.napping = napping;
    t.hasDozebag = bw_view_has_dozebag;
    t.immersiveCutscene = bw_view_immersive_cutscene;
    t.showSkipNote = showSkipNote;
    bw_play_set_neighbours(&t);
}

// The renderer's world pass keeps the tabletop's cylinder before any hook
// that was there (the hand camera's); the switch fade is the nap view's.
// The effect fades shrink with the miniature.
struct RenderHooks {
    void (*previousPassHook)(VrWorldPass*) = nullptr;
};
RenderHooks g_render;

void tablePassHook(VrWorldPass* pass) {
    bw_table_clip_world_pass(pass);
    if (g_render.previousPassHook) g_render.previousPassHook(pass);
}

void installRenderSteps() {
    VrRenderNeighbours n = bw_render_neighbours();
    if (bw_render_pass_hook_at(VrPassPlace::TableClip) == tablePassHook) return;
    n.switchFade = bw_view_switch_fade;
    n.tableRoom = bw_table_draw_room_and_plinth;
    n.shrinkFades = bw_view_shrink_fades;
    bw_render_set_neighbours(&n);
    bw_render_chain_pass_hook(VrPassPlace::TableClip, tablePassHook, &g_render.previousPassHook);
}

// Both tables are filled by more than one unit at start-up: ours go in
// again whenever the cameras run the installer.
void installSteps() {
    installPlaySteps();
    installRenderSteps();
}

const bool g_installed = [] {
    ViewGame t{};
    t.running = running;
    t.captain = captain;
    t.groundRange = groundRange;
    t.mapSegment = mapSegment;
    t.platformSegment = platformSegment;
    t.mapFloor = mapFloor;
    t.mapHeight = mapHeight;
    t.enemies = enemies;
    t.cameraHeight = cameraHeight;
    t.copyListener = copyListener;
    t.knockBack = knockBack;
    t.placeCaptain = placeCaptain;
    t.addLine = bw_render_add_line;
    t.inputCaptured = inputCaptured;
    t.settingsOpen = settingsOpen;
    t.handsTaken = bw_play_hands_taken;
    t.wheelOpenOneHanded = bw_play_wheel_open_one_handed;
    t.hideHud = eyeHidesHud;
    t.cardShowing = cardShowing;
    t.cardUsesHand = cardUsesHand;
    bw_view_set_game(&t);
    installSteps();
    installCutsceneCalls();
    installCardCalls();
    bw_view_set_installer(installSteps);
    return true;
}();

} // namespace
