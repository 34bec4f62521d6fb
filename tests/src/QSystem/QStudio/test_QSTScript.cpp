// The script format and its control over small written scripts: waits,
// jumps, suspension, flags, paragraphs and the header checks.
#include <gtest/gtest.h>

#include "tests/src/QSystem/QStudio/script_recorder.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;
using QStudio::stb::TObject;

namespace {

// Parses scripts built byte by byte, advances the control by chosen frame counts and compares what
// the recording objects were told. The usual order is parse, advance, then take(), which hands
// over the lines gathered since the last take and empties the log, so each comparison covers only
// the calls in between. Wait and status are read from the made object itself, as they can differ
// from the callbacks it got. This helper wraps one sequence, with an optional start flag, for the
// tests that need a single object.
std::vector<uint8_t> oneObject(const StbSequence& sequence, uint16_t flag = 0) {
    return StbWriter().object("QACT", "actor", sequence, flag).build();
}

} // namespace

TEST(QStudioScript, WaitOfTenAdvancedByFourRunsTheNextCommandsInTheThirdCall) {
    ScriptRig rig;
    StbParagraphs after;
    after.u32s(300, {1});
    ASSERT_TRUE(rig.parse(oneObject(StbSequence().wait(10).paragraphs(after).wait(5).end())));
    EXPECT_TRUE(rig.control.advance(4));
    EXPECT_EQ(rig.factory.take(), (std::vector<std::string>{"begin", "wait 4"}));
    EXPECT_TRUE(rig.control.advance(4));
    EXPECT_EQ(rig.factory.take(), (std::vector<std::string>{"wait 4"}));
    EXPECT_TRUE(rig.control.advance(4));
    // The last 2 frames of the call go to the commands after the wait.
    EXPECT_EQ(rig.factory.take(), (std::vector<std::string>{"wait 2", "paragraph 300 size 4", "wait 2"}));
    // The wait of 5 has already been paid the 2 frames left over from 4 + 4 + 4 - 10.
    EXPECT_EQ(rig.factory.made_[0]->getWait(), 3u);
}

TEST(QStudioScript, JumpOfMinusEightLoopsBackTwoCommands) {
    ScriptRig rig;
    StbParagraphs mark;
    mark.u32s(256, {7});
    // Offsets: paragraphs 0, wait 1 at 12, wait 2 at 16, the jump at 20 back to 12.
    ASSERT_TRUE(rig.parse(oneObject(StbSequence().paragraphs(mark).wait(1).wait(2).jump(-8).end())));
    // The first frame ends wait 1 and loads wait 2, so 2 are left. The next two frames end that,
    // jump back and load wait 1, so 1 is left. The jump itself costs no frame, and the pattern
    // repeats.
    const uint32_t frames[] = {1, 2, 1, 2};
    const uint32_t waits[] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(rig.control.advance(frames[i]));
        EXPECT_EQ(rig.factory.made_[0]->getWait(), waits[i]) << "call " << i;
    }
    int marks = 0;
    for (const std::string& line : rig.factory.take()) marks += line == "paragraph 256 size 4";
    // The paragraph lies before the jump's target, so the loop never reaches it again.
    EXPECT_EQ(marks, 1);
}

TEST(QStudioScript, ControlBlockSuspendHoldsEveryObjectUntilTakenBack) {
    ScriptRig rig;
    StbWriter w;
    w.control(StbSequence().suspend(1).wait(100).end());
    w.object("QACT", "a", StbSequence().wait(3).end());
    ASSERT_TRUE(rig.parse(w.build()));
    EXPECT_TRUE(rig.control.advance(1)); // the suspend runs; objects see it next call
    rig.factory.take();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(rig.control.advance(2));
        EXPECT_EQ(rig.factory.made_[0]->getStatus(), TObject::kStatusSuspended);
    }
    // A suspended object is still told of the frames passing, 2 in each call, though its own wait
    // is not counted down.
    EXPECT_EQ(rig.factory.take(), std::vector<std::string>(5, "wait 2"));
    // The object ran during the first call, which took its wait from 3 to 2.
    EXPECT_EQ(rig.factory.made_[0]->getWait(), 2u); // no frame of the wait went by
    // Suspension is a count: -1 cancels the script's 1. Being done between calls, it already holds
    // for the next advance, which brings the wait from 2 to 1.
    rig.control.referObject_control().addSuspend(-1);
    EXPECT_TRUE(rig.control.advance(1));
    EXPECT_EQ(rig.factory.made_[0]->getStatus(), TObject::kStatusRunning);
    EXPECT_EQ(rig.factory.made_[0]->getWait(), 1u);
}

