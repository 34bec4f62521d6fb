// Truncated and corrupt scripts: sizes past their container, jumps out of
// their sequence, endless loops, function-value counts past their block and
// a wrong "FVB" header each give one line or a clamp; nothing reads past the
// buffer (the sanitizer trees watch) and nothing hangs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/src/QSystem/QStudio/script_recorder.h"
#include "tests/support/cutscene_fakes.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;

namespace {

// The lines a call writes to standard output.
size_t faultLines(const std::function<void()>& call, std::string* text = nullptr) {
    // Googletest allows one capture of standard output at a time, so a call passed in here must
    // not use faultLines itself.
    testing::internal::CaptureStdout();
    call();
    const std::string out = testing::internal::GetCapturedStdout();
    if (text) *text = out;
    size_t lines = 0;
    // Counts newlines, so text without one at its end would not be counted.
    for (char c : out) lines += c == '\n';
    return lines;
}

// A script that parses cleanly and gives the tests something of each sort to damage: function
// values, a control sequence and two objects. The actor jumps back 4 bytes, from the jump to the
// wait before it, so it loops and never reaches its end command.
std::vector<uint8_t> wellFormed() {
    FvbWriter values;
    values.value(FvbWriter::Hermite, "h", FvbParagraphs().hermite(3, {0, 0, 1, 10, 10, 1}).range(0, 10));
    values.value(FvbWriter::List, "l", FvbParagraphs().list(1, {1, 2, 3}).range(0, 3).interpolate(1));
    StbParagraphs p;
    p.name(12 * 32 + 0x10, "h").f32s(59 * 32 + 2, {3});
    StbWriter w;
    w.functionValues(values);
    w.control(StbSequence().wait(30).end());
    w.object("QACT", "actor", StbSequence().paragraphs(p).wait(10).jump(-4).end());
    w.object("QSND", "sound", StbSequence().wait(3).end());
    return w.build();
}

// Offset of the n-th block after the header.
size_t blockOffset(const std::vector<uint8_t>& file, int n) {
    // Blocks follow the 32-byte header, each opening with its own size in big-endian order, so
    // adding the size leads to the next block. The file must be undamaged up to block n, or the
    // walk reads a wrong size.
    size_t at = 32;
    for (int i = 0; i < n; ++i)
        at += size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | file[at + 2] << 8 | file[at + 3];
    return at;
}

// Writes the high byte first: 0x7FFFFFF0 becomes 7F FF FF F0.
void setBE32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (24 - 8 * i));
}

} // namespace

TEST(QStudioBadInput, EveryTruncationParsesSafelyAndRunsOut) {
    const std::vector<uint8_t> whole = wellFormed();
    // Steps of 3 make the cuts fall inside four-byte words as well as between them: 0, 3, 6, 9,
    // 12.
    for (size_t length = 0; length < whole.size(); length += 3) {
        CutsceneRig rig;
        RecordingActor actor;
        rig.system.objects_ = {{"actor", &actor}};
        // Exactly its length, so a read past the end is the sanitizer's.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        // The number of lines is ignored here, since it depends on where the cut falls; the
        // capture only keeps them out of the test output.
        faultLines([&] {
            EXPECT_FALSE(rig.parse(cut, 0)) << "length " << length;
            // What was read before the cut must still run for 600 frames without hanging, whether
            // or not its objects end.
            for (int frame = 0; frame < 600; ++frame) rig.control.advance(1);
        });
    }
}

TEST(QStudioBadInput, BlockSizePastTheFileRefusesOrSkipsWithOneLine) {
    std::vector<uint8_t> file = wellFormed();
    // A size far past the end of the file that is still positive as a signed 32-bit number.
    setBE32(file, blockOffset(file, 2), 0x7FFFFFF0u);
    {
        CutsceneRig rig;
        // With flags 0 the bad block fails the parse; with the default flags below the parse
        // succeeds. Both report it once.
        EXPECT_EQ(faultLines([&] { EXPECT_FALSE(rig.parse(file, 0)); }), 1u);
    }
    {
        CutsceneRig rig;
        std::string text;
        EXPECT_EQ(faultLines([&] { EXPECT_TRUE(rig.parse(file)); }, &text), 1u);
        EXPECT_NE(text.find("[QStudio] script block size past the end of the file"), std::string::npos) << text;
    }
    std::vector<uint8_t> counted = wellFormed();
    // Offset 12 of the file header holds the number of blocks.
    setBE32(counted, 12, 0xFFFFFFFFu);
    CutsceneRig rig;
    EXPECT_EQ(faultLines([&] { EXPECT_FALSE(rig.parse(counted, 0x02)); }),
              2u); // the count, then the first missing block
}

