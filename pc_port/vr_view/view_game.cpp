// The VR view's table of game questions and its stand-in answers: no game
// runs, no captain, no map, no enemies, no neighbouring view takes the
// camera. The game program installs its own answers (game_calls.cpp).
#include "pc_port/vr_view/view_game.h"

#include "Game/hooks/vr_view.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/tabletop.h"

namespace {

bool viewGameNo() { return false; }
bool noCaptain(ViewCaptain*) { return false; }
bool noGround(float, float, float, float, float*, float*) { return false; }
int noHits(const float*, const float*, float (*)[3], int) { return 0; }
bool noHeight(float, float, float*) { return false; }
bool noFloor(const float*, const float*, float*, float*) { return false; }
int noEnemies(const ViewEnemy** list) {
    *list = nullptr;
    return 0;
}
bool noCamera(float*) { return false; }
bool noCopy(int, const float*, const float (*)[4], float*) { return false; }
void noKnock(float, float) {}
bool noPlace(const float*, float) { return false; }
void noLine(pcvr::Vec3, pcvr::Vec3, uint32_t, float) {}
// Without the headset page the VR tab's setting answers.
bool settingsHideHud() { return bw_vr_settings()->hideHud; }

ViewGame viewGameStandins() {
    ViewGame t{};
    t.running = viewGameNo;
    t.captain = noCaptain;
    t.groundRange = noGround;
    t.mapSegment = noHits;
    t.platformSegment = noHits;
    t.mapFloor = noFloor;
    t.mapHeight = noHeight;
    t.enemies = noEnemies;
    t.cameraHeight = noCamera;
    t.copyListener = noCopy;
    t.knockBack = noKnock;
    t.placeCaptain = noPlace;
    t.addLine = noLine;
    // The neighbouring views are this module's own.
    t.tabletopCamera = bw_view_tabletop_camera;
    t.tabletopOn = bw_view_tabletop_on;
    t.tableRecenter = bw_table_recenter;
    t.napView = bw_view_nap_view;
    t.napBlink = bw_view_nap_blink;
    t.napScale = bw_view_nap_scale;
    t.inputCaptured = viewGameNo;
    t.settingsOpen = viewGameNo;
    t.handsTaken = viewGameNo;
    t.wheelOpenOneHanded = viewGameNo;
    t.hideHud = settingsHideHud;
    // Without the headset page the cards' own state answers.
    t.cardShowing = bw_comfort_button_card_active;
    t.cardUsesHand = bw_comfort_card_takes_trigger;
    return t;
}

struct GameTable {
    ViewGame table = viewGameStandins();
};
// Made at first use: the game's table is handed in from another unit's
// static initialiser, which may run before this unit's.
GameTable& gameTable() {
    static GameTable table;
    return table;
}

} // namespace

const ViewGame& bw_view_game() { return gameTable().table; }

void bw_view_set_game(const ViewGame* given) {
    ViewGame& t = gameTable().table;
    t = viewGameStandins();
    if (!given) return;
    bw_view_keep_entry(t.running, given->running);
    bw_view_keep_entry(t.captain, given->captain);
    bw_view_keep_entry(t.groundRange, given->groundRange);
    bw_view_keep_entry(t.mapSegment, given->mapSegment);
    bw_view_keep_entry(t.platformSegment, given->platformSegment);
    bw_view_keep_entry(t.mapFloor, given->mapFloor);
    bw_view_keep_entry(t.mapHeight, given->mapHeight);
    bw_view_keep_entry(t.enemies, given->enemies);
    bw_view_keep_entry(t.cameraHeight, given->cameraHeight);
    bw_view_keep_entry(t.copyListener, given->copyListener);
    bw_view_keep_entry(t.knockBack, given->knockBack);
    bw_view_keep_entry(t.placeCaptain, given->placeCaptain);
    bw_view_keep_entry(t.addLine, given->addLine);
    bw_view_keep_entry(t.tabletopCamera, given->tabletopCamera);
    bw_view_keep_entry(t.tabletopOn, given->tabletopOn);
    bw_view_keep_entry(t.tableRecenter, given->tableRecenter);
    bw_view_keep_entry(t.napView, given->napView);
    bw_view_keep_entry(t.napBlink, given->napBlink);
    bw_view_keep_entry(t.napScale, given->napScale);
    bw_view_keep_entry(t.inputCaptured, given->inputCaptured);
    bw_view_keep_entry(t.settingsOpen, given->settingsOpen);
    bw_view_keep_entry(t.handsTaken, given->handsTaken);
    bw_view_keep_entry(t.wheelOpenOneHanded, given->wheelOpenOneHanded);
    bw_view_keep_entry(t.hideHud, given->hideHud);
    bw_view_keep_entry(t.cardShowing, given->cardShowing);
    bw_view_keep_entry(t.cardUsesHand, given->cardUsesHand);
}
