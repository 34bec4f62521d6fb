// The walk over messages: characters, insertions, selects, jumps and
// branches, the control's update and render, and the refusal of broken tags.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QMessage/QMSControl.h"
#include "tests/support/bmg_writer.h"

using namespace QMessage;
using zbtest::be16Bytes;
using zbtest::be32Bytes;
using zbtest::BmgWriter;
using zbtest::messageTag;

namespace {

// Characters and hooks as one readable trace.
struct TracingRenderer : TRenderingProcessor {
    using TRenderingProcessor::TRenderingProcessor;
    // One character per code whatever its size, so hook marks and text can be compared as one
    // plain string; `codes` keeps the full values.
    std::string text;
    int selectBegins = 0, selectSeparates = 0, selectEnds = 0, ends = 0;
    std::vector<int> codes;
    void onCharacter(int code) override {
        codes.push_back(code);
        text += code < 256 ? char(code) : '#';
    }
    void onSelectBegin(int, int, const char*) override {
        ++selectBegins;
        text += '[';
    }
    void onSelectSeparate() override {
        ++selectSeparates;
        text += '|';
    }
    void onSelectEnd() override {
        ++selectEnds;
        text += ']';
    }
    void onEnd() override { ++ends; }
};

struct TracingSequence : TSequenceProcessor {
    using TSequenceProcessor::TSequenceProcessor;
    std::string text;
    std::vector<uint32_t> answers; // queryBranch's answers in turn, the last kept
    size_t asked = 0;
    int jumps = 0, branches = 0;
    void onCharacter(int code) override { text += char(code); }
    uint32_t queryBranch() override {
        // A test that prepares no answers gets "no branch", and `asked` stays 0.
        if (answers.empty()) return kBranchNone;
        // The index stops at the last entry: with {wait, wait, wait, 1} the fourth query and every
        // later one get 1, so a walk that asks again never reads past the vector.
        const uint32_t a = answers[std::min(asked, answers.size() - 1)];
        ++asked;
        return a;
    }
    void onJump(const uint8_t*, const char*) override { ++jumps; }
    void onBranch(const uint8_t*, const char*) override { ++branches; }
};

// The members point at each other (`reference` at `container`, both processors at `reference`), so
// a copy would still point into the old fixture. Build it in place. `files` is declared first and
// therefore destroyed last, which keeps the parsed bytes alive longer than the container.
struct Fixture {
    std::vector<std::vector<uint8_t>> files;
    TResourceContainer container;
    TReference reference;
    TControl control;
    TracingSequence sequence{&reference, &control};
    TracingRenderer renderer{&reference};

