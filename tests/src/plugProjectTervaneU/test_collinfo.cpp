// Collision parts: the tag rules, tube trees and scaling, the pair test and
// the searches over trees, and the template reader on good, cut and corrupt
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CollInfo.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Delegate.h"
#include "Stream.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/coll_pair_rules.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/memory_file_loader.h"
#include "tests/src/sysGCU/model_data.h"

namespace {

// Parts made by hand, their centres set directly (no joint).
struct Parts {
    // Parts point at each other, so they must not move: a deque keeps earlier elements in place as
    // more are added at the end, where a vector would move them when it grows. The store must also
    // outlive each use of the trees built from it.
    std::deque<CollPart> store;

    // Sets the base radius along with the current one, because setScale works from the base. The
    // type is a sphere unless given, even for parts that later get children, and such a part acts
    // as a mere group in the searches.
    CollPart* make(const char* tag, Vector3f centre, float radius, uint8_t type = COLLTYPE_SPHERE) {
        CollPart& p = store.emplace_back();
        p.tag = ID32(idOf(tag));
        p.center = centre;
        p.radius = p.baseRadius = radius;
        p.type = type;
        return &p;
    }
    // Packs four characters with the first in the highest byte: "root" gives 0x726F6F74. It reads
    // exactly four, so tags here are filled up with underscores. The cast keeps a character above
    // 127 from spreading its sign over the bytes before it.
    static uint32_t idOf(const char* tag) {
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i) code = code << 8 | uint8_t(tag[i]);
        return code;
    }
};

std::string tagOf(const CollPart* p) { return p ? std::string(p->tag.getStr()) : std::string("(none)"); }

// Records what the searches hand their delegates.
struct Recorder {
    // Single parts and pairs share this list, a pair being written as "a/b" in the order the
    // delegate got it, so a swapped pair shows as a different string.
    std::vector<std::string> parts;
    std::vector<Vector3f> pushes;
    void onPart(CollPart* p) { parts.push_back(tagOf(p)); }
    void onPair(CollPart* a, CollPart* b, Vector3f& push) {
        parts.push_back(tagOf(a) + "/" + tagOf(b));
        // The push arrives by reference, so its value is copied here before the search goes on.
        pushes.push_back(push);
    }
};

void expectNear(const Vector3f& got, const Vector3f& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Loads a template from text held in memory and catches what the loader prints. The archive ends
// with this call, so the result must not depend on it. The caller deletes the factory, which is
// null when the file is refused. Since gtest allows one capture of stdout at a time, this must not
// be called inside another.
CollPartFactory* readFile(const std::string& text, std::string* log = nullptr, const char* name = "coll.txt") {
    zbtest::MemoryFileLoader archive;
    archive.put(name, text);
    testing::internal::CaptureStdout();
    CollPartFactory* f = CollPartFactory::load(&archive, name);
    const std::string out = testing::internal::GetCapturedStdout();
    if (log) *log = out;
    return f;
}

// Counts line breaks, so a last line without one would not count.
int countLines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

} // namespace

TEST(CollPart, SpecialTagMakesAPartStickable) {
    struct Case {
        const char* special;
        bool stickable;
    } const cases[] = {
        {"sabc", true}, {"s___", true}, {"s***", true}, {"Sabc", false}, {"____", false}, {"xsab", false},
    };
    // Only the first character decides, and it must be a small "s"; what follows may be anything,
    // while an "s" further back or a capital one does not count.
    for (const Case& c : cases) {
        CollPart p;
        p.specialTag = ID32(Parts::idOf(c.special));
        EXPECT_EQ(p.isStickable(), c.stickable) << c.special;
    }
    EXPECT_FALSE(CollPart().isStickable()) << "a new part has no marker";
}

TEST(CollPart, MakeTubeTreeTurnsPartsWithChildrenIntoTubes) {
    Parts ps;
    CollPart* root = ps.make("root", {}, 5);
    CollPart* a = ps.make("a___", {}, 5);
    // This part and `side` start as tubes but have no children. They must end as spheres, which
    // shows that makeTubeTree sets the type of leaves too and does not merely leave them as they
    // were.
    CollPart* b = ps.make("b___", {}, 5, COLLTYPE_TUBE);
    CollPart* side = ps.make("side", {}, 5, COLLTYPE_TUBE);
    root->add(a);
    a->add(b);
    root->add(side);
    root->makeTubeTree();
    EXPECT_EQ(root->type, COLLTYPE_TUBETREE);
    EXPECT_EQ(a->type, COLLTYPE_TUBETREE);
    EXPECT_EQ(b->type, COLLTYPE_SPHERE);
    EXPECT_EQ(side->type, COLLTYPE_SPHERE);
}

TEST(CollPart, SetScaleReachesLaterSiblingsAndTheirDescendantsOnly) {
    Parts ps;
    CollPart* root = ps.make("root", {}, 1);
    CollPart* first = ps.make("frst", {}, 2);
    CollPart* second = ps.make("scnd", {}, 3);
    CollPart* deep = ps.make("deep", {}, 4);
    root->add(first);
    root->add(second);
    second->add(deep);
    // Called on the second child, the scale reaches it (3 to 6) and its own child (4 to 8), but
    // neither the parent nor the sibling before it.
    second->setScale(2);
    EXPECT_EQ(root->radius, 1);
    EXPECT_EQ(first->radius, 2);
    EXPECT_EQ(second->radius, 6);
    EXPECT_EQ(deep->radius, 8);
    // From the first child the scale runs on to the second, whose radius becomes 3 * 0.5 = 1.5;
    // scaling the current 6 would have given 3.
    first->setScale(0.5f);
    EXPECT_EQ(first->radius, 1);
    EXPECT_EQ(second->radius, 1.5f) << "the base radius is scaled, not the current one";
}

