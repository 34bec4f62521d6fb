// Writes the seed corpus of the generator cache harness: a cache with two
// alive courses (generators, creatures and sprouts), an empty cache, and one
// whose entries overlap.
#include <cstring>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

constexpr int kHeap = 40960;

// One course's three sections at `offset`; the entry's fields to match.
CacheEntryFields course(std::vector<uint8_t>& heap, int index, int hp, int sprouts) {
    CompactGenerator g;
    g.reserved = 7;
    g.position[0] = int16_t(hp);
    g.params = ParamBinaryWriter().entryInt("p000", hp).end().str();
    const std::vector<uint8_t> gen = compactGeneratorRecord(g);
    BeWriter creatures;
    creatures.s32(0).s32(hp * 2);
    BeWriter heads;
    // Each sprout record is 13 bytes, one byte and three floats, so two sprouts make a 26-byte
    // section and none leaves it empty.
    for (int i = 0; i < sprouts; ++i) heads.u8(uint8_t(i)).f32(1).f32(2).f32(3);
    CacheEntryFields e;
    e.flag = 0;
    // Taken before the inserts, so it marks where this course begins; the length below is the
    // heap's growth since then.
    const int offset = int(heap.size());
    heap.insert(heap.end(), gen.begin(), gen.end());
    heap.insert(heap.end(), creatures.data().begin(), creatures.data().end());
    heap.insert(heap.end(), heads.data().begin(), heads.data().end());
    // After the course index, offset and total length come three count and byte-size pairs, in the
    // order the sections were appended: generators, creatures, sprouts. The creature pair is
    // always 1 and 8, for two 32-bit values.
    const int32_t f[9] = {index,
                          offset,
                          int32_t(heap.size()) - offset,
                          1,
                          int32_t(gen.size()),
                          1,
                          int32_t(creatures.data().size()),
                          sprouts,
                          int32_t(heads.data().size())};
    std::memcpy(e.fields, f, sizeof f);
    return e;
}

} // namespace

ZB_SEED_WRITER(generator_cache, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<uint8_t> heap;
    CacheEntryFields a = course(heap, 0, 5, 2);
    // Must follow the call for course 0: both append to the same heap, so this entry's offset is
    // where the first course's bytes end.
    CacheEntryFields c = course(heap, 2, 9, 0);
    CacheEntryFields dead;
    dead.fields[0] = 1;
    const int used = int(heap.size());
    folder.put("two_courses.bin", generatorCacheStream({a, dead, c}, kHeap, used, kHeap - used, heap));
    CacheEntryFields d0, d2;
    d2.fields[0] = 2;
    folder.put("empty.bin", generatorCacheStream({d0, dead, d2}, kHeap, 0, kHeap, {}));
    CacheEntryFields overlap = c;
    // The first course starts at 0, so this entry now starts at byte 2, inside that course's
    // generator record, while its lengths and counts stay those of course 2.
    overlap.fields[1] = a.fields[1] + 2;
    folder.put("overlap.bin", generatorCacheStream({a, dead, overlap}, kHeap, used, kHeap - used, heap));
    return 0;
}
