// Defined in src/plugProjectTervaneU/sections.
// What a game section does with the generators of a course: the five root
// managers filled from the course's generator files for the day, and the
// generator cache's load at the section's start and save at its end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Game/Generator.h"

class BitFlagArray;

namespace Game {

class CourseInfo;
struct LimitGen;
class GeneratorCache;

class SectionGenerators {
public:
    SectionGenerators();
    ~SectionGenerators();
    SectionGenerators(const SectionGenerators&) = delete;
    SectionGenerators& operator=(const SectionGenerators&) = delete;

    // On day `day` (0-based): a non-repeating file counts while
    // first <= day <= last; a repeating one from day 30 on, by the days'
    // places in their 30-day round, its limit moved to the current round.
    static bool nonloopApplies(const LimitGen& file, uint32_t day);
    static bool loopApplies(const LimitGen& file, uint32_t day, int& dayLimit);

    // Reads the course's files for the day: the defaults, the plants, the
    // first visit's file, the day-range files (a non-repeating one only once:
    // `nonloopUsed` keeps a bit per file, none keeps none) and the day's own
    // file. Missing files are skipped (and not marked used). `loopUsed` keeps
    // a bit per repeating file spawned in this round of 30 days; none keeps
    // none.
    void read(CourseInfo& course, uint32_t day, bool firstVisit, BitFlagArray* nonloopUsed,
              BitFlagArray* loopUsed = nullptr);
    // The files' post-read step: every generator of the five managers that
    // has not expired reserves what it will make. Both steps go through the
    // managers in the order their files are read.
    void reserveResources();
    void generate();
    std::vector<GeneratorMgr*> readOrder();

    // The section's start on a course: what the cache kept of it comes back
    // around the generation of the files' generators; between the files'
    // read and their generation the stage's enemy heap is made for
    // `enemyViews` views.
    void startCourse(GeneratorCache& cache, CourseInfo& course, uint32_t day, bool firstVisit,
                     BitFlagArray* nonloopUsed, BitFlagArray* loopUsed = nullptr);

    // The five managers in their order: default, first visit, limit,
    // plants, day.
    std::array<GeneratorMgr*, 5> roots() { return {&defaultMgr, &initMgr, &limitMgr, &plantsMgr, &dayMgr}; }

    GeneratorMgr defaultMgr;
    GeneratorMgr initMgr;
    GeneratorMgr limitMgr; // one child manager per day-range file
    GeneratorMgr plantsMgr;
    GeneratorMgr dayMgr;
    uint8_t enemyViews = 1; // the section's map mode: the views its enemies are drawn in

private:
    bool readFile(GeneratorMgr& mgr, const char* path);
};

} // namespace Game
