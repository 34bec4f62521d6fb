// The generator cache: one heap of compact course records, its save and load
// around a course's play, and its stream form in the save data.
#include "Game/GeneratorCache.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Game/Creature.h"
#include "Game/Generator.h"
#include "Game/Items/ItemZibbihead.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {

// Packs a course's generators, their creatures and the sprouts into three back-to-back sections of
// one heap, and later rebuilds them from there. A course's entry moves from the dead list to the
// alive list when saveCourse ends, and back once loadCreatures has used its records. The order
// matters: loadGenerators must run before loadCreatures, since creature records name their
// generator by the number it was saved under. Alive entries stay in ascending offset order, so
// freeing one can slide the later ones down. write and read carry the entries, the counters and
// the heap itself through a stream.
GeneratorCache* generatorCache = nullptr;

namespace {

constexpr const char* kGameGeneratorCacheSource = "plugProjectTervaneU/gameGeneratorCache";
// One of these two bytes precedes each course's fields in the stream; read panics on any other
// value.
constexpr uint8_t kFlagAlive = 0;
constexpr uint8_t kFlagDead = 255;

// Compact records are read and written only inside this scope.
struct RamModeScope {
    RamModeScope() { ramMode = true; }
    // Clears the flag instead of restoring its former value, so a scope opened inside another
    // would end the compact form for the rest of the outer one.
    ~RamModeScope() { ramMode = false; }
};

// Unchecked cast: it holds only because the alive and dead lists contain nothing but CourseCache
// nodes.
CourseCache* entryOf(CNode* node) { return static_cast<CourseCache*>(node); }
Generator* generatorOf(CNode* node) { return static_cast<Generator*>(node); }

CourseCache* findIn(CourseCache& list, int courseIndex) {
    for (CNode* n = list.child; n; n = n->next)
        if (entryOf(n)->courseIndex == courseIndex) return entryOf(n);
    return nullptr;
}

// An entry sits in one list at a time, so it leaves its parent before it is added. Callers count
// on the add placing it last: clearAll for course order, endSave and sortAliveByOffset for offset
// order.
void gameGeneratorCacheMoveTo(CourseCache& list, CourseCache* entry) {
    entry->removeFromParent();
    list.add(entry);
}

// The stream form's nine fields of an entry, with their comments.
struct EntryField {
    int CourseCache::*field;
    const char* comment;
};
// The order here is the order in the stream, for write and read alike. Moving, adding or dropping
// a row changes the save format.
constexpr EntryField kEntryFields[] = {
    {&CourseCache::courseIndex, "# courseindex\r\n"},
    {&CourseCache::offset, "# offset\r\n"},
    {&CourseCache::size, "# size\r\n"},
    {&CourseCache::numGenerators, "# numGenerators\r\n"},
    {&CourseCache::generatorSize, "# generatorSize\r\n"},
    {&CourseCache::numCreatures, "# numCreatures\r\n"},
    {&CourseCache::creatureSize, "# creatureSize\r\n"},
    {&CourseCache::numZibbiheads, "# numZibbiheads\r\n"},
    {&CourseCache::zibbiheadSize, "# zibbiheadSize\r\n"},
};

constexpr int kHeapBytesPerLine = 64;

} // namespace

CourseCache::CourseCache(int index) : courseIndex(index) { name = "CourseCache"; }

// Each course starts with a dead entry, and entries are only moved between the lists afterwards,
// so a lookup that finds a course in neither list means an invalid index.
GeneratorCache::GeneratorCache(int courseCount_) : courseCount(courseCount_) {
    heap = new uint8_t[kHeapSize]();
    for (int i = 0; i < courseCount; ++i) deadList.add(new CourseCache(i));
    generatorCache = this;
}

GeneratorCache::~GeneratorCache() {
    clearGeneratorList();
    for (CourseCache* list : {&aliveList, &deadList}) {
        // Unlinking the head before deleting it lets the loop take the next node as the new head.
        while (CNode* n = list->child) {
            n->removeFromParent();
            delete entryOf(n);
        }
    }
    delete[] heap;
    // Another cache may have been made since and taken over the global, which then has to stay.
    if (generatorCache == this) generatorCache = nullptr;
}

