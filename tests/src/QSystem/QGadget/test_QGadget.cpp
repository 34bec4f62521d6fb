// The toolkit's containers and the headed-binary parser.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QGadget/QGDBinary.h"
#include "QSystem/QGadget/QGDNodeList.h"
#include "QSystem/QGadget/QGDPointerList.h"
#include "QSystem/QGadget/QGDVector.h"
#include "tests/support/child_process.h"

using namespace QGadget;

namespace {

// Collects node addresses in list order. The walk ends at end(), which is itself a node and not
// null, so the tests can compare both order and identity.
std::vector<TLinkListNode*> nodesOf(TNodeLinkList& list) {
    std::vector<TLinkListNode*> out;
    for (TLinkListNode* n = list.begin(); n != list.end(); n = n->getNext()) out.push_back(n);
    return out;
}

TEST(TNodeLinkList, InsertIntoEmptyAndUnlinkBackToEmpty) {
    TNodeLinkList list;
    EXPECT_EQ(list.begin(), list.end());
    TLinkListNode a;
    // Inserting before end() appends, and the call returns the inserted node.
    EXPECT_EQ(list.InsertBefore(list.end(), &a), &a);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.begin(), &a);
    EXPECT_EQ(list.end()->getPrev(), &a); // first and last
    // Unlink returns the node that followed the removed one. Here that is the end node, since a
    // was alone.
    EXPECT_EQ(list.Unlink(&a), list.end());
    EXPECT_EQ(list.size(), 0u);
    // The end node closes a ring: next is the first element and prev the last, so in an empty list
    // both lead back to itself.
    EXPECT_EQ(list.end()->getNext(), list.end());
    EXPECT_EQ(list.end()->getPrev(), list.end());
}

TEST(TNodeLinkList, RemoveAllAndMoveNodeBetweenLists) {
    TNodeLinkList one, two;
    TLinkListNode a, b, c, d;
    one.InsertBefore(one.end(), &a);
    one.InsertBefore(one.end(), &b);
    one.InsertBefore(one.end(), &c);
    two.InsertBefore(two.end(), &d);

    one.RemoveAll(&b);
    EXPECT_EQ(nodesOf(one), (std::vector<TLinkListNode*>{&a, &c}));
    one.RemoveAll(&d); // not in the list
    EXPECT_EQ(one.size(), 2u);

    // To the place it already holds, or before itself: nothing changes.
    one.MoveNode(&c, one, &a);
    one.MoveNode(&a, one, &a);
    EXPECT_EQ(nodesOf(one), (std::vector<TLinkListNode*>{&a, &c}));
    EXPECT_EQ(one.size(), 2u);

    // The arguments are the position to insert before, the list the node leaves, and the node.
    // Here d moves from two to the front of one, and both sizes change with it.
    one.MoveNode(&a, two, &d);
    EXPECT_EQ(nodesOf(one), (std::vector<TLinkListNode*>{&d, &a, &c}));
    EXPECT_EQ(one.size(), 3u);
    EXPECT_EQ(two.size(), 0u);
    EXPECT_EQ(two.begin(), two.end());

    // Within one list: the last to the front.
    one.MoveNode(one.begin(), one, &c);
    // From d, a, c the last node goes to the front, giving c, d, a. The size stays 3 because the
    // node leaves and joins the same list.
    EXPECT_EQ(nodesOf(one), (std::vector<TLinkListNode*>{&c, &d, &a}));
    EXPECT_EQ(one.size(), 3u);
}

TEST(TNodeLinkList, FindStopsTheProgram) {
    // Forked because the call aborts the process. Were Find to return, the child would exit with 0
    // and aborted() would be false.
    auto r = zbtest::run_forked([] {
        TNodeLinkList list;
        list.Find(nullptr);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("[PC Port] unimplemented (unused in original) function reached: "
                         "QGadget::TLinkListNode* QGadget::TNodeLinkList::Find(const QGadget::TLinkListNode*)\n"),
              std::string::npos);
}

TEST(TList_pointer_void, InsertEraseAndClear) {
    TList_pointer_void list;
    int x = 1, y = 2, z = 3;
    // The returned node stays usable after later inserts, so nx->mNext is z's node two lines down,
    // and inserting before it puts y in the middle.
    auto* nx = list.insert(list.end(), &x);
    list.insert(list.end(), &z);
    list.insert(nx->mNext, &y); // between x and z
    ASSERT_EQ(list.size(), 3u);
    std::vector<void*> values;
    for (auto* n = list.begin(); n != list.end(); n = n->mNext) values.push_back(n->mValue);
    EXPECT_EQ(values, (std::vector<void*>{&x, &y, &z}));

    // erase returns the node after the removed one, so taking y out of x, y, z yields z.
    auto* after = list.erase(list.begin()->mNext);
    EXPECT_EQ(after->mValue, &z);
    EXPECT_EQ(list.size(), 2u);
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.begin(), list.end());
}