// The push always moves the asking part out of the other, whichever is the
// tube: the tube test itself pushes its sphere.
TEST(CollPart, PairTestPushesTheAskingPartOut) {
    Parts ps;
    CollPart* a = ps.make("a___", {0, 0, 0}, 5);
    CollPart* b = ps.make("b___", {8, 0, 0}, 5);
    CollPart* ball = ps.make("ball", {0, 3, 0}, 2);
    CollPart* tube = ps.make("tube", {-10, 0, 0}, 2, COLLTYPE_TUBETREE);
    CollPart* tubeEnd = ps.make("tend", {10, 0, 0}, 2);
    // A tube runs from its part to that part's child, so the child's centre sets the far end: here
    // an axis along x from -10 to 10.
    tube->add(tubeEnd);
    // Lies only 1 above the other tube with radii of 2 each, so the two overlap in space and the
    // refusal below comes from their types alone.
    CollPart* tube2 = ps.make("tub2", {-10, 1, 0}, 2, COLLTYPE_TUBE);
    tube2->add(ps.make("t2en", {10, 1, 0}, 2));
    // Type 3 has no test against a sphere. The part sits right on the centre of `a`, so distance
    // cannot be why both directions miss.
    CollPart* odd = ps.make("odd_", {0, 0, 0}, 5, 3);

    Vector3f push;
    // Radii 5 + 5 against a distance of 8 leave an overlap of 2, and `a` moves away from `b` by
    // that much.
    ASSERT_TRUE(a->collide(b, push));
    expectNear(push, {-2, 0, 0});
    // The ball is 3 above the axis and the radii add up to 4, so it is pushed up by 1. Asked from
    // the tube's side, the same overlap pushes down.
    ASSERT_TRUE(ball->collide(tube, push));
    expectNear(push, {0, 1, 0});
    ASSERT_TRUE(tube->collide(ball, push));
    expectNear(push, {0, -1, 0});
    EXPECT_FALSE(tube->collide(tube2, push)) << "two tubes never touch";
    EXPECT_FALSE(odd->collide(a, push));
    EXPECT_FALSE(a->collide(odd, push));
    // At 10.5 apart the radii, 10 together, no longer reach.
    b->center = {10.5f, 0, 0};
    EXPECT_FALSE(a->collide(b, push));
}

TEST(CollTree, WalkOrderTakesSiblingsBeforeChildren) {
    Parts ps;
    CollPart* root = ps.make("root", {}, 1);
    CollPart* a = ps.make("a___", {}, 1);
    CollPart* a1 = ps.make("dup_", {}, 1);
    CollPart* b = ps.make("dup_", {}, 1);
    CollPart* b1 = ps.make("b1__", {}, 1);
    root->add(a);
    root->add(b);
    a->add(a1);
    b->add(b1);
    CollTree tree;
    tree.root = root;
    CollPart* parts[8];
    ASSERT_EQ(tree.getParts(parts, 8), 5);
    std::vector<CollPart*> got(parts, parts + 5);
    // Each part is followed by its next sibling's whole walk and only then by its own children:
    // after `a` come `b` and `b1`, and `a1` is last.
    EXPECT_EQ(got, (std::vector<CollPart*>{root, a, b, b1, a1}));
    // Two parts share this tag. The search returns the first in walk order, which is `b` and not
    // the deeper `a1`, although `a1` hangs from the earlier sibling.
    EXPECT_EQ(tree.getCollPart(Parts::idOf("dup_")), b);
    EXPECT_EQ(tree.getCollPart(Parts::idOf("zzzz")), nullptr);
    // A buffer smaller than the tree ends the walk early, and the answer is the number stored, not
    // the size of the tree.
    EXPECT_EQ(tree.getParts(parts, 2), 2);
}

// Children of later siblings come first, however long the chain.
TEST(CollTree, WalkOrderOverALongChain) {
    Parts ps;
    CollPart* root = ps.make("root", {}, 1);
    std::vector<CollPart*> kids, grandkids;
    for (int i = 0; i < 100; ++i) {
        kids.push_back(ps.make("kid_", {}, 1));
        grandkids.push_back(ps.make("gkid", {}, 1));
        root->add(kids.back());
        kids.back()->add(grandkids.back());
    }
    CollTree tree;
    tree.root = root;
    std::vector<CollPart*> got(300);
    ASSERT_EQ(tree.getParts(got.data(), 300), 201);
    std::vector<CollPart*> want = {root};
    want.insert(want.end(), kids.begin(), kids.end());
    // Root 1, children 100 and grandchildren 100 make 201. The grandchildren come out from last to
    // first, since each child's own children wait until all its later siblings are done.
    want.insert(want.end(), grandkids.rbegin(), grandkids.rend());
    got.resize(201);
    EXPECT_EQ(got, want);
}

TEST(CollTree, SphereQueryTestsTubesAndLeavesButNeverAGroupingRoot) {
    Parts ps;
    // The radius of 100 covers all the other parts. If a sphere with children were tested itself,
    // each query below would report "root".
    CollPart* root = ps.make("root", {0, 0, 0}, 100);
    CollPart* leaf = ps.make("leaf", {50, 0, 0}, 5);
    CollPart* tube = ps.make("tube", {0, 0, 50}, 3, COLLTYPE_TUBE);
    CollPart* tip = ps.make("tip_", {0, 0, 70}, 3);
    root->add(leaf);
    root->add(tube);
    tube->add(tip);
    CollTree tree;
    tree.root = root;
    Recorder rec;
    Delegate1<Recorder, CollPart*> d(&rec, &Recorder::onPart);

    tree.checkCollision(Sys::Sphere({0, 0, 0}, 1), &d);
    EXPECT_TRUE(rec.parts.empty()) << "inside the root only";
    // The point is inside the tube's length from z 50 to 70 and 1 away from the tip's centre, so
    // the tube and its end sphere are both reported, the tube first.
    tree.checkCollision(Sys::Sphere({0, 0, 69}, 1), &d);
    EXPECT_EQ(rec.parts, (std::vector<std::string>{"tube", "tip_"}));
    rec.parts.clear();
    // The leaf is 4 away and the radii add up to 6.
    tree.checkCollision(Sys::Sphere({54, 0, 0}, 1), &d);
    EXPECT_EQ(rec.parts, (std::vector<std::string>{"leaf"}));
}

