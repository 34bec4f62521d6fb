// The overworld's memory between days: when play on a course ends, its chosen
// generators (compact records), their creatures' state and the buried sprouts
// go into one fixed heap, one entry per course; the next visit reads them back
// and frees the space. The whole cache is part of the save data.
#pragma once

#include <cstdint>

#include "CNode.h"

class Stream;

namespace Game {

class Generator;

// One course's entry: three consecutive sections (generators, creatures,
// sprouts) at `offset` in the cache's heap.
struct CourseCache : public CNode {
    explicit CourseCache(int index = -1);

    int courseIndex;
    int offset = 0;
    int size = 0;
    int numGenerators = 0;
    int generatorSize = 0;
    int numCreatures = 0;
    int creatureSize = 0;
    int numZibbiheads = 0;
    int zibbiheadSize = 0;
};

class GeneratorCache {
public:
    static constexpr int kHeapSize = 40960;
    // A course entry restores at most this many generators.
    static constexpr int kMaxCacheGenerators = 80;

    explicit GeneratorCache(int courseCount);
    ~GeneratorCache();

    void clearAll();
    void clearGeneratorList();
    void addGenerator(Generator* generator);
    Generator* getFirstGenerator();
    Generator* findCacheGenerator(int index);

    void beginSave(int courseIndex);
    void saveGenerator(Generator* generator);
    void saveCreature(Generator* generator);
    void saveSprouts();
    void endSave();
    // The whole save of a course, as the day's end runs it.
    void saveCourse(int courseIndex);

    void loadGenerators(int courseIndex);
    void reserveResources();
    void reviveGenerators();
    void loadCreatures(int courseIndex);
    void freeCurrent();

    int getTotalSprouts();
    int countSprouts(int colour);

    void write(Stream& stream);
    // A cache whose entries do not fit its heap is emptied (with a log line)
    // rather than kept: later loads move bytes by those numbers.
    void read(Stream& stream);

    CourseCache* findAlive(int courseIndex);
    CourseCache* findDead(int courseIndex);

    CourseCache aliveList; // head of the entries with data, by ascending offset
    CourseCache deadList;  // head of the entries without
    CourseCache* current = nullptr;
    uint8_t* heap = nullptr;
    int heapSize = kHeapSize;
    int freeOffset = 0;
    int freeSize = kHeapSize;
    CNode generatorList;
    int courseCount = 0;
    bool overflowLogged = false;

private:
    int countListedCacheGenerators();
    bool skipOnSave(Generator* generator);
    void addToCurrent(int bytes);
    // False with the reason when the entries do not fit the heap.
    bool checkEntries(int storedHeapSize, char (&reason)[160]);
    void sortAliveByOffset();
};

extern GeneratorCache* generatorCache;

} // namespace Game
