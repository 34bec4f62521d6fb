// The pyramid in a crowd: on random squads the collision pass hands on the
// same pairs in the same order, and leaves the same buffers, as the plain
// pass that measures every pair's gap and offers it to the buffer (and a
// pair's entry leaves the buffer as that offer does where the gap meets a
// full buffer's bound, or is not a number); the
// iterator finds exactly the objects a scan of all of them finds; and the
// work counts follow what the pass and the queries did.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/CellPyramid.h"
#include "tests/support/test_cell_object.h"

namespace {

using Game::CellLeg;
using Game::CellObject;
using Game::CellPyramid;
using zbtest::TestCellObject;

constexpr float kBox = 1600.0f;
constexpr float kSpacing = 25.0f;

// Who handed whom to its pair call, by the objects' places in the crowd.
using CallLog = std::vector<std::pair<int, int>>;

// A squad packed one per 25 x 25 units around the box's middle; some
// objects are wider and lie in coarser layers; kinds and buffer orders at
// random.
struct Crowd {
    Crowd(uint32_t seed, int n) : rng(seed) {
        pyramid.create(Rectf(0, 0, kBox, kBox), 108.0f);
        std::uniform_real_distribution<float> jitter(-8.0f, 8.0f), unit(0.0f, 1.0f);
        const int across = int(std::ceil(std::sqrt(float(n))));
        const float origin = 0.5f * kBox - 0.5f * kSpacing * float(across);
        for (int i = 0; i < n; ++i) {
            TestCellObject& o = objects.emplace_back();
            const float roll = unit(rng);
            const float radius = roll < 0.85f ? 8.5f : (roll < 0.95f ? 70.0f : 150.0f);
            o.sphere_ = Sys::Sphere(Vector3f(origin + kSpacing * float(i % across) + jitter(rng), 0,
                                             origin + kSpacing * float(i / across) + jitter(rng)),
                                    radius);
            o.zibbi_ = unit(rng) < 0.7f;
            o.sortsByKind_ = o.zibbi_;
            o.mCollisionBuffer.alloc(&o, 8);
            o.onCollision_ = [this, i](CellObject* other) { log.emplace_back(i, indexOf(other)); };
            file(o);
        }
    }
    int indexOf(const CellObject* o) const {
        for (size_t i = 0; i < objects.size(); ++i)
            if (&objects[i] == o) return int(i);
        return -1;
    }
    // As a creature re-files once a frame.
    void file(TestCellObject& o) {
        int layer;
        Rect<int> rect;
        o.mStamp = -1;
        pyramid.entry(&o, o.sphere_, layer, rect);
    }
    // A frame's moves (the same in every crowd of the seed): a step each,
    // and which of them test their pairs this frame.
    void move(std::mt19937& frameRng) {
        std::uniform_real_distribution<float> step(-6.0f, 6.0f), unit(0.0f, 1.0f);
        for (TestCellObject& o : objects) {
            o.sphere_.center.x += step(frameRng);
            o.sphere_.center.z += step(frameRng);
            o.updateFrame_ = unit(frameRng) < 0.7f;
            file(o);
        }
    }
    std::vector<std::vector<std::pair<int, float>>> buffers() const {
        std::vector<std::vector<std::pair<int, float>>> all;
        for (const TestCellObject& o : objects) {
            auto& mine = all.emplace_back();
            const Game::CollisionBuffer& b = o.mCollisionBuffer;
            for (int i = 0; i < b.mCount; ++i)
                mine.emplace_back(indexOf(b.mEntries[i].mObject), b.mEntries[i].mDistance);
        }
        return all;
    }

