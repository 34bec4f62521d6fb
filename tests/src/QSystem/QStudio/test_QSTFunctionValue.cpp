// Function values parsed from written "QFVB" blocks and evaluated: the
// range's outside and progress types, composites, hermite keys, lists, and
// the payload's one conversion to host order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/src/QSystem/QStudio/script_recorder.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;
using QStudio::TFunctionValue;

namespace {

// Parses in its constructor, which can't return a result, so the outcome is kept in ok. A test
// must check ok before it uses value(), as the lookup may find nothing after a failed parse.
struct ValueRig : ScriptRig {
    explicit ValueRig(const FvbWriter& written) { ok = parse(StbWriter().functionValues(written).build()); }
    TFunctionValue* value(const std::string& id) { return control.getFunctionValue(id.data(), uint32_t(id.size())); }
    bool ok = false;
};

// value = time on 0..100, linear.
FvbParagraphs identity(float begin, float end) {
    FvbParagraphs p;
    p.pairs({{begin, begin}, {end, end}}).range(begin, end).interpolate(1);
    return p;
}

} // namespace

TEST(QStudioFunctionValue, OutsideTheEndOfTheRangeRepeatsReversesOrStops) {
    // Time 130 is 30 past the end of 0..100. Type 1 starts over and gives 30, type 2 runs back
    // from the end and gives 100 - 30 = 70, and types 3 and 0 both stay at the end value 100.
    const struct {
        uint16_t outside;
        double expected;
    } cases[] = {{1, 30.0}, {2, 70.0}, {3, 100.0}, {0, 100.0}};
    for (const auto& c : cases) {
        FvbWriter w;
        FvbParagraphs p = identity(0, 100);
        // The first argument is for times before the range and the second for times after it; only
        // the second is varied.
        p.outside(0, c.outside);
        w.value(FvbWriter::ListParameter, "v", p);
        ValueRig rig(w);
        ASSERT_TRUE(rig.ok);
        EXPECT_DOUBLE_EQ(rig.value("v")->getValue(130.0), c.expected) << "outside " << c.outside;
    }
}

TEST(QStudioFunctionValue, ProgressTypesTurnTimeAroundZeroOrTheMiddle) {
    FvbWriter w;
    // The range has to reach below zero, because progress 1 turns time 30 into -30.
    FvbParagraphs reversed = identity(-100, 100);
    reversed.progress(1);
    w.value(FvbWriter::ListParameter, "around zero", reversed);
    FvbParagraphs middle = identity(0, 100);
    // Progress 4 mirrors time around the middle of the range: 30 lies 20 before 50 and becomes 70.
    middle.progress(4);
    w.value(FvbWriter::ListParameter, "around middle", middle);
    ValueRig rig(w);
    ASSERT_TRUE(rig.ok);
    EXPECT_DOUBLE_EQ(rig.value("around zero")->getValue(30.0), -30.0);
    EXPECT_DOUBLE_EQ(rig.value("around middle")->getValue(30.0), 70.0);
}

TEST(QStudioFunctionValue, CompositeParameterReversesOverThreeChoices) {
    FvbWriter w;
    // Equal to the time, so the t in the loop below is directly the number that picks a choice.
    w.value(FvbWriter::ListParameter, "count", identity(0, 10));
    for (int i = 0; i < 3; ++i)
        w.value(FvbWriter::Constant, "c" + std::to_string(i), FvbParagraphs().constant(float(i)));
    // The first name drives the choice and the others are the choices. "missing" finds nothing and
    // takes no place, so c2 becomes the third of three.
    w.value(FvbWriter::Composite, "choose",
            FvbParagraphs().composite(2, 2).referNames({"count", "c0", "c1", "missing", "c2"}));
    ValueRig rig(w);
    ASSERT_TRUE(rig.ok);
    std::vector<double> walked;
    for (int t = 0; t <= 6; ++t) walked.push_back(rig.value("choose")->getValue(t));
    // Three choices walked forward and back repeat every 4 steps: 3 is one step back from 2 and
    // gives 1, 4 gives 0, and 5 gives 1 again.
    EXPECT_EQ(walked, (std::vector<double>{0, 1, 2, 1, 0, 1, 2}));
}

