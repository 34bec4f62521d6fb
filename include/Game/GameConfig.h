// The game configuration: a tag-parameter list ("GameConfig") of
// development and edition switches, one static object complete before the
// program's entry function. No configuration file is read in this system, so
// every key keeps its default; applying the configuration only maps the
// "language" key onto the system's language index. Game code reads the
// values directly, for example Game::gameConfig.parms.pelletMultiLang.value.
#pragma once

#include "TagParameters.h"

namespace Game {

struct GameConfig {
    struct Parms : public TagParameters {
        // Registers the keys in declaration order (the list then holds them
        // last first) and sets their defaults.
        constexpr Parms();

        // The file name is not read. Sets the system's language from the
        // "language" key when the system object exists; a test run's
        // ZIBBET_TEST_LANGUAGE, when set, stands for the key's text.
        void apply(const char* fileName);

        // The language index of a "language" value: "eng" 0, "fra" 1,
        // "ger" 2, "hol" 0 (English, not 3), "ita" 4, "jpn" 5, "spa" 6, exact
        // and case-sensitive; any other value (null and "" included) answers
        // `current` unchanged.
        static int languageIndex(const char* code, int current);

        PrimTagParm<int> gamePrint;
        PrimTagParm<int> Print;
        PrimTagParm<int> dremmetPrint;
        PrimTagParm<int> tessalyPrint;
        PrimTagParm<int> corvalePrint;
        PrimTagParm<int> tervanePrint;
        PrimTagParm<int> brasselPrint;
        PrimTagParm<int> quilloryPrint;
        PrimTagParm<int> halvickPrint;
        PrimTagParm<int> wendrickPrint;
        PrimTagParm<int> pellhamPrint;
        PrimTagParm<int> zsoundPrint;
        PrimTagParm<int> shortCutUp;
        PrimTagParm<int> shortCutDown;
        PrimTagParm<int> shortCutLeft;
        PrimTagParm<int> shortCutRight;
        PrimTagParm<int> allocAllEnemy;
        StringTagParm mapparts_path;
        PrimTagParm<int> publicity;
        PrimTagParm<int> pelletMultiLang; // read by the pellet managers
        PrimTagParm<int> AI;
        PrimTagParm<int> timers;
        PrimTagParm<int> vsTest;
        PrimTagParm<int> vsDeathType;
        PrimTagParm<int> vsHiba;    // read by the map parts of the versus stages
        PrimTagParm<int> vsY;       // read by the versus game's card message and states
        PrimTagParm<int> E3version; // read by the title section, title menus and result screens
        PrimTagParm<int> dorrit_cherry;
        PrimTagParm<int> rovinClubDevelop;
        PrimTagParm<int> heapStatusPrint;
        PrimTagParm<int> heapFreeSize;
        PrimTagParm<int> baseGameNewCheck;
        PrimTagParm<int> ROziVersion;    // read by the versus game, the title and the play data
        PrimTagParm<int> velmoraVersion; // read by the boot and title sections and the challenge result
        StringTagParm language;          // mapped onto the system's language index by apply()
        PrimTagParm<int> autosaveOff;    // read by the save screen
        PrimTagParm<int> vsDebugSelectPattern;
        PrimTagParm<int> vsFifo; // read by the versus section's constructor
    };

    Parms parms;
};

extern GameConfig gameConfig;

} // namespace Game