TEST(QStudioScript, FlagBit15DisablesAndClearingItBeginsAgain) {
    ScriptRig rig;
    ASSERT_TRUE(rig.parse(oneObject(StbSequence().wait(1).flag(1, 0x8000).wait(5).end())));
    EXPECT_TRUE(rig.control.advance(1)); // the wait ends and the flag command disables
    EXPECT_EQ(rig.factory.made_[0]->getStatus(), TObject::kStatusDisabled);
    EXPECT_EQ(rig.factory.take(), (std::vector<std::string>{"begin", "wait 1", "end"}));
    EXPECT_TRUE(rig.control.advance(1));
    // A disabled object gets no callbacks, not even the wait that a suspended one gets.
    EXPECT_TRUE(rig.factory.take().empty());
    rig.factory.made_[0]->setFlag(0);
    EXPECT_TRUE(rig.control.advance(1));
    // The sequence goes on after the flag command. Started from the top, the wait of 1 would end
    // in this call and the flag would disable the object again.
    EXPECT_EQ(rig.factory.take(), (std::vector<std::string>{"begin", "wait 1"}));
    EXPECT_EQ(rig.factory.made_[0]->getStatus(), TObject::kStatusRunning);
}

TEST(QStudioScript, StatusSummaryAndEndsOfSequences) {
    {
        ScriptRig rig;
        ASSERT_TRUE(rig.parse(StbWriter().build()));
        // With no object left to run, advance answers false.
        EXPECT_FALSE(rig.control.advance(1));
        EXPECT_EQ(rig.control.getStatus(), 0xFu);
    }
    {
        // A leading end command: false at once, no begin.
        ScriptRig rig;
        ASSERT_TRUE(rig.parse(oneObject(StbSequence().end())));
        EXPECT_FALSE(rig.control.advance(1));
        EXPECT_TRUE(rig.factory.take().empty());
    }
    {
        ScriptRig rig;
        StbWriter w;
        w.object("QACT", "a", StbSequence().wait(5).end());
        w.object("QACT", "b", StbSequence().wait(1).end());
        ASSERT_TRUE(rig.parse(w.build()));
        EXPECT_TRUE(rig.control.advance(2));
        // The high half joins the status bits of the objects: "a" has 3 frames left and runs, "b"
        // used up its 1 and ended. One running object is enough for advance to answer true.
        EXPECT_EQ(rig.control.getStatus(), (TObject::kStatusRunning | TObject::kStatusEnded) << 16 | 0u);
    }
}

TEST(QStudioScript, LongParagraphHeaderCarriesA31BitSize) {
    ScriptRig rig;
    StbParagraphs big;
    // Both numbers are too large for 16 bits: the type 0x12345 is 74565 and the size is 70000, so
    // neither would survive a short header.
    big.raw(0x12345, std::vector<uint8_t>(70000, 0xAB), true);
    ASSERT_TRUE(rig.parse(oneObject(StbSequence().paragraphs(big).wait(1).end())));
    rig.control.advance(1);
    EXPECT_EQ(rig.factory.take(), (std::vector<std::string>{"begin", "paragraph 74565 size 70000", "wait 1", "end"}));
}

TEST(QStudioScript, DataParagraphsWithAndWithoutID) {
    ScriptRig rig;
    StbParagraphs p;
    p.raw(0x80, {1, 2, 3});
    BeWriter withID;
    // The length 3 covers "abc" alone. The zero byte pads the ID to a multiple of 4 and belongs to
    // neither part, so the data is the 4 bytes "xyzw".
    withID.u16(0).u16(3).bytes("abc").u8(0).bytes("xyzw");
    p.raw(0x81, withID.data());
    ASSERT_TRUE(rig.parse(oneObject(StbSequence().paragraphs(p).end())));
    rig.control.advance(1);
    // No wait command uses the frame, so the object is told of a wait of 0 before its end. Unlike
    // a leading end command, the paragraphs did make it begin.
    EXPECT_EQ(rig.factory.take(),
              (std::vector<std::string>{"begin", "data - size 3", "data abc size 4", "wait 0", "end"}));
}

