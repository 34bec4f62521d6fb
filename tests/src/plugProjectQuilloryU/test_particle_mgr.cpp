// The particle manager's model effects: kinds found by tag, effects made,
// listed and initialised, and the per-frame passes reaching every effect.
// The manager's list allocates its nodes on the current heap, so the cases
// run on a heap of their own in child processes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Camera.h"
#include "Graphics.h"
#include "Light.h"
#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "Sys/Sphere.h"
#include "Viewport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/effect_archives.h"
#include "tests/support/live_emitters.h"

namespace {

// The Onion spot's tag: eight characters read as a big-endian number.
constexpr uint64_t kSpotTag = 0x6f6e7973706f7400; // "onyspot\0"
// A shorter tag fills the high bytes first and leaves the low ones zero.
constexpr uint64_t kRingTag = 0x72696e6700000000; // "ring"

// An effect that writes down every pass it hears.
class TraceEffect final : public ModelEffect {
public:
    explicit TraceEffect(std::vector<int>* trace_, int id_) : trace(trace_), id(id_) {}
    // Init calls are counted apart from the trace, so the trace holds nothing but the per-frame
    // passes.
    void init() override { inits++; }
    // A trace entry is the effect's id times ten plus a code for the pass: 1 for animation, 2 for
    // entry, 3 plus the view number for the view, 6 for the view calculation. Effect 5 hearing
    // view 1 writes 54. View numbers have to stay below 3 to keep clear of the 6.
    void doAnimation() override { trace->push_back(id * 10 + 1); }
    void doEntry() override { trace->push_back(id * 10 + 2); }
    void doSetView(int viewNo) override { trace->push_back(id * 10 + 3 + viewNo); }
    void doViewCalc() override { trace->push_back(id * 10 + 6); }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(); }

    // The vector belongs to the test and is shared by its effects, which makes the order between
    // effects visible. It has to outlive them.
    std::vector<int>* trace;
    int id;
    int inits = 0;
};

// The argument carries nothing but the tag, which is what the manager looks a kind up by.
struct TagArg final : public ModelEffectCreateArg {
    explicit TagArg(uint64_t tag_) : tag(tag_) {}
    uint64_t getId() override { return tag; }
    uint64_t tag;
};

// A kind that makes trace effects numbered from `firstId`, or nothing once it
// is told to refuse.
class TraceData final : public ModelEffectData {
public:
    // Building a kind also hangs it under the manager's dataRoot, so the manager has to exist
    // first. The tests never register a kind by a separate call.
    TraceData(uint64_t tag_, std::vector<int>* trace_, int firstId_ = 1)
        : tag(tag_), trace(trace_), firstId(firstId_) {}
    uint64_t getId() override { return tag; }
    ModelEffect* create(ModelEffectCreateArg*) override {
        // The first effect gets firstId itself and later ones count up from it. A refusal does not
        // use up a number.
        return refuse ? nullptr : new TraceEffect(trace, firstId + made++);
    }
    uint64_t tag;
    std::vector<int>* trace;
    int firstId;
    bool refuse = false;
    int made = 0;
};

