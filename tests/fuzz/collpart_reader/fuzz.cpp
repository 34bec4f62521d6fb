// Fuzz target: the collision-part template reader as the loaders run it (an
// archive member read within its length), then a tree copied from the
// template into a pool and the searches over it.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "CollInfo.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/memory_file_loader.h"

namespace {

// The two-tree search takes each pair of parts once, so its work grows with
// the square of the parts; trees past 64 parts keep its tables on the heap.
constexpr int kPairSearchParts = 80;

void searchCopy(CollPartFactory* factory, int partCount) {
    CollPartMgr pool;
    pool.alloc(partCount);
    CollTree tree;
    tree.createFromFactory(nullptr, factory, &pool);
    tree.update();
    tree.root->setScale(1.5f);
    Sys::Sphere probe({1, 2, 3}, 40);
    // A pair handed over twice in one search is a fault.
    struct Hits {
        int parts = 0;
        std::set<std::pair<CollPart*, CollPart*>> pairs;
        void onPart(CollPart*) { ++parts; }
        void onPair(CollPart* a, CollPart* b, Vector3f&) {
            if (!pairs.emplace(a, b).second) __builtin_trap();
        }
    } hits;
    Delegate1<Hits, CollPart*> onPart(&hits, &Hits::onPart);
    Delegate3<Hits, CollPart*, CollPart*, Vector3f&> onPair(&hits, &Hits::onPair);
    for (int tubes = 0; tubes < 2; ++tubes) {
        tree.checkCollision(probe, &onPart);
        tree.findNearestPart(nullptr, probe.center);
        tree.getCollPart(makeID32("root"));
        CollPart *a = nullptr, *b = nullptr;
        Vector3f push;
        tree.findFirstContact(&tree, a, b, push);
        if (partCount <= kPairSearchParts) {
            hits.pairs.clear();
            tree.checkCollisionMulti(&tree, &onPair);
        }
        tree.root->makeTubeTree();
    }
    tree.release();
    delete[] pool.objects;
    delete[] pool.freeFlags;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    zbtest::MemoryFileLoader archive;
    archive.put("coll.txt", std::vector<uint8_t>(data, data + size));
    CollPartFactory* factory = CollPartFactory::load(&archive, "coll.txt");
    if (!factory) return 0;
    CollTree counter;
    counter.root = factory;
    std::vector<CollPart*> parts(4096);
    const int count = counter.getParts(parts.data(), int(parts.size()));
    if (count < int(parts.size())) searchCopy(factory, count);
    delete factory;
    return 0;
}