TEST(QStudioFunctionValue, HermiteWordGivesKeyCountAndStride) {
    FvbWriter w;
    FvbParagraphs p;
    // Word 3 << 28 | 4: four keys of (time, value, tangent).
    p.hermite(3, {0, 0, 1, 10, 10, 1, 20, 20, 1, 30, 30, 1}).range(0, 30);
    w.value(FvbWriter::Hermite, "h", p);
    ValueRig rig(w);
    ASSERT_TRUE(rig.ok);
    // The cast holds only because "h" was written as a Hermite value above.
    auto* h = static_cast<QStudio::TFunctionValue_hermite*>(rig.value("h"));
    EXPECT_EQ(h->mKeys.mCount, 4u);
    EXPECT_EQ(h->mKeys.mStride, 3u);
    // Tangent 1 on a line of slope 1: the curve is the line itself.
    for (double t : {2.5, 15.0, 27.0}) EXPECT_NEAR(h->getValue(t), t, 1e-5);
    // Outside its keys the curve isn't extended: -5 gives the first key's value and 50 the last
    // one's.
    EXPECT_DOUBLE_EQ(h->getValue(-5), 0.0);
    EXPECT_DOUBLE_EQ(h->getValue(50), 30.0);
}

TEST(QStudioFunctionValue, KindsEvaluateByTheirRules) {
    struct Case {
        const char* what;
        uint16_t kind;
        FvbParagraphs paragraphs;
        double time;
        double expected;
    };
    std::vector<Case> cases;
    cases.push_back({"constant", FvbWriter::Constant, FvbParagraphs().constant(2.5f), 99, 2.5});
    // A quarter of the way from 10 to 20: 10 + 10 * 1 / 4 = 12.5.
    cases.push_back({"transition linear", FvbWriter::Transition,
                     FvbParagraphs().transition(10, 20).range(0, 4).adjust(4).interpolate(1), 1, 12.5});
    // The eased curve 3u² - 2u³ at u = 1 / 4: 0.1875 - 0.03125 = 0.15625.
    cases.push_back({"transition plateau", FvbWriter::Transition,
                     FvbParagraphs().transition(0, 1).range(0, 4).adjust(4).interpolate(2), 1, 0.15625});
    // Time 0.5 is before the range begins at 1, so the first of the two values holds.
    cases.push_back({"transition step", FvbWriter::Transition, FvbParagraphs().transition(3, 4).range(1, 4), 0.5, 3});
    // Entries are 2 apart, so time 3 is position 1.5, halfway between 10 and 20.
    cases.push_back(
        {"list linear", FvbWriter::List, FvbParagraphs().list(2, {0, 10, 20}).range(0, 4).interpolate(1), 3, 15});
    // Time 9 is inside the range but beyond the three entries, so the last one is held.
    cases.push_back({"list step past its end", FvbWriter::List, FvbParagraphs().list(1, {5, 6, 7}).range(0, 10), 9, 7});
    // Without interpolation the key at or before the time counts: 1.5 falls to the key at 1, whose
    // value is 2.
    cases.push_back(
        {"pairs step", FvbWriter::ListParameter, FvbParagraphs().pairs({{0, 1}, {1, 2}, {2, 3}}).range(0, 2), 1.5, 2});
    // A B-spline over evenly spaced points of a straight line gives that line again, so the result
    // can be known without working out the weights.
    cases.push_back({"list b-spline on a line", FvbWriter::List,
                     FvbParagraphs().list(1, {0, 1, 2, 3, 4}).range(0, 4).interpolate(3), 2.5, 2.5});
    cases.push_back({"pairs b-spline on a line", FvbWriter::ListParameter,
                     FvbParagraphs().pairs({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}).range(0, 4).interpolate(3), 2.5,
                     2.5});
    for (Case& c : cases) {
        FvbWriter w;
        w.value(c.kind, "v", c.paragraphs);
        ValueRig rig(w);
        ASSERT_TRUE(rig.ok) << c.what;
        EXPECT_NEAR(rig.value("v")->getValue(c.time), c.expected, 1e-6) << c.what;
    }
}