// Counts the nodes directly under the list's root; an empty list gives 0.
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
        // A second call must leave the first instance in place, neither replacing nor rebuilding
        // it.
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
        // The lookup returns the first kind registered under a tag, so this one stays hidden
        // behind spot. Its count of made effects is checked to be 0 further down.
        TraceData shadow(kSpotTag, &trace); // the same tag again: never found
        TraceData ring(kRingTag, &trace, 5);
        HCHECK(spot.parent == &mgr.dataRoot && ring.parent == &mgr.dataRoot);
        HCHECK(mgr.getModelEffectData(kSpotTag) == &spot);
        HCHECK(mgr.getModelEffectData(kRingTag) == &ring);
        // The root has an id of its own, but it is not a kind, and asking for that id has to find
        // nothing.
        HCHECK(mgr.getModelEffectData(ModelEffectDataRoot::kRootId) == nullptr);

        // No kind for the tag: nothing made, nothing listed.
        TagArg unknown(0x6e6f6e6500000000);
        HCHECK(mgr.createModelEffect(&unknown) == nullptr);
        HCHECK_EQ(listed(mgr), 0);
        // A kind that makes nothing.
        ring.refuse = true;
        // Here the kind is found but its create returns null. The manager has to pass the null on
        // without adding it to the list or calling init on it.
        TagArg ringArg(kRingTag);
        HCHECK(mgr.createModelEffect(&ringArg) == nullptr);
        HCHECK_EQ(listed(mgr), 0);

        TagArg spotArg(kSpotTag);
        // The cast holds because spot makes nothing but trace effects. The manager calls init
        // itself, once per effect, so a caller must not repeat it.
        auto* a = static_cast<TraceEffect*>(mgr.createModelEffect(&spotArg));
        HCHECK(a != nullptr && a->inits == 1 && shadow.made == 0);
        ring.refuse = false;
        // This form is handed the kind directly and needs no lookup by tag.
        auto* b = static_cast<TraceEffect*>(mgr.createModelEffect(&ring, &ringArg));
        HCHECK(b != nullptr && b->inits == 1);
        HCHECK_EQ(listed(mgr), 2);

        // Every pass reaches every effect, in the order they were made.
        mgr.doAnimation();
        mgr.doEntry();
        mgr.doSetView(1);
        mgr.doViewCalc();
        // The effects are numbered 1 and 5, since ring counts from 5 and its refusal took no
        // number. Each pass goes through the whole list before the next starts: 11 and 51 for
        // animation, 12 and 52 for entry, 14 and 54 for view 1, 16 and 56 for the view
        // calculation.
        const std::vector<int> expected{11, 51, 12, 52, 14, 54, 16, 56};
        HCHECK(trace == expected);
        // The first node holds the first effect made, so new effects are added at the end of the
        // list.
        HCHECK(static_cast<TObjectNode<ModelEffect>*>(mgr.modelEffects.root.child)->object == a);
    }));
}

TEST(ParticleMgr, AKindWithoutAManagerStops) {
    // The heap is there but createInstance was not called, so the kind has no manager to register
    // with and its constructor stops.
    EXPECT_DEATH(
        {
            heaptest::makeRoot(1u << 20);
            std::vector<int> trace;
            TraceData orphan(kSpotTag, &trace);
        },
        "Z2Assert");
}

} // namespace

// ---- emitters, groups, tint and culling ----

namespace {

using zbtest::effects::installWorldManager;
using zbtest::qpc::Resource;

// Resources 1.. with the given user work values.
std::vector<uint8_t> flaggedArchive(const std::vector<std::pair<uint16_t, uint32_t>>& entries) {
    std::vector<Resource> resources;
    for (const auto& [id, flags] : entries) {
        zbtest::qpc::Block bem = zbtest::qpc::emitter();
        // The flags go into the user work field at 0x0C, the value these tests expect the manager
        // to read its choices from. The rate and the lifetime of 50 give the emitters particles
        // that last, which the fading test needs.
        bem.u32(0x0C, flags).f32(zbtest::qpc::kRate, 1.0f).s16(zbtest::qpc::kLifetime, 50);
        resources.push_back(zbtest::qpc::resource(id, std::move(bem)));
    }
    return zbtest::qpc::write(resources);
}

// A viewport whose camera sees everything with x >= 0 (all six planes face
// +X), one pixel or more in size.
struct SeeingViewport {
    Camera camera;
    Viewport viewport;
    SeeingViewport() {
        // Allocating makes room for the planes and the count is set separately below; the culling
        // needs both.
        camera.alloc(6);
        // For this plane the signed distance of a point is its x, so a point at x = -50 lies 50
        // outside. The tests read their culling distances straight from x.
        for (int i = 0; i < 6; ++i) camera.objects[i] = Plane(1.0f, 0.0f, 0.0f, 0.0f);
        camera.num = 6;
        // The viewport points at the camera in the same object, so the object must not be copied
        // or moved once it is built.
        viewport.camera = &camera;
        viewport.bounds = Rectf(0.0f, 0.0f, 64.0f, 48.0f);
    }
};

struct ViewportSet {
    Graphics g;
    SeeingViewport views[4];
    explicit ViewportSet(int n) {
        // There is room for four viewports whatever n is, and only the first n are added. The
        // graphics object refers to viewports inside this set, so the set has to stay alive while
        // a manager works with it.
        g.allocateViewports(4);
        for (int i = 0; i < n; ++i) g.addViewport(&views[i].viewport);
    }
};

const Vector3f kAt(0.0f, 0.0f, 0.0f);

} // namespace

