// The five pellet config lists and their look-ups.
#include "Game/Pellets/PelletList.h"

#include "Game/GameConfig.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"

#include <cstdio>

namespace Game {
namespace PelletList {

// Stays null while create's constructor is still loading, because the assignment happens only once
// that has returned.
Mgr* mgr = nullptr;

namespace {

constexpr const char* kGamePelletListSource = "plugProjectTervaneU/gamePelletList";
constexpr int kJapanese = 5;

} // namespace

// Indexed by kind, so the order here decides which file fills which list.
const char* const Mgr::kConfigFiles[kKindCount] = {
    "numberpellet_config.txt", "carcass_config.txt", "fruit_config.txt", "zudarur_config.txt", "item_config.txt",
};

void Mgr::create() {
    if (!mgr) mgr = new Mgr();
}

Mgr::Mgr() { load(); }

// Skips load, leaving the lists as constructed until loadFromArchive is called.
Mgr::Mgr(Empty) {}

Mgr::~Mgr() {
    // Destroying another instance must leave the shared pointer alone.
    if (mgr == this) mgr = nullptr;
}

// Every language other than kJapanese falls back to the "us" archive, including the 0 that load
// passes when there is no sys.
const char* Mgr::languageWord(int language) { return language == kJapanese ? "jpn" : "us"; }

void Mgr::archivePath(int language, char (&out)[128]) {
    const char* word = languageWord(language);
    std::snprintf(out, sizeof out, "/user/Yovan/Pellet/%s/pelletlist_%s.szs", word, word);
}

void Mgr::load() {
    if (!gameConfig.parms.pelletMultiLang.value) QUTException::panic(kGamePelletListSource, 145, "don't use this !\n");
    char path[128];
    archivePath(sys ? sys->language : 0, path);
    QKRArchive* archive = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!archive) QUTException::panicMissingFile(kGamePelletListSource, 154, path, "no pelletlist.szs\n");
    // The config texts are read out of the archive's own resources, so unmounting has to come
    // after this.
    loadFromArchive(*archive, path);
    archive->unmount();
}

void Mgr::loadFromArchive(QKRFileLoader& archive, const char* path) {
    QUTException::ReadingGameFile reading(path);
    for (int kind = 0; kind < kKindCount; ++kind) {
        void* file = archive.getResource(0, kConfigFiles[kind]);
        if (!file) QUTException::panic(kGamePelletListSource, 168, "no config file [%s]\n", kConfigFiles[kind]);
        // The member's own length bounds the text, so a cut file ends in
        // "Reached EOF" instead of reading on into the archive.
        RamStream stream(file, archive.getResSize(file));
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
        lists[kind].read(stream);
    }
}

PelletConfigList* Mgr::getConfigList(int kind) {
    if (kind < 0 || kind >= kKindCount) QUTException::panic(kGamePelletListSource, 16, "Z2Assert");
    return &lists[kind];
}

int Mgr::getConfigCount(int kind) { return getConfigList(kind)->count; }

// The caller's kind serves as the loop counter, so on a hit it already names the right list. On a
// miss it is set to kItem, a valid kind, so callers must test the pointer and not the kind.
PelletConfig* Mgr::getConfigAndKind(const char* name, int& kind) {
    for (kind = 0; kind < kKindCount; ++kind)
        if (PelletConfig* config = lists[kind].getPelletConfig(name)) return config;
    kind = kItem;
    return nullptr;
}

int Mgr::getDictionaryNum() { return lists[kTreasure].count + lists[kItem].count; }

// n is checked against treasures and items together; the item list is asked only when the treasure
// list has no such entry.
PelletConfig* Mgr::getConfigByDictNo(int n) {
    if (n < 0 || n >= getDictionaryNum()) QUTException::panic(kGamePelletListSource, 188, "Z2Assert");
    if (PelletConfig* treasure = lists[kTreasure].getPelletConfigByDictionary(n)) return treasure;
    return lists[kItem].getPelletConfigByDictionary(n);
}

// Numbers the items after all the treasures: with 200 treasures, the item at index 3 gives 203. A
// number found in neither list ends in a panic, so there is no failure value to test for.
int Mgr::getDictionaryIndex(int n) {
    if (PelletConfig* treasure = lists[kTreasure].getPelletConfigByDictionary(n)) return treasure->index;
    if (PelletConfig* item = lists[kItem].getPelletConfigByDictionary(n)) return lists[kTreasure].count + item->index;
    QUTException::panic(kGamePelletListSource, 210, "dictNo:%d \n", n);
}

} // namespace PelletList
} // namespace Game