    std::mt19937 rng;
    CellPyramid pyramid;
    std::deque<TestCellObject> objects;
    CallLog log;
};

// The buffered pass as its rules read, step by step: every pair's gap is
// measured and offered to the first object's buffer.
void plainBufferedPass(CellPyramid& pyramid) {
    const int32_t stamp = pyramid.nextPassID();
    for (int i = 0; i < pyramid.mLayerCount; ++i) {
        for (Game::Cell* cell = pyramid.mLayers[i].mSentinel.mNextActive; cell; cell = cell->mNextActive) {
            if (cell->mLegCount == 0) continue;
            for (CellLeg* a = cell->mLegs; a; a = a->mNext) {
                CellObject* self = a->mObject;
                if (!self->isCollisionUpdateFrame()) {
                    if (self->mStamp == stamp) continue;
                    Game::CollisionBuffer& buffer = self->mCollisionBuffer;
                    for (int k = 0; k < buffer.mCount; ++k) self->checkCollision(buffer.mEntries[k].mObject);
                    self->mStamp = stamp;
                    continue;
                }
                const auto pair = [&](CellLeg* b) {
                    CellObject* other = b->mObject;
                    if (other == self) return;
                    const int32_t mark = other->pairMark();
                    if (self->mStamp == mark) return;
                    self->mStamp = mark;
                    self->checkCollision(other);
                    Sys::Sphere sa, sb;
                    self->getBoundingSphere(sa);
                    other->getBoundingSphere(sb);
                    self->mCollisionBuffer.insert(other, sa.center.distance(sb.center) - (sa.radius + sb.radius));
                };
                for (CellLeg* b = a->mNext; b; b = b->mNext) pair(b);
                for (Game::Cell* p = cell->mParent; p; p = p->mParent)
                    for (CellLeg* b = p->mLegs; b; b = b->mNext) pair(b);
            }
        }
    }
}

struct CrowdCase {
    uint32_t seed;
    int size;
};
constexpr CrowdCase kCrowds[] = {{1, 20}, {2, 100}, {3, 100}, {4, 250}, {5, 500}};
constexpr int kFrames = 4;

struct CellCrowdTest : ::testing::Test {
    void SetUp() override {
        Game::cellPyramidResetForTest();
        CellPyramid::setFirstPassDone(); // the pass of play
    }
    void TearDown() override { Game::cellPyramidResetForTest(); }
};

TEST_F(CellCrowdTest, ThePassHandsOnThePairsAndFillsTheBuffersAsThePlainPass) {
    for (const CrowdCase& c : kCrowds) {
        Crowd ours(c.seed, c.size), plain(c.seed, c.size);
        std::mt19937 oursFrames(c.seed * 31u), plainFrames(c.seed * 31u);
        for (int frame = 0; frame < kFrames; ++frame) {
            ours.pyramid.resolveCollisions();
            plainBufferedPass(plain.pyramid);
            ASSERT_EQ(ours.log, plain.log) << "seed " << c.seed << ", " << c.size << " objects, frame " << frame;
            ASSERT_EQ(ours.buffers(), plain.buffers()) << "seed " << c.seed << ", frame " << frame;
            ours.move(oursFrames);
            plain.move(plainFrames);
        }
        EXPECT_FALSE(ours.log.empty()) << "seed " << c.seed;
    }
}

// What the iterator hands over, in its order.
std::vector<const CellObject*> iterated(CellPyramid& pyramid, const Sys::Sphere& q) {
    Game::CellIteratorArg arg(q);
    arg.mPyramid = &pyramid;
    Game::CellIterator it(arg);
    std::vector<const CellObject*> met;
    for (it.first(); !it.isDone(); it.next()) met.push_back(*it);
    return met;
}

TEST_F(CellCrowdTest, TheIteratorFindsWhatAScanOfEveryObjectFinds) {
    constexpr float kRadii[] = {0.0f, 30.0f, 50.0f, 120.0f, 300.0f};
    for (const CrowdCase& c : kCrowds) {
        Crowd crowd(c.seed, c.size);
        for (float r : kRadii) {
            for (size_t centre = 0; centre < crowd.objects.size(); centre += 7) {
                const Sys::Sphere q(crowd.objects[centre].sphere_.center, r);
                std::vector<int> found;
                for (const CellObject* o : iterated(crowd.pyramid, q)) found.push_back(crowd.indexOf(o));
                std::vector<int> scanned;
                for (size_t i = 0; i < crowd.objects.size(); ++i) {
                    const Sys::Sphere& s = crowd.objects[i].sphere_;
                    const float dx = s.center.x - q.center.x, dz = s.center.z - q.center.z, reach = r + s.radius;
                    if (dx * dx + dz * dz <= reach * reach) scanned.push_back(int(i));
                }
                std::sort(found.begin(), found.end());
                ASSERT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << "an object met twice";
                ASSERT_EQ(found, scanned) << "seed " << c.seed << ", radius " << r << ", centre " << centre;
            }
        }
    }
}

// The iterator's rules read step by step: layers finest first, in each the
// sphere's rectangle clipped to the grid, x outer and z inner, each cell's
// legs in list order, an object taken the first time it is met within reach.
std::vector<const CellObject*> plainQuery(CellPyramid& pyramid, const Sys::Sphere& q) {
    std::vector<const CellObject*> met;
    for (int i = 0; i < pyramid.mLayerCount; ++i) {
        const Game::CellLayer& layer = pyramid.mLayers[i];
        const float s = 1.0f / (float(layer.mScale) * pyramid.mCellSize);
        const int x0 = std::max(0, int((q.center.x - q.radius - pyramid.mOriginX) * s));
        const int z0 = std::max(0, int((q.center.z - q.radius - pyramid.mOriginZ) * s));
        const int x1 = std::min(layer.mWidth - 1, int((q.center.x + q.radius - pyramid.mOriginX) * s));
        const int z1 = std::min(layer.mHeight - 1, int((q.center.z + q.radius - pyramid.mOriginZ) * s));
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                for (const CellLeg* leg = layer.mCells[x + z * layer.mWidth].mLegs; leg; leg = leg->mNext) {
                    CellObject* o = leg->mObject;
                    if (std::find(met.begin(), met.end(), o) != met.end()) continue;
                    Sys::Sphere bound;
                    o->getBoundingSphere(bound);
                    const Vector3f p = o->getPosition();
                    const float dx = p.x - q.center.x, dz = p.z - q.center.z, reach = q.radius + bound.radius;
                    if (dx * dx + dz * dz <= reach * reach) met.push_back(o);
                }
            }
        }
    }
    return met;
}