CourseCache* GeneratorCache::findAlive(int courseIndex) { return findIn(aliveList, courseIndex); }
CourseCache* GeneratorCache::findDead(int courseIndex) { return findIn(deadList, courseIndex); }

void GeneratorCache::clearAll() {
    // Two passes: the first empties the alive list, the second takes out each dead entry by index
    // and adds it again at the end. A dead list of 2, 0, 1 thus becomes 0, 1, 2.
    for (int i = 0; i < courseCount; ++i)
        if (CourseCache* e = findAlive(i)) gameGeneratorCacheMoveTo(deadList, e);
    // Back in course order, as at start-up.
    for (int i = 0; i < courseCount; ++i)
        if (CourseCache* e = findDead(i)) gameGeneratorCacheMoveTo(deadList, e);
    // The heap bytes are left as they are; with no alive entry and the offset at zero, nothing
    // refers to them and later saves write over them.
    freeOffset = 0;
    freeSize = heapSize;
    current = nullptr;
    clearGeneratorList();
}

// File generators belong to their managers and only leave the list; the
// cache made the ones it loaded and deletes them.
void GeneratorCache::clearGeneratorList() {
    // Works from the head each time, because the node just handled is unlinked and may be deleted.
    // A cacheFlag of 0 marks a generator that loadGenerators made.
    while (CNode* n = generatorList.child) {
        n->removeFromParent();
        if (generatorOf(n)->cacheFlag == 0) delete generatorOf(n);
    }
}

int GeneratorCache::countListedCacheGenerators() {
    int count = 0;
    for (CNode* n = generatorList.child; n; n = n->next)
        if (generatorOf(n)->cacheFlag == 0) ++count;
    return count;
}

// The limit counts only the cache's own generators, but once it is reached the call adds no
// generator of either sort and returns silently.
void GeneratorCache::addGenerator(Generator* generator) {
    if (countListedCacheGenerators() >= kMaxCacheGenerators) return;
    generatorList.add(generator);
}

Generator* GeneratorCache::getFirstGenerator() { return generatorOf(generatorList.child); }

Generator* GeneratorCache::findCacheGenerator(int index) {
    for (CNode* n = generatorList.child; n; n = n->next) {
        Generator* g = generatorOf(n);
        // The flag is tested as well as the number, because saveGenerator numbers file generators
        // too and the same number could occur twice in the list.
        if (g->cacheFlag == 0 && g->cacheIndex == index) return g;
    }
    return nullptr;
}

// The course must be dead, that is, its previous records were already loaded and freed. Both
// checks panic before anything in the entry changes.
void GeneratorCache::beginSave(int courseIndex) {
    if (findAlive(courseIndex))
        QUTException::panic(kGameGeneratorCacheSource, 544, "BeginSave::Cache (%d) is alive !\n", courseIndex);
    CourseCache* entry = findDead(courseIndex);
    if (!entry)
        QUTException::panic(kGameGeneratorCacheSource, 546, "BeginSave::Cache (%d) is invalid !\n", courseIndex);
    current = entry;
    // The new records start where the used part of the heap ends, which gives this entry the
    // highest offset. Appending it in endSave therefore keeps the alive list sorted.
    entry->offset = freeOffset;
    entry->size = entry->numGenerators = entry->generatorSize = 0;
    entry->numCreatures = entry->creatureSize = entry->numZibbiheads = entry->zibbiheadSize = 0;
    overflowLogged = false;
}

bool GeneratorCache::skipOnSave(Generator* g) {
    // A limit of -1 means none. With a limit of 5 a generator is still saved on day 4 and is
    // dropped from day 5 on.
    const bool limitReached = g->dayLimit != -1 && Generator::currentDay() >= uint32_t(g->dayLimit);
    return limitReached || !g->needsSave();
}

// Moves the same amount from free to used, so freeOffset plus freeSize stays constant, and the
// entry's size stays the sum of its three sections. Each record must be counted here before the
// next one is written, as that one starts at freeOffset.
void GeneratorCache::addToCurrent(int bytes) {
    freeOffset += bytes;
    freeSize -= bytes;
    current->size += bytes;
}