    explicit Fixture(std::vector<std::vector<uint8_t>> tables) : files(std::move(tables)) {
        reference.mContainer = &container;
        // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor. After a refused table the test goes on, and its ASSERT
        // on `setMessageCode` is what stops it.
        for (auto& f : files) EXPECT_TRUE(TParse(&container).parseResource(f.data(), uint32_t(f.size()), 0));
        control.setProcessors(&sequence, &renderer);
    }
    // Renders the message after its whole reveal.
    std::string rendered() {
        // Only the text is reset. `codes` and the hook counters keep adding up over repeated
        // calls, so tests that check counts render once.
        renderer.text.clear();
        control.render();
        return renderer.text;
    }
    std::string revealAll() {
        // The cap of 100 updates makes a message that never ends fail on its text instead of
        // hanging the run.
        for (int guard = 0; guard < 100 && control.update(); ++guard) {}
        return sequence.text;
    }
};

TEST(MessageWalk, InsertsFourDeepAndSkipsTheFifth) {
    BmgWriter w;
    w.group(1);
    // Message i inserts message i + 1, so message 4 asks for "X" at the fifth level.
    for (uint16_t i = 0; i < 5; ++i) w.message("<" + messageTag(0xFD, uint16_t(i + 1)) + ">");
    w.message("X");
    Fixture f({w.build()});
    ASSERT_TRUE(f.control.setMessageCode(1, 0));
    f.control.update();
    // Five pairs and no "X": messages 1 to 4 are inserted, the fifth insertion is passed over, and
    // each outer text still resumes to print its ">".
    EXPECT_EQ(f.rendered(), "<<<<<>>>>>");
}

TEST(MessageWalk, TwoChoiceSelectCallsEachHookOnce) {
    // The offsets count from the byte after the tag: "B" is at 0, its
    // terminator at 1, "yes" at 2 and "no" at 6; the walk comes back to "B".
    const std::string text = "A" + messageTag(0xF6, 2, {0, 2, 0, 6}) + "B" + '\0' + "yes" + '\0' + "no";
    Fixture f({BmgWriter().group(2).message(text).build()});
    ASSERT_TRUE(f.control.setMessageCode(2, 0));
    f.control.update();
    // The choice texts lie behind the terminator of "B", so the walk has to fetch them by offset
    // for the brackets, return, and stop at that terminator. Otherwise "yes" or "no" would show up
    // a second time.
    EXPECT_EQ(f.rendered(), "A[yes|no]B");
    EXPECT_EQ(f.renderer.selectBegins, 1);
    EXPECT_EQ(f.renderer.selectSeparates, 1);
    EXPECT_EQ(f.renderer.selectEnds, 1);
}

TEST(MessageWalk, SelectWithoutChoicesIsIgnored) {
    Fixture f({BmgWriter().group(2).message("A" + messageTag(0xF5, 0, be32Bytes(0)) + "B").build()});
    ASSERT_TRUE(f.control.setMessageCode(2, 0));
    f.control.update();
    // With no choices the walk resumes right behind the tag's four argument bytes; none of them
    // may leak into the text.
    EXPECT_EQ(f.rendered(), "AB");
    EXPECT_EQ(f.renderer.selectBegins, 0);
}

TEST(MessageWalk, JumpIgnoredByRenderingTakenBySequence) {
    Fixture f({BmgWriter().group(3).message("ab" + messageTag(0xFC, 1) + "cd").message("xy").build()});
    ASSERT_TRUE(f.control.setMessageCode(3, 0));
    // The jump leaves message 0 for good: "cd" is never revealed, and "xy" follows "ab" directly.
    EXPECT_EQ(f.revealAll(), "abxy");
    EXPECT_EQ(f.sequence.jumps, 1);
    EXPECT_EQ(f.control.getIndex(), 1);
    // The control now holds message 1; message 0 rendered alone skips the tag.
    TracingRenderer alone(&f.reference);
    // This renderer is started by code and run without any control, so the jump above cannot
    // influence which message it walks.
    alone.beginByCode(3, 0);
    alone.process(nullptr);
    EXPECT_EQ(alone.text, "abcd");
}

TEST(MessageWalk, ShiftJisPairsAreOneCode) {
    // The escape \xA0 ends at "z" only because z is no hex digit; a letter from a to f there would
    // be swallowed into the escape.
    Fixture f({BmgWriter().group(4).encoding(3).message("a\x82\xA0z").build()});
    ASSERT_TRUE(f.control.setMessageCode(4, 0));
    f.control.update();
    // Called for its side effect on `codes`; in the returned text the pair would be just "#".
    f.rendered();
    EXPECT_EQ(f.renderer.codes, (std::vector<int>{'a', 0x82A0, 'z'}));
}

TEST(MessageWalk, UpdateAfterTheEndIsFalseAndRenderDrawsAll) {
    Fixture f({BmgWriter().group(5).message("done").build()});
    ASSERT_TRUE(f.control.setMessageCode(5, 0));
    // One update walks the whole text, since nothing in it makes the walk wait, and false already
    // means that the end was reached.
    EXPECT_FALSE(f.control.update());
    EXPECT_EQ(f.sequence.getStatus(), TSequenceProcessor::kEnded);
    EXPECT_FALSE(f.control.update());
    EXPECT_EQ(f.rendered(), "done");
    // Index 9 is past the group's single message and group 77 was never loaded. After both
    // refusals an update still has nothing to reveal.
    EXPECT_FALSE(f.control.setMessageCode(5, 9));
    EXPECT_FALSE(f.control.setMessageCode(77, 0));
    EXPECT_FALSE(f.control.update());
}

TEST(MessageWalk, BranchHeldWhileTheAnswerIsWait) {
    // The argument bytes are big-endian halves: a count of 2, then the message indices 1 and 2.
    // Answers count from 0, so answer 1 takes the second index, which is the message "two".
    const std::string branch = messageTag(0xF8, 0, {0, 2, 0, 1, 0, 2});
    Fixture f({BmgWriter().group(6).message("q" + branch + "rest").message("one").message("two").build()});
    f.sequence.answers = {TSequenceProcessor::kBranchWait, TSequenceProcessor::kBranchWait,
                          TSequenceProcessor::kBranchWait, 1};
    ASSERT_TRUE(f.control.setMessageCode(6, 0));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // True means the message is not finished. The walk stays at the tag, so neither "rest" nor
        // a second "q" may appear while the answer is outstanding.
        EXPECT_TRUE(f.control.update());
        EXPECT_EQ(f.sequence.text, "q");
        EXPECT_EQ(f.sequence.getStatus(), TSequenceProcessor::kBranchPending);
    }
    EXPECT_FALSE(f.control.update());
    EXPECT_EQ(f.sequence.text, "qtwo");
    // The hook counts the branch taken, not the queries that were told to wait.
    EXPECT_EQ(f.sequence.branches, 1);
}

