// Tuning parameter sets of the automatic music and their data managers:
// what a set reads from its block, text buffers that never take more than
// they hold, and the heap a parse runs in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QADUtility.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/tuning_params_writer.h"

namespace {

using namespace QADUtility;

// Returns the stream's position after the load, so a caller compares the bytes the set consumed,
// not the size of the block. The state is handed back only when a caller passes a pointer for it.
int32_t readThrough(PrmSetBase& set, const std::vector<uint8_t>& block, uint8_t* state = nullptr) {
    QSUMemoryInputStream in(block.data(), int32_t(block.size()));
    set.load(in);
    if (state) *state = in.getState();
    return in.getPosition();
}

TEST(TuningSets, SkipsBeforeBetweenAndAfterTheParametersAddUp) {
    PrmSetBase set(1);
    set.headSkip = 2;
    set.tailSkip = 3;
    PrmBase first(&set.parameters, 1);
    PrmBase second(&set.parameters, 1);
    Prm<short> value(&set.parameters, 0);
    // The block is 13 bytes long but the load takes 9: head 2, the two bare parameters 1 each, the
    // short 2, tail 3. The last four bytes show that it stops at its own end.
    const auto block = zbtest::TuningBlockWriter().skip(2).skip(1).skip(1).s16(-300).skip(3).skip(4).bytes();
    EXPECT_EQ(readThrough(set, block), 2 + 1 + 1 + 2 + 3);
    EXPECT_EQ(value.value, -300);
}

TEST(TuningSets, AFixedStringReadsItsLengthAndNoPrefix) {
    PrmSetBase set(0);
    char buffer[16] = "old";
    // The final 8 makes this a fixed-length text: all 8 bytes are consumed though "Melody" fills
    // 6, so the next parameter reads at offset 8 and the position ends at 9.
    StrPrm fixed(&set.parameters, 0, buffer, int32_t(sizeof buffer), 8);
    Prm<unsigned char> after(&set.parameters, 0);
    const auto block = zbtest::TuningBlockWriter().fixedText("Melody", 8).u8(42).bytes();
    EXPECT_EQ(readThrough(set, block), 9);
    EXPECT_STREQ(buffer, "Melody");
    EXPECT_EQ(after.value, 42);
}

int gCallbacks = 0;
void countCallback(StrPrm*, void*) { ++gCallbacks; }

// A text longer than its buffer keeps what fits and the rest is skipped,
// so the parameter after it reads from the right place.
TEST(TuningSets, CountedTextsTakeAtMostTheirBufferAndSkipTheRest) {
    PrmSetBase set(0);
    char small[8] = {};
    char other[8] = {};
    StrPrm named(&set.parameters, 1, small, int32_t(sizeof small));
    int marker = 1;
    named.setCallback(countCallback, &marker);
    Prm<char*> plain(&set.parameters, 0, other, int32_t(sizeof other));
    Prm<unsigned char> after(&set.parameters, 0);
    // The first text has 18 characters and its buffer 8 bytes, so 7 characters and the zero are
    // kept and 11 are skipped. The padding byte of `named` follows the whole text, not the kept
    // part.
    const auto block =
        zbtest::TuningBlockWriter().countedText("a much longer name").skip(1).countedText("abc").u8(7).bytes();
    gCallbacks = 0;
    uint8_t state = 0;
    EXPECT_EQ(readThrough(set, block, &state), int32_t(block.size()));
    EXPECT_STREQ(small, "a much ");
    EXPECT_STREQ(other, "abc");
    EXPECT_EQ(after.value, 7);
    EXPECT_EQ(gCallbacks, 1);
    // Cutting a text to its buffer is no short read, so the state stays clear.
    EXPECT_EQ(state, 0);
}

// Cut blocks and lengths beyond the data: the stream's short bit, the
// buffers terminated inside themselves, nothing read past the block (the
// sanitizer trees would stop on it).
TEST(TuningSets, ShortAndLyingBlocksSetTheShortBitAndStayInside) {
    // In order: nothing at all, fewer bytes than the head skip, a text claiming 60000 characters
    // with two present, and a fixed text wanting 6 bytes where two are left.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        zbtest::TuningBlockWriter().u8(1).bytes(),
        zbtest::TuningBlockWriter().skip(2).countedText("ab", 60000).bytes(),
        zbtest::TuningBlockWriter().skip(2).countedText("abc").fixedText("xy", 2).bytes(),
    };
    for (const auto& block : cases) {
        PrmSetBase set(0);
        set.headSkip = 2;
        char text[8];
        // Filled with a non-zero byte so that a zero found later was written by the load, even
        // when the block is empty.
        std::memset(text, 'z', sizeof text);
        char fixed[4];
        StrPrm counted(&set.parameters, 0, text, int32_t(sizeof text));
        // The declared length 6 is larger than the 4-byte buffer, so length and buffer size are
        // separate limits here.
        StrPrm exact(&set.parameters, 0, fixed, int32_t(sizeof fixed), 6);
        Prm<short> value(&set.parameters, 0, 5);
        const std::vector<uint8_t> copy = block; // exactly the block's bytes
        uint8_t state = 0;
        readThrough(set, copy, &state);
        EXPECT_NE(state & kQSUStateShort, 0) << block.size();
        EXPECT_NE(std::memchr(text, 0, sizeof text), nullptr);
    }
}