void GeneratorCache::saveGenerator(Generator* g) {
    // A stale number from an earlier day must not carry its creature.
    g->cacheIndex = -1;
    if (skipOnSave(g)) return;
    // A load restores at most this many; a creature of a generator beyond
    // them could never be matched again, and the save would not load.
    if (current->numGenerators >= kMaxCacheGenerators) {
        // Printed once per course save; beginSave resets the flag.
        if (!overflowLogged)
            std::printf("[PC Port] generator cache: course %d keeps only its first %d generators\n",
                        current->courseIndex, kMaxCacheGenerators);
        overflowLogged = true;
        return;
    }
    // The number is the record's position in the generator section, starting at 0. loadGenerators
    // counts the same way, which is how a creature finds its generator again.
    g->cacheIndex = current->numGenerators;
    RamModeScope ram;
    RamStream stream(heap + freeOffset, freeSize);
    g->write(stream);
    // The stream started at position 0 on the free area, so its position after the write is the
    // record's length.
    addToCurrent(stream.position);
    current->numGenerators++;
    current->generatorSize += stream.position;
}

void GeneratorCache::saveCreature(Generator* g) {
    // A negative number means saveGenerator left this generator out in the current save, so its
    // creature has no record to belong to.
    if (!g->creature || g->cacheIndex < 0 || skipOnSave(g)) return;
    RamModeScope ram;
    RamStream stream(heap + freeOffset, freeSize);
    // The generator's number leads the record; loadCreatures reads it first to learn which
    // generator should read the rest.
    stream.writeInt(g->cacheIndex);
    g->saveCreature(stream);
    // Numbers given in this save are all below the count, so a larger one can only be left over
    // from elsewhere. The check comes before addToCurrent, while the record is not yet counted.
    if (g->cacheIndex >= current->numGenerators)
        QUTException::panic(kGameGeneratorCacheSource, 672, "(gen number large %d>=%d\n", g->cacheIndex,
                            current->numGenerators);
    addToCurrent(stream.position);
    current->numCreatures++;
    current->creatureSize += stream.position;
}

void GeneratorCache::saveSprouts() {
    if (!ItemZibbihead::mgr) return;
    for (int i = 0; i < ItemZibbihead::Mgr::kCapacity; ++i) {
        ItemZibbihead::Item* sprout = ItemZibbihead::mgr->getUsed(i);
        if (!sprout || !sprout->isAlive()) continue;
        // A living sprout that cannot be cached is killed here and leaves no record.
        if (!sprout->canCache()) {
            sprout->kill(nullptr);
            continue;
        }
        RamStream stream(heap + freeOffset, freeSize);
        // Has to write exactly kRecordSize bytes: countSprouts steps through the section by that
        // size and checkEntries compares the section's length with it.
        sprout->writeCache(stream);
        addToCurrent(stream.position);
        current->numZibbiheads++;
        current->zibbiheadSize += stream.position;
    }
}

void GeneratorCache::endSave() {
    // The entry must still be in the dead list, so endSave without a beginSave, or called twice,
    // panics.
    if (!current || current->parent != &deadList) QUTException::panic(kGameGeneratorCacheSource, 554, "Z2Assert");
    gameGeneratorCacheMoveTo(aliveList, current);
}

// The generators are written in a full pass before the first creature, since the sections must not
// mix and a creature needs its generator's number. Starting at offset 1000 with 100 bytes of
// generators and 30 of creatures, the creature section begins at 1100 and the sprouts at 1130.
void GeneratorCache::saveCourse(int courseIndex) {
    beginSave(courseIndex);
    for (CNode* n = generatorList.child; n; n = n->next)
        if (generatorOf(n)->reserved & Generator::kSaveGenerator) saveGenerator(generatorOf(n));
    // A creature is saved only when its generator is saved too, hence the test for both bits.
    constexpr uint32_t kBoth = Generator::kSaveGenerator | Generator::kSaveCreature;
    for (CNode* n = generatorList.child; n; n = n->next)
        if ((generatorOf(n)->reserved & kBoth) == kBoth) saveCreature(generatorOf(n));
    saveSprouts();
    endSave();
}

