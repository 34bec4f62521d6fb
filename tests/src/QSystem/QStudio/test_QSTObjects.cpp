// Cutscene objects and their variable values: paragraph codes binding
// immediate values, rates and function values, compound and boolean targets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "QSystem/QStudio/QSTControl.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;

namespace {

// A light adaptor whose every value records what it puts, and whose enable
// operation records its datum.
class PutRecordingLight : public QStudio::TAdaptor_light {
public:
    struct Put {
        int index;
        float value;
    };
    // Each output carries the index of its value, since put is told only the number and the
    // adaptor. The downcast holds because these outputs are attached only to the light that owns
    // them.
    class Output : public QStudio::TVariableValue::TOutput {
    public:
        int index = 0;
        void put(float value, QStudio::TAdaptor* adaptor) const override {
            static_cast<PutRecordingLight*>(adaptor)->puts.push_back({index, value});
        }
    };

    // The base is constructed before the member arrays, so all it can do with values at this point
    // is keep the address.
    PutRecordingLight() : TAdaptor_light(values, kValueCount) {
        for (int i = 0; i < int(kValueCount); ++i) outputs[i].index = i;
    }
    // Gives every value its recording output; a boolean target may later put its own output in
    // that place.
    void attach(QStudio::TObject*) override {
        for (std::uint32_t i = 0; i < kValueCount; ++i) referVariableValue(i)->setOutput(&outputs[i]);
    }
    void setEnable(std::uint32_t operation, const void* data, std::uint32_t size) override {
        const auto* b = static_cast<const std::uint8_t*>(data);
        // The datum is a big-endian word, so byte 3 is its lowest: 00 00 00 01 is recorded as 1. A
        // datum shorter than four bytes is recorded as -1.
        enables.push_back({operation, size >= 4 ? b[3] : -1});
    }

    QStudio::TVariableValue values[kValueCount];
    Output outputs[kValueCount];
    std::vector<Put> puts;
    std::vector<std::pair<std::uint32_t, int>> enables;
};

class PutRecordingCreator : public QStudio::TCreateObject {
public:
    PutRecordingLight* made = nullptr;
    bool create(QStudio::TObject** out, const QStudio::stb::TBlock& block) override {
        // Declining other kinds leaves those blocks to whatever else the factory has.
        if (block.getKind() != QStudio::kBlockLight) return false;
        made = new PutRecordingLight;
        *out = QStudio::createObject(block, made);
        return true;
    }
};

struct ObjectRig {
    QStudio::TControl control;
    QStudio::TFactory factory;
    PutRecordingCreator creator;
    std::vector<uint8_t> file;
    QStudio::TObject* object = nullptr;

    ObjectRig() {
        control.setFactory(&factory);
        control.fvb_referControl().setFactory(&factory.fvb_referFactory());
        factory.addCreator(&creator);
        control.setSecondPerFrame(double(1.0f / 30.0f));
    }
    // Runs before the members are destroyed, so the object goes while its control and factory
    // still exist. Deleting null after a failed parse does nothing.
    ~ObjectRig() { delete object; }
    // Meant for one call per rig, as there is room for one object to delete. The written file is
    // kept in a member so that it outlives the parser.
    bool parse(const FvbWriter* values, const StbSequence& sequence) {
        StbWriter w;
        if (values) w.functionValues(*values);
        w.object("QLIT", "light", sequence);
        file = w.build();
        QStudio::TParse parser(&control);
        const bool ok = parser.parse(file.data(), uint32_t(file.size()), QStudio::stb::kParseSkipUnaccepted);
        object = static_cast<QStudio::TObject*>(control.getFirstObject());
        return ok;
    }
    PutRecordingLight& light() { return *creator.made; }
};

constexpr uint32_t code(uint32_t target, uint32_t operation) { return target * 32 + operation; }

} // namespace

TEST(QStudioObjects, ImmediateOnACompoundColourSetsFourValuesOnce) {
    ObjectRig rig;
    StbParagraphs p;
    // Target 34 stands for four values at once, numbers 0 to 3, and takes one float for each.
    p.f32s(code(34, 2), {10, 20, 30, 40});
    ASSERT_TRUE(rig.parse(nullptr, StbSequence().paragraphs(p).wait(10).end()));
    rig.control.advance(1);
    // The second frame must add no puts: an immediate value is put once and not again in every
    // frame.
    rig.control.advance(1);
    ASSERT_EQ(rig.light().puts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.light().puts[i].index, i);
        EXPECT_FLOAT_EQ(rig.light().puts[i].value, 10.0f * float(i + 1));
    }
}