TEST(MessageWalk, JumpsAndBranchesToNothingGoOn) {
    // In each case the target cannot be reached, and the walk must carry on behind the tag in the
    // same message. That is why the text is always "ab".
    struct Case {
        const char* name;
        std::string tag;
        std::vector<uint32_t> answers;
    } const cases[] = {
        {"jump index past the limit", messageTag(0xFC, 0xFF00), {}},
        {"code jump to a missing group", messageTag(0xFF, 6, be32Bytes(0x00090000)), {}},
        {"choice past the count", messageTag(0xF7, 0, {0, 1, 0, 7, 0, 0}), {5}},
        {"no branch", messageTag(0xF9, 0), {TSequenceProcessor::kBranchNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, because `asked`, the revealed text and the counters would
        // otherwise carry over.
        Fixture f({BmgWriter().group(7).message("a" + c.tag + "b").build()});
        f.sequence.answers = c.answers;
        ASSERT_TRUE(f.control.setMessageCode(7, 0));
        EXPECT_EQ(f.revealAll(), "ab");
    }
}

TEST(MessageWalk, InsertedTextsFromTheReferenceAndOtherGroups) {
    struct Words : TReference {
        // Only 3 has a text; any other value yields null, which callers must accept as no text.
        const char* getText(uint32_t value, const TagData&, TProcessor*) override {
            return value == 3 ? "three" : nullptr;
        }
    };
    // Named vectors, because the parser receives pointers into them and the texts are read later,
    // during `process`.
    std::vector<std::vector<uint8_t>> files = {
        BmgWriter()
            .group(8)
            .message("[" + messageTag(0xFE, 3) + "|" + messageTag(0xFF, 4, be32Bytes(9)) + "|" +
                     messageTag(0xFF, 5, be32Bytes(0x00090001)) + "]")
            .build(),
        BmgWriter().group(9).message("zero").message("nine").build()};
    TResourceContainer container;
    Words words;
    words.mContainer = &container;
    for (auto& file : files) ASSERT_TRUE(TParse(&container).parseResource(file.data(), uint32_t(file.size()), 0));
    TracingRenderer r(&words);
    r.beginByCode(8, 0);
    r.process(nullptr);
    // The code 0x00090001 holds the group in its high half and the index in its low half: group 9,
    // message 1, "nine". That text comes from the second table in the same container.
    EXPECT_EQ(r.text, "[three||nine]");
}

TEST(MessageWalk, BrokenTagsEndTheMessageWithOneLine) {
    // Writes five bytes whatever `length` claims, so 0 and 4 claim less than is there and 200 far
    // more than the text has left. Appending char by char keeps the zero bytes, which a string
    // literal would lose.
    auto rawTag = [](uint8_t length) {
        std::string t;
        t += char(0x1A);
        t += char(length);
        t += char(0x40);
        t += char(0);
        t += char(0);
        return t;
    };
    struct Case {
        const char* name;
        std::string text;
    } const cases[] = {
        {"length 0", "ab" + rawTag(0) + "cd"},
        {"length 4", "ab" + rawTag(4) + "cd"},
        {"tag past the text", "ab" + rawTag(200) + "cd"},
        {"tag cut by the block's end", "ab\x1A\x09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's text has no terminator of its own before DAT1 ends.
        std::vector<uint8_t> file = BmgWriter().group(10).message(c.text).build();
        Fixture f({file});
        ASSERT_TRUE(f.control.setMessageCode(10, 0));
        // Capturing starts after the message is set, so the line count covers the update alone.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(f.control.update());
        const std::string out = testing::internal::GetCapturedStdout();
        // The text before the tag stays revealed, while "cd" is dropped because the walk cannot
        // tell where the broken tag ends.
        EXPECT_EQ(f.sequence.text, "ab");
        size_t lines = 0;
        for (char ch : out) lines += ch == '\n';
        EXPECT_EQ(lines, 1u) << out;
    }
}

TEST(MessageWalk, MessagesByIdPair) {
    Fixture f({BmgWriter().group(11).message("first", 0, 0x0102).message("second", 0, 0x0305).ids(0, 1).build()});
    // ID format 1 puts the main ID above an 8-bit sub ID: 3 and 5 make 0x0305, the number stored
    // with "second".
    ASSERT_TRUE(f.control.setMessageID(3, 5));
    EXPECT_EQ(f.control.getMessageCode(), (11u << 16) | 1);
    EXPECT_EQ(f.revealAll(), "second");
    EXPECT_FALSE(f.control.setMessageID(9, 9));
}

} // namespace

namespace {

TEST(MessageWalk, AMessageJumpingToItselfHoldsInsteadOfSpinning) {
    Fixture f({BmgWriter().group(12).message("a" + messageTag(0xFC, 0)).build()});
    ASSERT_TRUE(f.control.setMessageCode(12, 0));
    EXPECT_TRUE(f.control.update());
    // One update follows 16 jumps and then returns true, so the caller gets control back although
    // the message never ends. The next update starts a new allowance, which brings the total to
    // 32.
    EXPECT_EQ(f.sequence.jumps, 16);
    EXPECT_TRUE(f.control.update());
    EXPECT_EQ(f.sequence.jumps, 32);
}

} // namespace