TEST(ParticleMgrEmitters, ResourceFlagsChooseTheGroupAndSplitScreenRefusesGroupZero) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        // Bit 0x4 puts an emitter in group 0, bit 0x1 in group 1 and neither in group 2. Resource
        // 4 has both bits, and group 0 wins.
        std::vector<uint8_t> bytes = flaggedArchive({{1, 0x4}, {2, 0x1}, {3, 0}, {4, 0x5}});
        installWorldManager(bytes);
        ParticleMgr& mgr = *particleMgr;
        ViewportSet one(1);
        mgr.setViewports(one.g);
        HCHECK_EQ(mgr.activeViewCount, 1);
        const int expected[] = {0, 1, 2, 0};
        for (uint16_t id = 1; id <= 4; ++id) {
            QPABaseEmitter* e = mgr.create(id, &kAt);
            HCHECK(e != nullptr);
            if (e) HCHECK_EQ(e->mGroup, expected[id - 1]);
        }
        // An id that the archive does not hold gives null instead of stopping.
        HCHECK(mgr.create(9, &kAt) == nullptr);
        ViewportSet two(2);
        mgr.setViewports(two.g);
        HCHECK_EQ(mgr.activeViewCount, 2);
        // With two views on screen a group 0 resource is no longer made, while resource 3, in
        // group 2, still is.
        HCHECK(mgr.create(1, &kAt) == nullptr);
        HCHECK(mgr.create(3, &kAt) != nullptr);
        // The group given here replaces the one the flags would choose: resource 3 would otherwise
        // go to group 2.
        QPABaseEmitter* placed = mgr.createInGroup(3, &kAt, 5, 0);
        HCHECK(placed && placed->mGroup == 5);
    }));
}

TEST(ParticleMgrEmitters, CullRadiusHundredKeepsFiftyOutsideAndCullsAHundredFifty) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        // The bits under 0x30 choose the culling radius. The checks below place 0x30 between 50
        // and 150, 0x20 between 25 and 35 and 0x10 under 15; zero means the resource is never
        // culled.
        std::vector<uint8_t> bytes = flaggedArchive({{1, 0x30}, {2, 0x20}, {3, 0x10}, {4, 0}});
        installWorldManager(bytes);
        ParticleMgr& mgr = *particleMgr;
        // No viewports: whatever asks for culling is culled.
        HCHECK(mgr.isCulled(kAt, 1));
        // Resource 4 does not ask for culling, so it is kept even when there is no view to see it.
        HCHECK(!mgr.isCulled(kAt, 4));
        ViewportSet one(1);
        mgr.setViewports(one.g);
        // The point is 50 outside the planes, but a sphere of radius 100 around it still reaches
        // in. At 150 it no longer does.
        HCHECK(!mgr.isCulled(Vector3f(-50.0f, 0.0f, 0.0f), 1));
        HCHECK(mgr.isCulled(Vector3f(-150.0f, 0.0f, 0.0f), 1));
        HCHECK(!mgr.isCulled(Vector3f(-25.0f, 0.0f, 0.0f), 2));
        HCHECK(mgr.isCulled(Vector3f(-35.0f, 0.0f, 0.0f), 2));
        HCHECK(mgr.isCulled(Vector3f(-15.0f, 0.0f, 0.0f), 3));
        HCHECK(!mgr.isCulled(Vector3f(-1e6f, 0.0f, 0.0f), 4));

        QPABaseEmitter* e = mgr.create(1, &kAt);
        constexpr uint32_t kBits = QPABaseEmitter::kStopEmission | QPABaseEmitter::kHidden;
        // The emitter is judged by its current global translation, not by the place it was made
        // at, so moving it here is enough.
        e->mGlobalTranslation = pc_vec3{-50.0f, 0.0f, 0.0f};
        HCHECK(!mgr.cullEmitter(e));
        HCHECK_EQ(e->mStatus & kBits, 0u);
        e->mGlobalTranslation = pc_vec3{-150.0f, 0.0f, 0.0f};
        HCHECK(mgr.cullEmitter(e));
        // A culled emitter both stops emitting and is hidden. Coming back into view has to clear
        // the two bits again, as checked below.
        HCHECK_EQ(e->mStatus & kBits, kBits);
        e->mGlobalTranslation = pc_vec3{10.0f, 0.0f, 0.0f};
        HCHECK(!mgr.cullEmitter(e));
        HCHECK_EQ(e->mStatus & kBits, 0u);
        // A resource that does not ask keeps the bits it has.
        QPABaseEmitter* plain = mgr.create(4, &kAt);
        // The bit is set by hand to stand for an emitter hidden for some other reason. Culling
        // must not clear it on a resource that does not take part.
        plain->mStatus |= QPABaseEmitter::kHidden;
        HCHECK(!mgr.cullEmitter(plain));
        HCHECK(plain->mStatus & QPABaseEmitter::kHidden);
    }));
}

