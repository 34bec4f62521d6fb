// The particle manager's model effects: kinds found by tag, effects made,
// listed and initialised, and the per-frame passes reaching every effect.
// The manager's list allocates its nodes on the current heap, so the cases
// run on a heap of their own in child processes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ParticleMgr.h"
#include "Sys/Sphere.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

namespace {

// The Onion spot's tag: eight characters read as a big-endian number.
constexpr uint64_t kSpotTag = 0x6f6e7973706f7400; // "onyspot\0"
constexpr uint64_t kRingTag = 0x72696e6700000000; // "ring"

// An effect that writes down every pass it hears.
class TraceEffect final : public ModelEffect {
public:
    explicit TraceEffect(std::vector<int>* trace_, int id_) : trace(trace_), id(id_) {}
    void init() override { inits++; }
    void doAnimation() override { trace->push_back(id * 10 + 1); }
    void doEntry() override { trace->push_back(id * 10 + 2); }
    void doSetView(int viewNo) override { trace->push_back(id * 10 + 3 + viewNo); }
    void doViewCalc() override { trace->push_back(id * 10 + 6); }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(); }

    std::vector<int>* trace;
    int id;
    int inits = 0;
};

struct TagArg final : public ModelEffectCreateArg {
    explicit TagArg(uint64_t tag_) : tag(tag_) {}
    uint64_t getId() override { return tag; }
    uint64_t tag;
};

// A kind that makes trace effects numbered from `firstId`, or nothing once it
// is told to refuse.
class TraceData final : public ModelEffectData {
public:
    TraceData(uint64_t tag_, std::vector<int>* trace_, int firstId_ = 1)
        : tag(tag_), trace(trace_), firstId(firstId_) {}
    uint64_t getId() override { return tag; }
    ModelEffect* create(ModelEffectCreateArg*) override {
        return refuse ? nullptr : new TraceEffect(trace, firstId + made++);
    }
    uint64_t tag;
    std::vector<int>* trace;
    int firstId;
    bool refuse = false;
    int made = 0;
};

int listed(ParticleMgr& mgr) {
    int n = 0;
    for (CNode* c = mgr.modelEffects.root.child; c; c = c->next) n++;
    return n;
}

TEST(ParticleMgr, OneInstance) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        HCHECK(particleMgr == nullptr);
        ParticleMgr::createInstance();
        ParticleMgr* first = particleMgr;
        ParticleMgr::createInstance();
        HCHECK(first != nullptr && particleMgr == first);
        HCHECK(std::string(first->name) == "ParticleMgr");
        ParticleMgr::deleteInstance();
        HCHECK(particleMgr == nullptr);
    }));
}

TEST(ParticleMgr, KindsByTagAndEffectsMade) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        ParticleMgr::createInstance();
        ParticleMgr& mgr = *particleMgr;
        std::vector<int> trace;
        TraceData spot(kSpotTag, &trace);
        TraceData shadow(kSpotTag, &trace); // the same tag again: never found
        TraceData ring(kRingTag, &trace, 5);
        HCHECK(spot.parent == &mgr.dataRoot && ring.parent == &mgr.dataRoot);
        HCHECK(mgr.getModelEffectData(kSpotTag) == &spot);
        HCHECK(mgr.getModelEffectData(kRingTag) == &ring);
        HCHECK(mgr.getModelEffectData(ModelEffectDataRoot::kRootId) == nullptr);

        // No kind for the tag: nothing made, nothing listed.
        TagArg unknown(0x6e6f6e6500000000);
        HCHECK(mgr.createModelEffect(&unknown) == nullptr);
        HCHECK_EQ(listed(mgr), 0);
        // A kind that makes nothing.
        ring.refuse = true;
        TagArg ringArg(kRingTag);
        HCHECK(mgr.createModelEffect(&ringArg) == nullptr);
        HCHECK_EQ(listed(mgr), 0);

        TagArg spotArg(kSpotTag);
        auto* a = static_cast<TraceEffect*>(mgr.createModelEffect(&spotArg));
        HCHECK(a != nullptr && a->inits == 1 && shadow.made == 0);
        ring.refuse = false;
        auto* b = static_cast<TraceEffect*>(mgr.createModelEffect(&ring, &ringArg));
        HCHECK(b != nullptr && b->inits == 1);
        HCHECK_EQ(listed(mgr), 2);

        // Every pass reaches every effect, in the order they were made.
        mgr.doAnimation();
        mgr.doEntry();
        mgr.doSetView(1);
        mgr.doViewCalc();
        const std::vector<int> expected{11, 51, 12, 52, 14, 54, 16, 56};
        HCHECK(trace == expected);
        HCHECK(static_cast<TObjectNode<ModelEffect>*>(mgr.modelEffects.root.child)->object == a);
    }));
}

TEST(ParticleMgr, AKindWithoutAManagerStops) {
    EXPECT_DEATH(
        {
            heaptest::makeRoot(1u << 20);
            std::vector<int> trace;
            TraceData orphan(kSpotTag, &trace);
        },
        "Z2Assert");
}

} // namespace
