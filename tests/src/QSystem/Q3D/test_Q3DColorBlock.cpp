// Colour blocks: default lists byte for byte, channel order and channel bits,
// light slots, patch, diff and reset.
#include <string>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DLight.h"
#include "tests/support/gd_capture.h"

using zbtest::ListCapture;

namespace {

const char* kDefaultMatColors = "10 00 01 10 0C FF FF FF FF FF FF FF FF";
const char* kDefaultAmbColors = "10 00 01 10 0A 32 32 32 32 32 32 32 32";
const char* kDefaultChannels = "10 00 03 10 0E 00 00 05 00 00 00 05 00 00 00 05 00 00 00 05 00";

TEST(Q3DColorBlock, DefaultLists) {
    {
        Q3DColorBlockLightOff b;
        ListCapture cap;
        b.load();
        EXPECT_EQ(cap.hex(), std::string(kDefaultMatColors) + " " + kDefaultChannels);
        EXPECT_EQ(cap.size(), b.getDisplayListSize());
        EXPECT_EQ(b.getMaterialColorOffset(), 0u);
        EXPECT_EQ(b.getChannelOffset(), 13u);
    }
    {
        Q3DColorBlockAmbientOn b;
        ListCapture cap;
        b.load();
        EXPECT_EQ(cap.hex(), std::string(kDefaultMatColors) + " " + kDefaultAmbColors + " " + kDefaultChannels);
        EXPECT_EQ(cap.size(), 47u);
        EXPECT_EQ(b.getChannelOffset(), 26u);
    }
    {
        Q3DColorBlockLightOn b; // no lights: the same bytes as ambient-on
        ListCapture cap;
        b.load();
        EXPECT_EQ(cap.size(), 47u);
    }
}

TEST(Q3DColorBlock, KindsAndSizes) {
    struct Case {
        Q3DColorBlock* block;
        uint32_t kind, size;
    };
    Q3DColorBlockNull null;
    Q3DColorBlockLightOff off;
    Q3DColorBlockAmbientOn amb;
    Q3DColorBlockLightOn on;
    const Case cases[] = {
        {&null, 0x434C4E4C, 0}, {&off, 0x434C4F46, 34}, {&amb, 0x434C4142, 47}, {&on, 0x434C4F4E, 623}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.block->getKind(), c.kind);
        EXPECT_EQ(c.block->getDisplayListSize(), c.size);
    }
    // The null block: back-face culling, no channels, no parts, nothing written.
    EXPECT_EQ(null.getCullMode(), 2);
    EXPECT_EQ(null.getChannelCount(), 0);
    EXPECT_EQ(null.getMaterialColor(0), nullptr);
    EXPECT_EQ(null.getChannel(0), nullptr);
    EXPECT_EQ(off.getAmbientColor(0), nullptr);
    EXPECT_EQ(off.getLight(0), nullptr);
    ListCapture cap;
    null.load();
    null.patch();
    null.diff(0xFFFFFFFF);
    EXPECT_EQ(cap.size(), 0u);
}

TEST(Q3DColorBlock, ChannelOrderAndBits) {
    Q3DColorBlockLightOff b;
    // Kept as colour 0, alpha 0, colour 1, alpha 1; written colour 0, colour 1, alpha 0, alpha 1.
    b.setChannel(0, {0x0001});
    b.setChannel(1, {0x0002});
    b.setChannel(2, {0x0004});
    b.setChannel(3, {0x0008});
    ListCapture cap;
    b.load();
    EXPECT_EQ(cap.hex(13), "10 00 03 10 0E 00 00 04 01 00 00 04 04 00 00 04 02 00 00 04 08");

    struct Case {
        uint16_t in, out;
    };
    const Case cases[] = {
        {0x0280, 0x0200}, // specular (bit 9 only): diffuse function cleared
        {0x0000, 0x0400}, // no attenuation: spot bit set
        {0x0580, 0x0580}, // no attenuation with the spot bit: kept
        {0x0780, 0x0780}, // spot: kept
        {0x787F, 0x7C7F}, // every light and source bit is kept
        {0x8001, 0x0401}, // bit 15 is not part of the word
    };
    for (const Case& c : cases) EXPECT_EQ(Q3DColorBlock::channelControlWord({c.in}), c.out) << std::hex << c.in;
}

TEST(Q3DColorBlock, LightSlots) {
    Q3DLightRecord light2{{1, 0, 0}, {0, 1, 0}, {1, 2, 3, 4}, 1, 0, 0, 1, 0, 0};
    Q3DLightRecord light5 = light2;
    Q3DColorBlockLightOn b;
    b.setLight(2, &light2);
    b.setLight(5, &light5);
    ListCapture cap;
    b.load();
    ASSERT_EQ(cap.size(), 47u + 2 * 72);
    EXPECT_EQ(cap.hex(47, 52), "10 00 02 06 2A"); // light 2's position
    EXPECT_EQ(cap.hex(47 + 72, 52 + 72), "10 00 02 06 5A");
    // Eight lights fill the size estimate exactly.
    for (uint32_t i = 0; i < 8; i++) b.setLight(i, &light2);
    cap.rewind();
    b.load();
    EXPECT_EQ(cap.size(), b.getDisplayListSize());
}