TEST(QStudioObjects, RateTwoAfterFifteenFramesIsOne) {
    ObjectRig rig;
    StbParagraphs p;
    p.f32s(code(29, 3), {2});
    ASSERT_TRUE(rig.parse(nullptr, StbSequence().paragraphs(p).wait(100).end()));
    // A single advance of 15 frames at 30 frames a second is half a second, and a rate of 2 per
    // second gives 1.
    rig.control.advance(15);
    ASSERT_FALSE(rig.light().puts.empty());
    EXPECT_FLOAT_EQ(rig.light().puts.back().value, 1.0f);
    EXPECT_EQ(rig.light().values[0].getAge(), 15u);
}

TEST(QStudioObjects, AgeSaturatesAtTheTopOfItsRange) {
    QStudio::TVariableValue value;
    value.setAge(0xFFFFFFF0u);
    // The plain sum would wrap round to 0x10 and make an old value look new; it stops at the top
    // instead.
    value.forward(0x20);
    EXPECT_EQ(value.getAge(), 0xFFFFFFFFu);
    value.forward(1);
    EXPECT_EQ(value.getAge(), 0xFFFFFFFFu);
}

TEST(QStudioObjects, BooleanTargetDrivenByAFunctionValueTogglesItsOperation) {
    FvbWriter values;
    // A little more than one sample per frame: 0, 1, 0, 1, ...
    values.value(FvbWriter::List, "blink", FvbParagraphs().list(1.0f / 31.0f, {0, 1, 0, 1, 0, 1}).range(0, 100));
    ObjectRig rig;
    StbParagraphs p;
    p.name(code(54, 0x10), "blink");
    ASSERT_TRUE(rig.parse(&values, StbSequence().paragraphs(p).wait(100).end()));
    // Frame n is at n / 30 seconds and samples are 1 / 31 apart, so the position is 31 * n / 30:
    // 1.03 in frame 1 and 5.17 in frame 5. Staying just above the whole number keeps rounding from
    // picking the sample before it.
    for (int i = 0; i < 5; ++i) rig.control.advance(1);
    std::vector<int> datums;
    for (auto [operation, datum] : rig.light().enables) {
        EXPECT_EQ(operation, 2u);
        datums.push_back(datum);
    }
    EXPECT_EQ(datums, (std::vector<int>{1, 0, 1, 0, 1}));
    EXPECT_EQ(rig.light().puts.size(), 0u); // the boolean's output replaced the recording one
}

TEST(QStudioObjects, OperationsThatDoNothing) {
    FvbWriter values;
    values.value(FvbWriter::Constant, "five", FvbParagraphs().constant(5));
    ObjectRig rig;
    StbParagraphs p;
    p.name(code(34, 0x10), "five");    // by name on a compound: ignored
    p.name(code(29, 0x10), "nothing"); // a name that finds nothing: the value stays
    p.f32s(code(29, 7), {3});          // an unknown operation
    p.f32s(code(99, 2), {3});          // an unknown target
    p.f32s(code(20, 2), {3});          // below the light's codes
    // Codes that can't be used don't fail the parse.
    ASSERT_TRUE(rig.parse(&values, StbSequence().paragraphs(p).wait(100).end()));
    rig.control.advance(3);
    EXPECT_TRUE(rig.light().puts.empty());
    EXPECT_FLOAT_EQ(rig.light().values[0].getValue(), 0.0f);
}

TEST(QStudioObjects, FunctionValueByNameAndIndexFollowsTheAge) {
    FvbWriter values;
    values.value(FvbWriter::ListParameter, "line",
                 FvbParagraphs().pairs({{0, 0}, {10, 100}}).range(0, 10).interpolate(1));
    ObjectRig rig;
    StbParagraphs p;
    // Target 21 is value 4. Target 28 below covers values 7 to 9 and takes one function value
    // index for each, here 0 for the same line.
    p.name(code(21, 0x10), "line");
    p.u32s(code(28, 0x12), {0, 0, 0});
    ASSERT_TRUE(rig.parse(&values, StbSequence().paragraphs(p).wait(100).end()));
    // The line rises from 0 to 100 in 10 seconds, so an age of 30 frames gives 10. The checks
    // allow a small difference because the frame length is a rounded float.
    rig.control.advance(30); // one second
    EXPECT_NEAR(rig.light().values[4].getValue(), 10.0f, 1e-3);
    for (int i = 7; i <= 9; ++i) EXPECT_NEAR(rig.light().values[i].getValue(), 10.0f, 1e-3);
}