TEST(QStudioBadInput, SequencesThatLeaveThemselvesOrNeverWaitEndWithOneLine) {
    struct Case {
        const char* what;
        StbSequence sequence;
    };
    StbParagraphs badJump;
    // This jump sits in a paragraph instead of a command, and 0x1000 lies far outside the short
    // sequence.
    badJump.u32s(3, {0x1000});
    StbParagraphs oversized;
    oversized.raw(300, std::vector<uint8_t>(8, 0));
    std::vector<Case> cases;
    cases.push_back({"jump past the end", StbSequence().wait(1).jump(400).end()});
    cases.push_back({"jump before the start", StbSequence().jump(-4).end()});
    // Offsets count from the jump itself, so 0 jumps to the same command for ever.
    cases.push_back({"jump of 0", StbSequence().jump(0).end()});
    // The jump returns to the flag command, and no wait in the loop ever gives the frame back.
    cases.push_back({"loop without a wait", StbSequence().flag(1, 1).jump(-4).end()});
    cases.push_back({"paragraph jump out", StbSequence().paragraphs(badJump).end()});
    cases.push_back({"no end command", StbSequence().wait(1)});
    StbSequence longData;
    // The command announces 0x100 bytes of data, but only the end command follows it.
    longData.command(0x80, 0x100).end();
    cases.push_back({"command data past the sequence", longData});
    for (Case& c : cases) {
        ScriptRig rig;
        ASSERT_TRUE(rig.parse(StbWriter().object("QACT", "a", c.sequence).build())) << c.what;
        bool alive = true;
        const size_t lines = faultLines([&] {
            // The limit of five frames keeps the test finite if a sequence fails to end; the jump
            // past the end comes only after a wait.
            for (int frame = 0; frame < 5 && alive; ++frame) alive = rig.control.advance(1);
        });
        EXPECT_FALSE(alive) << c.what;
        EXPECT_EQ(lines, 1u) << c.what;
        EXPECT_EQ(rig.factory.made_[0]->getStatus(), QStudio::stb::TObject::kStatusEnded) << c.what;
    }
}

TEST(QStudioBadInput, ParagraphPastItsCommandStopsThatCommandWithOneLine) {
    StbParagraphs p;
    p.u32s(300, {1});
    std::vector<uint8_t> bytes = StbWriter().object("QACT", "a", StbSequence().paragraphs(p).wait(2).end()).build();
    // The paragraph's size, inside the command's 8 bytes, grown past them.
    const size_t paragraph = 32 + 12 + 4 + 4;
    // The two size bytes become 0x0040, that is 64 bytes, in a command that holds 8.
    bytes[paragraph] = 0x00;
    bytes[paragraph + 1] = 0x40;
    ScriptRig rig;
    ASSERT_TRUE(rig.parse(bytes));
    EXPECT_EQ(faultLines([&] { EXPECT_TRUE(rig.control.advance(1)); }), 1u);
    // Only the damaged command is dropped: the sequence goes on to its wait, and the object isn't
    // ended.
    EXPECT_EQ(rig.factory.take(), (std::vector<std::string>{"begin", "wait 1"}));
}

TEST(QStudioBadInput, FunctionValueCountsPastTheirBlockAreClamped) {
    FvbWriter values;
    // The written count says 1000, but three numbers follow. Cut to three, the list gives its last
    // entry, 3, at time 50. The pairs and keys below claim too much in the same way and also end
    // on their last value.
    values.value(FvbWriter::List, "list", FvbParagraphs().list(1, {1, 2, 3}, 1000).range(0, 100).interpolate(1));
    values.value(FvbWriter::ListParameter, "pairs", FvbParagraphs().pairs({{0, 4}, {1, 5}}, 500).range(0, 100));
    values.value(FvbWriter::Hermite, "keys",
                 FvbParagraphs().hermite(4, {0, 1, 0, 0, 2, 3, 0, 0}, 0x0FFFFFFF).range(0, 9));
    // The count is right here, but it is the stride of 5 that is refused; the value then evaluates
    // to 0 and adds the fourth line.
    values.value(FvbWriter::Hermite, "stride", FvbParagraphs().hermite(5, {0, 1, 0, 0, 0}).range(0, 9));
    ScriptRig rig;
    EXPECT_EQ(faultLines([&] { EXPECT_TRUE(rig.parse(StbWriter().functionValues(values).build())); }), 4u);
    EXPECT_DOUBLE_EQ(rig.control.getFunctionValue("list", 4)->getValue(50), 3.0);
    EXPECT_DOUBLE_EQ(rig.control.getFunctionValue("pairs", 5)->getValue(50), 5.0);
    EXPECT_DOUBLE_EQ(rig.control.getFunctionValue("keys", 4)->getValue(50), 3.0);
    EXPECT_DOUBLE_EQ(rig.control.getFunctionValue("stride", 6)->getValue(1), 0.0);
}

TEST(QStudioBadInput, WrongFunctionValueHeaderFailsItsBlock) {
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // The payload begins at 40, after the 32-byte file header and 8 bytes of block header: magic
    // at 40, byte order mark at 44, version at 46.
    const Case cases[] = {{"magic", 40, 'G'}, {"mark", 44, 0x00}, {"version", 46, 0x02}};
    for (const Case& c : cases) {
        FvbWriter values;
        values.value(FvbWriter::Constant, "c", FvbParagraphs().constant(1));
        std::vector<uint8_t> file = StbWriter().functionValues(values).build();
        file[c.at] = c.value;
        ScriptRig rig;
        EXPECT_EQ(faultLines([&] { EXPECT_FALSE(rig.parse(file)); }), 1u) << c.what;
        EXPECT_EQ(rig.control.fvb_referControl().getObjectCount(), 0u) << c.what;
    }
    // A block count past the payload is cut to what it can hold.
    FvbWriter values;
    values.value(FvbWriter::Constant, "c", FvbParagraphs().constant(1)).countOverride(0x10000000);
    ScriptRig rig;
    // At least two lines, because the cut count is reported and reading on past the one real value
    // fails as well.
    EXPECT_GE(faultLines([&] { EXPECT_FALSE(rig.parse(StbWriter().functionValues(values).build())); }), 2u);
}