TEST(QStudioFunctionValue, CompositeOperationsAndReferencesByIndex) {
    FvbWriter w;
    w.value(FvbWriter::Constant, "two", FvbParagraphs().constant(2));
    w.value(FvbWriter::Constant, "eight", FvbParagraphs().constant(8));
    // 2 + 8 plus the composite's own 1 is 11. Index 7 is one past the last of the seven values and
    // adds nothing.
    w.value(FvbWriter::Composite, "add", FvbParagraphs().compositeFloat(4, 1).referIndices({0, 1, 7}));
    // The first reference is divided by the next and then by the composite's own number: 8 / 2 / 2
    // = 2.
    w.value(FvbWriter::Composite, "divide", FvbParagraphs().compositeFloat(7, 2).referIndices({1, 0}));
    w.value(FvbWriter::Composite, "index", FvbParagraphs().composite(1, 1).referIndices({0, 1}));
    // A composite without an operation, like the list without pairs below, must still parse and
    // evaluate to 0.
    w.value(FvbWriter::Composite, "no operation", FvbParagraphs().referIndices({0}));
    w.value(FvbWriter::ListParameter, "empty", FvbParagraphs().range(0, 1));
    ValueRig rig(w);
    ASSERT_TRUE(rig.ok);
    EXPECT_DOUBLE_EQ(rig.value("add")->getValue(0), 11.0);
    EXPECT_DOUBLE_EQ(rig.value("divide")->getValue(0), 2.0);
    EXPECT_DOUBLE_EQ(rig.value("index")->getValue(0), 8.0);
    EXPECT_DOUBLE_EQ(rig.value("no operation")->getValue(0), 0.0);
    EXPECT_DOUBLE_EQ(rig.value("empty")->getValue(0.5), 0.0);
}

TEST(QStudioFunctionValue, PayloadIsConvertedOnceAcrossTwoParses) {
    FvbWriter w;
    w.value(FvbWriter::Hermite, "h", FvbParagraphs().hermite(4, {0, 1, 0, 0, 10, 3, 0, 0}).range(0, 10));
    std::vector<uint8_t> file = StbWriter().functionValues(w).build();
    // The byte order mark follows the file header (32), the block header (8) and the magic (4).
    const size_t mark = 32 + 8 + 4;
    ASSERT_EQ(file[mark], 0xFE);
    ScriptRig first;
    first.control.fvb_referControl().setFactory(&first.values);
    QStudio::TParse parseFirst(&first.control);
    // Parsed straight from this buffer, because the rig's own parse would work on a copy and the
    // second parse wouldn't meet converted data.
    ASSERT_TRUE(parseFirst.parse(file.data(), uint32_t(file.size()), 0));
    // The conversion happens in place and swaps the mark too, so a later parse can tell that the
    // payload is already in host order. Converting it again would undo the swap.
    EXPECT_EQ(file[mark], 0xFF);
    EXPECT_EQ(file[mark + 1], 0xFE);
    const std::vector<uint8_t> converted = file;
    ScriptRig second;
    QStudio::TParse parseSecond(&second.control);
    ASSERT_TRUE(parseSecond.parse(file.data(), uint32_t(file.size()), 0));
    EXPECT_EQ(file, converted);
    const double a = first.control.getFunctionValue("h", 1)->getValue(5);
    const double b = second.control.getFunctionValue("h", 1)->getValue(5);
    EXPECT_DOUBLE_EQ(a, b);
    // Halfway between the values 1 and 3 with flat tangents the curve passes through their mean.
    EXPECT_DOUBLE_EQ(a, 2.0);
}

TEST(QStudioFunctionValue, SearchFromTheLastKeyFindsWhatHalvingFinds) {
    std::vector<float> keys;
    // Key i has time 3 * i, value i and a flat tangent, three floats to a key.
    for (int i = 0; i < 100; ++i) {
        keys.push_back(float(i * 3));
        keys.push_back(float(i));
        keys.push_back(0.0f);
    }
    // The table points into the vector, which must not grow or go away while it is used.
    const QStudio::functionvalue::TKeyTable table{reinterpret_cast<const uint8_t*>(keys.data()), 100, 3};
    uint32_t hint = 0;
    // Each search starts from the key found by the one before it, so the order matters: times
    // before the first key and past the last, times exactly on a key, long jumps both ways, and 42
    // twice for a hint that is already right.
    for (double x : {-1.0, 0.0, 1.5, 150.0, 149.0, 3.0, 296.9, 297.0, 500.0, 42.0, 42.0, 0.5}) {
        const uint32_t found = QStudio::functionvalue::searchKey(table, hint, x);
        EXPECT_EQ(found, QStudio::functionvalue::bisectKey(table, x)) << "x " << x << " from " << hint;
        hint = found;
    }
}