TEST(CollTree, TouchingPairsOfTwoTrees) {
    Parts ps;
    // Sphere against sphere: two single spheres.
    CollTree one, two;
    one.root = ps.make("one_", {0, 0, 0}, 5);
    two.root = ps.make("two_", {0, 0, 8}, 5);
    Recorder rec;
    Delegate3<Recorder, CollPart*, CollPart*, Vector3f&> d(&rec, &Recorder::onPair);
    one.checkCollisionMulti(&two, &d);
    ASSERT_EQ(rec.parts, (std::vector<std::string>{"one_/two_"}));
    // The radii add up to 10 and the centres are 8 apart, so the first part moves back by 2 along
    // z.
    expectNear(rec.pushes[0], {0, 0, -2});

    // A grouping root is descended into: only its touching leaves pair up.
    CollTree body;
    CollPart* group = ps.make("grup", {0, 0, 0}, 50);
    group->add(ps.make("far_", {40, 0, 0}, 5));
    group->add(ps.make("near", {0, 0, 6}, 5));
    body.root = group;
    // The delegate holds the address of `rec`, so assigning an empty value clears the lists and
    // leaves the delegate usable.
    rec = {};
    one.checkCollisionMulti(&body, &d);
    EXPECT_EQ(rec.parts, (std::vector<std::string>{"one_/near"}));
    Vector3f push;
    CollPart *mine = nullptr, *theirs = nullptr;
    // The same contact asked from the other tree: `near` is now the part to be moved, and it goes
    // 10 - 6 = 4 along z, away from the sphere at the origin.
    ASSERT_TRUE(body.findFirstContact(&one, mine, theirs, push));
    EXPECT_EQ(tagOf(mine), "near");
    EXPECT_EQ(tagOf(theirs), "one_");
    expectNear(push, {0, 0, 4});

    // Sphere against a tube tree: the tube and its end sphere both touch.
    CollTree neck;
    CollPart* base = ps.make("base", {0, 0, 0}, 4);
    CollPart* head = ps.make("head", {0, 20, 0}, 4);
    base->add(head);
    base->makeTubeTree();
    neck.root = base;
    CollTree ball;
    // The ball is 6 from the axis, with radii of 4 + 3, so the tube overlaps it by 1. The head's
    // centre is about 6.32 away, also below 7, so both parts touch.
    ball.root = ps.make("ball", {6, 18, 0}, 3);
    rec = {};
    ball.checkCollisionMulti(&neck, &d);
    ASSERT_EQ(rec.parts, (std::vector<std::string>{"ball/base", "ball/head"}));
    expectNear(rec.pushes[0], {1, 0, 0});
    // Both parts touch, but this search stops at the first contact, which is the tube and not its
    // end sphere.
    ASSERT_TRUE(ball.findFirstContact(&neck, mine, theirs, push));
    EXPECT_EQ(tagOf(mine), "ball");
    EXPECT_EQ(tagOf(theirs), "base");
    expectNear(push, {1, 0, 0});
    ASSERT_TRUE(neck.findFirstContact(&ball, mine, theirs, push));
    EXPECT_EQ(tagOf(mine), "base");
    expectNear(push, {-1, 0, 0}); // the tube's side is pushed away from the ball
}

// A missed tube sends the search on from the other tree's side: that pair
// reaches the delegate with the other tree's part first, its push moving
// that part.
TEST(CollTree, PairsFoundPastAMissedTubeComeSwapped) {
    Parts ps;
    CollPart* group = ps.make("grup", {0, 0, 0}, 100);
    CollPart* arm = ps.make("arm_", {0, 0, 0}, 1, COLLTYPE_TUBE);
    arm->add(ps.make("hand", {0, 10, 0}, 1));
    group->add(arm);
    CollTree body, ball;
    body.root = group;
    // The ball lies beyond the end of the arm at y 10, so the tube itself is missed. The end
    // sphere is 2.5 away with radii of 1 + 2, which leaves the push of 0.5.
    ball.root = ps.make("ball", {0, 12.5f, 0}, 2);
    Recorder rec;
    Delegate3<Recorder, CollPart*, CollPart*, Vector3f&> d(&rec, &Recorder::onPair);
    body.checkCollisionMulti(&ball, &d);
    ASSERT_EQ(rec.parts, (std::vector<std::string>{"ball/hand"}));
    expectNear(rec.pushes[0], {0, 0.5f, 0});
}

// Grouping parts nested `levels` deep, each group holding `width` - 1 leaves
// and then the next group (the last holding `width` leaves); every part
// touches every other. Tags are the prefix and a running number.
CollPart* nestedGroups(Parts& ps, char prefix, int levels, int width) {
    int made = 0;
    auto part = [&] {
        // Room for the prefix, three digits and the end mark. Tags stay distinct up to number 999;
        // a longer number would be cut off.
        char tag[5];
        std::snprintf(tag, sizeof tag, "%c%03d", prefix, made);
        // Parts stand 0.1 apart with radii of 10, so two of them touch while their numbers differ
        // by less than 200. That is why larger trees would break the rule that every part touches
        // every other.
        const float z = 0.1f * float(made++);
        return ps.make(tag, {0, 0, z}, 10);
    };
    CollPart* root = part();
    CollPart* group = root;
    for (int level = 0; level <= levels; ++level) {
        const bool last = level == levels;
        for (int i = 0; i < (last ? width : width - 1); ++i) group->add(part());
        if (last) break;
        CollPart* inner = part();
        group->add(inner);
        group = inner;
    }
    return root;
}

