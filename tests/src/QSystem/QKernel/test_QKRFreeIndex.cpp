#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "QSystem/QKernel/QKRFreeIndex.h"

// The free index alone, over headers placed by hand in a range of host
// memory: it reads nothing of them but their sizes (and the free list's
// links when it is cleared), so the blocks need not tile the range.
namespace freeindextest {

using Block = qkr::FreeIndex::Block;

constexpr std::uint32_t kSlot = 32; // apart enough that no two headers overlap
constexpr std::uint32_t kSlots = 4096;

struct Range {
    std::vector<std::uint64_t> words = std::vector<std::uint64_t>(kSlots * kSlot / 8);
    std::uint8_t* start() { return reinterpret_cast<std::uint8_t*>(words.data()); }
    Block* slot(std::uint32_t i) { return reinterpret_cast<Block*>(start() + std::size_t(i) * kSlot); }
    std::uint32_t bytes() const { return kSlots * kSlot; }
};

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The heap's test for alignment 16: the data after the 24-byte header
// must fit once moved up to the next 16 bytes.
bool fits16(std::uint32_t need, const Block* b, std::uint32_t size) {
    const std::uint32_t offset = std::uint32_t((addr(b) + 24) % 16);
    return size >= need + offset;
}

// The rules the index answers by: the smallest size not below the need
// (among the blocks the predicate lets through), the lowest address among
// equals; a block of 0 bytes is never an answer.
struct Model {
    std::map<std::uintptr_t, std::uint32_t> free; // header address -> size

    template <class Fits>
    Block* bestFit(std::uint32_t need, Fits fits) const {
        const Block* best = nullptr;
        std::uint32_t bestSize = 0;
        for (const auto& [at, size] : free) {
            const auto* b = reinterpret_cast<const Block*>(at);
            if (size == 0 || size < need || !fits(b, size)) continue;
            if (!best || size < bestSize) {
                best = b;
                bestSize = size;
            }
        }
        return const_cast<Block*>(best);
    }
    Block* prevFree(const void* at) const {
        auto it = free.lower_bound(addr(at));
        return it == free.begin() ? nullptr : reinterpret_cast<Block*>(std::prev(it)->first);
    }
};

struct Lcg {
    std::uint32_t seed;
    std::uint32_t next() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    }
};

// Sizes that make long lists: a few exact sizes taken again and again (the
// rests of 8 to 24 bytes among them), empty blocks, and large ones.
std::uint32_t pickSize(Lcg& rnd) {
    const std::uint32_t kind = rnd.next() % 100;
    if (kind < 30) return 8 * (1 + rnd.next() % 3);
    if (kind < 35) return 0;
    if (kind < 80) return 8 * (4 + rnd.next() % 12);
    if (kind < 92) return 8 * (16 + rnd.next() % 1000);
    return 8193 + 8 * (rnd.next() % 4000);
}