// The derived list and its base template each have their own stopping assignment. Each needs a
// separate child, since the first abort ends the process.
TEST(TList_pointer_void, CopyAssignmentsStopTheProgram) {
    auto own = zbtest::run_forked([] {
        TList_pointer_void a, b;
        a = b;
        return 0;
    });
    EXPECT_TRUE(own.aborted());
    EXPECT_NE(own.err.find("QGadget::TList_pointer_void& QGadget::TList_pointer_void::operator=(const "
                           "QGadget::TList_pointer_void&)\n"),
              std::string::npos);
    auto base = zbtest::run_forked([] {
        TList<void*> a, b;
        a = b;
        return 0;
    });
    EXPECT_TRUE(base.aborted());
    EXPECT_NE(base.err.find("[with Element = void*; Allocator = QGadget::TAllocator<void*>]\n"), std::string::npos);
}

// Turns a small number into a pointer value. The vectors only store these and the tests compare
// them as numbers; nothing dereferences them.
void* P(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<std::uintptr_t> valuesOf(TVector_pointer_void& v) {
    std::vector<std::uintptr_t> out;
    for (void** it = v.begin(); it != v.end(); ++it) out.push_back(reinterpret_cast<std::uintptr_t>(*it));
    return out;
}

TEST(TVector_pointer_void, GrowsToTwiceTheSizeOrWhatIsNeeded) {
    TVector_pointer_void v;
    EXPECT_EQ(v.capacity(), 0u);
    v.insert(v.end(), P(1));
    EXPECT_EQ(v.capacity(), 1u); // an empty vector grows to 1
    v.insert(v.end(), P(3));
    EXPECT_EQ(v.capacity(), 2u);
    // Size and capacity are both 2, so this insert moves to storage for 4. The returned position
    // points into the new storage, which is why it is compared with a begin() taken afterwards.
    void** at = v.insert(v.begin() + 1, P(2));
    EXPECT_EQ(at, v.begin() + 1);
    EXPECT_EQ(v.capacity(), 4u);
    v.erase(v.end() - 1, v.end());
    EXPECT_EQ(valuesOf(v), (std::vector<std::uintptr_t>{1, 2}));

    TVector_pointer_void three;
    for (int i = 0; i < 3; ++i) three.push_back(P(10 + i));
    three.erase(three.begin(), three.begin()); // empty range
    ASSERT_EQ(three.size(), 3u);
    // Make size == capacity == 3, then one more insert doubles it.
    TVector_pointer_void exact;
    exact.insert(exact.end(), 3, P(7));
    EXPECT_EQ(exact.capacity(), 3u); // the rule's 0 is below the 3 needed
    exact.insert(exact.begin(), P(6));
    // Four slots are needed and twice the old size of 3 is 6, so the rule's answer wins.
    EXPECT_EQ(exact.capacity(), 6u);
    EXPECT_EQ(valuesOf(exact), (std::vector<std::uintptr_t>{6, 7, 7, 7}));

    // A counted insert larger than the rule's answer takes the needed size.
    exact.insert(exact.begin() + 2, 10, P(9));
    EXPECT_EQ(exact.capacity(), 14u);
    // Of 6, 7, 7, 7 the first two stay at 0 and 1, the ten nines fill 2 to 11, and the remaining
    // sevens move to 12 and 13. The checks below sample both edges of the run.
    EXPECT_EQ(exact.size(), 14u);
    EXPECT_EQ(valuesOf(exact)[1], 7u);
    EXPECT_EQ(valuesOf(exact)[2], 9u);
    EXPECT_EQ(valuesOf(exact)[11], 9u);
    EXPECT_EQ(valuesOf(exact)[13], 7u);
}

TEST(TVector_pointer_void, InsertWithinCapacityShiftsAndEraseClosesTheGap) {
    TVector_pointer_void v;
    // A rule that answers 8 every time gives the first push room for everything: five pushes plus
    // the two inserted below make 7, so the storage need not move.
    v.setGrowthRule([](std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) -> std::uint32_t { return 8; });
    for (std::uintptr_t i = 1; i <= 5; ++i) v.push_back(P(i));
    EXPECT_EQ(v.capacity(), 8u);
    void** storage = v.begin();
    v.insert(v.begin(), 2, P(0));
    EXPECT_EQ(v.begin(), storage); // no new storage
    EXPECT_EQ(valuesOf(v), (std::vector<std::uintptr_t>{0, 0, 1, 2, 3, 4, 5}));
    // The range is half open: indexes 1 to 3, holding 0, 1 and 2, go away. The result is the
    // position where the elements after the gap now begin.
    void** first = v.erase(v.begin() + 1, v.begin() + 4);
    EXPECT_EQ(first, v.begin() + 1);
    EXPECT_EQ(valuesOf(v), (std::vector<std::uintptr_t>{0, 3, 4, 5}));

    TVector_pointer<int> typed;
    int a = 4;
    typed.push_back(&a);
    EXPECT_EQ(typed[0], &a);
}

TEST(BlockHeader, BothWidths) {
    // Fields are big-endian. The narrow form has a 16-bit type and a 16-bit size: 00 12 is type
    // 0x12 and 00 08 is size 8. The wide form uses 32 bits for each and is marked by the top bit
    // of its first byte, which is stripped, so 80 00 00 12 also reads as type 0x12.
    const std::uint8_t narrow[] = {0x00, 0x12, 0x00, 0x08};
    const std::uint8_t wide[] = {0x80, 0x00, 0x00, 0x12, 0x00, 0x00, 0x01, 0x00};
    std::uint32_t type = 0, size = 0, width = 0;
    EXPECT_EQ(binary::readBlockHeader(narrow, &type, &size, &width), narrow + 4);
    EXPECT_EQ(type, 0x12u);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(width, 16u);
    // The width output is optional and may be null. The returned pointer is just past the header,
    // 8 bytes on for the wide form and 4 for the narrow one.
    EXPECT_EQ(binary::readBlockHeader(wide, &type, &size, nullptr), wide + 8);
    EXPECT_EQ(type, 0x12u);
    EXPECT_EQ(size, 0x100u);
}

// A parser over a script of results: the header's result and count, then one
// result per block; it records how many blocks it read.
class ScriptedParse : public binary::TParse_header_block {
public:
    ScriptedParse(bool header, std::vector<bool> blocks) : header_(header), blocks_(std::move(blocks)) {}
    // Sets the count even when it refuses the header, because the flags can let the parse go on to
    // the blocks regardless.
    bool readHeader(const void**, std::uint32_t* count, std::uint32_t) override {
        *count = std::uint32_t(blocks_.size());
        return header_;
    }
    // read_ serves as both the index of the next scripted result and the number of calls so far.
    // The parser must not ask for more blocks than the count it was given, as the index is not
    // checked.
    bool readBlock(const void**, std::uint32_t*, std::uint32_t) override { return blocks_[read_++]; }
    std::size_t read_ = 0;

private:
    bool header_;
    std::vector<bool> blocks_;
};

// Flag 1 lets block reading begin after a refused header, and flag 2 keeps it going after a
// failure; neither turns a false result true. With a refused header and flags 1, block 0 is read,
// the result is still false, and without flag 2 the parse ends after one read.
TEST(TParse_header_block, FlagsDecideHowFarTheParseGoes) {
    struct Case {
        bool header;
        std::vector<bool> blocks;
        std::uint32_t flags;
        bool result;
        std::size_t read;
    };
    const Case cases[] = {
        {true, {true, true, true}, 0, true, 3},
        {true, {true, false, true}, 0, false, 2}, // the first failing block ends it
        {true, {true, false, true}, 2, false, 3}, // flags 2: every block, then false
        {true, {true, true}, 2, true, 2},
        {false, {true, true}, 0, false, 0}, // a refused header
        {false, {true, true}, 1, false, 1}, // allowed, stops after the first block
        {false, {true, true}, 3, false, 2},
        {false, {}, 1, false, 0}, // no blocks: the header's result
        {true, {}, 0, true, 0},
    };
    for (const Case& c : cases) {
        // A new parser for each case, since read_ only counts up.
        ScriptedParse p(c.header, c.blocks);
        // The scripted overrides ignore the cursor, so one byte is enough to give it a non-null
        // target.
        const std::uint8_t byte = 0;
        const void* cursor = &byte;
        EXPECT_EQ(p.parse(&cursor, c.flags), c.result) << "flags " << c.flags << " header " << c.header;
        EXPECT_EQ(p.read_, c.read) << "flags " << c.flags << " header " << c.header;
    }
    // The script itself would succeed, so the two false results come from the null arguments: no
    // cursor at all, then a cursor that points nowhere.
    ScriptedParse p(true, {true});
    const void* none = nullptr;
    EXPECT_FALSE(p.parse(nullptr, 0));
    EXPECT_FALSE(p.parse(&none, 0));
}

} // namespace