// Below a grouping root the visits of chains against chains come round by
// many paths (each walks the rest of both chains, and swapped sides walk the
// other tree's chain again), more with every level. Each pair reaches the
// delegate once, in the order of its first visit, swapped where the visit
// found it from the other tree's side.
TEST(CollTree, EachPairOfADeepSearchComesOnce) {
    Parts ps;
    // Each tree is a chain of groups with leaves l1 at the top, l2 one level down, and l3 and l4
    // at the bottom. Centres 0 to 6 apart with radii of 10 make all of them touch.
    auto tree = [&](char p) {
        CollPart* root = ps.make((std::string(1, p) + "r__").c_str(), {0, 0, 0}, 10);
        root->add(ps.make((std::string(1, p) + "l1_").c_str(), {0, 0, 1}, 10));
        CollPart* g1 = ps.make((std::string(1, p) + "g1_").c_str(), {0, 0, 2}, 10);
        root->add(g1);
        g1->add(ps.make((std::string(1, p) + "l2_").c_str(), {0, 0, 3}, 10));
        CollPart* g2 = ps.make((std::string(1, p) + "g2_").c_str(), {0, 0, 4}, 10);
        g1->add(g2);
        g2->add(ps.make((std::string(1, p) + "l3_").c_str(), {0, 0, 5}, 10));
        g2->add(ps.make((std::string(1, p) + "l4_").c_str(), {0, 0, 6}, 10));
        return root;
    };
    CollTree one, two;
    one.root = tree('a');
    two.root = tree('b');
    Recorder rec;
    Delegate3<Recorder, CollPart*, CollPart*, Vector3f&> d(&rec, &Recorder::onPair);
    one.checkCollisionMulti(&two, &d);
    // Once here means once in each order: "bl3_/al2_" and "al2_/bl3_" are both kept. The leaf al1_
    // meets the four leaves of the other tree in one order only, and the other three meet them in
    // both, which makes 4 + 3 * 4 * 2 = 28.
    const std::vector<std::string> firstVisits = {
        "al1_/bl1_", "al1_/bl2_", "al1_/bl3_", "al1_/bl4_", "bl3_/al2_", "bl3_/al3_", "bl3_/al4_",
        "bl4_/al3_", "bl4_/al4_", "bl4_/al2_", "bl2_/al2_", "bl2_/al3_", "bl2_/al4_", "al3_/bl3_",
        "al3_/bl4_", "al4_/bl3_", "al4_/bl4_", "al2_/bl3_", "al2_/bl4_", "bl1_/al2_", "bl1_/al3_",
        "bl1_/al4_", "al3_/bl2_", "al4_/bl2_", "al2_/bl2_", "al2_/bl1_", "al3_/bl1_", "al4_/bl1_",
    };
    EXPECT_EQ(rec.parts, firstVisits);

    // Deeper and wider, against another tree and against itself: no pair
    // twice.
    for (int levels : {1, 4, 8}) {
        for (int width : {2, 3}) {
            SCOPED_TRACE(testing::Message() << levels << " levels of " << width);
            CollTree deep, other;
            deep.root = nestedGroups(ps, 'x', levels, width);
            other.root = nestedGroups(ps, 'y', levels, width);
            // Searching a tree against itself is the harder case, because both sides then walk the
            // same chains.
            for (CollTree* against : {&other, &deep}) {
                rec = {};
                deep.checkCollisionMulti(against, &d);
                // The set drops repeats, so equal sizes mean that no ordered pair came twice. This
                // needs distinct tags within and between the two trees, which the prefixes and
                // running numbers give.
                std::set<std::string> distinct(rec.parts.begin(), rec.parts.end());
                EXPECT_FALSE(rec.parts.empty());
                EXPECT_EQ(distinct.size(), rec.parts.size());
            }
        }
    }
}

// What a search hands its delegate: the two parts and the push.
struct PairLog {
    // Holds the parts themselves rather than their tags, so the comparison is by identity.
    std::vector<std::pair<CollPart*, CollPart*>> pairs;
    std::vector<Vector3f> pushes;
    void onPair(CollPart* a, CollPart* b, Vector3f& push) {
        pairs.emplace_back(a, b);
        pushes.push_back(push);
    }
};

// A shape of tree for the table below: grouping parts nested `levels` deep,
// `width` parts to a chain; scattered (centres drawn in a box, so some tests
// miss), turned into a tube tree, and with every `unknownEvery`-th part of a
// type no test knows (0: none).
struct TreeShape {
    int levels;
    int width;
    bool scattered;
    bool tubes;
    int unknownEvery;
};

CollPart* shapedTree(Parts& ps, char prefix, const TreeShape& shape, std::mt19937& rng) {
    CollPart* root = nestedGroups(ps, prefix, shape.levels, shape.width);
    // The tubes must be made before single types are changed below, because makeTubeTree sets
    // types over the whole tree and would wipe out the unknown ones.
    if (shape.tubes) root->makeTubeTree();
    std::vector<CollPart*> parts(256);
    CollTree tree;
    tree.root = root;
    // getParts stops at the buffer's size, so a tree of more than 256 parts would be shaped only
    // in part. The largest one used here, 60 levels of 2, has 123.
    parts.resize(size_t(tree.getParts(parts.data(), int(parts.size()))));
    std::uniform_real_distribution<float> place(0.0f, 40.0f);
    for (size_t i = 0; i < parts.size(); ++i) {
        // In a box of 40 by 40 with radii of 10, parts touch below a distance of 20, so a search
        // meets both hits and misses.
        if (shape.scattered) parts[i]->center = Vector3f(place(rng), 0, place(rng));
        // The remainder 1 spares the root at index 0: with 3, the parts 1, 4, 7 and so on are
        // changed.
        if (shape.unknownEvery > 0 && i % size_t(shape.unknownEvery) == 1) parts[i]->type = COLLTYPE_TUBETREE + 1;
    }
    return root;
}

// Leaves are found among the first 256 parts of the walk, so the same size limit holds as for
// shapedTree.
std::vector<CollPart*> leavesOf(CollTree& tree) {
    std::vector<CollPart*> parts(256);
    parts.resize(size_t(tree.getParts(parts.data(), int(parts.size()))));
    std::vector<CollPart*> leaves;
    for (CollPart* p : parts)
        if (!p->hasChild()) leaves.push_back(p);
    return leaves;
}