// Every answer against the model after every step of a long random run of
// links, unlinks, resizes, replacements and a clear now and then.
TEST(QKRFreeIndex, AnswersFollowTheRulesThroughARandomRun) {
    Range range;
    qkr::FreeIndex* index = qkr::FreeIndex::create(range.start(), range.bytes());
    ASSERT_NE(index, nullptr);
    Model model;
    std::vector<std::uint32_t> used;   // slots holding a free block
    std::vector<std::uint32_t> unused; // the others
    for (std::uint32_t i = kSlots; i-- > 0;) unused.push_back(i);
    Lcg rnd{77};
    auto take = [&](std::vector<std::uint32_t>& from) {
        const std::uint32_t k = rnd.next() % std::uint32_t(from.size());
        const std::uint32_t slot = from[k];
        from[k] = from.back();
        from.pop_back();
        return slot;
    };
    int faults = 0;
    for (int step = 0; step < 60000 && faults == 0; step++) {
        const std::uint32_t op = rnd.next() % 100;
        if (op < 40 && unused.size() > 0 && used.size() < kSlots / 2) {
            const std::uint32_t slot = take(unused);
            Block* b = range.slot(slot);
            b->size = pickSize(rnd);
            index->link(b);
            model.free[addr(b)] = b->size;
            used.push_back(slot);
        } else if (op < 65 && used.size() > 0) {
            const std::uint32_t slot = take(used);
            Block* b = range.slot(slot);
            index->unlink(b);
            model.free.erase(addr(b));
            unused.push_back(slot);
        } else if (op < 82 && used.size() > 0) {
            Block* b = range.slot(used[rnd.next() % std::uint32_t(used.size())]);
            index->resizing(b);
            b->size = pickSize(rnd);
            model.free[addr(b)] = b->size;
        } else if (op < 97 && used.size() > 0 && unused.size() > 0) {
            const std::uint32_t oldSlot = take(used);
            const std::uint32_t freshSlot = take(unused);
            Block* old = range.slot(oldSlot);
            Block* fresh = range.slot(freshSlot);
            // A rest is smaller than the block it was cut from, as a rule.
            fresh->size = rnd.next() % 2 ? pickSize(rnd) : old->size / 2 / 8 * 8;
            index->replace(old, fresh);
            model.free.erase(addr(old));
            model.free[addr(fresh)] = fresh->size;
            used.push_back(freshSlot);
            unused.push_back(oldSlot);
        } else if (op == 99 && rnd.next() % 8 == 0) {
            // The free list in address order, as the heap hands it over.
            Block* prev = nullptr;
            for (auto it = model.free.rbegin(); it != model.free.rend(); ++it) {
                Block* b = reinterpret_cast<Block*>(it->first);
                b->next = prev;
                prev = b;
            }
            index->clear(prev);
            model.free.clear();
            for (std::uint32_t slot : used) unused.push_back(slot);
            used.clear();
        }
        const std::uint32_t need = 8 * (1 + rnd.next() % (rnd.next() % 4 == 0 ? 3000 : 70));
        auto any = [](const Block*, std::uint32_t) { return true; };
        auto aligned = [need](const Block* b, std::uint32_t size) { return fits16(need, b, size); };
        Block* want = model.bestFit(need, any);
        Block* got = index->bestFit(need);
        Block* wantAligned = model.bestFit(need, aligned);
        Block* gotAligned = index->bestFitWhere(need, aligned);
        const void* at = range.start() + rnd.next() % range.bytes();
        if (got != want || gotAligned != wantAligned || index->prevFree(at) != model.prevFree(at) || !index->ok()) {
            ADD_FAILURE() << "step " << step << ", need " << need << ": best fit " << got << " (rules " << want
                          << "), aligned " << gotAligned << " (rules " << wantAligned << ")";
            faults++;
        }
    }
    qkr::FreeIndex::destroy(index);
}

// Within one size the lowest block the predicate lets through is the
// answer, not the lowest block. Each case links its blocks in the order
// given, more than a list keeps in place; a block in a slot's second half
// has its data on the 16 alignment, one in the first half 8 bytes off it.
TEST(QKRFreeIndex, TheLowestFittingBlockOfASizeWins) {
    struct Entry {
        std::uint32_t slot;
        bool onAlignment;
        std::uint32_t size;
    };
    struct Case {
        const char* what;
        std::vector<Entry> blocks;
        int want; // the slot answered for 64 bytes at alignment 16, -1 for none
    };
    const Case cases[] = {
        {"the lowest is off the alignment",
         {{9, true, 64}, {3, false, 64}, {7, true, 64}, {1, false, 64}, {5, true, 64}, {11, false, 64}, {2, false, 64}},
         5},
        {"several fit, entered out of order",
         {{8, true, 64}, {4, true, 64}, {12, true, 64}, {0, false, 64}, {6, true, 64}, {10, true, 64}, {2, true, 64}},
         2},
        {"none of the size fits: the next size up",
         {{1, false, 64},
          {3, false, 64},
          {5, false, 64},
          {7, false, 64},
          {9, false, 64},
          {11, false, 64},
          {20, false, 72}},
         20},
        {"none fits at all", {{1, false, 64}, {3, false, 64}, {5, false, 64}, {7, false, 64}, {9, false, 64}}, -1},
    };
    for (const Case& c : cases) {
        Range range;
        qkr::FreeIndex* index = qkr::FreeIndex::create(range.start(), range.bytes());
        ASSERT_NE(index, nullptr);
        auto place = [&range](const Entry& e) {
            return reinterpret_cast<Block*>(range.start() + std::size_t(e.slot) * kSlot + (e.onAlignment ? 8 : 0));
        };
        Block* want = nullptr;
        for (const Entry& e : c.blocks) {
            Block* b = place(e);
            b->size = e.size;
            index->link(b);
            if (int(e.slot) == c.want) want = b;
        }
        auto aligned = [](const Block* b, std::uint32_t size) { return fits16(64, b, size); };
        EXPECT_EQ(index->bestFitWhere(64, aligned), want) << c.what;
        qkr::FreeIndex::destroy(index);
    }
}

} // namespace freeindextest