TEST(TuningSets, DestroyingASetLeavesItsParametersAndItsParent) {
    PrmSetBase parent(0);
    Prm<unsigned char> kept(nullptr, 0);
    {
        PrmSetBase child(1);
        // The set links to a parameter that outlives it. Its destructor has to unhook that link
        // and its own node, or both would point into a dead object.
        child.parameters.append(&kept.getLink());
        parent.getNode().appendChild(&child.getNode());
        EXPECT_EQ(parent.getNode().getNumChildren(), 1u);
    }
    EXPECT_EQ(parent.getNode().getNumChildren(), 0u);
    EXPECT_EQ(kept.getLink().getSupervisor(), nullptr);
}

// The conductor manager of the automatic music, as the sound layer would
// make it: it parses a block into one set in its own heap.
class ConductorMgr : public DataMgrNode {
public:
    explicit ConductorMgr(QKRHeap* own) : heap(own) {}
    QKRHeap* getLoadHeap() override { return heap; }
    bool parse(void* block, uint32_t size) override {
        // Noted before the size check, so a refused block records its heap too. Three bytes are
        // the short `tempo` plus the one-byte `mode`.
        heapDuringParse = QKRHeap::getCurrentHeap();
        if (size < 3) return false;
        QSUMemoryInputStream in(block, int32_t(size));
        conductor.load(in);
        return in.isGood();
    }
    // True on the first two calls and false on the third, which is why loadAll leaves `steps` at
    // 3.
    bool loadStep() override { return ++steps < 3; }

    QKRHeap* heap;
    QKRHeap* heapDuringParse = nullptr;
    // Must stay declared before `tempo` and `mode`: they join its list while being constructed and
    // leave it before it is destroyed. Their order is also the order in which the block is read.
    PrmSetBase conductor{2};
    Prm<short> tempo{&conductor.parameters, 0};
    Prm<unsigned char> mode{&conductor.parameters, 0};
    int steps = 0;
};

TEST(TuningDataManagers, AParseRunsInTheNodesHeapAndAFailedOneLeavesNoData) {
    qastest::processRoot();
    QKRExpHeap* own = QKRExpHeap::create(64 * 1024, qastest::processRoot(), false);
    QKRHeap* before = QKRHeap::getCurrentHeap();
    {
        ConductorMgr mgr(own);
        // The manager keeps this very pointer as its data, as the comparison below shows. Bytes 0
        // and 120 form the big-endian tempo 120.
        auto* good = static_cast<uint8_t*>(QKRHeap::alloc(3, 4, own));
        good[0] = 0;
        good[1] = 120;
        good[2] = 4;
        EXPECT_TRUE(mgr.loadFrom(good, 3));
        EXPECT_EQ(mgr.heapDuringParse, own);
        EXPECT_EQ(QKRHeap::getCurrentHeap(), before);
        EXPECT_EQ(mgr.state, DataLoadMgrNode::kLoaded);
        EXPECT_EQ(mgr.data, good);
        EXPECT_EQ(mgr.tempo.value, 120);
        mgr.releaseData();
        EXPECT_EQ(mgr.data, nullptr);
        EXPECT_EQ(mgr.state, DataLoadMgrNode::kEmpty);

        uint8_t cut[2] = {};
        EXPECT_FALSE(mgr.loadFrom(cut, 2));
        EXPECT_EQ(QKRHeap::getCurrentHeap(), before);
        EXPECT_EQ(mgr.state, DataLoadMgrNode::kEmpty);
        EXPECT_EQ(mgr.data, nullptr);

        mgr.loadAll();
        EXPECT_EQ(mgr.steps, 3);
    }
    // Destroyed only after the manager has left its scope, because the manager still refers to
    // this heap.
    own->destroy();
}

TEST(TuningDataManagers, ANameOf256CharactersIsRefused) {
    // A null heap is enough here because nothing is loaded.
    ConductorMgr mgr(nullptr);
    EXPECT_TRUE(mgr.setName("bgm_forest"));
    EXPECT_STREQ(mgr.getName(), "bgm_forest");
    EXPECT_FALSE(mgr.setName(std::string(256, 'n').c_str()));
    EXPECT_STREQ(mgr.getName(), "bgm_forest");
    EXPECT_TRUE(mgr.setName(std::string(255, 'n').c_str()));
    EXPECT_EQ(std::string(mgr.getName()).size(), 255u);
    // Both sides are pointers, so this checks that the name parameter and getName share one
    // buffer.
    EXPECT_EQ(mgr.namePrm.value, mgr.getName());
}

} // namespace