// The search against its rules read step by step, over a table of trees, each
// against another and against itself: the same pairs in the same order, with
// the same pushes. Where every part touches every other, the pairs, each
// taken with this tree's part first, are all pairs of the two trees' leaves.
TEST(CollTree, PairSearchHandsOnThePairsItsRulesFindInTheirOrder) {
    const TreeShape shapes[] = {
        {0, 1, false, false, 0}, {1, 2, false, false, 0},  {2, 2, false, false, 0},  {4, 2, false, false, 0},
        {8, 2, false, false, 0}, {16, 2, false, false, 0}, {3, 3, false, false, 0},  {2, 4, false, false, 0},
        {4, 2, true, false, 0},  {3, 3, true, false, 0},   {4, 2, false, true, 0},   {3, 3, true, true, 0},
        {4, 3, true, false, 3},  {3, 2, false, true, 4},   {60, 2, false, false, 0},
    };
    // A fixed seed makes a failing shape come back on the next run. The generator runs on from
    // tree to tree, so the two trees of a shape are scattered differently.
    std::mt19937 rng(20270103u);
    for (const TreeShape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.levels << " levels of " << shape.width
                                        << (shape.scattered ? ", scattered" : "") << (shape.tubes ? ", tubes" : "")
                                        << ", unknown every " << shape.unknownEvery);
        Parts ps;
        CollTree one, other;
        one.root = shapedTree(ps, 'a', shape, rng);
        other.root = shapedTree(ps, 'b', shape, rng);
        for (CollTree* against : {&other, &one}) {
            PairLog log;
            Delegate3<PairLog, CollPart*, CollPart*, Vector3f&> d(&log, &PairLog::onPair);
            one.checkCollisionMulti(against, &d);
            // The expected pairs are worked out from the same trees after the search has run, so
            // the search must leave the parts as they were.
            const std::vector<zbtest::CollPairStep> want = zbtest::CollPairRules::pairsOf(one, *against);
            // Stops the test on a difference, because the loop below uses one index for both
            // lists.
            ASSERT_EQ(log.pairs.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(log.pairs[i], std::make_pair(want[i].a, want[i].b)) << "pair " << i;
                expectNear(log.pushes[i], want[i].push);
            }
            // The count of all pairs holds only where everything touches and every leaf is a plain
            // sphere. A tree against itself is left out as well, since there both parts of a pair
            // belong to `mine` and the order cannot be told.
            if (shape.scattered || shape.tubes || shape.unknownEvery > 0 || against == &one) continue;
            std::set<std::pair<CollPart*, CollPart*>> found, all;
            const std::vector<CollPart*> mine = leavesOf(one);
            for (const auto& [a, b] : log.pairs) {
                // The search may hand on a pair from either side, so each is turned to put this
                // tree's part first before the sets are compared.
                const bool mineFirst = std::find(mine.begin(), mine.end(), a) != mine.end();
                found.insert(mineFirst ? std::make_pair(a, b) : std::make_pair(b, a));
            }
            for (CollPart* a : mine)
                for (CollPart* b : leavesOf(other)) all.insert({a, b});
            // With 1 level of width 2 each tree has 3 leaves, so 9 pairs are expected; with 60
            // levels it has 62, which makes 3844.
            EXPECT_EQ(found, all);
        }
    }
}

TEST(CollTree, FirstContactNeverRestartsTheFirstChain) {
    Parts ps;
    CollPart* a1 = ps.make("a1__", {0, 0, 0}, 5);
    CollPart* a2 = ps.make("a2__", {100, 0, 0}, 5);
    // Links the parts directly as siblings with no parent, so the roots themselves start the two
    // chains that the search walks.
    a1->next = a2;
    CollPart* b1 = ps.make("b1__", {-100, 0, 0}, 5);
    CollPart* b2 = ps.make("b2__", {0, 0, 6}, 5);
    b1->next = b2;
    CollTree mine, other;
    mine.root = a1;
    other.root = b1;
    CollPart *p = nullptr, *q = nullptr;
    Vector3f push;
    EXPECT_FALSE(mine.findFirstContact(&other, p, q, push)) << "a1 touches b2, but a1 is passed before b2 comes";
    // Now the later part of the first chain is 6 from b2, with radii of 10 together, so the
    // contact is found without going back to a1.
    a2->center = {0, 0, 12};
    EXPECT_TRUE(mine.findFirstContact(&other, p, q, push));
    EXPECT_EQ(p, a2);
    EXPECT_EQ(q, b2);
    CollTree empty;
    EXPECT_FALSE(mine.findFirstContact(&empty, p, q, push));
}

TEST(CollTree, NearestPartIgnoresTubesAndKeepsTheEarlierOfATie) {
    Parts ps;
    // The root is right at the point asked for, and as a sphere it would win each of the first
    // searches. As a tube it is passed over.
    CollPart* root = ps.make("root", {0, 0, 0}, 1, COLLTYPE_TUBE);
    CollPart* first = ps.make("frst", {10, 0, 0}, 0);
    CollPart* tie = ps.make("tie_", {-10, 0, 0}, 0);
    CollPart* far = ps.make("far_", {400, 0, 0}, 10);
    root->add(first);
    root->add(tie);
    root->add(far);
    CollTree tree;
    tree.root = root;
    EXPECT_EQ(tree.findNearestPart(nullptr, {0, 0, 0}), first) << "the tie comes later in walk order";
    // A condition filters the candidates before they compete, so with the first part refused the
    // other one at the same distance is the answer.
    struct NotFirst final : Condition<CollPart> {
        bool satisfy(CollPart* p) override { return p->tag != Parts::idOf("frst"); }
    } notFirst;
    EXPECT_EQ(tree.findNearestPart(&notFirst, {0, 0, 0}), tie);
    // |c - p|^2 - r^2 must stay below 128000.
    EXPECT_EQ(tree.findNearestPart(nullptr, {800, 0, 0}), nullptr);
    EXPECT_EQ(tree.findNearestPart(nullptr, {400 + 357, 0, 0}), far) << "357^2 - 100 = 127349";
    EXPECT_EQ(tree.findNearestPart(nullptr, {400 + 358, 0, 0}), nullptr) << "358^2 - 100 = 128064";
}

TEST(CollTree, RandomPartDrawsAmongTheFirstSixteen) {
    Parts ps;
    CollPart* root = ps.make("root", {}, 1);
    // With the root there are 21 parts, so the last five in walk order can never be drawn.
    for (int i = 0; i < 20; ++i) root->add(ps.make("kid_", {}, 1));
    CollTree tree;
    tree.root = root;
    CollPart* parts[16];
    ASSERT_EQ(tree.getParts(parts, 16), 16);
    for (uint32_t seed : {1u, 77u, 123456u}) {
        pc_srand(seed);
        const int r = pc_rand();
        // Seeding again makes the tree draw the same number as `r`. The search must therefore draw
        // exactly once, before anything else uses the generator.
        pc_srand(seed);
        // The draw is scaled from 0..32767 to an index: 16384 gives 8, and 32767 gives 15, so the
        // index stays below 16.
        EXPECT_EQ(tree.getRandomCollPart(), parts[int(float(r) / 32768.0f * 16.0f)]) << seed;
    }
    EXPECT_EQ(CollTree().getRandomCollPart(), nullptr);
}

