// Fake of include/hooks/game2d.h: the 2D facade's calls go into the screen
// fake's log (tests/support/fakes/include/hooks/screen.h); no scene exists.
// What the game core hands the facade and reads back from it is kept here:
// the zoom screens' records, the surface HUD's member, the HUD scene a test
// marks as changing, the save, the payment and the load's titles.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "tests/support/fakes/include/hooks/screen.h"

namespace zbtest::fake::sysVTU {

struct Game2D {
    // The zoom screen open now (10018 appraisal, 10019 special item, 0
    // none), its record as handed over and the closes that ended one.
    int zoomScene = 0;
    dr::Screen::DispMemberKantei kantei;
    dr::Screen::DispMemberSpecialItem specialItem;
    int zoomScreensClosed = 0;
    // The HUD scene that is current but not running yet (0 none).
    int changingHud = 0;
    // The surface HUD's member: the last one opened or set, kept up as its
    // scene would; none before the first.
    bool groundShown = false;
    dr::Screen::DispMemberGround ground;
    // The debt payment's kind and percentage as last opened, and the save
    // question; each has finished once the test says so.
    int payOpens = 0;
    int payKind = -1;
    int payPercent = 0;
    bool payFinished = false;
    int saveOpens = 0;
    bool saveFinished = false;
    // The world map's first window: how often opened, its last record's
    // starting row, and what its check answers.
    int window0Opens = 0;
    int window0StartRow = -1;
    int window0Check = 3;
    // The load's titles as last opened (-1 none) and the floor title's ready
    // marks.
    int floorTitle = -1;
    std::uint32_t floorTitleCave = 0;
    int courseTitle = -1;
    int titleMayClose = 0;
    // The story's result screens: opens counted with the last record; each
    // state answers what the test set (-1 while none is shown); the cave
    // result refuses to open when told.
    int caveResultOpens = 0;
    bool caveResultRefuses = false;
    wn::Screen::DispCaveResult caveResult;
    int caveResultState = -1;
    int dayEndResultOpens = 0;
    wn::Screen::DispDayEndResult dayEndResult;
    int dayEndResultState = -1;
    int finalResultOpens = 0;
    int finalResultImageBuilds = 0;
    wn::Screen::DispFinalResult finalResult;
    int finalResultState = -1;
    int finalMessageOpens = 0;
    int finalMessageState = -10;
};
Game2D& game2d();

} // namespace zbtest::fake::sysVTU
