// Animation evaluation and the animation-file loader, over files written by
// tests/support/anm_file_writer.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DTypes.h"
#include "QSystem/QUtility/QUTException.h"
#include "tests/support/anm_file_writer.h"

using namespace zbtest;

namespace {

// A loaded animation over a file kept alive beside it (4-byte aligned).
template <typename T>
struct Loaded {
    // Members are destroyed in reverse order, so the animation goes before the buffer that its
    // tables point into. Keep this member first.
    std::vector<uint32_t> storage;
    std::unique_ptr<Q3DAnmBase> anm;

    // The word count rounds up, so a 33-byte file gets 9 words. The loader is still told the exact
    // byte count, which lets its size checks see the file as it is.
    explicit Loaded(const Bytes& file) : storage((file.size() + 3) / 4) {
        std::memcpy(storage.data(), file.data(), file.size());
        anm.reset(Q3DAnmLoader::load(storage.data(), uint32_t(file.size())));
    }
    // This is null both when the loader refused the file and when it built another class than T,
    // so one check against nullptr in a test covers both.
    T* get() const { return dynamic_cast<T*>(anm.get()); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(storage.data()); }
};

// One joint with nine tracks, each given as a count and a first index, in the order scale,
// rotation, translation for X, then Y, then Z. Scale X plays all the values, scales Y and Z hold
// the first one, and the zero counts leave rotation and translation without values.
Bytes anfFile(const std::vector<float>& scales) {
    AnfBlock b;
    b.frames = int16_t(scales.size());
    b.scales = scales;
    b.table = {{uint16_t(scales.size()), 0}, {0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}};
    return anmFile("bca1", {b.bytes()});
}

// Loads a private copy on each call, because the loader converts its buffer in place and the
// caller's bytes must stay in file order.
float scaleAt(const Bytes& file, float frame) {
    Loaded<Q3DAnmTransformFull> a(file);
    EXPECT_NE(a.get(), nullptr);
    a.get()->frame = frame;
    Q3DTransformInfo t{};
    a.get()->getValue(0, &t);
    return t.scaleX;
}

} // namespace

TEST(Q3DAnimation, FullTransformBetweenFramesFollowsTheMonotoneCubic) {
    // In the middle of a segment one frame long, a Hermite cubic gives the mean of its ends plus
    // an eighth of the difference of their tangents. The flat runs on both sides make both
    // tangents 0, which leaves (1 + 3) / 2 = 2.
    EXPECT_FLOAT_EQ(scaleAt(anfFile({1, 1, 3, 3}), 1.5f), 2.0f);
    // The slopes change sign on both sides: both tangents are 0.
    EXPECT_FLOAT_EQ(scaleAt(anfFile({1, 2, 1, 2}), 1.5f), 1.5f);
    // On a whole frame the stored value comes back without any share of its neighbours.
    EXPECT_FLOAT_EQ(scaleAt(anfFile({1, 2, 5, 7}), 2.0f), 5.0f);
    // Frames outside the animation hold the nearest end: -3 gives the first value and 9.25 the
    // last.
    EXPECT_FLOAT_EQ(scaleAt(anfFile({1, 2, 5, 7}), -3.0f), 1.0f);
    EXPECT_FLOAT_EQ(scaleAt(anfFile({1, 2, 5, 7}), 9.25f), 7.0f);
}