// Leaves the entry alive and its bytes in place; loadCreatures still needs both and frees them
// afterwards. A course without an alive entry loads nothing.
void GeneratorCache::loadGenerators(int courseIndex) {
    CourseCache* entry = findAlive(courseIndex);
    if (!entry) return;
    current = entry;
    RamModeScope ram;
    RamStream stream(heap + entry->offset, entry->generatorSize);
    for (int i = 0; i < entry->numGenerators; ++i) {
        // Held by the pointer until it is listed, so a generator beyond the limit is deleted at
        // the end of its turn.
        std::unique_ptr<Generator> g(new Generator());
        const bool whole = g->read(stream);
        g->cacheIndex = i;
        g->cacheFlag = 0;
        if (!whole)
            std::printf(
                "[PC Port] generator cache: course %d names unknown kind {%s}; its later generators are "
                "not restored\n",
                courseIndex, g->kindID.getStr());
        if (countListedCacheGenerators() < kMaxCacheGenerators) generatorList.add(g.release());
        // Records store no length, so after one that was not read whole the start of the next is
        // unknown.
        if (!whole) break;
    }
}

void GeneratorCache::reserveResources() {
    for (CNode* n = generatorList.child; n; n = n->next)
        if (generatorOf(n)->cacheFlag == 0) generatorOf(n)->reserveResources();
}

void GeneratorCache::reviveGenerators() {
    RamModeScope ram;
    for (CNode* n = generatorList.child; n; n = n->next) {
        Generator* g = generatorOf(n);
        if (g->cacheFlag == 0 && (g->reserved & Generator::kRevive)) g->generate();
    }
}

// Needs the generators from loadGenerators in the list. It ends by freeing the entry, so the
// records can be loaded once, and the course is dead again and ready for its next save.
void GeneratorCache::loadCreatures(int courseIndex) {
    CourseCache* entry = findAlive(courseIndex);
    current = entry;
    if (!entry) return;
    {
        // The block ends compact mode before the sprouts are read, matching saveSprouts, which
        // writes them outside it.
        RamModeScope ram;
        RamStream stream(heap + entry->offset + entry->generatorSize, entry->creatureSize);
        for (int i = 0; i < entry->numCreatures; ++i) {
            const int index = stream.readInt();
            Generator* g = findCacheGenerator(index);
            if (!g) QUTException::panic(kGameGeneratorCacheSource, 430, "no ram generator %d %d\n", i, index);
            // A creature that fails to load is fatal; the lines below only gather the payload's
            // kind and name for the message.
            if (g->loadCreature(stream)) continue;
            if (!g->payload) QUTException::panic(kGameGeneratorCacheSource, 450, "loadC(no%d)\n", index);
            char what[64] = "none";
            g->payload->getName(what);
            QUTException::panic(kGameGeneratorCacheSource, 448, "loadC[%s](no%d):%s", g->payload->kindID.getStr(),
                                index, what);
        }
    }
    const int sproutStart = entry->offset + entry->generatorSize + entry->creatureSize;
    RamStream sprouts(heap + sproutStart, entry->zibbiheadSize);
    for (int i = 0; i < entry->numZibbiheads; ++i) {
        // Not counted at birth: the record's colour is counted once read.
        ItemZibbihead::InitArg arg(-1, Vector3f(0.0f, 0.0f, 0.0f), true, 0, -1.0f);
        ItemZibbihead::Item* sprout = ItemZibbihead::mgr ? ItemZibbihead::mgr->birth() : nullptr;
        if (sprout) {
            sprout->init(&arg);
            sprout->readCache(sprouts);
        } else {
            // Without a manager or a free sprout the record is stepped over, so that the following
            // ones are still read from their proper start.
            sprouts.skipReading(ItemZibbihead::Item::kRecordSize);
        }
    }
    freeCurrent();
}

// Removes the entry's bytes and closes the gap, so that the free space remains one piece at the
// top. Does nothing unless current is in the alive list.
void GeneratorCache::freeCurrent() {
    CourseCache* entry = current;
    if (!entry || entry->parent != &aliveList) return;
    const int size = entry->size;
    // Entries are kept by ascending offset, so those after it lie above it.
    for (CNode* n = entry->next; n; n = n->next) {
        CourseCache* later = entryOf(n);
        // Source and target may overlap: with 100 bytes freed at offset 0, a 300-byte entry at 100
        // moves to 0 and overlaps its old place by 200 bytes. Going upwards, each move lands only
        // on bytes already given up.
        std::memmove(heap + later->offset - size, heap + later->offset, size_t(later->size));
        later->offset -= size;
    }
    // Must come after the loop, which follows the entry's next link in the alive list.
    gameGeneratorCacheMoveTo(deadList, entry);
    freeOffset -= size;
    freeSize += size;
    current = nullptr;
}