// Where the order is seen: the caller meets the objects one by one.
TEST_F(CellCrowdTest, TheIteratorMeetsTheObjectsInTheOrderOfItsRules) {
    constexpr float kRadii[] = {0.0f, 50.0f, 120.0f, 300.0f};
    for (const CrowdCase& c : kCrowds) {
        Crowd crowd(c.seed, c.size);
        std::mt19937 frames(c.seed * 17u);
        crowd.move(frames); // lists reordered by a frame's re-filing
        for (float r : kRadii) {
            for (size_t centre = 0; centre < crowd.objects.size(); centre += 11) {
                const Sys::Sphere q(crowd.objects[centre].sphere_.center, r);
                ASSERT_EQ(iterated(crowd.pyramid, q), plainQuery(crowd.pyramid, q))
                    << "seed " << c.seed << ", radius " << r << ", centre " << centre;
            }
        }
    }
}

TEST_F(CellCrowdTest, TheWorkCountsFollowThePairsAndTheLegsLookedAt) {
    Crowd crowd(9, 60);
    const Game::CellPyramidWork before = Game::cellPyramidWork();
    crowd.pyramid.resolveCollisions();
    EXPECT_EQ(Game::cellPyramidWork().pairs - before.pairs, crowd.log.size());

    // A query over one cell with two objects looks at both legs, the one
    // out of reach too.
    CellPyramid alone;
    alone.create(Rectf(0, 0, 1080, 1080), 108.0f);
    TestCellObject a(Vector3f(50, 0, 50), 5), b(Vector3f(60, 0, 50), 5);
    for (TestCellObject* o : {&a, &b}) {
        int layer;
        Rect<int> rect;
        alone.entry(o, o->sphere_, layer, rect);
    }
    Game::CellIteratorArg arg(Sys::Sphere(Vector3f(54, 0, 54), 1));
    arg.mPyramid = &alone;
    const uint64_t legsBefore = Game::cellPyramidWork().queryLegs;
    Game::CellIterator it(arg);
    int found = 0;
    for (it.first(); !it.isDone(); it.next()) ++found;
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Game::cellPyramidWork().queryLegs - legsBefore, 2u);
}