TEST(Q3DAnimation, FullTransformRotationsAtAFrameComeBackThroughAQuaternion) {
    AnfBlock b;
    b.frames = 3;
    b.joints = 2;
    b.rotations = {0, 0x1000, 0x2000, 0x0800};
    // Entries 1 and 4 are rotations X and Y of joint 0: three values from index 0, and one value
    // from index 3. The second row is joint 1, whose rotation X shares the first three values.
    b.table = {{0, 0}, {3, 0}, {0, 0}, {0, 0}, {1, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
               {0, 0}, {3, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    Loaded<Q3DAnmTransformFull> a(anmFile("bca1", {b.bytes()}));
    ASSERT_NE(a.get(), nullptr);
    Q3DTransformInfo t{};
    a.get()->frame = 2.0f;
    a.get()->getValue(0, &t);
    // The angles are rebuilt from a quaternion, so rounding may move them by a unit and they are
    // not compared exactly.
    EXPECT_NEAR(t.rotX, 0x2000, 1);
    EXPECT_NEAR(t.rotY, 0x0800, 1);
    EXPECT_EQ(t.scaleX, 1.0f); // no values: unit scale
    // Joint 1 turns about X alone, so halfway between 0 and 0x1000 the interpolated rotation is
    // simply half the angle, 0x0800.
    a.get()->frame = 0.5f;
    a.get()->getValue(1, &t);
    EXPECT_NEAR(t.rotX, 0x0800, 2);
}

TEST(Q3DAnimation, SlerpOfEqualAndOppositeQuaternionsKeepsTheFirst) {
    const pc_quat q = q3dEulerToQuat(1000, -2000, 3000);
    // A quaternion and its negative stand for the same rotation. In both cases the angle between
    // the two inputs has a sine of 0, by which the plain slerp formula would divide. The result
    // must also carry the first one's sign, even at t = 1 with the negated one.
    const pc_quat minus{-q.x, -q.y, -q.z, -q.w};
    for (float t : {0.0f, 0.3f, 1.0f}) {
        for (const pc_quat& other : {q, minus}) {
            pc_quat r = q3dQuatSlerp(q, other, t);
            EXPECT_NEAR(r.x, q.x, 1e-6f);
            EXPECT_NEAR(r.y, q.y, 1e-6f);
            EXPECT_NEAR(r.z, q.z, 1e-6f);
            EXPECT_NEAR(r.w, q.w, 1e-6f);
        }
    }
}

TEST(Q3DAnimation, FullColoursHoldTheLastFramePastTheEnd) {
    PaBlock b;
    b.names = {"m"};
    // Each channel has a count and a first index into its own value list: red has ten values, the
    // others one that holds for every frame.
    b.table = beChannels({{10, 0}, {1, 0}, {1, 0}, {1, 0}});
    for (int i = 0; i < 10; i++) b.values[0].push_back(int16_t(10 * i));
    b.values[1] = {7};
    b.values[2] = {8};
    b.values[3] = {9};
    Loaded<Q3DAnmColorFull> a(anmFile("bpa1", {b.bytes()}));
    ASSERT_NE(a.get(), nullptr);
    // 9.4 rounds to the last index, 9, while 9.6 rounds to 10, one past the end. Both must give
    // value 9, which is 90, and so must a frame far beyond.
    for (float f : {9.4f, 9.6f, 30.0f}) {
        GXColor c{};
        a.get()->frame = f;
        a.get()->getValue(0, &c);
        EXPECT_EQ(c.r, 90) << f;
        EXPECT_EQ(c.g, 7);
        EXPECT_EQ(c.a, 9);
    }
    GXColor c{};
    a.get()->frame = 3.5f; // rounds up
    a.get()->getValue(0, &c);
    // Value 4 is 40. Truncating the frame would give 30, and interpolating would give 35.
    EXPECT_EQ(c.r, 40);
}

TEST(Q3DAnimation, TexturePatternsTruncateAndHoldTheirEnds) {
    TptBlock b;
    b.names = {"m"};
    b.table = {{4, 0}};
    b.numbers = {10, 11, 12, 13};
    Loaded<Q3DAnmTexPattern> a(anmFile("btp1", {b.bytes()}));
    ASSERT_NE(a.get(), nullptr);
    // 3.9 and 1.99 drop their fractions and pick entries 3 and 1. 4.0 is already one past the last
    // of the four entries and holds 13, and a negative frame holds the first.
    const std::pair<float, uint16_t> cases[] = {{3.9f, 13}, {4.0f, 13}, {-1.0f, 10}, {1.99f, 11}};
    for (auto [frame, want] : cases) {
        uint16_t n = 0;
        a.get()->frame = frame;
        // The number comes back twice, as the return value and through the pointer, and the two
        // must agree.
        EXPECT_EQ(a.get()->getTexNo(0, &n), want) << frame;
        EXPECT_EQ(n, want);
    }
}

TEST(Q3DAnimation, KeyRotationsShiftAndKeyRegistersClamp) {
    AnkBlock b;
    b.shift = 2;
    // A track here is a key count, a first index and a tangent mode. Rotation X is the single
    // value 100 at index 0. Rotation Y has two keys from index 1, each a time, a value and a
    // tangent: (0, 0, 0) and (10, 40, 0).
    b.table = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    b.rotations = {100, 0, 0, 0, 10, 40, 0};
    // Key tables run from one offset to the next: all three are there.
    b.scales = {1.0f};
    b.translations = {0.0f};
    Loaded<Q3DAnmTransformKey> a(anmFile("bck1", {b.bytes()}));
    ASSERT_NE(a.get(), nullptr);
    Q3DTransformInfo t{};
    a.get()->calcTransform(5.0f, 0, &t);
    // 100 << 2 = 400. A lone key is stored as a bare value with no time or tangent, yet it takes
    // the same shift as a curve.
    EXPECT_EQ(t.rotX, 400);     // one key, shifted
    EXPECT_EQ(t.rotY, 20 << 2); // halfway between 0 and 40, shifted
    EXPECT_EQ(t.scaleZ, 1.0f);  // no keys

    TrkBlock r;
    r.color.names = {"m"};
    // Four tracks for red, green, blue and alpha, then the register number that getRegister gives
    // back. Here red and green have two keys, blue has one and alpha has none.
    r.color.entries = {{{AnmTrack{2, 0, 0}, AnmTrack{2, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{0, 0, 0}}, 1}};
    // Both keys hold 1500 with zero tangents, so the curve gives exactly 1500 at frame 5 and only
    // the clamp can change it.
    r.color.values[0] = {0, 1500, 0, 10, 1500, 0};
    r.color.values[1] = {0, -2000, 0, 10, -2000, 0};
    r.color.values[2] = {3000};
    r.konst.names = {"m"};
    r.konst.entries = {{{AnmTrack{2, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{0, 0, 0}, AnmTrack{0, 0, 0}}, 0}};
    r.konst.values[0] = {0, 300, 0, 10, 300, 0};
    r.konst.values[1] = {0x1234};
    Loaded<Q3DAnmTevRegKey> k(anmFile("brk1", {r.bytes()}));
    ASSERT_NE(k.get(), nullptr);
    GXColorS10 reg{};
    k.get()->frame = 5.0f;
    k.get()->getTevColorReg(0, &reg);
    // A curve's result is held to the signed 10-bit range, -1024 to 1023.
    EXPECT_EQ(reg.r, 1023);
    EXPECT_EQ(reg.g, -1024);
    EXPECT_EQ(reg.b, 3000); // a single key is taken as stored
    GXColor kc{};
    k.get()->getTevKonstReg(0, &kc);
    // The curve gives 300, which is clamped to 255. Keeping only its low 8 bits would give 44.
    EXPECT_EQ(kc.r, 255);
    EXPECT_EQ(kc.g, 0x34); // a single key keeps its low 8 bits
    EXPECT_EQ(kc.b, 0);
    EXPECT_EQ(k.get()->getRegister(0, 0), 1);
}

namespace {
// The comparison is exact, with no tolerance, since a joint that is left alone must keep the very
// values it was given.
bool samePose(const Q3DTransformInfo& a, const Q3DTransformInfo& b) {
    return a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.scaleZ == b.scaleZ && a.rotX == b.rotX &&
           a.rotY == b.rotY && a.rotZ == b.rotZ && a.transX == b.transX && a.transY == b.transY && a.transZ == b.transZ;
}
} // namespace

// The key animation evaluates its tracks with the curves inlined into it:
// every value must be the same bits as the curves' own out-of-line
// evaluation of the same tables gives (sorted keys, equal times, keys out of
// order, both tangent modes, before, on and after the keys).
TEST(Q3DAnimation, KeyTracksInlinedGiveTheCurvesOwnBits) {
    AnkBlock b;
    b.shift = 1;
    b.joints = 2;
    // A mode 0 key has one tangent, three values in all. A mode 1 key has two tangents and takes
    // four values.
    const uint16_t modes[2] = {0, 1};
    for (uint16_t joint = 0; joint < 2; ++joint) {
        const uint16_t mode = modes[joint];
        // One list for each axis: X rises strictly, Y has two keys at time 10, and Z starts with 5
        // before 2.
        const std::vector<float> times[3] = {{0, 7.5f, 13, 39}, {0, 10, 10, 20}, {5, 2, 30, 31}};
        for (int axis = 0; axis < 3; ++axis) {
            const std::vector<float>& at = times[axis];
            // The list sizes used as indices below are read before this track's keys are appended,
            // so they point at its first value. After the four mode 0 keys of X, the scales of Y
            // start at 12, not at 4.
            const auto count = uint16_t(at.size());
            // A track's index counts values, not keys.
            b.table.push_back({count, uint16_t(b.scales.size()), mode});
            // The order scale, rotation, translation within an axis must stay, because the lookups
            // further down count on it.
            b.table.push_back({count, uint16_t(b.rotations.size()), mode});
            b.table.push_back({count, uint16_t(b.translations.size()), mode});
            for (std::size_t k = 0; k < at.size(); ++k) {
                // Differs for each key and axis of a joint, so a value taken from the wrong key or
                // axis shows up.
                const float v = float(k + 1) * 0.37f + float(axis);
                b.scales.insert(b.scales.end(), {at[k], 1.0f + v * 0.1f, -0.3f * v});
                // Times are cut to whole numbers here: the key at 7.5 among the scales sits at 7
                // among the rotations.
                b.rotations.insert(b.rotations.end(), {int16_t(at[k]), int16_t(900 * v), int16_t(-40 * k)});
                b.translations.insert(b.translations.end(), {at[k], 10.0f * v, 0.7f});
                // The second tangent has to go into all three lists. If one were left out, the
                // indices of its later tracks would no longer match a walk of four values per key.
                if (mode != 0) {
                    b.scales.push_back(0.2f * v);
                    b.rotations.push_back(int16_t(25 * k));
                    b.translations.push_back(-1.5f);
                }
            }
        }
    }
    Loaded<Q3DAnmTransformKey> a(anmFile("bck1", {b.bytes()}));
    ASSERT_NE(a.get(), nullptr);
    const Q3DAnmTransformKey& anm = *a.get();
    // Through a pointer the compiler cannot see through: the out-of-line ones.
    float (*volatile curveF32)(float, const Q3DAnmKeyTable&, const float*) = Q3DKeyInterpolate;
    float (*volatile curveS16)(float, const Q3DAnmKeyTable&, const int16_t*) = Q3DKeyInterpolateS16;
    // Comparing the bits tells 0.0 from -0.0 and lets a NaN match itself, neither of which ==
    // does.
    const auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    };
    const auto rotation = [&](float f, const Q3DAnmKeyTable& t) {
        const float v = curveS16(f, t, anm.rotationValues + t.index);
        // 2147483520 is the largest float below 2^31, so the conversion to int32_t stays in range.
        // The negated comparison also sends a NaN to the lower bound.
        const float held = !(v >= -2147483520.0f) ? -2147483520.0f : (v > 2147483520.0f ? 2147483520.0f : v);
        // The shift is done unsigned, so that negative angles are well defined, and the low 16
        // bits are kept: 20000 << 1 = 40000 comes out as -25536.
        return int16_t(uint32_t(int32_t(held)) << anm.rotationShift);
    };
    for (uint16_t joint = 0; joint < 2; ++joint) {
        const Q3DAnmKeyTable* t = anm.jointTable + 9 * joint;
        // A step of 0.25 is exact in binary, so the frames fall exactly on key times such as 7.5
        // and 10. The range starts before the first key and ends after the last, at 39.
        for (float f = -2.0f; f <= 42.0f; f += 0.25f) {
            Q3DTransformInfo got{};
            anm.calcTransform(f, joint, &got);
            const float scales[3] = {got.scaleX, got.scaleY, got.scaleZ};
            const float trans[3] = {got.transX, got.transY, got.transZ};
            const int16_t rots[3] = {got.rotX, got.rotY, got.rotZ};
            for (int axis = 0; axis < 3; ++axis) {
                const Q3DAnmKeyTable &s = t[3 * axis], &r = t[3 * axis + 1], &tr = t[3 * axis + 2];
                EXPECT_EQ(bits(scales[axis]), bits(curveF32(f, s, anm.scaleValues + s.index))) << joint << " " << f;
                EXPECT_EQ(bits(trans[axis]), bits(curveF32(f, tr, anm.translationValues + tr.index)))
                    << joint << " " << f;
                EXPECT_EQ(rots[axis], rotation(f, r)) << joint << " " << f;
            }
        }
    }
}

// A model may have more joints than its animation carries: those keep the
// pose they were given, and no table past the file's is read.
TEST(Q3DAnimation, AJointPastTheAnimationsOwnKeepsItsPose) {
    AnkBlock key;
    key.frames = 2;
    key.scales = {2.0f};
    key.rotations = {0};
    key.translations = {0};
    // All nine tracks are a single key at index 0: scale 2, rotation 0 and translation 0.
    key.table.assign(9, {1, 0, 0});
    Loaded<Q3DAnmTransformKey> k(anmFile("bck1", {key.bytes()}));
    Loaded<Q3DAnmTransformFull> f(anfFile({2.0f, 2.0f}));
    ASSERT_NE(k.get(), nullptr);
    ASSERT_NE(f.get(), nullptr);
    ASSERT_EQ(k.get()->jointCount, 1);
    ASSERT_EQ(f.get()->jointCount, 1);
    // No component equals what either animation would write, so a single overwritten one makes the
    // comparison fail.
    const Q3DTransformInfo pose{3.0f, 3.0f, 3.0f, 7, 8, 9, 10.0f, 11.0f, 12.0f};
    Q3DTransformInfo t = pose;
    k.get()->calcTransform(1.0f, 0, &t);
    EXPECT_EQ(t.scaleX, 2.0f); // its own joint is animated
    // 1 is the first joint past the end and 0xffff the largest number the parameter can hold. With
    // nine tracks a joint, the latter would index entry 589815.
    for (uint16_t joint : {uint16_t(1), uint16_t(3), uint16_t(0xffff)}) {
        t = pose;
        k.get()->calcTransform(1.0f, joint, &t);
        EXPECT_TRUE(samePose(t, pose)) << joint;
        t = pose;
        // The full animation takes its frame from this member, while the key animation was given
        // it as an argument.
        f.get()->frame = 1.0f;
        f.get()->getValue(joint, &t);
        EXPECT_TRUE(samePose(t, pose)) << joint;
    }
}

// ---- the loader ----

TEST(Q3DAnmLoader, TwoLoadsShareOneConversion) {
    Bytes file = anfFile({1, 2, 3});
    std::vector<uint32_t> storage((file.size() + 3) / 4);
    std::memcpy(storage.data(), file.data(), file.size());
    auto* bytes = reinterpret_cast<uint8_t*>(storage.data());
    std::unique_ptr<Q3DAnmBase> first(Q3DAnmLoader::load(bytes, uint32_t(file.size())));
    ASSERT_NE(first, nullptr);
    // The first load leaves this value in byte 16 of the buffer itself, so the state of the
    // conversion travels with the file and not with the animation object.
    EXPECT_EQ(bytes[16], 0xA5);
    std::vector<uint8_t> converted(bytes, bytes + file.size());
    std::unique_ptr<Q3DAnmBase> second(Q3DAnmLoader::load(bytes));
    ASSERT_NE(second, nullptr);
    // Swapping the bytes a second time would put them back in file order, so an unchanged buffer
    // shows that the second load converted nothing.
    EXPECT_EQ(std::memcmp(converted.data(), bytes, file.size()), 0);
    auto* a = static_cast<Q3DAnmTransformFull*>(first.get());
    auto* b = static_cast<Q3DAnmTransformFull*>(second.get());
    // Both animations point into the caller's buffer and own no copy, so the buffer must outlive
    // them both.
    EXPECT_EQ(a->scaleValues, b->scaleValues);
    EXPECT_EQ(a->getKind(), 9);
    EXPECT_EQ(a->scaleValues[2], 3.0f);
}

TEST(Q3DAnmLoader, AWrongMagicIsNeitherConvertedNorLoaded) {
    Bytes file = anfFile({1, 2});
    std::memcpy(file.data(), "Q3D2", 4);
    // Copied after the magic is damaged, so that the comparison below sees only what the loader
    // itself might write.
    Bytes before = file;
    EXPECT_EQ(Q3DAnmLoader::load(file.data(), uint32_t(file.size())), nullptr);
    EXPECT_EQ(file, before);
    Bytes kind = anfFile({1});
    // Here the magic is right but the kind in bytes 4 to 7 matches no class, which also gives
    // null.
    std::memcpy(kind.data() + 4, "bzz1", 4);
    EXPECT_EQ(Q3DAnmLoader::load(kind.data(), uint32_t(kind.size())), nullptr);
    EXPECT_EQ(Q3DAnmLoader::load(nullptr, 100), nullptr);
    EXPECT_EQ(Q3DAnmLoader::load(file.data(), 31), nullptr);
}

TEST(Q3DAnmLoader, ASizeFourBlockEndsTheConversionWalk) {
    // The size field is then patched to 4, less than the 8 bytes of tag and size that a block
    // starts with. A step of 4 would land inside the same block, so no next block can be found
    // from it.
    AnmBlockWriter tiny("JUNK", 8);
    Bytes small = tiny.bytes();
    BeWriter patch;
    patch.u32(4);
    std::copy(patch.data().begin(), patch.data().end(), small.begin() + 4);
    AnfBlock behind;
    behind.frames = 1;
    behind.scales = {5.0f};
    Bytes anf = behind.bytes();
    Loaded<Q3DAnmTransformFull> a(anmFile("bca1", {small, anf}));
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a.get()->frameMax, 0); // never reached
    // The block behind stays in file order.
    EXPECT_EQ(std::memcmp(a.bytes() + 32 + 8, "ANF1", 4), 0);
    EXPECT_EQ(Q3DRead32(a.bytes() + 32 + 4), 4u);
}

// What the loader leaves unread of a damaged file is said in one line naming
// the game file being read.
TEST(Q3DAnmLoader, WhatADamagedFileLosesIsNamed) {
    const Bytes good = anfFile({1, 2, 3});
    Bytes bigger = good;
    // Byte 11 is the low byte of the big-endian file size in the header, so the file now claims
    // one byte more than it has. There is no carry, so this works only while that byte is below
    // 0xFF.
    bigger[11] = uint8_t(bigger[11] + 1);
    struct Case {
        const char* name;
        Bytes file;
        std::string line;
    };
    // The cut file breaks two limits and gets two lines, one for the header's size and one for the
    // block that no longer fits. The other two break one limit each. In all three an animation is
    // still built.
    const Case cases[] = {
        {"cut", Bytes(good.begin(), good.end() - 4),
         ("[PC Port] animation file /enemy/e.btk: its header's size of " + std::to_string(good.size()) +
          " bytes exceeds the " + std::to_string(good.size() - 4) +
          " there are; ignored\n[PC Port] animation file /enemy/e.btk: block 1 of the 1 it counts runs past the "
          "file's end; the rest is not read\n")},
        {"one block more", anmFile("bca1", {AnfBlock{}.bytes()}, 2),
         "[PC Port] animation file /enemy/e.btk: block 2 of the 2 it counts runs past the file's end; the rest is not "
         "read\n"},
        {"size enlarged", bigger,
         ("[PC Port] animation file /enemy/e.btk: its header's size of " + std::to_string(good.size() + 1) +
          " bytes exceeds the " + std::to_string(good.size()) + " there are; ignored\n")},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        {
            // The messages take the file's name from this object, so it must be alive during the
            // load. The braces end it before the output is compared.
            QUTException::ReadingGameFile reading("/enemy/e.btk");
            Loaded<Q3DAnmTransformFull> a(c.file);
            EXPECT_NE(a.get(), nullptr) << c.name;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.name;
    }
    testing::internal::CaptureStdout();
    Loaded<Q3DAnmTransformFull> whole(good);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a sound file is read without a word";
}

TEST(Q3DAnmLoader, ARotationTablePastItsBlockIsLeftAndAbsent) {
    AnfBlock b;
    b.frames = 2;
    b.scales = {2.0f, 3.0f};
    b.translations = {4.0f};
    b.rotations = {0x100, 0x200};
    b.table = {{2, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    Bytes block = b.bytes();
    // Claim more rotations than the block holds.
    block[16] = 0x10;
    // With the byte before it this makes the big-endian count 0x1000, or 4096 rotations of two
    // bytes each, far more than the block's size.
    block[17] = 0x00;
    Loaded<Q3DAnmTransformFull> a(anmFile("bca1", {block}));
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a.get()->rotationValues, nullptr);
    ASSERT_NE(a.get()->scaleValues, nullptr);
    EXPECT_EQ(a.get()->scaleValues[1], 3.0f);
    EXPECT_EQ(a.get()->translationValues[0], 4.0f);
    const uint32_t rotOff = Q3DRead32(a.bytes() + 32 + 28);
    // 0x0100 begins with 0x01 in file order and would begin with 0x00 once swapped.
    EXPECT_EQ(a.bytes()[32 + rotOff], 0x01); // still big-endian
    // The joint's track still counts two rotations, so getValue has to notice the absent table
    // itself and give 0.
    Q3DTransformInfo t{};
    a.get()->getValue(0, &t);
    EXPECT_EQ(t.rotX, 0);
}

TEST(Q3DAnmLoader, UnfittingOffsetsAreAbsent) {
    // -4 lies before the block and 2 inside its tag. The last is so close to the top of int32_t
    // that adding 16 to it would overflow, so a check must not add first and compare afterwards.
    const int32_t bad[] = {-4, 2, 0x7FFFFFF0};
    for (int32_t off : bad) {
        AnmBlockWriter b("VAF1", 24);
        b.prefix(2, 3).u16(12, 1).u16(14, 3).offset(16, off).table(20, {1, 0, 1});
        Loaded<Q3DAnmVisibilityFull> a(anmFile("bva1", {b.bytes()}));
        ASSERT_NE(a.get(), nullptr);
        EXPECT_EQ(a.get()->table, nullptr) << off;
        EXPECT_NE(a.get()->values, nullptr) << off;
        // With no table to look in, the answer is 1.
        EXPECT_EQ(a.get()->getValue(0), 1);
    }
}

TEST(Q3DAnmLoader, AnEmptySecondTrackGroupConvertsNothingOfTheSecondSet) {
    TtkBlock b;
    b.shift = 1;
    b.first.names = {"m"};
    b.first.table = std::vector<AnmTrack>(9, {0, 0, 0});
    b.first.table[0] = {1, 0, 0};
    b.first.texMtxIds = {2};
    b.first.centres = {0.5f, 0.5f, 0.0f};
    b.first.scales = {4.0f};
    Bytes block = b.bytes();
    // A second-set table offset with no group count: left as it is.
    BeWriter off;
    // Taken before the four bytes are appended, so it is their offset within the block.
    const uint32_t tail = uint32_t(block.size());
    off.u32(tail);
    block.insert(block.end(), {0x12, 0x34, 0x56, 0x78});
    std::copy(off.data().begin(), off.data().end(), block.begin() + 60);
    // The block's size must grow with them. Otherwise the offset would point past the block's end
    // and could be refused for that reason, not for the missing count.
    BeWriter size;
    size.u32(uint32_t(block.size()));
    std::copy(size.data().begin(), size.data().end(), block.begin() + 4);
    Loaded<Q3DAnmTextureSRTKey> a(anmFile("btk1", {block}));
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a.get()->sets[1].trackGroupCount, 0);
    EXPECT_EQ(a.get()->sets[1].table, nullptr);
    EXPECT_EQ(a.bytes()[32 + tail], 0x12);
    // Nine tracks, three for each of three axes, make up one entry.
    EXPECT_EQ(a.get()->getEntryCount(), 1);
    EXPECT_EQ(a.get()->getTexMtxId(0), 2);
    EXPECT_EQ(a.get()->getCentre(0)[0], 0.5f);
    EXPECT_STREQ(a.get()->sets[0].nameTab.getName(0), "m");
    Q3DTextureSRTInfo srt{};
    a.get()->calcTransform(0.0f, 0, &srt);
    EXPECT_EQ(srt.scaleU, 4.0f);
    EXPECT_EQ(srt.scaleV, 1.0f);
}

TEST(Q3DAnmLoader, VisibilityWithoutItsBlockHasNoTables) {
    // The class follows the kind in the header and is built even though the only block belongs to
    // another kind.
    Loaded<Q3DAnmVisibilityFull> a(anmFile("bva1", {AnfBlock{}.bytes()}));
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a.get()->table, nullptr);
    EXPECT_EQ(a.get()->values, nullptr);
    EXPECT_EQ(a.get()->frameMax, 0);
    EXPECT_EQ(a.get()->getKind(), 6);
}

TEST(Q3DAnmLoader, EveryKindBuildsItsClass) {
    const std::pair<const char*, int> kinds[] = {{"bca1", 9},  {"bck1", 8},  {"bla1", 12}, {"blk1", 13},
                                                 {"bpa1", 10}, {"bpk1", 11}, {"brk1", 5},  {"btk1", 4},
                                                 {"btp1", 2},  {"bva1", 6},  {"bxa1", 14}, {"bxk1", 15}};
    for (auto [kind, code] : kinds) {
        // A header with no blocks: the kind alone decides the class.
        Bytes file = anmFile(kind, {});
        std::unique_ptr<Q3DAnmBase> a(Q3DAnmLoader::load(file.data(), uint32_t(file.size())));
        ASSERT_NE(a, nullptr) << kind;
        EXPECT_EQ(a->getKind(), code) << kind;
    }
}

TEST(Q3DAnmLoader, VertexColoursAndClusterKeysInTheChosenLayout) {
    VcBlock v;
    v.key = true;
    // Red has two keys, green and alpha one each, and blue none. Alpha's 0x155 is a lone key, so
    // only its low 8 bits, 0x55, come out.
    v.entries[0] = beTracks({{2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    v.vertexLists[0] = {{3, 0}};
    v.vertexIndices[0] = {4, 9, 2};
    v.values[0] = {0, 0, 0, 10, 200, 0};
    v.values[1] = {77};
    v.values[3] = {0x155};
    Loaded<Q3DAnmVtxColorKey> a(anmFile("bxk1", {v.bytes()}));
    ASSERT_NE(a.get(), nullptr);
    ASSERT_EQ(a.get()->getEntryCount(0), 1);
    ASSERT_EQ(a.get()->getVertexCount(0, 0), 3);
    EXPECT_EQ(a.get()->getVertexIndices(0, 0)[1], 9);
    GXColor c{};
    a.get()->frame = 10.0f;
    a.get()->getValue(0, 0, &c);
    EXPECT_EQ(c.r, 200);
    EXPECT_EQ(c.g, 77);
    EXPECT_EQ(c.a, 0x55);

    VcBlock f;
    // This time the second set is filled and the first stays empty, so reading the wrong set
    // cannot give the expected numbers.
    f.entries[1] = beChannels({{2, 0}, {1, 0}, {1, 0}, {1, 0}});
    f.vertexLists[1] = {{1, 0}};
    f.vertexIndices[1] = {6};
    f.values = {std::vector<int16_t>{5, 6}, {7}, {8}, {9}};
    Loaded<Q3DAnmVtxColorFull> full(anmFile("bxa1", {f.bytes()}));
    ASSERT_NE(full.get(), nullptr);
    full.get()->frame = 1.0f;
    full.get()->getValue(1, 0, &c);
    EXPECT_EQ(c.r, 6);
    EXPECT_EQ(c.b, 8);
    EXPECT_EQ(full.get()->getVertexIndices(1, 0)[0], 6);

    ClBlock k;
    k.key = true;
    k.clusters = 1;
    k.table = beTracks({{2, 0, 0}});
    // Two keys, weight 0 at time 0 and 1 at time 10, with zero tangents: frame 5 gives 0.5.
    k.weights = {0, 0, 0, 10, 1, 0};
    Loaded<Q3DAnmClusterKey> cl(anmFile("blk1", {k.bytes()}));
    ASSERT_NE(cl.get(), nullptr);
    cl.get()->frame = 5.0f;
    EXPECT_FLOAT_EQ(cl.get()->getValue(0), 0.5f);
}

TEST(Q3DAnmLoader, BlocksOfTheOtherFamilyOrClassFillNothing) {
    AnkBlock k;
    k.frames = 9;
    VafBlock v;
    v.frames = 4;
    // A full transform file that carries a key transform block and a visibility block. Neither
    // frame count, 9 or 4, may reach the animation.
    Bytes file = anmFile("bca1", {k.bytes(), v.bytes()});
    Loaded<Q3DAnmTransformFull> a(file);
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a.get()->frameMax, 0);
}

TEST(Q3DAnmLoader, NameTablesAreConvertedOnceAndKeyedByText) {
    TrkBlock r;
    r.color.names = {"body", "eye"};
    r.color.entries = {{{AnmTrack{}, AnmTrack{}, AnmTrack{}, AnmTrack{}}, 0},
                       {{AnmTrack{}, AnmTrack{}, AnmTrack{}, AnmTrack{}}, 2}};
    r.konst.entries = r.color.entries;
    // Both groups then refer to one name table in the file. Converting it once for each group
    // would swap it back, and the lookups by name would fail.
    r.sharedNames = true;
    Loaded<Q3DAnmTevRegKey> a(anmFile("brk1", {r.bytes()}));
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a.get()->color.nameTab.getIndex("eye"), 1);
    EXPECT_EQ(a.get()->konst.nameTab.getIndex("eye"), 1);
    // The first argument picks the group, 1 for konst, and the second the entry, whose register
    // number is 2.
    EXPECT_EQ(a.get()->getRegister(1, 1), 2);
}