TEST(ParticleMgrEmitters, TheLightTintsFlaggedEmittersInBothColours) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        std::vector<uint8_t> bytes = flaggedArchive({{1, 0x2}, {2, 0}});
        installWorldManager(bytes);
        ParticleMgr& mgr = *particleMgr;
        LightMgr lights("lights");
        // The colour is read as red 100, green 20, blue 0.
        LightObj main("メインライト", 1, LightObj::Spot, 0x641400FF);
        lights.addLight(&main);
        lights.ambient.color[0] = 40, lights.ambient.color[1] = 10, lights.ambient.color[2] = 200;
        // The light is set before the emitters are made, and no update runs before the check, so
        // the tint has to be applied at creation.
        mgr.setLightSource(&lights);
        QPABaseEmitter* tinted = mgr.create(1, &kAt);
        QPABaseEmitter* plain = mgr.create(2, &kAt);
        HCHECK(tinted && plain);
        // The numbers fit the main and ambient colours added, doubled and held at 255: red (100 +
        // 40) * 2 = 280 gives 255, green (20 + 10) * 2 = 60, blue (0 + 200) * 2 = 400 gives 255.
        // Alpha is not compared.
        const QPAColor expected{255, 60, 255, 0};
        for (const QPAColor& c : {tinted->mGlobalPrimary, tinted->mGlobalEnv}) {
            HCHECK_EQ(c.r, expected.r);
            HCHECK_EQ(c.g, expected.g);
            HCHECK_EQ(c.b, expected.b);
        }
        HCHECK_EQ(plain->mGlobalPrimary.g, 255);
        HCHECK(mgr.applyLightColor(nullptr) == nullptr);
        // Resetting the scene has to drop the pointer to the light manager, which here is a local
        // that ends with the test body.
        mgr.resetScene();
        HCHECK(mgr.lightSource == nullptr);
    }));
}

TEST(ParticleMgrEmitters, FadeEndsAKeptEmitterWithItsLastParticleAndForceKillAtOnce) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        std::vector<uint8_t> bytes = flaggedArchive({{1, 0}});
        installWorldManager(bytes);
        ParticleMgr& mgr = *particleMgr;
        QPAEmitterManager& em = *mgr.emitterMgr;
        QPABaseEmitter* kept = mgr.create(1, &kAt);
        // The flag marks an emitter that its owner keeps. Fading has to clear it, so that the
        // emitter can end once its particles are gone.
        kept->mStatus |= QPABaseEmitter::kKeepAlive;
        em.calcAll();
        HCHECK(kept->mParticles.mCount > 0);
        mgr.fade(kept);
        HCHECK_EQ(kept->mStatus & QPABaseEmitter::kKeepAlive, 0u);
        // Emission stops and the emitter's run is cut to one frame, but the particles already out
        // are left to finish.
        HCHECK(kept->mStatus & QPABaseEmitter::kStopEmission);
        HCHECK_EQ(kept->mMaxFrame, 1);
        int ticks = 0;
        // The resource has no flags, so its emitter is in group 2. The limit of 200 is well above
        // the particle lifetime of 50 and ends the loop if the emitter never goes.
        while (em.getEmitterCount(2) > 0 && ticks < 200) {
            em.calcAll();
            ++ticks;
        }
        HCHECK_EQ(em.getEmitterCount(2), 0u);
        HCHECK(ticks > 1); // the particles lived out
        QPABaseEmitter* killed = mgr.create(1, &kAt);
        em.calcAll();
        // The count is taken while the emitter holds particles. A forced kill has to give them
        // back to the free pool at once, without another calcAll.
        const uint32_t freeBefore = em.getFreeParticleCount();
        mgr.forceKill(killed);
        HCHECK_EQ(em.getEmitterCount(2), 0u);
        HCHECK(em.getFreeParticleCount() > freeBefore);
        // Both calls accept null, so an owner without an emitter need not check first.
        mgr.fade(nullptr);
        mgr.forceKill(nullptr);
    }));
}