// A full or nearly full buffer and a partner at a gap: the pass's entry of
// the pair against the measured gap offered to the buffer. An entry's
// distance is given as it stands, or as steps of one float from the gap the
// pair measures, so that a case may sit exactly on the bound.
struct BufferEntry {
    bool zibbi;
    bool fromGap; // `value` is steps from the pair's gap
    float value;
};
struct BufferCase {
    const char* name;
    bool byKind;
    bool partnerZibbi;
    Vector3f partnerAt; // the owner stands at the origin, radius 5
    float partnerRadius;
    std::vector<BufferEntry> entries;
};

float stepsFrom(float from, float steps) {
    float v = from;
    for (; steps > 0; --steps) v = std::nextafter(v, std::numeric_limits<float>::infinity());
    for (; steps < 0; ++steps) v = std::nextafter(v, -std::numeric_limits<float>::infinity());
    return v;
}

const std::vector<BufferCase>& bufferCases() {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const auto full = [](std::vector<BufferEntry> last) {
        std::vector<BufferEntry> all;
        for (int i = 0; i + int(last.size()) < 8; ++i) all.push_back({false, false, float(i)});
        all.insert(all.end(), last.begin(), last.end());
        return all;
    };
    static const std::vector<BufferCase> cases = {
        {"on the bound", false, false, {40, 0, 30}, 5, full({{false, true, 0}})},
        {"a float below the bound", false, false, {40, 0, 30}, 5, full({{false, true, 1}})},
        {"a float above the bound", false, false, {40, 0, 30}, 5, full({{false, true, -1}})},
        {"far beyond the bound", false, false, {400, 0, 300}, 5, full({{false, false, 20}})},
        {"a diagonal just past the bound", false, false, {0.1f, 17.3f, 0.3f}, 3.3f, full({{false, true, -2}})},
        {"overlapping, the bound below 0", false, false, {1, 0, 0}, 5, full({{false, false, -9.5f}})},
        {"overlapping, reach 0", false, false, {1, 0, 0}, 5, full({{false, false, -10}})},
        {"coincident", false, false, {0, 0, 0}, 5, {{false, false, -10}, {false, false, -10}}},
        {"room left", false, false, {400, 0, 300}, 5, {{false, false, 1}, {false, false, 2}}},
        {"unsorted: the largest first",
         false,
         false,
         {40, 0, 30},
         5,
         {{false, true, 2},
          {false, false, 1},
          {false, false, 2},
          {false, false, 3},
          {false, false, 4},
          {false, false, 5},
          {false, false, 6},
          {false, false, 7}}},
        {"an entry not a number", false, false, {400, 0, 300}, 5, full({{false, false, kNaN}})},
        {"an entry infinite", false, false, {400, 0, 300}, 5, full({{false, false, kInf}})},
        {"the partner not a number", false, false, {kNaN, 0, 0}, 5, full({{false, false, 30}})},
        {"the partner infinitely far", false, false, {kInf, 0, 0}, 5, full({{false, false, 30}})},
        {"the partner beyond a float's square", false, false, {3e19f, 0, 0}, 5, full({{false, false, 1e30f}})},
        {"a Zibbi among other kinds", true, true, {1, 0, 0}, 5, full({{false, false, 50}})},
        {"a Zibbi nearer the last Zibbi", true, true, {40, 0, 30}, 5, full({{true, true, 1}})},
        {"a Zibbi on the last Zibbi", true, true, {40, 0, 30}, 5, full({{true, true, 0}})},
        {"another kind before a Zibbi", true, false, {400, 0, 300}, 5, full({{true, false, 1}})},
        {"another kind on the last of its kind", true, false, {40, 0, 30}, 5, full({{false, true, 0}})},
        {"another kind below the last of its kind", true, false, {40, 0, 30}, 5, full({{false, true, 1}})},
    };
    return cases;
}