TEST(QStudioScript, HeaderVersionsOutsideTheirRangesRefuseTheFile) {
    struct Case {
        uint16_t version, target;
        bool accepted;
    };
    // Each refused case has one number out of range and the other acceptable. The versions 1 and 3
    // pass while 0 and 4 do not; the targets 2 and 4 pass while 1 and 5 do not.
    const Case cases[] = {{0, 4, false}, {4, 4, false}, {1, 4, true}, {3, 2, true}, {3, 1, false}, {3, 5, false}};
    for (const Case& c : cases) {
        ScriptRig rig;
        const bool ok = rig.parse(StbWriter().version(c.version).targetVersion(c.target).build());
        EXPECT_EQ(ok, c.accepted) << "version " << c.version << " target " << c.target;
    }
    ScriptRig rig;
    // Both versions keep the writer's defaults here, so the name alone must cause the refusal.
    EXPECT_FALSE(rig.parse(StbWriter().targetName("qstudiO").build()));
}

TEST(QStudioScript, ReparseRestartsObjectsWithoutCreatingNew) {
    ScriptRig rig;
    const std::vector<uint8_t> bytes = oneObject(StbSequence().wait(2).end());
    ASSERT_TRUE(rig.parse(bytes));
    EXPECT_TRUE(rig.control.advance(5) == false);
    EXPECT_EQ(rig.factory.made_[0]->getStatus(), TObject::kStatusEnded);
    std::vector<uint8_t> again = bytes;
    QStudio::TParse parser(&rig.control);
    // The block finds the existing object and rewinds it, without a second one being made. The
    // status then stays at not run until the next advance, which begins the object again.
    EXPECT_TRUE(parser.parse(again.data(), uint32_t(again.size()),
                             QStudio::stb::kParseRestartExisting | QStudio::stb::kParseCreateNone));
    EXPECT_EQ(rig.factory.made_.size(), 1u);
    EXPECT_EQ(rig.factory.made_[0]->getStatus(), TObject::kStatusNotRun);
    rig.factory.take();
    EXPECT_TRUE(rig.control.advance(1));
    EXPECT_EQ(rig.factory.take(), (std::vector<std::string>{"begin", "wait 1"}));
}

TEST(QStudioScript, TypedDataReadsSizesCountsAndStopsAtItsContainer) {
    // 0x0B is type 3 plus the bit 0x08, which says a count byte follows. The count 2 of 4-byte
    // elements takes 8 bytes, so the next item starts at 2 + 8 = 10. There 0x02 has no count byte
    // and 2 bytes of data, which leads to 13, where the type 0 ends the list.
    const uint8_t bytes[] = {0x0B, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0x02, 0xAA, 0xBB, 0};
    const QStudio::binary::TSpan span(bytes, uint32_t(sizeof bytes));
    QStudio::stb::TTypedData d;
    ASSERT_TRUE(QStudio::stb::parseTypedData(span, bytes, &d));
    EXPECT_EQ(d.mType, 0x03u);
    EXPECT_EQ(d.mElementSize, 4u);
    EXPECT_EQ(d.mCount, 2u);
    ASSERT_EQ(d.mNext, bytes + 10);
    ASSERT_TRUE(QStudio::stb::parseTypedData(span, d.mNext, &d));
    EXPECT_EQ(d.mElementSize, 2u);
    ASSERT_TRUE(QStudio::stb::parseTypedData(span, d.mNext, &d));
    EXPECT_EQ(d.mType, 0u);
    EXPECT_EQ(d.mNext, nullptr);
    // Six bytes hold the header and only the first of the two elements, so the item is refused
    // rather than read past the span.
    const QStudio::binary::TSpan cut(bytes, 6u);
    EXPECT_FALSE(QStudio::stb::parseTypedData(cut, bytes, &d));
}