TEST(CollTree, CopiesOfATemplateComeFromThePoolAndGoBack) {
    std::string log;
    zbtest::CollPartRecord rec;
    rec.tag = "root";
    rec.radius = 7;
    rec.add({}).tag = "arm_";
    CollPartFactory* f = readFile(zbtest::collPartFile(rec));
    ASSERT_NE(f, nullptr);
    // Neither value was set in the record. They are changed on the template after loading to show
    // that the copy takes them from the template part.
    f->getChild()->type = COLLTYPE_TUBE;
    f->getChild()->extraWord = 9;
    CollPartMgr pool;
    pool.alloc(3);
    CollTree tree;
    tree.createFromFactory(nullptr, f, &pool);
    EXPECT_EQ(pool.liveCount, 2);
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->radius, 7);
    ASSERT_NE(tree.root->getChild(), nullptr);
    EXPECT_EQ(tagOf(tree.root->getChild()), "arm_");
    EXPECT_EQ(tree.root->getChild()->type, COLLTYPE_TUBE);
    EXPECT_EQ(tree.root->getChild()->extraWord, 9u);
    EXPECT_EQ(tree.root->getChild()->getParent(), tree.root);
    // Gives both parts back to the pool and forgets it. The template is separate and is deleted on
    // its own further down.
    tree.release();
    EXPECT_EQ(pool.liveCount, 0);
    EXPECT_EQ(tree.mgr, nullptr);
    // A slot handed out again carries nothing of its last tree.
    CollTree single;
    single.createSingleSphere(nullptr, -1, Sys::Sphere({}, 3), &pool);
    EXPECT_EQ(tagOf(single.root), "root");
    EXPECT_EQ(single.root->child, nullptr);
    EXPECT_EQ(single.root->type, COLLTYPE_SPHERE);
    EXPECT_EQ(single.root->baseRadius, 3);
    Sys::Sphere bound;
    EXPECT_EQ(single.getBoundingSphere(bound), single.root);
    EXPECT_EQ(bound.radius, 3);
    delete f;
    delete[] pool.objects;
    delete[] pool.freeFlags;
}

TEST(CollTree, AFullPoolStopsTheBirth) {
    // Running out of parts aborts the process, so this happens in a child process whose end and
    // error output are then examined.
    const auto r = zbtest::run_forked([] {
        CollPartMgr pool;
        // The record below has one child, so the tree needs two parts and the second birth fails.
        pool.alloc(1);
        zbtest::CollPartRecord rec;
        rec.add({});
        CollPartFactory* f = readFile(zbtest::collPartFile(rec));
        CollTree tree;
        tree.createFromFactory(nullptr, f, &pool);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("collpart birth failed !"), std::string::npos) << r.err;
}

// The file order is root, arm, hand, leg: a record's children come before its next sibling. So the
// hand must hang from the arm, and the leg must follow as the arm's sibling.
TEST(CollPartFactory, ReadsRecordsDepthFirst) {
    zbtest::CollPartRecord root;
    root.tag = "rootlong";
    root.radius = 12.5f;
    zbtest::CollPartRecord& arm = root.add({});
    arm.tag = "arm";
    arm.special = "sarm";
    arm.offset[0] = 1;
    arm.offset[1] = -2;
    arm.offset[2] = 3.5f;
    arm.joint = 4;
    arm.code = -7;
    arm.add({}).tag = "hand";
    root.add({}).tag = "leg_";
    CollPartFactory* f = readFile(zbtest::collPartFile(root));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(tagOf(f), "root") << "a long tag keeps its first four characters";
    EXPECT_EQ(f->radius, 12.5f);
    EXPECT_EQ(f->baseRadius, 12.5f);
    EXPECT_FALSE(f->isStickable());
    CollPart* a = f->getChild();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a->tag.str, 3), "arm");
    EXPECT_EQ(a->tag.str[3], 0) << "a short tag is padded with zeros";
    EXPECT_TRUE(a->isStickable());
    expectNear(a->offset, {1, -2, 3.5f});
    EXPECT_EQ(a->jointIndex, 4);
    EXPECT_EQ(a->code, -7);
    EXPECT_STREQ(a->name, "CollPart");
    ASSERT_NE(a->getChild(), nullptr);
    EXPECT_EQ(tagOf(a->getChild()), "hand");
    ASSERT_NE(a->getNext(), nullptr);
    EXPECT_EQ(tagOf(a->getNext()), "leg_");
    EXPECT_EQ(a->getNext()->getParent(), f);
    delete f;

    // A record left at its defaults stands for the simplest file, a single part with nothing under
    // it.
    zbtest::CollPartRecord lone;
    f = readFile(zbtest::collPartFile(lone));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->child, nullptr) << "one record of count 0: one sphere";
    delete f;
}

// Counts are per record and trusted: a smaller count leaves records unread, a
// negative one reads none; only a count that runs past the end is refused.
TEST(CollPartFactory, CountsThatDisagreeWithTheRecordsReadAsCounted) {
    zbtest::CollPartRecord root;
    root.add({}).tag = "one_";
    root.add({}).tag = "two_";
    struct Case {
        int count;
        int children; // -1: refused
    } const cases[] = {{1, 1}, {-5, 0}, {0, 0}, {2, 2}, {3, -1}, {1000000, -1}};
    // The file holds two child records each time and only the root's count changes. With 3 the
    // reader looks for a third child and meets the end of the file, and a huge count ends in the
    // same way with a single message.
    for (const Case& c : cases) {
        root.childCount = c.count;
        std::string log;
        CollPartFactory* f = readFile(zbtest::collPartFile(root), &log);
        if (c.children < 0) {
            EXPECT_EQ(f, nullptr) << c.count;
            EXPECT_EQ(countLines(log), 1) << log;
        } else {
            ASSERT_NE(f, nullptr) << c.count;
            EXPECT_EQ(f->getChildCount(), c.children) << c.count;
            EXPECT_EQ(log, "");
        }
        delete f;
    }
    // A smaller count sends the later record's values to nowhere: the second
    // child's record follows the first as trailing text.
    root.childCount = 1;
    // The first child now claims one child of its own, so the record that followed it as a sibling
    // is read one level deeper: the root has "one_", and that has "two_".
    root.children[0].childCount = 1;
    CollPartFactory* f = readFile(zbtest::collPartFile(root));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getChildCount(), 1);
    EXPECT_EQ(tagOf(f->getChild()->getChild()), "two_");
    delete f;
}