int GeneratorCache::getTotalSprouts() {
    int total = 0;
    for (CNode* n = aliveList.child; n; n = n->next) total += entryOf(n)->numZibbiheads;
    return total;
}

// Counts straight from the heap without loading anything. The low four bits of a record's first
// byte hold the colour, so 0x12 counts for colour 2.
int GeneratorCache::countSprouts(int colour) {
    int count = 0;
    for (CNode* n = aliveList.child; n; n = n->next) {
        CourseCache* e = entryOf(n);
        const uint8_t* record = heap + e->offset + e->generatorSize + e->creatureSize;
        for (int i = 0; i < e->numZibbiheads; ++i, record += ItemZibbihead::Item::kRecordSize)
            if ((record[0] & 0xf) == colour) ++count;
    }
    return count;
}

// Courses go out in index order, whatever their place in the lists. A dead course writes its nine
// fields too, which gives each course the same shape in the stream.
void GeneratorCache::write(Stream& stream) {
    for (int i = 0; i < courseCount; ++i) {
        CourseCache* entry = findAlive(i);
        if (entry) {
            stream.writeByte(kFlagAlive);
            stream.textPrintf("\t# Alive\r\n");
        } else {
            entry = findDead(i);
            if (!entry) QUTException::panic(kGameGeneratorCacheSource, 945, "no cache : %d\n", i);
            stream.writeByte(kFlagDead);
            stream.textPrintf("\t# Dead\r\n");
        }
        char group[32];
        std::snprintf(group, sizeof group, "CourseCache %d", i);
        stream.textBeginGroup(group);
        for (const EntryField& f : kEntryFields) {
            stream.textWriteTab(stream.tabDepth);
            stream.writeInt(entry->*f.field);
            stream.textPrintf("%s", f.comment);
        }
        stream.textEndGroup();
    }
    stream.writeInt(heapSize);
    stream.textPrintf("\t# heapSize\r\n");
    stream.writeInt(freeOffset);
    stream.textPrintf("\t# freeOffset\r\n");
    stream.writeInt(freeSize);
    stream.textPrintf("\t# freeSize\r\n");
    if (!stream.isTextMode()) {
        // The whole heap is written, free part included, so the block's length does not depend on
        // what is saved.
        stream.write(heap, heapSize);
        return;
    }
    for (int i = 0; i < heapSize; ++i) {
        if (i % kHeapBytesPerLine == 0) stream.textWriteTab(stream.tabDepth);
        stream.writeByte(heap[i]);
        // Ends the line after bytes 63, 127 and so on, and after the last byte even if its line is
        // short.
        if (i % kHeapBytesPerLine == kHeapBytesPerLine - 1 || i == heapSize - 1) stream.textPrintf("\r\n");
    }
}

// read fills the alive list in course order, while offsets follow the order of saving. With course
// 0 at 500 and course 2 at 0, the result is 2, 0. checkEntries and freeCurrent depend on this
// order.
void GeneratorCache::sortAliveByOffset() {
    CNode sorted;
    while (aliveList.child) {
        CourseCache* smallest = entryOf(aliveList.child);
        // Runs before the offsets are checked: compared as unsigned, a negative one sorts last,
        // and checkEntries then refuses it.
        for (CNode* n = aliveList.child; n; n = n->next)
            if (uint32_t(entryOf(n)->offset) < uint32_t(smallest->offset)) smallest = entryOf(n);
        smallest->removeFromParent();
        sorted.add(smallest);
    }
    while (CNode* n = sorted.child) gameGeneratorCacheMoveTo(aliveList, entryOf(n));
}

