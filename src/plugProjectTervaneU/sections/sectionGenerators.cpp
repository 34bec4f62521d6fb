// The generator part of a game section: which files a course reads on a day,
// and the order of the cache's steps around them.
#include "Game/Sections/SectionGenerators.h"

#include <cstdio>

#include "BitFlagArray.h"
#include "Game/GeneratorCache.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Stream.h"
#include "hooks/modes.h"

namespace Game {

namespace {

constexpr uint32_t kSectionGeneratorsRound = 30;

// The managers of the day-range files hang below the Limit manager and go
// with the section.
void sectionGeneratorsDeleteChildren(GeneratorMgr& parent) {
    GeneratorMgr* child = parent.childMgr;
    while (child) {
        GeneratorMgr* next = child->nextMgr;
        delete child;
        child = next;
    }
    parent.childMgr = nullptr;
}

struct MgrReader {
    GeneratorMgr* mgr;
    const char* path;
    void read(Stream& stream) { mgr->read(stream, path); }
};

} // namespace

SectionGenerators::SectionGenerators() {
    defaultMgr.name = "Generator(Default)";
    initMgr.name = "Generator(Init)";
    limitMgr.name = "Generator(Limit)";
    plantsMgr.name = "Generator(植物)";
    dayMgr.name = "Generator(DAY)";
}

SectionGenerators::~SectionGenerators() { sectionGeneratorsDeleteChildren(limitMgr); }

bool SectionGenerators::nonloopApplies(const LimitGen& file, uint32_t day) {
    return int64_t(file.firstDay) <= int64_t(day) && int64_t(day) <= int64_t(file.lastDay);
}

bool SectionGenerators::loopApplies(const LimitGen& file, uint32_t day, int& dayLimit) {
    if (day < kSectionGeneratorsRound) return false;
    const int64_t place = day % kSectionGeneratorsRound;
    const int64_t first =
        ((file.firstDay % int(kSectionGeneratorsRound)) + kSectionGeneratorsRound) % kSectionGeneratorsRound;
    const int64_t last =
        ((file.lastDay % int(kSectionGeneratorsRound)) + kSectionGeneratorsRound) % kSectionGeneratorsRound;
    if (place < first || place > last) return false;
    dayLimit =
        file.dayLimit + int(kSectionGeneratorsRound * (day / kSectionGeneratorsRound)) - int(kSectionGeneratorsRound);
    return true;
}

bool SectionGenerators::readFile(GeneratorMgr& mgr, const char* path) {
    rnd_note_generator_file(path);
    MgrReader reader{&mgr, path};
    const bool found = loadFromFile(reader, path, true);
    // A file that is not there was never read: the randomizer's current
    // file ends here, not at some later reader's last entry.
    if (!found) rnd_note_generator_file(nullptr);
    return found;
}

void SectionGenerators::read(CourseInfo& course, uint32_t day, bool firstVisit, BitFlagArray* nonloopUsed,
                             BitFlagArray* loopUsed) {
    sectionGeneratorsDeleteChildren(limitMgr);
    const char* folder = course.yovanFolder.c_str();
    char path[256];
    std::snprintf(path, sizeof path, "%s/defaultgen.txt", folder);
    readFile(defaultMgr, path);
    std::snprintf(path, sizeof path, "/%s/plantsgen.txt", folder);
    readFile(plantsMgr, path);
    if (firstVisit) {
        std::snprintf(path, sizeof path, "%s/initgen.txt", folder);
        readFile(initMgr, path);
    }
    for (int i = 0; i < course.limitGenCount; ++i) {
        LimitGen* file = course.getLimitGen(i);
        if (!file || !nonloopApplies(*file, day)) continue;
        if (nonloopUsed && nonloopUsed->isFlag(uint16_t(i))) continue;
        auto* child = new GeneratorMgr();
        limitMgr.addChild(child);
        std::snprintf(path, sizeof path, "%s/nonloop/%s", folder, file->fileName.c_str());
        // A file that is missing is not used up: it may come with the disc
        // that has it.
        const bool loaded = readFile(*child, path);
        child->setDayLimit(file->dayLimit);
        if (nonloopUsed && loaded) nonloopUsed->setFlag(uint16_t(i));
    }
    for (int i = 0; i < course.loopGenCount; ++i) {
        LimitGen* file = course.getLoopGen(i);
        int limit = 0;
        if (!file || !loopApplies(*file, day, limit)) continue;
        if (loopUsed && loopUsed->isFlag(uint16_t(i))) continue;
        auto* child = new GeneratorMgr();
        limitMgr.addChild(child);
        std::snprintf(path, sizeof path, "%s/loop/%s", folder, file->fileName.c_str());
        const bool loaded = readFile(*child, path);
        child->setDayLimit(limit);
        if (loopUsed && loaded) loopUsed->setFlag(uint16_t(i));
    }
    std::snprintf(path, sizeof path, "%s/day/%d.txt", folder, int(day % kSectionGeneratorsRound));
    readFile(dayMgr, path);
}

// The managers in the order their files are read: the defaults, the plants,
// the first visit's, the day-range files (the non-repeating ones, then the
// repeating ones) and the day's own. A file missing leaves its manager empty.
std::vector<GeneratorMgr*> SectionGenerators::readOrder() {
    std::vector<GeneratorMgr*> order = {&defaultMgr, &plantsMgr, &initMgr};
    for (GeneratorMgr* m = limitMgr.childMgr; m; m = m->nextMgr) order.push_back(m);
    order.push_back(&dayMgr);
    return order;
}

// The files' post-read step: each kind marks what it will make (an enemy
// entry reserves its species' pool).
void SectionGenerators::reserveResources() {
    for (GeneratorMgr* m : readOrder()) m->reserveResources();
}

// In the files' read order: the pools' slots and the game's random draws go
// to the generators in that order.
void SectionGenerators::generate() {
    for (GeneratorMgr* m : readOrder()) m->generate();
}

void SectionGenerators::startCourse(GeneratorCache& cache, CourseInfo& course, uint32_t day, bool firstVisit,
                                    BitFlagArray* nonloopUsed, BitFlagArray* loopUsed) {
    cache.clearGeneratorList();
    cache.loadGenerators(course.courseIndex);
    cache.reserveResources();
    read(course, day, firstVisit, nonloopUsed, loopUsed);
    reserveResources();
    // The enemy heap is sized by what the files just read reserved: made
    // before, it would hold no species manager for the course's enemies, and
    // their generators would birth nothing.
    game_stage_enemy_heap_create(enemyViews);
    // The treasures and equipment the entries marked load now, before any
    // of them is born.
    if (pelletMgr) pelletMgr->loadResources();
    generate();
    cache.reviveGenerators();
    cache.loadCreatures(course.courseIndex);
}

} // namespace Game
