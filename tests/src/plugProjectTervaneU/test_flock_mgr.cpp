// Flock managers: the nearest-element search, hits on elements, the index
// checks and the viewports a flock may draw in.
#include <gtest/gtest.h>

#include <string>

#include "Game/Map/flockMgr.h"
#include "Viewport.h"
#include "tests/support/child_process.h"

namespace {

// A swarm bug as the flock sees it: life that hits run down.
class Bug : public Game::TFlock {
public:
    bool isAlive() override { return !asleep; }
    bool damage(float amount) override {
        life -= amount;
        // Life that reaches exactly 0 counts as run down, so a hit of 6 on a life of 6 answers
        // true.
        return life <= 0;
    }
    void makeMatrix() override { matrix.setTranslation(position); }

    float life = 10;
    bool asleep = false;
};

class Swarm : public Game::TFlockMgr<Bug> {
public:
    void updateElements() override { ++updates; }
    // Adds 10 where updateElements adds 1, so the total shows how often each hook ran.
    void afterUpdate() override { updates += 10; }
    int updates = 0;
};

// Bugs at the given x positions, all in use.
void fill(Swarm& swarm, std::initializer_list<float> xs) {
    // The pool is exactly as large as the list, so no slot stays free, and the tests rely on
    // objects[i] holding the i-th position.
    swarm.alloc(int(xs.size()));
    for (float x : xs) swarm.birth()->position = {x, 0, 0};
}

// Frees the two arrays that alloc made; each test calls it once it has finished with a swarm.
void release(Swarm& swarm) {
    delete[] swarm.objects;
    delete[] swarm.freeFlags;
}

} // namespace

TEST(FlockMgr, NearestFlockAnswersMinusOneWhenNoneIsNear) {
    Swarm empty;
    empty.alloc(4);
    EXPECT_EQ(empty.getNearestFlock({0, 0, 0}), -1) << "no element in use";
    release(empty);

    Swarm far;
    fill(far, {12800, -13000});
    EXPECT_EQ(far.getNearestFlock({0, 0, 0}), -1) << "12800 away or more";
    far.objects[0].position.x = 12799;
    EXPECT_EQ(far.getNearestFlock({0, 0, 0}), 0);
    release(far);

    Swarm swarm;
    fill(swarm, {50, -30, 30, 5});
    // The sleeper at 5 would be nearest. Without it, -30 and 30 are equally far, and index 1 comes
    // before index 2.
    swarm.objects[3].asleep = true;
    EXPECT_EQ(swarm.getNearestFlock({0, 0, 0}), 1) << "ties keep the lower index; a sleeper is passed over";
    swarm.killFlock(&swarm.objects[1]);
    EXPECT_EQ(swarm.getNearestFlock({0, 0, 0}), 2);
    // Only the killed element leaves the count; the sleeper still holds its slot.
    EXPECT_EQ(swarm.getNumObjects(), 3);
    release(swarm);
}

TEST(FlockMgr, AttackAnswersDeadSurvivedOrDestroyed) {
    Swarm swarm;
    fill(swarm, {0, 1});
    swarm.killFlock(&swarm.objects[1]);
    EXPECT_EQ(swarm.attackFlock(1, 100), 2);
    EXPECT_EQ(swarm.objects[1].life, 10) << "a free slot is not hit";
    // Life goes from 10 to 6 here, and the next hit of 6 brings it to 0.
    EXPECT_EQ(swarm.attackFlock(0, 4), 0);
    EXPECT_EQ(swarm.attackFlock(0, 6), 1) << "life 0 destroys";
    // The destroying hit frees the slot itself, with no killFlock call, so a further hit answers 2
    // as for a slot never in use.
    EXPECT_FALSE(swarm.isAlive(0));
    EXPECT_EQ(swarm.getNumObjects(), 0);
    EXPECT_EQ(swarm.attackFlock(0, 1), 2);
    release(swarm);
}

TEST(FlockMgr, AnIndexOutsideThePoolStops) {
    struct Case {
        const char* what;
        void (*call)(Swarm&, int);
    } const cases[] = {
        {"attack", [](Swarm& s, int i) { s.attackFlock(i, 1); }},
        {"kind", [](Swarm& s, int i) { s.askKind(i); }},
        {"query", [](Swarm& s, int i) { s.askElementQuery(i); }},
    };
    for (const Case& c : cases) {
        // With two elements the valid indices are 0 and 1, so these are the nearest values outside
        // on either side.
        for (int index : {-1, 2}) {
            // The failed check aborts the process, so each call runs in a forked child and the
            // parent reads its exit and error text.
            const auto r = zbtest::run_forked([&] {
                Swarm swarm;
                fill(swarm, {0, 1});
                c.call(swarm, index);
                return 0;
            });
            EXPECT_TRUE(r.aborted()) << c.what << " " << index;
            EXPECT_NE(r.err.find("Z2Assert"), std::string::npos) << r.err;
        }
    }
    Swarm swarm;
    fill(swarm, {0, 1});
    EXPECT_FALSE(swarm.askKind(1));
    EXPECT_EQ(swarm.askElementQuery(0), 0);
    release(swarm);
}

TEST(FlockMgr, UpdateRunsTheElementsAndOnlyTwoViewportsDraw) {
    Swarm swarm;
    fill(swarm, {3, 4});
    swarm.killFlock(&swarm.objects[0]);
    swarm.update();
    // One updateElements call (1) and one afterUpdate call (10) give 11.
    EXPECT_EQ(swarm.updates, 11);
    swarm.updateFlocks();
    EXPECT_EQ(swarm.objects[1].matrix.getTranslation(), Vector3f(4, 0, 0));
    EXPECT_EQ(swarm.objects[0].matrix.getTranslation(), Vector3f(0, 0, 0)) << "free elements are left alone";
    // Viewports 2 and up, and a viewport whose byte is clear, never reach the
    // shapes (there are none here to draw).
    Viewport third;
    third.vpNo = 2;
    // The byte is set so that the viewport number alone must keep the draw out.
    swarm.visible[2] = 1;
    swarm.directDraw(&third, nullptr, 1);
    Viewport first;
    first.vpNo = 0;
    swarm.directDraw(&first, nullptr, 1);
    release(swarm);
}