// One case's buffer, its fillers and the pair.
struct BufferScene {
    explicit BufferScene(const BufferCase& c)
        : owner(Vector3f(0, 0, 0), 5), partner(c.partnerAt, c.partnerRadius), fillers(c.entries.size()) {
        owner.sortsByKind_ = c.byKind;
        partner.zibbi_ = c.partnerZibbi;
        owner.mCollisionBuffer.alloc(&owner, 8);
        Game::CollisionBuffer& b = owner.mCollisionBuffer;
        const float gap =
            owner.sphere_.center.distance(partner.sphere_.center) - (owner.sphere_.radius + partner.sphere_.radius);
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const BufferEntry& e = c.entries[i];
            fillers[i].zibbi_ = e.zibbi;
            b.mEntries[i] = {&fillers[i], e.fromGap ? stepsFrom(gap, e.value) : e.value, e.zibbi};
        }
        b.mCount = int(c.entries.size());
    }
    // Which object each entry holds (-1 the partner) and its distance's bits.
    std::vector<std::pair<int, uint32_t>> entries() const {
        std::vector<std::pair<int, uint32_t>> all;
        const Game::CollisionBuffer& b = owner.mCollisionBuffer;
        for (int i = 0; i < b.mCount; ++i) {
            int who = -1;
            for (size_t f = 0; f < fillers.size(); ++f)
                if (b.mEntries[i].mObject == &fillers[f]) who = int(f);
            uint32_t bits;
            std::memcpy(&bits, &b.mEntries[i].mDistance, sizeof bits);
            all.emplace_back(who, bits);
        }
        return all;
    }

    TestCellObject owner, partner;
    std::deque<TestCellObject> fillers;
};

TEST_F(CellCrowdTest, APairsEntryLeavesTheBufferAsTheMeasuredGapOfferedToIt) {
    for (const BufferCase& c : bufferCases()) {
        BufferScene ours(c), plain(c);
        Game::bufferPair(&ours.owner, &ours.partner);
        Sys::Sphere sa, sb;
        plain.owner.getBoundingSphere(sa);
        plain.partner.getBoundingSphere(sb);
        plain.owner.mCollisionBuffer.insert(&plain.partner, sa.center.distance(sb.center) - (sa.radius + sb.radius));
        EXPECT_EQ(ours.entries(), plain.entries()) << c.name;
    }
}

TEST_F(CellCrowdTest, ThePairsOnTheBoundChangeTheBufferOnlyBelowIt) {
    const auto changed = [](const char* name) {
        for (const BufferCase& c : bufferCases()) {
            if (std::strcmp(c.name, name) != 0) continue;
            BufferScene scene(c);
            const auto before = scene.entries();
            Game::bufferPair(&scene.owner, &scene.partner);
            return scene.entries() != before;
        }
        ADD_FAILURE() << "no case " << name;
        return false;
    };
    EXPECT_FALSE(changed("on the bound"));
    EXPECT_TRUE(changed("a float below the bound"));
    EXPECT_FALSE(changed("a float above the bound"));
    EXPECT_FALSE(changed("a Zibbi among other kinds"));
    EXPECT_TRUE(changed("another kind before a Zibbi"));
    EXPECT_TRUE(changed("the partner not a number"));
}

} // namespace
