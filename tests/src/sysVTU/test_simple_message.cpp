#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRHeap.h"
#include "SimpleMessage.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/TRenderingProcessor.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fake_font.h"
#include "tests/support/message_files.h"

namespace {

// The eight characters of a 64-bit tag, the first in the most significant byte.
uint64_t tagValue(const char (&eight)[9]) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | uint8_t(eight[i]);
    return v;
}

TEST(MessageTag, StringTags) {
    struct Case {
        const char* tag;
        uint16_t group, index;
    } const cases[] = {
        {"0123_45", 123, 45}, {"A123_45", 123, 45}, {"9999_99", 9999, 99},
        {"12x4-5y", 124, 5},  {"0000_00", 0, 0},    {"1234_56789", 1234, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        uint16_t group = 77, index = 77;
        splitMessageTagString(c.tag, group, index);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(index, c.index);
    }
}

// A short tag is read only up to its terminator: each buffer below is exactly
// as long as its string, so a read past the end is an out-of-bounds read.
TEST(MessageTag, ShortStringTagsStopAtTheirEnd) {
    struct Case {
        std::string tag;
        uint16_t group, index;
    } const cases[] = {
        {"", 0, 0}, {"1", 1, 0}, {"12", 12, 0}, {"1234", 1234, 0}, {"1234_", 1234, 0}, {"1234_5", 1234, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<char> exact(c.tag.begin(), c.tag.end());
        exact.push_back(0);
        exact.shrink_to_fit();
        auto* heapCopy = new char[exact.size()];
        std::copy(exact.begin(), exact.end(), heapCopy);
        uint16_t group = 77, index = 77;
        splitMessageTagString(heapCopy, group, index);
        delete[] heapCopy;
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(index, c.index);
    }
    uint16_t group = 77, index = 77;
    splitMessageTagString(nullptr, group, index);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(index, 0);
}

TEST(MessageTag, SixtyFourBitTagsSkipTheFirstCharacter) {
    struct Case {
        char tag[9];
        uint16_t group, index;
    } const cases[] = {
        {"X0123_45", 123, 45},
        {"90123_45", 123, 45}, // character 0 is never a digit of the group
        {"_1234Z67", 1234, 67},
        {"_12 4_ 7", 124, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        uint16_t group = 77, index = 77;
        splitMessageTag(tagValue(c.tag), group, index);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(index, c.index);
    }
    uint16_t group = 77, index = 77;
    splitMessageTag(0, group, index);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(index, 0);
}

TEST(SimpleMessage, WithoutTheMessageManagerCreateSkipsAndDrawDoesNothing) {
    ASSERT_EQ(Z2QME::mgr, nullptr);
    SimpleMessage message;
    message.init();
    testing::internal::CaptureStdout();
    message.create();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[PC Port] Boot: SimpleMessage skipped (Z2QME not ready)\n");
    EXPECT_EQ(message.processor, nullptr);
    alignas(16) char gfxStorage[64] = {};
    Graphics& gfx = *reinterpret_cast<Graphics*>(gfxStorage); // never touched
    message.draw(gfx, 123, 45);
    EXPECT_EQ(message.processor, nullptr);
}

// With the manager the processor is made on the manager's reference and
// draws the message with the manager's font; while the manager is still
// loading (no reference yet) it is not ready either.
TEST(SimpleMessage, WithTheManagerTheMessageIsDrawn) {
    zbtest::AssetsTree tree;
    for (const auto& [path, bytes] : zbtest::message_files::englishFiles()) tree.write(path, bytes);
    EXPECT_CHILD_OK(heaptest::inChild([] {
        QKRHeap* heap = heaptest::makeRoot(1 << 23);
        heap->becomeCurrentHeap();
        auto* manager = new Z2QME::Mgr(heap);
        SimpleMessage message;
        Z2QME::TReference* loaded = manager->reference;
        manager->reference = nullptr;
        message.create();
        HCHECK(message.processor == nullptr);
        manager->reference = loaded;
        message.create();
        HCHECK(message.processor != nullptr);
        HCHECK(message.processor->getReference() == manager->reference);
        HCHECK(message.processor->font == manager->font);
        HCHECK(message.processor->drawFont == manager->font);
        // Drawn through a font that records its glyphs.
        zbtest::FakeFont recorder;
        message.processor->setFont(&recorder);
        alignas(16) char gfxStorage[64] = {};
        message.draw(*reinterpret_cast<Graphics*>(gfxStorage), zbtest::message_files::kGroup, 0);
        std::string drawn;
        for (const auto& g : recorder.glyphs) drawn += char(g.code);
        HCHECK(drawn == "Hello Zibbet");
        std::printf("drawn\n");
    }));
}

} // namespace