TEST(CollPartFactory, AFileCutShortIsRefusedWithOneLineNamingIt) {
    zbtest::CollPartRecord root;
    root.add({}).add({});
    const std::string file = zbtest::collPartFile(root);
    // The last token of the file (the code of the deepest record) ends it
    // without a line break still read whole; any cut before it is refused.
    const size_t lastToken = file.find_last_not_of("\r\n");
    size_t cut = 0;
    // A cut at `lastToken` drops the last character of the last value, and a cut one further keeps
    // it and loses only the line break. That is the border between refused and read.
    for (; cut < file.size(); ++cut) {
        std::string log;
        CollPartFactory* f = readFile(file.substr(0, cut), &log, "enemyColl.txt");
        if (cut <= lastToken) {
            EXPECT_EQ(f, nullptr) << "cut at " << cut;
            EXPECT_EQ(countLines(log), 1) << log;
            EXPECT_NE(log.find("enemyColl.txt"), std::string::npos) << log;
        } else {
            EXPECT_NE(f, nullptr) << "cut at " << cut;
        }
        delete f;
    }
}

TEST(CollPartFactory, NestingBeyondTheFixedDepthIsRefused) {
    std::string log;
    CollPartFactory* f = readFile(zbtest::collPartFile(zbtest::collPartChain(CollPartFactory::kMaxDepth)), &log);
    ASSERT_NE(f, nullptr);
    int depth = 0;
    // Counts the links below the root, so the limit is on levels under it: a chain of exactly
    // kMaxDepth is read, and one level more is refused.
    for (CollPart* p = f->getChild(); p; p = p->getChild()) ++depth;
    EXPECT_EQ(depth, CollPartFactory::kMaxDepth);
    delete f;
    f = readFile(zbtest::collPartFile(zbtest::collPartChain(CollPartFactory::kMaxDepth + 1)), &log, "naviColl.txt");
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(countLines(log), 1);
    EXPECT_NE(log.find("naviColl.txt"), std::string::npos) << log;
}