// ---- loading and the death cases ----

class ParticleMgrLoading : public zbtest::AssetsTreeTest {};

TEST_F(ParticleMgrLoading, LoadsTheArchiveIntoItsHeapWithGameResourcesInSlotZero) {
    // The archive is written to the assets tree before the child starts, and the child then loads
    // it by the same path as the game would.
    tree.write(zbtest::effects::kGamePath, zbtest::effects::archive(zbtest::effects::gameIds()));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(16u << 20);
        ParticleMgr::createInstance();
        // The heap has to come before createMgr, which stops without one, as the death cases below
        // show.
        particleMgr->createHeap(0x100000);
        particleMgr->createMgr(zbtest::effects::kGamePath, 100, 10);
        HCHECK(particleMgr->emitterMgr && particleMgr->resourceMgr);
        // Slot 0 is where create finds a resource when no slot is named, as the last check does
        // with id 328.
        HCHECK(particleMgr->emitterMgr->mSlots[0] == particleMgr->resourceMgr);
        HCHECK_EQ(particleMgr->resourceMgr->getResourceCount(), zbtest::effects::gameIds().size());
        // The emitter manager itself has to lie inside the effect heap, from its start up to but
        // not including its end.
        const auto* at = reinterpret_cast<const uint8_t*>(particleMgr->emitterMgr);
        HCHECK(at >= static_cast<const uint8_t*>(particleMgr->effectHeap->getStartAddr()) &&
               at < static_cast<const uint8_t*>(particleMgr->effectHeap->getEndAddr()));
        HCHECK(particleMgr->create(328, &kAt) != nullptr);
    }));
}

TEST_F(ParticleMgrLoading, TheDeathCases) {
    EXPECT_DEATH(
        {
            heaptest::makeRoot(4u << 20);
            ParticleMgr::createInstance();
            particleMgr->createMgr(zbtest::effects::kGamePath, 10, 10);
        },
        "effect heap not allocated !");
    // The message is matched as a regular expression, so the parentheses around the path are
    // escaped.
    EXPECT_DEATH(
        {
            heaptest::makeRoot(4u << 20);
            ParticleMgr::createInstance();
            particleMgr->createHeap(0x10000);
            particleMgr->createMgr("user/Quillory/effect/missing.qpc", 10, 10);
        },
        "ParticleResource \\(user/Quillory/effect/missing.qpc\\) not found");
    // A second createHeap while the first heap is still held stops instead of replacing it.
    EXPECT_DEATH(
        {
            heaptest::makeRoot(4u << 20);
            ParticleMgr::createInstance();
            particleMgr->createHeap(0x10000);
            particleMgr->createHeap(0x10000);
        },
        "Z2Assert");
    // One and two viewports are accepted in the tests above; four are more than the manager takes.
    EXPECT_DEATH(
        {
            heaptest::makeRoot(4u << 20);
            ParticleMgr::createInstance();
            ViewportSet four(4);
            particleMgr->setViewports(four.g);
        },
        "Z2Assert");
    // No manager was swapped in beforehand, so there is nothing to restore.
    EXPECT_DEATH(
        {
            heaptest::makeRoot(4u << 20);
            TParticle2dMgr::createInstance();
            particle2dMgr->restoreEmitterManager();
        },
        "Z2Assert");
}

