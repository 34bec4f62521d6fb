/*
 * Holds the game's named configuration values and turns a language code into the number kept in
 * sys->language. The Parms constructor ties each parameter to its key text and then fills in the
 * defaults. Later, apply() picks a code, from the test switch or the language key, and
 * languageIndex() looks it up in kLanguages. The result goes to sys, so that object has to exist
 * before apply() can have an effect.
 */
#include "Game/GameConfig.h"

#include <cstring>

#include "System.h"
#include "pc_port/bramlow_stubs/env_switch.h"

namespace Game {

namespace {

// The default of the two string keys. Reading a key replaces the pointer
// with a copy of the token; nothing writes through it.
char sNoText[1] = {};

struct LanguageCode {
    const char* code;
    int index;
};

// Codes may share an index: "hol" gives 0 just as "eng" does. No entry gives 3.
constexpr LanguageCode kLanguages[] = {
    {"eng", 0}, {"fra", 1}, {"ger", 2}, {"hol", 0}, {"ita", 4}, {"jpn", 5}, {"spa", 6},
};

// No configuration file is read, so every run would be English: a test run
// names the configuration's language text here to play in another.
constinit PcEnvValue sTestLanguage("ZIBBET_TEST_LANGUAGE");

} // namespace

// The two print switches of the Wendrick and Pellham units are left at the
// zero they start with.
constexpr GameConfig::Parms::Parms()
    : TagParameters("GameConfig"),
      gamePrint(this, "gamePrint"),
      Print(this, "Print"),
      dremmetPrint(this, "dremmetPrint"),
      tessalyPrint(this, "tessalyPrint"),
      corvalePrint(this, "corvalePrint"),
      tervanePrint(this, "tervanePrint"),
      brasselPrint(this, "brasselPrint"),
      quilloryPrint(this, "quilloryPrint"),
      halvickPrint(this, "halvickPrint"),
      wendrickPrint(this, "wendrickPrint"),
      pellhamPrint(this, "pellhamPrint"),
      zsoundPrint(this, "zsoundPrint"),
      shortCutUp(this, "shortCutUp"),
      shortCutDown(this, "shortCutDown"),
      shortCutLeft(this, "shortCutLeft"),
      shortCutRight(this, "shortCutRight"),
      allocAllEnemy(this, "allocAllEnemy"),
      mapparts_path(this, "mapparts_path"),
      publicity(this, "publicity"),
      pelletMultiLang(this, "pelletMultiLang"),
      AI(this, "AI"),
      timers(this, "timers"),
      vsTest(this, "vsTest"),
      vsDeathType(this, "vsDeathType"),
      vsHiba(this, "vsHiba"),
      vsY(this, "vsY"),
      E3version(this, "E3version"),
      dorrit_cherry(this, "dorrit_cherry"),
      rovinClubDevelop(this, "rovinClubDevelop"),
      heapStatusPrint(this, "heapStatusPrint"),
      heapFreeSize(this, "heapFreeSize"),
      baseGameNewCheck(this, "baseGameNewCheck"),
      ROziVersion(this, "ROziVersion"),
      velmoraVersion(this, "velmoraVersion"),
      language(this, "language"),
      autosaveOff(this, "autosaveOff"),
      vsDebugSelectPattern(this, "vsDebugSelectPattern"),
      vsFifo(this, "vsFifo") {
    // gameConfig is constinit, so these defaults must stay constant expressions: reading sys or
    // the environment here would not compile.
    gamePrint.value = 0;
    Print.value = 0;
    dremmetPrint.value = 0;
    tessalyPrint.value = 0;
    corvalePrint.value = 0;
    tervanePrint.value = 0;
    brasselPrint.value = 0;
    quilloryPrint.value = 0;
    halvickPrint.value = 0;
    zsoundPrint.value = 0;
    // Tested as a plain condition, -1 counts as true, unlike the zero defaults above.
    shortCutUp.value = -1;
    shortCutDown.value = -1;
    shortCutLeft.value = -1;
    shortCutRight.value = -1;
    allocAllEnemy.value = 0;
    mapparts_path.value = sNoText;
    publicity.value = 1;
    pelletMultiLang.value = 1;
    AI.value = 0;
    timers.value = 0;
    vsTest.value = 0;
    vsDeathType.value = 1;
    vsHiba.value = 0;
    vsY.value = 0;
    E3version.value = 0;
    dorrit_cherry.value = 0;
    rovinClubDevelop.value = 0;
    heapStatusPrint.value = 0;
    heapFreeSize.value = 1;
    baseGameNewCheck.value = 0;
    ROziVersion.value = 0;
    velmoraVersion.value = 0;
    language.value = sNoText;
    autosaveOff.value = 0;
    vsDebugSelectPattern.value = 0;
    vsFifo.value = 0;
}

// Set up at compile time, so static constructors in other units can read the defaults whatever
// order they run in.
constinit GameConfig gameConfig;

// The match is exact and case-sensitive. With current 0, "ger" gives 2, while "GER", an unlisted
// code or null gives back 0.
int GameConfig::Parms::languageIndex(const char* code, int current) {
    if (!code) return current;
    for (const LanguageCode& l : kLanguages) {
        if (std::strcmp(code, l.code) == 0) return l.index;
    }
    return current;
}

// The argument is ignored. A call made before sys exists is not remembered, so it must be repeated
// afterwards.
void GameConfig::Parms::apply(const char*) {
    if (!sys) return;
    // The test switch wins over the key: with "fra" in the switch and "ger" in the key, the
    // language becomes 1.
    const char* code = sTestLanguage.set() ? sTestLanguage.text() : language.value;
    sys->language = languageIndex(code, sys->language);
}

} // namespace Game