TEST(CollPartFactory, CorruptAndMissingFiles) {
    std::string log;
    // Tokens that are no numbers read as 0: a record of garbage is one part.
    CollPartFactory* f = readFile("abc def ghi jkl mno pqr stu vwx yz!", &log);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->child, nullptr);
    EXPECT_EQ(f->radius, 0);
    delete f;
    // A file that is there but holds no records is refused with a message, and a comment counts as
    // nothing to read. This differs from a missing file, which stays silent.
    EXPECT_EQ(readFile("", &log), nullptr);
    EXPECT_EQ(countLines(log), 1);
    EXPECT_EQ(readFile("# only a comment\r\n", &log), nullptr);
    EXPECT_EQ(countLines(log), 1);
    zbtest::MemoryFileLoader archive;
    // Captured by hand, because readFile always puts a file in the archive and so cannot show the
    // missing one or the null loader.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CollPartFactory::load(&archive, "coll.txt"), nullptr);
    EXPECT_EQ(CollPartFactory::load(nullptr, "coll.txt"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a missing file is no error";
}

TEST(CollPart, StickPositionsOnPartsWithoutAJoint) {
    Parts ps;
    CollPart* ball = ps.make("ball", {10, 0, 0}, 4);
    Vector3f local(9, 9, 9);
    // The direction from the centre is cut to the radius: the point is 20 away, and the stored
    // offset is 4 along z. The global form adds the centre again.
    ball->calcStickLocal({10, 0, 20}, local);
    expectNear(local, {0, 0, 4});
    Vector3f world;
    ball->calcStickGlobal(local, world);
    expectNear(world, {10, 0, 4});
    // So close to the centre there is no usable direction, and the offset becomes zero instead of
    // a division by almost nothing.
    ball->calcStickLocal({10, 0, 0.0005f}, local);
    expectNear(local, {0, 0, 0});

    CollPart* tube = ps.make("tube", {0, 0, 0}, 2, COLLTYPE_TUBE);
    tube->add(ps.make("tend", {0, 10, 0}, 2));
    // For a tube only y is written. The point is at 4 on an axis of 10, so the ratio is 0.4, and
    // the two sevens show that x and z are left alone.
    Vector3f onTube(7, 0, 7);
    tube->calcStickLocal({3, 4, 0}, onTube);
    expectNear(onTube, {7, 0.4f, 7});
    // The second argument must hold a point beforehand: its height of 6 gives the ratio 0.6, and
    // the result is on the axis there, while the stored 0.4 plays no part.
    world = {5, 6, 0};
    tube->calcStickGlobal(onTube, world);
    expectNear(world, {0, 6, 0}); // the ratio comes from the incoming point

    Matrix34f m;
    // On a sphere the pose sets only the rotation, so this translation has to be there afterwards.
    m.setTranslation({1, 2, 3});
    ball->makeStickMatrix({10, 0, 10}, m);
    // v points from the point to the centre: (0, 0, -1).
    expectNear({m[0][2], m[1][2], m[2][2]}, {0, 0, -1});
    expectNear({m[0][0], m[1][0], m[2][0]}, {-1, 0, 0});
    expectNear({m[0][1], m[1][1], m[2][1]}, {0, 1, 0});
    expectNear(m.getTranslation(), {1, 2, 3});
    // The point is the centre itself, so no direction exists and the diagonal becomes ones.
    ball->makeStickMatrix({10, 0, 0}, m);
    expectNear({m[0][0], m[1][1], m[2][2]}, {1, 1, 1});

    // The tube stands upright and its up column points down the axis, from the child towards the
    // part. The third column again points from the sticker to the axis, and the first is at right
    // angles to both.
    tube->makeStickMatrix({1, 0, 0}, m);
    expectNear({m[0][1], m[1][1], m[2][1]}, {0, -1, 0});
    expectNear({m[0][0], m[1][0], m[2][0]}, {0, 0, -1});
    expectNear({m[0][2], m[1][2], m[2][2]}, {-1, 0, 0});
}

TEST(MouthSlots, SlotsStartEmptyAndIndicesAreChecked) {
    MouthSlots mouths;
    EXPECT_EQ(mouths.count, 0);
    mouths.alloc(2);
    MouthCollPart* slot = mouths.getSlot(1);
    EXPECT_TRUE(slot->isMouth());
    EXPECT_EQ(tagOf(slot), "____");
    EXPECT_EQ(slot->jointIndex, -1);
    EXPECT_EQ(slot->stuckCreature, nullptr);
    // An update must cope with slots that have no model and a joint index of -1.
    mouths.update();
    for (int bad : {-1, 2}) {
        // An index out of range ends the process with an assertion, so each one is tried in a
        // child process. Indices 0 and 1 are the valid ones here.
        const auto r = zbtest::run_forked([&] {
            mouths.getSlot(bad);
            return 0;
        });
        EXPECT_TRUE(r.aborted()) << bad;
        EXPECT_NE(r.err.find("Z2Assert"), std::string::npos) << r.err;
    }
    // The test frees the slots itself.
    delete[] mouths.slots;
}

// Parts on the joints of a real model follow the joints' world matrices.
TEST(CollTree, PartsFollowTheirJoints) {
    // Everything runs in a child process, which returns a different number for each failed check.
    // The status in the message below therefore tells which step went wrong.
    const auto r = zbtest::run_forked([] {
        zbtest::ModelFileContents s = zbtest::oneTriangleModel();
        s.joints.assign(3, zbtest::ModelJoint{});
        s.jointNames = {"root", "A", "B"};
        s.drawMatrices = {{0, 0}, {0, 1}, {0, 2}};
        s.hierarchy = {{0x10, 0}, {1, 0}, {0x10, 1}, {1, 0},    {0x11, 0}, {1, 0},
                       {0x12, 0}, {2, 0}, {2, 0},    {0x10, 2}, {2, 0}};
        SysShape::Model model(gcutest::loadModelData(s), 0, 1);
        if (model.jointCount != 3) return 1;
        // Joint 2: turned a quarter about y (x -> -z), moved to (100, 0, 0).
        Matrix34f turn;
        turn.m[0][0] = 0;
        turn.m[0][2] = 1;
        turn.m[2][0] = -1;
        turn.m[2][2] = 0;
        turn.setTranslation({100, 0, 0});
        // Writes the joint's world matrix directly, so no animation step is needed. It has to be
        // in place before the tree's update reads it.
        pc_mtx_copy(turn.m, *model.getMatrix(2));

        zbtest::CollPartRecord rec;
        rec.joint = 2;
        rec.offset[0] = 10;
        rec.add({}).joint = 7; // no such joint: the part stays where it is
        zbtest::MemoryFileLoader archive;
        archive.put("coll.txt", zbtest::collPartFile(rec));
        CollPartFactory* f = CollPartFactory::load(&archive, "coll.txt");
        if (!f) return 2;
        CollTree tree;
        // Without a pool the parts are created on their own, and the model given here is where
        // they look up their joints.
        tree.createFromFactory(&model, f, nullptr);
        tree.root->getChild()->center = {5, 5, 5};
        tree.update();
        // The offset (10, 0, 0) is turned to (0, 0, -10) and then moved by 100 in x.
        if (!(tree.root->center == Vector3f(100, 0, -10))) return 3;
        if (!(tree.root->getChild()->center == Vector3f(5, 5, 5))) return 4;
        Vector3f local;
        // The point is 20 from the centre along negative z, which is the joint's own x axis after
        // the turn. So the answer is along x in the joint's frame, with a length of 10 and not the
        // 20 between the points.
        tree.root->calcStickLocal({100, 0, -30}, local);
        if (std::fabs(local.x - 10) > 1e-4f || std::fabs(local.y) > 1e-4f || std::fabs(local.z) > 1e-4f) return 5;

        MouthSlots mouths;
        mouths.alloc(1);
        // The slot is tied by the joint's name, which is looked up in the model: "B" is the third
        // name, so the index is 2.
        mouths.setup(0, &model, "B");
        if (mouths.getSlot(0)->jointIndex != 2) return 6;
        mouths.update();
        Vector3f at;
        mouths.getSlot(0)->getPosition(at);
        if (!(at == Vector3f(100, 0, 0)) || !(mouths.getSlot(0)->center == at)) return 7;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

// A part of a tube tree poses its sticker along the spline through its
// parent, itself, its child and the child's child: the up axis is the
// spline's direction at the ratio, turned by the angle.
TEST(CollPart, TubeTreePoseFollowsTheSpline) {
    Parts ps;
    CollPart* base = ps.make("base", {0, 0, 0}, 2);
    CollPart* mid = ps.make("mid_", {0, 10, 0}, 2);
    CollPart* tip = ps.make("tip_", {10, 10, 0}, 2);
    base->add(mid);
    mid->add(tip);
    // Must come after the parts are linked, because having children decides the type: base and mid
    // become parts of the tube tree, and the tip becomes a sphere.
    base->makeTubeTree();
    Matrix34f m;
    // A translation that has to disappear: unlike the pose on a sphere, this one puts the
    // translation back to zero.
    m.setTranslation({7, 7, 7});
    mid->makeStickMatrix({0, 0.5f, 0}, m);
    // Points base, mid, tip, tip (the tip is no tube): the tangent at 0.5 is
    // (12.5, -1.25, 0).
    Vector3f up(12.5f, -1.25f, 0);
    // The pose holds unit axes, so the tangent is brought to length 1 before it is compared. Only
    // its direction matters.
    up.normalise();
    expectNear({m[0][1], m[1][1], m[2][1]}, up);
    expectNear(m.getTranslation(), {0, 0, 0});
}

// The disc loader reads onto the system heap and gives the file back, read
// or refused.
TEST(CollPartFactory, LoadsADiscFile) {
    zbtest::CollPartRecord rec;
    rec.add({}).tag = "arm_";
    const std::string file = zbtest::collPartFile(rec);
    zbtest::AssetsTree tree;
    tree.write("user/Tervane/coll.txt", file);
    // Half of the file ends inside the records, so the loader has read it onto the heap by the
    // time it refuses it.
    tree.write("user/Tervane/cut.txt", file.substr(0, file.size() / 2));
    // The child process gets a root heap of its own of 1 MiB, so other tests cannot disturb the
    // free size measured there.
    const auto r = heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        QKRHeap* heap = QKRHeap::getSystemHeap();
        const uint32_t before = heap->getTotalFreeSize();
        CollPartFactory* f = CollPartFactory::load("/user/Tervane/coll.txt");
        HCHECK(f != nullptr && f->getChildCount() == 1);
        delete f;
        HCHECK(CollPartFactory::load("/user/Tervane/missing.txt") == nullptr);
        HCHECK(CollPartFactory::load("/user/Tervane/cut.txt") == nullptr);
        // Checked after a file read, one missing and one refused: if any of the three kept its
        // memory, the free size would be lower than at the start.
        HCHECK_EQ(heap->getTotalFreeSize(), before);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[CollPart] /user/Tervane/cut.txt"), std::string::npos) << r.out;
    // The missing file must not be named in the output, in contrast to the cut one.
    EXPECT_EQ(r.out.find("[CollPart] /user/Tervane/missing.txt"), std::string::npos) << r.out;
}
