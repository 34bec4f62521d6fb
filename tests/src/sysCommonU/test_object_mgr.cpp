/*
 * Exercises the object containers and delegates, comparing what they did with an expected log or
 * an expected list of pointers. Thing appends a line to a shared log for each per-frame call, so
 * one comparison shows which objects were reached and in what order. Pool, List and Ints are thin
 * subclasses that add the cleanup or element hooks the tests need. Pool and List free their
 * storage in their destructors, while Ints leaves its array to each test. Hooks that change a
 * container during a walk reach it through a static pointer.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Container.h"
#include "Delegate.h"
#include "ObjectMgr.h"

namespace {

// An object that records the per-frame calls it receives.
struct Thing {
    void doAnimation() {
        // Logged before the hook runs, so an object that removes itself in onAnim still leaves its
        // line.
        log->push_back("anim " + std::to_string(id));
        if (onAnim) onAnim(this);
    }
    void doEntry() { log->push_back("entry " + std::to_string(id)); }
    void doSetView(int v) { log->push_back("view " + std::to_string(id) + ":" + std::to_string(v)); }
    void doViewCalc() { log->push_back("calc " + std::to_string(id)); }
    // The time is logged as t times 60 cut to an int, which keeps float formatting out of the
    // expected strings: 0.5f gives 30.
    void doSimulation(float t) { log->push_back("sim " + std::to_string(id) + ":" + std::to_string(int(t * 60))); }
    void doDirectDraw(Graphics&) { log->push_back("draw " + std::to_string(id)); }

    int id = 0;
    // Borrowed from the test and needed before any per-frame call. Objects that leave it null,
    // such as stranger and absent below, are never added to a container.
    std::vector<std::string>* log = nullptr;
    void (*onAnim)(Thing*) = nullptr;
};

using Log = std::vector<std::string>;

// Collects the objects in walk order using only the cookie interface, so the same helper serves
// pools, node lists and arrays. The cookies are opaque: they are compared and passed back, never
// dereferenced here.
template <typename T>
std::vector<T*> walk(Container<T>& c) {
    std::vector<T*> out;
    for (void* i = c.getStart(); i != c.getEnd(); i = c.getNext(i)) out.push_back(c.get(i));
    return out;
}

// Deletes the two arrays the pool points at. A test that detaches them with resetObjects has to
// save the pointers and delete them itself.
struct Pool : MonoObjectMgr<Thing> {
    ~Pool() override {
        delete[] objects;
        delete[] freeFlags;
    }
};

// Deletes the list nodes, but not the objects they refer to. It relies on remove() and
// resetObjects() only unlinking nodes, since a node recorded by track() is deleted here even if it
// has left the list.
struct List : NodeObjectMgr<Thing> {
    ~List() override {
        for (TObjectNode<Thing>* n : nodes) delete n;
    }
    // Call this after the last add and before the first remove: an unlinked node can no longer be
    // found from root. Nodes already recorded are passed over, so a repeated call cannot lead to a
    // double delete.
    void track() {
        for (CNode* n = root.child; n; n = n->next) {
            auto* node = static_cast<TObjectNode<Thing>*>(n);
            bool known = false;
            for (auto* k : nodes) known |= k == node;
            if (!known) nodes.push_back(node);
        }
    }
    std::vector<TObjectNode<Thing>*> nodes;
};

// A pool without alloc() must behave as empty: the walk starts at its end, birth fails with null
// and the per-frame call touches nothing.
TEST(MonoObjectMgr, EmptyPool) {
    Pool pool;
    EXPECT_TRUE(pool.isPool);
    EXPECT_EQ(pool.getStart(), pool.getEnd());
    EXPECT_EQ(pool.birth(), nullptr);
    pool.doAnimation();
    EXPECT_EQ(pool.getTo(), 0);
}

TEST(MonoObjectMgr, BirthKillAndIteration) {
    Pool pool;
    pool.alloc(3);
    Log log;
    // Each id equals its slot index, so log lines can be read as slot numbers.
    for (int i = 0; i < 3; ++i) pool.objects[i] = Thing{i, &log};
    Thing* a = pool.birth();
    Thing* b = pool.birth();
    Thing* c = pool.birth();
    // All three slots are taken, so a fourth birth returns null and leaves the live count at 3.
    EXPECT_EQ(pool.birth(), nullptr);
    EXPECT_EQ(pool.liveCount, 3);
    pool.kill(b);
    EXPECT_EQ(walk<Thing>(pool), (std::vector<Thing*>{a, c}));
    // The end cookie follows the capacity, not the live count: two objects are live here, yet the
    // end is still index 3.
    EXPECT_EQ(pool.getEnd(), indexCookie(3));
    pool.kill(a);
    EXPECT_EQ(pool.birth(), a); // lowest free slot first
    Thing stranger;
    // An object outside the pool is ignored. The count went 3, 2 after b, 1 after a, and back to 2
    // with the rebirth of a.
    pool.kill(&stranger);
    EXPECT_EQ(pool.liveCount, 2);
    // Lookup is by slot, so c stays at 2 although slot 1 before it is free.
    EXPECT_EQ(pool.getAt(2), c);

    pool.freeAll();
    EXPECT_EQ(pool.liveCount, 0);
    EXPECT_TRUE(walk<Thing>(pool).empty());
    pool.doAnimation();
    EXPECT_TRUE(log.empty());

    // resetObjects lets go of the arrays without freeing them, so both pointers are saved first.
    Thing* objects = pool.objects;
    uint8_t* flags = pool.freeFlags;
    pool.resetObjects();
    EXPECT_EQ(pool.capacity, 0);
    EXPECT_EQ(pool.objects, nullptr);
    EXPECT_EQ(pool.birth(), nullptr);
    delete[] objects;
    delete[] flags;
}

TEST(MonoObjectMgr, WalkSeesKillsAndBirthsAsTheyHappen) {
    Pool pool;
    pool.alloc(4);
    Log log;
    // The hook is a plain function pointer, so its lambda cannot capture the pool; a static local
    // can be used without capture.
    static Pool* current;
    current = &pool;
    for (int i = 0; i < 4; ++i) pool.objects[i] = Thing{i, &log};
    pool.birth();
    pool.birth();
    pool.birth();
    // Slot 0 kills slot 1 and gives birth into slot 3 during the walk.
    pool.objects[0].onAnim = [](Thing*) {
        // The order matters: while slot 1 is still live, the lowest free slot is 3. Killing first
        // would make the birth reuse slot 1.
        current->birth();
        current->kill(&current->objects[1]);
    };
    pool.doAnimation();
    // Liveness is tested when the walk arrives at a slot, so slot 1 is missed and slot 3 is
    // included in the same pass.
    EXPECT_EQ(log, (Log{"anim 0", "anim 2", "anim 3"}));

    // The per-frame operations reach the pool through the manager interface.
    log.clear();
    GenericObjectMgr& mgr = pool;
    pool.objects[0].onAnim = nullptr;
    mgr.doSetView(2);
    mgr.doSimulation(0.5f);
    EXPECT_EQ(log, (Log{"view 0:2", "view 2:2", "view 3:2", "sim 0:30", "sim 2:30", "sim 3:30"}));
    EXPECT_TRUE(mgr.stopsOnPause());
    EXPECT_TRUE(mgr.stopsOnMenuPause());
    EXPECT_EQ(mgr.getViewCalcMode(), 0);
}

TEST(NodeObjectMgr, InsertionOrderAndRemoval) {
    List list;
    EXPECT_FALSE(list.isPool);
    Log log;
    Thing a{1, &log}, b{2, &log}, c{3, &log};
    list.add(&a);
    list.add(&b);
    list.add(&c);
    // Has to come before the removal of b, or b's node would never be recorded and freed.
    list.track();
    EXPECT_EQ(walk<Thing>(list), (std::vector<Thing*>{&a, &b, &c}));
    list.remove(&b);
    Thing absent;
    // Removing an object that was never added leaves the list as it was.
    list.remove(&absent);
    EXPECT_EQ(walk<Thing>(list), (std::vector<Thing*>{&a, &c}));
    // A node list offers no access by index: getAt gives null and getTo gives 0 even with two
    // objects held.
    EXPECT_EQ(list.getAt(0), nullptr);
    EXPECT_EQ(list.getTo(), 0);

    // Thing ignores its Graphics argument, so plain storage takes the place of a real one.
    alignas(16) char storage[16];
    list.doEntry();
    list.doViewCalc();
    list.doDirectDraw(*reinterpret_cast<Graphics*>(storage));
    EXPECT_EQ(log, (Log{"entry 1", "entry 3", "calc 1", "calc 3", "draw 1", "draw 3"}));

    list.resetObjects();
    EXPECT_TRUE(walk<Thing>(list).empty());
}

TEST(NodeObjectMgr, AnObjectRemovingItselfEndsTheWalk) {
    List list;
    Log log;
    static List* current;
    current = &list;
    Thing a{1, &log}, b{2, &log}, c{3, &log};
    b.onAnim = [](Thing* self) { current->remove(self); };
    list.add(&a);
    list.add(&b);
    list.add(&c);
    list.track();
    // b unlinks its own node while the walk stands on it. The walk stops there and c misses this
    // pass.
    list.doAnimation();
    EXPECT_EQ(log, (Log{"anim 1", "anim 2"}));
    log.clear();
    // With b gone, a is now linked to c, so the second pass reaches both.
    list.doAnimation();
    EXPECT_EQ(log, (Log{"anim 1", "anim 3"}));
}

// A manager of managers forwards each operation into the held managers.
TEST(NodeObjectMgr, ManagersOfManagers) {
    Pool pool;
    pool.alloc(1);
    Log log;
    pool.objects[0] = Thing{7, &log};
    pool.birth();
    List inner;
    Thing t{8, &log};
    inner.add(&t);
    inner.track();

    // Nothing is removed from this list, so its destructor can free the nodes straight from the
    // chain, reading next before each delete. The managers themselves are locals declared earlier
    // and outlive it.
    struct Outer : NodeObjectMgr<GenericObjectMgr> {
        ~Outer() override {
            for (CNode* n = root.child; n;) {
                CNode* following = n->next;
                delete static_cast<TObjectNode<GenericObjectMgr>*>(n);
                n = following;
            }
        }
    } outer;
    outer.add(&pool);
    outer.add(&inner);
    outer.doAnimation();
    EXPECT_EQ(log, (Log{"anim 7", "anim 8"}));
}

// Supplies the per-element stream hooks. The destructor frees nothing, because objects may point
// at an array the caller owns, as after setArray.
struct Ints : ArrayContainer<int> {
    ~Ints() override {}
    void writeObject(Stream& s, int& v) override { s.writeInt(v); }
    void readObject(Stream& s, int& v) override { v = s.readInt(); }
};

TEST(ArrayContainer, AddOneStopsAtTheLimit) {
    Ints a;
    EXPECT_FALSE(a.isPool);
    a.alloc(2);
    int v[] = {10, 20, 30};
    // The limit is 2, so the third addOne is dropped and 30 is never stored.
    for (int& x : v) a.addOne(x);
    EXPECT_EQ(a.num, 2);
    EXPECT_EQ(a.getEnd(), indexCookie(2));
    EXPECT_EQ(a.getTo(), 2);
    EXPECT_EQ(*a.getAt(1), 20);
    std::vector<int> seen;
    for (int* p : walk<int>(a)) seen.push_back(*p);
    EXPECT_EQ(seen, (std::vector<int>{10, 20}));
    // Freed before setArray replaces the pointer with the external array, which must not be
    // deleted.
    delete[] a.objects;

    int external[3] = {1, 2, 3};
    a.setArray(external, 3);
    EXPECT_EQ(a.num, 3);
    EXPECT_EQ(a.limit, 3);
    EXPECT_EQ(a.objects, external);
}

TEST(ArrayContainer, WritesEverySlotAndReadsBack) {
    Ints a;
    a.name = "ints";
    a.alloc(3);
    int v[] = {5, -6};
    for (int& x : v) a.addOne(x);
    // Slot 2 was never added, but write() covers it as well, so it needs a known value.
    a.objects[2] = 0;

    std::vector<char> block(512);
    RamStream t(block.data(), int(block.size()));
    t.mode = STREAM_MODE_TEXT;
    t.tabDepth = 0;
    a.write(t);
    std::string text(block.data(), size_t(t.position));
    // The count written is the limit of 3, not num, which is 2. Reading back therefore gives num
    // 3.
    EXPECT_EQ(text, "# ints\r\n{\r\n\t3 \r\n\t5 # 0/3\r\n\t-6 # 1/3\r\n\t0 # 2/3\r\n}\r\n");

    Ints back;
    RamStream r(text.data(), int(text.size()));
    r.mode = STREAM_MODE_TEXT;
    back.read(r);
    EXPECT_EQ(back.num, 3);
    EXPECT_EQ(back.objects[1], -6);
    delete[] back.objects;

    std::vector<char> bin(64);
    RamStream b(bin.data(), int(bin.size()));
    a.write(b);
    // Binary output has no name or braces: a big-endian count and three big-endian ints, 16 bytes.
    // The value -6 is FF FF FF FA, which as signed chars is -1, -1, -1, -6.
    const std::vector<char> want = {0, 0, 0, 3, 0, 0, 0, 5, -1, -1, -1, -6, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<char>(bin.begin(), bin.begin() + b.position), want);
    delete[] a.objects;
}

// A count from a file that no element data can back is refused with a log
// line; the array stays empty and nothing more is read.
TEST(ArrayContainer, ReadRefusesCountsTheStreamCannotHold) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int bound; // -1: unbounded
        const char* log;
    };
    const Case cases[] = {
        {"negative",
         {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1},
         8,
         "[Container] ints: element count -1 refused (negative); the array stays empty\n"},
        {"negative, unbounded",
         {0x80, 0, 0, 0},
         -1,
         "[Container] ints: element count -2147483648 refused (negative); the array stays empty\n"},
        {"huge",
         {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1},
         8,
         "[Container] ints: element count 2147483647 refused (more elements than bytes left); the array stays "
         "empty\n"},
        {"one more than bytes left",
         {0, 0, 0, 5, 1, 2, 3, 4},
         8,
         "[Container] ints: element count 5 refused (more elements than bytes left); the array stays empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes;
        // The bound, not the vector's size, tells the stream how much is left. With 8 bytes and 4
        // used by the count, 4 remain, so a count of 5 is refused.
        RamStream in(bytes.data(), c.bound);
        Ints a;
        a.name = "ints";
        testing::internal::CaptureStdout();
        a.read(in);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        EXPECT_EQ(a.num, 0);
        EXPECT_EQ(a.limit, 0);
        EXPECT_EQ(in.position, 4); // only the count was read
        delete[] a.objects;
    }
}

TEST(ArrayContainer, ReadTakesCountsTheStreamCanHold) {
    std::vector<uint8_t> bytes = {0, 0, 0, 1, 0, 0, 0, 9};
    RamStream in(bytes.data(), int(bytes.size()));
    Ints a;
    testing::internal::CaptureStdout();
    // One element against four remaining bytes passes the check, and an accepted count logs
    // nothing.
    a.read(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(a.num, 1);
    EXPECT_EQ(a.objects[0], 9);
    delete[] a.objects;

    std::string text = "-3 1 2 3";
    RamStream t(text.data(), int(text.size()));
    t.mode = STREAM_MODE_TEXT;
    Ints b;
    b.name = "text";
    testing::internal::CaptureStdout();
    // A count parsed from text goes through the same refusal as a binary one.
    b.read(t);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Container] text: element count -3 refused (negative); the array stays empty\n");
    EXPECT_EQ(b.num, 0);
    delete[] b.objects;
}

struct Base {
    virtual ~Base() = default;
    virtual void hit() { log.push_back("base"); }
    void take(int a, float& b) {
        log.push_back("take " + std::to_string(a));
        b = 2.5f;
    }
    void three(int a, int b, int c) { log.push_back(std::to_string(a) + std::to_string(b) + std::to_string(c)); }
    void one(const char* s) { log.push_back(s); }
    Log log;
};
struct Derived : Base {
    void hit() override { log.push_back("derived"); }
};

TEST(Delegate, CallsTheBoundMemberWithItsArguments) {
    Derived d;
    // Binding &Base::hit keeps virtual dispatch, so the call lands in Derived::hit and logs
    // "derived".
    Delegate<Base> hit(&d, &Base::hit);
    Delegate<Base> again(&d, &Base::hit);
    IDelegate& call = hit;
    call.invoke();
    again.invoke();
    Delegate1<Base, const char*> one(&d, &Base::one);
    static_cast<IDelegate1<const char*>&>(one).invoke("one");
    float f = 0;
    // The reference is part of the argument type, so the 2.5f assigned in take() reaches f instead
    // of a copy.
    Delegate2<Base, int, float&> take(&d, &Base::take);
    static_cast<IDelegate2<int, float&>&>(take).invoke(4, f);
    Delegate3<Base, int, int, int> three(&d, &Base::three);
    static_cast<IDelegate3<int, int, int>&>(three).invoke(1, 2, 3);
    EXPECT_EQ(d.log, (Log{"derived", "derived", "one", "take 4", "123"}));
    EXPECT_EQ(f, 2.5f);
}

} // namespace
