// The VR view's table of game questions and its stand-in answers: no game
// runs, no captain, no map, no enemies, no neighbouring view takes the
// camera. The game program installs its own answers (game_calls.cpp).
#include "pc_port/vr_view/view_game.h"

#include "Game/hooks/vr_view.h"
#include "pc_port/vr_view/tabletop.h"

namespace {

bool no() { return false; }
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
void noLine(const float*, const float*, uint32_t, float) {}

ViewGame standins() {
    ViewGame t{};
    t.running = no;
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
    t.inputCaptured = no;
    t.settingsOpen = no;
    t.handsTaken = no;
    t.wheelOpenOneHanded = no;
    t.stageHeld = no;
    return t;
}

struct GameTable {
    ViewGame table = standins();
};
GameTable g_game;

template <typename F>
void keep(F& entry, F given) {
    if (given) entry = given;
}

} // namespace

const ViewGame& bw_view_game() { return g_game.table; }

void bw_view_set_game(const ViewGame* given) {
    ViewGame& t = g_game.table;
    t = standins();
    if (!given) return;
    keep(t.running, given->running);
    keep(t.captain, given->captain);
    keep(t.groundRange, given->groundRange);
    keep(t.mapSegment, given->mapSegment);
    keep(t.platformSegment, given->platformSegment);
    keep(t.mapFloor, given->mapFloor);
    keep(t.mapHeight, given->mapHeight);
    keep(t.enemies, given->enemies);
    keep(t.cameraHeight, given->cameraHeight);
    keep(t.copyListener, given->copyListener);
    keep(t.knockBack, given->knockBack);
    keep(t.placeCaptain, given->placeCaptain);
    keep(t.addLine, given->addLine);
    keep(t.tabletopCamera, given->tabletopCamera);
    keep(t.tabletopOn, given->tabletopOn);
    keep(t.tableRecenter, given->tableRecenter);
    keep(t.napView, given->napView);
    keep(t.napBlink, given->napBlink);
    keep(t.napScale, given->napScale);
    keep(t.inputCaptured, given->inputCaptured);
    keep(t.settingsOpen, given->settingsOpen);
    keep(t.handsTaken, given->handsTaken);
    keep(t.wheelOpenOneHanded, given->wheelOpenOneHanded);
    keep(t.stageHeld, given->stageHeld);
}