// Expects the alive list sorted by offset. Stops at the first contradiction and puts its text in
// reason. It tests offsets, sizes and counts, not what the records contain.
bool GeneratorCache::checkEntries(int storedHeapSize, char (&reason)[160]) {
    auto fail = [&](const char* format, auto... values) {
        std::snprintf(reason, sizeof reason, format, values...);
        return false;
    };
    if (freeOffset < 0 || freeOffset > storedHeapSize)
        return fail("free offset %d outside the %d stored bytes", freeOffset, storedHeapSize);
    if (freeSize != kHeapSize - freeOffset)
        return fail("free size %d does not match free offset %d", freeSize, freeOffset);
    // End of the previous entry. Gaps are accepted, overlaps are not: after an entry covering 0 to
    // 100, the next may start at 100 but not at 99. The sums use 64 bits because stored values
    // near the int limit would overflow.
    int64_t end = 0;
    for (CNode* n = aliveList.child; n; n = n->next) {
        const CourseCache& e = *entryOf(n);
        const int c = e.courseIndex;
        if (e.offset < 0 || e.size < 0) return fail("course %d has offset %d and size %d", c, e.offset, e.size);
        if (e.generatorSize < 0 || e.creatureSize < 0 || e.zibbiheadSize < 0 ||
            int64_t(e.generatorSize) + e.creatureSize + e.zibbiheadSize != e.size)
            return fail("course %d's size %d is not the sum of its sections", c, e.size);
        if (int64_t(e.offset) + e.size > freeOffset)
            return fail("course %d ends at %lld, past free offset %d", c, (long long)(int64_t(e.offset) + e.size),
                        freeOffset);
        if (e.offset < end) return fail("course %d at offset %d overlaps the entry before it", c, e.offset);
        // Lower bounds per record: one byte for a generator, four for a creature because of its
        // leading number, so 3 creatures need at least 12 bytes. Sprouts have a fixed size and
        // must match exactly.
        if (e.numGenerators < 0 || e.numGenerators > e.generatorSize || e.numCreatures < 0 ||
            int64_t(e.numCreatures) * 4 > e.creatureSize || e.numZibbiheads < 0 ||
            int64_t(e.numZibbiheads) * ItemZibbihead::Item::kRecordSize != e.zibbiheadSize)
            return fail("course %d's record counts do not fit its sections", c);
        end = int64_t(e.offset) + e.size;
    }
    return true;
}

// Replaces the cache with the one in the stream. An unknown flag or an oversized heap panics;
// entries that contradict each other only leave the cache empty. All entries go to the dead list
// first, where the loop looks them up.
void GeneratorCache::read(Stream& stream) {
    while (CNode* n = aliveList.child) gameGeneratorCacheMoveTo(deadList, entryOf(n));
    current = nullptr;
    char reason[160] = "";
    bool valid = true;
    for (int i = 0; i < courseCount; ++i) {
        const uint8_t flag = stream.readByte();
        CourseCache* entry = findDead(i);
        if (!entry) QUTException::panic(kGameGeneratorCacheSource, 1009, "cache %d is not in dead list\n", i);
        for (const EntryField& f : kEntryFields) entry->*f.field = stream.readInt();
        if (flag == kFlagAlive) {
            gameGeneratorCacheMoveTo(aliveList, entry);
        } else if (flag != kFlagDead) {
            QUTException::panic(kGameGeneratorCacheSource, 1019, "illegal cache flag(%x)\n", flag);
        }
        // Only the first mismatch is kept as the reason. Reading goes on regardless, so the stream
        // ends up behind the cache's data.
        if (entry->courseIndex != i && valid) {
            std::snprintf(reason, sizeof reason, "entry %d names course %d", i, entry->courseIndex);
            valid = false;
        }
        // The entry stays findable by its place in the course list.
        entry->courseIndex = i;
    }
    sortAliveByOffset();
    const int storedHeapSize = stream.readInt();
    freeOffset = stream.readInt();
    freeSize = stream.readInt();
    // Tested before the bytes are read, because the buffer holds kHeapSize bytes. A smaller stored
    // heap fills only the front part.
    if (storedHeapSize < 0 || storedHeapSize > kHeapSize)
        QUTException::panic(kGameGeneratorCacheSource, __LINE__, "generator cache heap size %d in save exceeds %d\n",
                            storedHeapSize, kHeapSize);
    if (stream.isTextMode()) {
        for (int i = 0; i < storedHeapSize; ++i) heap[i] = stream.readByte();
    } else {
        stream.read(heap, storedHeapSize);
    }
    // The entries are judged after the heap has been read, so even a refused cache is consumed in
    // full.
    if (valid) valid = checkEntries(storedHeapSize, reason);
    if (valid) return;
    std::printf("[PC Port] generator cache in save ignored: %s\n", reason);
    clearAll();
}

} // namespace Game