TEST_F(ParticleMgrLoading, TheScreenManagerIsOneInstanceAndSwapsTheWorldMapsManager) {
    tree.write(zbtest::effects::kScreenPath, zbtest::effects::archive(zbtest::effects::screenIds()));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(16u << 20);
        TParticle2dMgr::createInstance();
        TParticle2dMgr* first = particle2dMgr;
        TParticle2dMgr::createInstance();
        // Two globals refer to the one screen manager. They have to agree after creation and both
        // be null after deletion.
        HCHECK(first == particle2dMgr && particle2dMgrInstance == first);
        HCHECK(std::string(first->name) == "TParticle2dMgr");
        first->createHeap(0x100000);
        first->createMgr(zbtest::effects::kScreenPath, 32, 4);
        HCHECK(first->effectHeap->getHeapSize() < 0x100000u); // shrunk to what it holds
        // The arguments after the position are the group, 3, and the resource slot, 0. The screen
        // position has two coordinates, and z is set to 0.
        QPABaseEmitter* e = first->create(1, Vector2<float>(10.0f, 20.0f), 3, 0);
        HCHECK(e && e->mGroup == 3 && e->mGlobalTranslation.z == 0.0f && e->mGlobalTranslation.y == 20.0f);
        // The scene's slot was never filled, and there is no slot past the
        // last: nothing is made, nothing read.
        HCHECK(first->create(1, Vector2<float>(10.0f, 20.0f), 3, TParticle2dMgr::kSceneSlot) == nullptr);
        HCHECK(first->create(1, Vector2<float>(10.0f, 20.0f), 3, TParticle2dMgr::kSlotCount) == nullptr);
        // The first heap under the root became current; the world map builds
        // its own manager in a heap of its own.
        QPAEmitterManager own(16, 4, QKRHeap::getRootHeap(), 8, 8);
        // The manager's own emitter manager is noted before the swap, so that restoring can be
        // checked against that very object.
        QPAEmitterManager* before = first->emitterMgr;
        first->swapEmitterManager(&own, first->resourceMgr);
        // The swap also puts the given resources into slot 0 of the new manager, which was built
        // without them.
        HCHECK(first->emitterMgr == &own && own.mSlots[0] == first->resourceMgr);
        first->restoreEmitterManager();
        // Restoring brings back the earlier manager and empties the borrowed slot, so the world
        // map's manager is left with no pointer to resources it does not own.
        HCHECK(first->emitterMgr == before && own.mSlots[0] == nullptr);
        TParticle2dMgr::deleteInstance();
        HCHECK(particle2dMgr == nullptr && particle2dMgrInstance == nullptr);
    }));
}

// A cut or damaged archive on the disc is read as far as it holds: the
// loader is handed the size loaded, so no resource is read past it.
TEST_F(ParticleMgrLoading, ACutArchiveKeepsTheResourcesItHoldsWhole) {
    std::vector<uint8_t> whole = zbtest::effects::archive(zbtest::effects::gameIds());
    // A third of the file ends in the middle of the data, so its header is whole while later
    // resources are missing.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 3);
    std::vector<uint8_t> wrongMagic = whole;
    wrongMagic[0] = 'X';
    // The three inputs fail in different ways: data that ends early, a spoiled first byte, and
    // five zero bytes.
    for (const auto& bytes : {cut, wrongMagic, std::vector<uint8_t>(5, 0)}) {
        tree.write(zbtest::effects::kGamePath, bytes);
        EXPECT_CHILD_OK(heaptest::inChild([] {
            heaptest::makeRoot(16u << 20);
            ParticleMgr::createInstance();
            particleMgr->createHeap(0x100000);
            // Loading a damaged file has to return normally and still leave a resource manager,
            // since its count is read next.
            particleMgr->createMgr(zbtest::effects::kGamePath, 100, 10);
            const uint16_t held = particleMgr->resourceMgr->getResourceCount();
            // The count has to be lower than in the whole archive; how many resources remain is
            // left open, as it differs between the inputs.
            HCHECK(held < zbtest::effects::gameIds().size());
            // The last resource is cut off.
            HCHECK(particleMgr->create(zbtest::effects::gameIds().back().id, &kAt) == nullptr);
        }));
    }
}