TEST(Q3DColorBlock, PatchRewritesInPlace) {
    Q3DColorBlockAmbientOn b;
    ListCapture cap;
    GDWrite_u32(0xAABBCCDD); // something before the block
    b.load();
    GDWrite_u32(0x11223344); // and after it
    std::vector<uint8_t> before = cap.bytes();
    *b.getMaterialColor(1) = {9, 8, 7, 6};
    b.getChannel(2)->control = 0x0002;
    b.patch();
    EXPECT_EQ(cap.size(), 4u + 47); // left after the channels
    GDSetCurrOffset(uint32_t(before.size()));
    std::vector<uint8_t> after = cap.bytes();
    std::vector<uint8_t> want = before;
    want[4 + 9] = 9, want[4 + 10] = 8, want[4 + 11] = 7, want[4 + 12] = 6;
    want[4 + 26 + 5 + 4 + 2] = 0x04, want[4 + 26 + 5 + 4 + 3] = 0x02; // colour 1 is the second word
    EXPECT_EQ(ListCapture::toHex(after), ListCapture::toHex(want));
    // The ambient colours are never patched.
    *b.getAmbientColor(0) = {0, 0, 0, 0};
    b.patch();
    GDSetCurrOffset(uint32_t(before.size()));
    EXPECT_EQ(cap.hex(4 + 13, 4 + 26), kDefaultAmbColors);
}

TEST(Q3DColorBlock, DiffFlags) {
    Q3DLightRecord light{};
    Q3DColorBlockLightOff off;
    Q3DColorBlockLightOn on;
    on.setLight(0, &light);
    struct Case {
        Q3DColorBlock* block;
        uint32_t flags, bytes;
    };
    const Case cases[] = {
        {&off, 0x10, 0},      // lights only: the light-off block has none
        {&off, 0x1, 13},      // material colours
        {&off, 0x2, 21},      // channels
        {&off, 0x3, 34},      // both
        {&on, 0x10, 21 + 72}, // channels and lights
        {&on, 0x2, 21 + 72},  {&on, 0x1, 13}, {&on, 0x100, 0},
    };
    for (const Case& c : cases) {
        ListCapture cap;
        c.block->diff(c.flags);
        EXPECT_EQ(cap.size(), c.bytes) << c.block->getKind() << " " << c.flags;
    }
}

TEST(Q3DColorBlock, ResetBetweenKinds) {
    Q3DColorBlockAmbientOn amb;
    amb.setChannelCount(2);
    amb.setMaterialColor(0, {1, 2, 3, 4});
    amb.setAmbientColor(1, {5, 6, 7, 8});
    amb.setChannel(3, {0x0703});
    amb.setCullMode(uint8_t(0));
    amb.setMaterialColorOffset(64);

    Q3DColorBlockLightOn on;
    on.reset(&amb);
    EXPECT_EQ(on.getChannelCount(), 2);
    EXPECT_EQ(on.getMaterialColor(0)->b, 3);
    EXPECT_EQ(on.getAmbientColor(1)->a, 8);
    EXPECT_EQ(on.getChannel(3)->control, 0x0703);
    EXPECT_EQ(on.getCullMode(), 2);             // not copied
    EXPECT_EQ(on.getMaterialColorOffset(), 0u); // not copied

    // From a block without ambient colours the ambient colours stay.
    Q3DColorBlockLightOff off;
    off.setMaterialColor(1, {9, 9, 9, 9});
    Q3DColorBlockAmbientOn amb2;
    amb2.reset(&off);
    EXPECT_EQ(amb2.getMaterialColor(1)->r, 9);
    EXPECT_EQ(amb2.getAmbientColor(0)->r, 50);

    // From the null block only the channel count (0) comes across.
    Q3DColorBlockNull null;
    amb2.reset(&null);
    EXPECT_EQ(amb2.getChannelCount(), 0);
    EXPECT_EQ(amb2.getMaterialColor(1)->r, 9);
}

TEST(Q3DColorBlockDeath, RoomCheckedBeforeLoad) {
    Q3DColorBlockLightOff off;
    ListCapture cap(33);
    EXPECT_DEATH(off.load(), zbtest::overflowPattern(cap.list(), 0));
    Q3DColorBlockLightOn on;
    ListCapture cap2(46);
    EXPECT_DEATH(on.load(), zbtest::overflowPattern(cap2.list(), 0));
}

} // namespace
