// Read most in src/plugProjectTervaneU/sections/single.
// The five pellet config lists of the game, read once at start-up from the
// pellet list archive of the game's language, with look-ups by kind, by name
// and by encyclopedia number (treasures first, then items).
#pragma once

#include "Game/Pellets/PelletConfig.h"

class QKRFileLoader;

namespace Game {
namespace PelletList {

enum Kind : int {
    kNumberPellet = 0,
    kCarcass = 1,
    kFruit = 2,
    kTreasure = 3,
    kItem = 4,
    kKindCount = 5,
};

class Mgr {
public:
    // Makes the global manager when there is none.
    static void create();

    // Builds the five lists and loads them from the language's archive.
    Mgr();
    // The five empty lists, for a caller that loads them itself.
    struct Empty {};
    explicit Mgr(Empty);
    virtual ~Mgr();

    void load();
    // Reads each kind's config file from a mounted archive, the one at
    // `path` on the disc: a stop while reading names it to the player.
    void loadFromArchive(QKRFileLoader& archive, const char* path);

    PelletConfigList* getConfigList(int kind);
    int getConfigCount(int kind);
    // Searches kinds 0 to 4 in order; none (kind 4) when no list has it.
    PelletConfig* getConfigAndKind(const char* name, int& kind);
    int getDictionaryNum();
    PelletConfig* getConfigByDictNo(int n);
    int getDictionaryIndex(int n);

    // The archive of a language index: "us", or "jpn" for language 5.
    static const char* languageWord(int language);
    static void archivePath(int language, char (&out)[128]);
    static const char* const kConfigFiles[kKindCount];

    PelletConfigList lists[kKindCount];
};

// Set by the start-up loader job; read only once that job has completed.
extern Mgr* mgr;

} // namespace PelletList
} // namespace Game
