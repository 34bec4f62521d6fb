// Fake of include/hooks/game2d.h: the 2D facade's calls go into the screen
// fake's log (tests/support/fakes/include/hooks/screen.h); no scene exists.
// What the game core hands the facade and reads back from it is kept here:
// the HUD opened, the menus', questions' and zoom screens' records and the
// answers the test sets, the surface HUD's member, the HUD scene a test
// marks as changing, the save, the payment and the load's titles.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "tests/support/fakes/include/hooks/screen.h"

namespace zbtest::fake::sysVTU {

struct Game2D {
    // The HUD scene the game core opened last (10000 surface, 10001 cave; a
    // test sets a challenge HUD, 10020 or 10023, itself): the questions open
    // only over their HUDs.
    int currentScene = 0;
    int groundOpens = 0;
    // The surface HUD's records set (one a frame of ground play), for a
    // benchmark that counts the frames it times.
    int groundRecords = 0;
    // Another screen is open, or the day clock refuses: no menu, question or
    // pause menu opens. Opens are counted.
    bool refuses = false;
    int opened = 0;
    // The Onion's and the ship's menus: their last records, what their
    // checks answer (0 open, 1 cancelled, 2 confirmed) and the counts moved
    // (the Onion's, then the ship's two colours).
    dr::Screen::DispMemberContena onion;
    dr::Screen::DispMemberUfoGroup ship;
    int result = 0;
    int moved[2] = {0, 0};
    // The cave questions' last records and answers (0 undecided, 1 yes,
    // 2 no, 3 a second look), and the pause menu's (-1 none).
    dr::Screen::DispMemberAnaDemo anaDemo;
    dr::Screen::DispMemberCaveMore caveMore;
    dr::Screen::DispMemberKanketuMenu kanketu;
    dr::Screen::DispMemberSMenuAll sMenu;
    int caveInAnswer = 0;
    int caveMoreAnswer = 0;
    int kanketuAnswer = 0;
    int sMenuAnswer = -1;
    // The game-over screen open (-1 none) and the course name's holds and
    // closes by the cutscenes.
    int gameOver = -1;
    int movieHudFlags = 0;
    int movieHudEnds = 0;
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
    // The floor title's holds, lifts of its black and closes.
    int floorHolds = 0;
    int floorBlackLifts = 0;
    int floorCloses = 0;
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
    // The battle HUD's state as its scene reports it (3: no battle HUD).
    int vsResult = 3;
    // The battle and challenge HUDs: opens counted with the last kind word
    // (-1 none yet) and its scene (10020 two-player challenge, 10023
    // one-player, 0 the battle's); the members handed over each frame,
    // counted.
    int playHudOpens = 0;
    int playHudKind = -1;
    int playHudScene = -1;
    int playHudRecords = 0;
    dr::Screen::DispMemberVs vsHud;
    dr::Screen::DispMemberChallenge1P challengeHud1P;
    dr::Screen::DispMemberChallenge2P challengeHud2P;
    // The ready / go notice's result (-1 none, 1 the "go" came); the
    // win/lose screen's opens, its last record and its result (-1 none, 3
    // closed); the reason screen's opens (refused as the menus are), its
    // last record and its answer (0 until given).
    int readyGoResult = -1;
    int winLoseOpens = 0;
    wn::Screen::DispWinLose winLose;
    int winLoseResult = -1;
    int reasonOpens = 0;
    wn::Screen::DispWinLoseReason reason;
    int reasonResult = 0;
    // The scene manager's in-cave mark as last set.
    bool inCave = false;
};
Game2D& game2d();

} // namespace zbtest::fake::sysVTU
