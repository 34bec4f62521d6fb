// The archive: conversion in place once, blocks kept and replaced, lookups,
// colour tables, key curves, and bad archives that stop the walk.
#include <cstdint>
#include <cstring>

#include "QSystem/QParticle/QPAResource.h"
#include "tests/src/QSystem/QParticle/particle_scene.h"

using namespace zbtest::qpc;
using qpatest::inHeap;
using qpatest::Scene;

namespace {

// Indices 7 and 9 differ from the positions 0 and 1, so a lookup by position would fail. The
// second resource carries one field and one key curve for the counts checked after a reload.
std::vector<uint8_t> twoResourceArchive() {
    return write({resource(7, emitter()), resource(9, emitter(), {field(0, 1.0f), keyCurve(0, {{0, 1, 0, 0}}, false)})},
                 {{"glow"}, {"spark"}});
}

} // namespace

TEST(QPAResourceArchive, SecondLoadChangesNoByte) {
    auto r = inHeap([] {
        Scene first(twoResourceArchive());
        HCHECK_EQ(first.resources->getResourceCount(), 2);
        HCHECK_EQ(first.resources->getTextureCount(), 2);
        // A copy, because both managers work in the buffer itself. The version text 2-10 now reads
        // 01-2, its four bytes reversed; a second reversal would turn it back and show in the
        // comparison below.
        const std::vector<uint8_t> converted = first.archive;
        HCHECK(std::memcmp(converted.data() + 4, "01-2", 4) == 0);
        QPAResourceManager again(first.archive.data(), uint32_t(first.archive.size()), QKRHeap::getCurrentHeap());
        HCHECK(first.archive == converted);
        HCHECK_EQ(again.getResourceCount(), 2);
        HCHECK(again.getResource(9) != nullptr);
        HCHECK_EQ(again.getResource(9)->mFieldCount, 1);
        HCHECK_EQ(again.getResource(9)->mKeyCount, 1);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAResourceArchive, LaterBlockOfAKindIsKept) {
    auto r = inHeap([] {
        Block laterShape = baseShape();
        laterShape.rgba(0x26, 1, 2, 3, 4);
        // The resource already has a shape, so laterShape is its second. The texture tables differ
        // in length as well as content, so a count left over from the first one would show.
        Scene s(write({resource(1, emitter(), {std::move(laterShape), textureTable({5}), textureTable({6, 7})})}));
        const QPAResource* res = s.resources->getResource(1);
        HCHECK(res != nullptr);
        if (res) {
            HCHECK_EQ(res->mBaseShape->primaryColor().r, 1);
            HCHECK_EQ(res->mTextureTable[0], 6);
            HCHECK_EQ(res->mTextureTableCount, 2);
        }
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAResourceArchive, EarlierOfTwoEqualIndicesIsFound) {
    auto r = inHeap([] {
        Block first = emitter();
        first.u32(0x0C, 111);
        Block second = emitter();
        second.u32(0x0C, 222);
        Scene s(write({resource(4, std::move(first)), resource(4, std::move(second))}));
        HCHECK_EQ(s.resources->getResourceUserValue(4), 111u);
        // A missing index gives 0, which a resource could also hold as its user value;
        // getResource() tells the two apart.
        HCHECK_EQ(s.resources->getResourceUserValue(5), 0u);
        HCHECK(s.resources->getResource(5) == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAResourceArchive, MarkedTextureIsNotSwappedAgain) {
    auto r = inHeap([] {
        // The second value of a texture here is the mark on its header. Swapping a marked header
        // would turn its sizes round, so the width and height of 4 would no longer be read.
        std::vector<uint8_t> bytes = write({resource(1, emitter())}, {{"plain"}, {"marked", 0xA5}});
        Scene s(bytes);
        HCHECK_EQ(s.resources->getTextureCount(), 2);
        // Both entries read as 4 x 4 images in host order.
        for (uint16_t i = 0; i < 2; ++i) {
            const QPATexture* t = s.resources->getTexture(i);
            HCHECK(t != nullptr);
            if (t) {
                HCHECK_EQ(t->mTexture.getWidth(), 4);
                HCHECK_EQ(t->mTexture.getHeight(), 4);
            }
        }
        HCHECK(std::strcmp(s.resources->getTexture(1)->getName(), "marked") == 0);
        // The marked header's bytes are as written.
        const uint32_t second = uint32_t(bytes.size()) - 0x40 - 32;
        // The last entry takes the final 0x60 bytes: 0x20 up to its header, the header of 0x20 and
        // 32 bytes of image. The 0x20 bytes in front of the header are left out of the comparison.
        HCHECK(std::memcmp(s.archive.data() + second + 0x20, bytes.data() + second + 0x20, 0x20) == 0);
    });
    EXPECT_CHILD_OK(r);
}

// A texture table of an odd number of indices leaves the texture entries
// after it 2 bytes off their alignment: their image headers are read from
// aligned copies that carry the image with them.
TEST(QPAResourceArchive, TexturesAfterAnOddTableAreReadFromAlignedCopies) {
    auto r = inHeap([] {
        const std::vector<uint8_t> bytes =
            write({resource(1, emitter(), {textureTable({0})})}, {{"odd"}, {"wide", 0, 8}});
        Scene s(bytes);
        HCHECK_EQ(s.resources->getTextureCount(), 2);
        for (uint16_t i = 0; i < 2; ++i) {
            const QPATexture* t = s.resources->getTexture(i);
            HCHECK(t != nullptr);
            if (!t) continue;
            const QUTImageHeader* h = t->mTexture.getHeader();
            HCHECK(reinterpret_cast<std::uintptr_t>(h) % alignof(QUTImageHeader) == 0);
            // A header used in place would sit at mEntry + 0x20, so a different address shows that
            // it is a copy.
            HCHECK(reinterpret_cast<const uint8_t*>(h) != t->mEntry + 0x20);
            HCHECK_EQ(t->mTexture.getWidth(), i == 0 ? 4 : 8);
            HCHECK_EQ(t->mTexture.getHeight(), 4);
            // The image behind the header came along: its texels as written.
            const auto* texels = reinterpret_cast<const uint8_t*>(h) + h->imageOffset;
            // imageOffset counts from the header, so a copy of the header alone would lead to
            // foreign memory. Byte i of the image was written as i x 8: byte 1 is 8 and byte 31 is
            // 248.
            HCHECK_EQ(texels[1], 8);
            HCHECK_EQ(texels[31], uint8_t(31 * 8));
        }
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAResourceArchive, SwapTextureByName) {
    auto r = inHeap([] {
        Scene s(write({resource(1, emitter())}, {{"a"}, {"b"}}));
        const QUTImageHeader* bBefore = s.resources->getTexture(1)->mTexture.getHeader();
        const QUTImageHeader* aBefore = s.resources->getTexture(0)->mTexture.getHeader();
        // The header goes onto the entry with that name and the displaced header comes back, so a
        // caller can restore it later. An unknown name gives null.
        HCHECK(s.resources->swapTexture(aBefore, "b") == bBefore);
        HCHECK(s.resources->getTexture(1)->mTexture.getHeader() == aBefore);
        HCHECK(s.resources->swapTexture(aBefore, "c") == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAResourceArchive, OtherVersionGivesNoResources) {
    auto r = inHeap([] {
        Scene s(write({resource(1, emitter())}, {{"t"}}, "2-11"));
        HCHECK_EQ(s.resources->getResourceCount(), 0);
        HCHECK_EQ(s.resources->getTextureCount(), 0);
        HCHECK(s.resources->getResource(1) == nullptr);
        HCHECK(s.create(1) == nullptr);
        // Still turned to host order in place.
        HCHECK(std::memcmp(s.archive.data() + 4, "11-2", 4) == 0);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAResourceArchive, ColourKeysFillBeforeFirstAndHoldAfterLast) {
    auto r = inHeap([] {
        Block shape = baseShape();
        // The keys start at frame 5, so frames 0 to 4 have no key before them. Green rises by 10 a
        // frame between the keys: frame 7 has 2 x 10 = 20.
        primaryKeys(shape, {{5, 100, 0, 0, 255}, {10, 200, 50, 0, 255}}, 20);
        Resource res = resource(1, emitter());
        res.blocks[1] = std::move(shape);
        Scene s(write({res}));
        const QPAColor* table = s.resources->getResource(1)->mBaseShape->mPrimaryTable;
        HCHECK(table != nullptr);
        if (!table) return;
        for (int f = 0; f <= 5; ++f) HCHECK_EQ(table[f].r, 100);
        HCHECK_EQ(table[7].r, 140); // 100 + 2 x 20
        HCHECK_EQ(table[7].g, 20);
        // Frame 20 is read too: a length of 20 stands for 21 entries.
        for (int f = 10; f <= 20; ++f) {
            HCHECK_EQ(table[f].r, 200);
            HCHECK_EQ(table[f].g, 50);
        }
    });
    EXPECT_CHILD_OK(r);
}

TEST(QPAResourceArchive, LoopedCurveWrapsAtItsLastKey) {
    auto r = inHeap([] {
        // Slopes of 1 at both keys and a rise of 30 over 30 frames make the curve a straight line
        // on which the value equals the time.
        const std::vector<CurveKey> keys = {{0, 0, 1, 1}, {30, 30, 1, 1}};
        Scene s(write({resource(1, emitter(), {keyCurve(0, keys, true), keyCurve(0, keys, false)})}));
        const QPAResource* res = s.resources->getResource(1);
        // The loop's period is the last key's time plus one, 31: 45.5 - 31 = 14.5. With a period
        // of 30 this would give 15.5.
        const float wrapped = res->mKeys[0]->calc(45.5f);
        const float direct = res->mKeys[1]->calc(14.5f);
        HCHECK(wrapped == direct);
        HCHECK(std::fabs(direct - 14.5f) < 1e-4f);
        HCHECK(res->mKeys[1]->calc(45.5f) == 30.0f); // held after the last key
        HCHECK(res->mKeys[1]->calc(-3.0f) == 0.0f);
    });
    EXPECT_CHILD_OK(r);
}

// Archives that stop the walk: one log line, what came before is kept.
TEST(QPAResourceArchive, BadArchivesKeepEarlierResources) {
    const std::vector<uint8_t> good = write({resource(1, emitter()), resource(2, emitter())});
    // The second resource starts right after the first (8 + two blocks).
    const uint32_t second = 0x10 + 8 + 0x7C + 0x34;
    // A null line means that the log is not checked; the unknown tag uses it, as such a block does
    // not end the walk.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int resources;
        const char* line;
    };
    // Works on a copy of good. The size is a big-endian word behind the block's 4-byte tag:
    // 0x10000 is written as 00 01 00 00. A size of 0 matters because a walk that steps by it would
    // never leave the block.
    auto sizeAt = [&](uint32_t blockOffset, uint32_t size) {
        std::vector<uint8_t> b = good;
        b[blockOffset + 4] = uint8_t(size >> 24);
        b[blockOffset + 5] = uint8_t(size >> 16);
        b[blockOffset + 6] = uint8_t(size >> 8);
        b[blockOffset + 7] = uint8_t(size);
        return b;
    };
    auto cut = [&](uint32_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    std::vector<uint8_t> counts = good;
    counts[9] = 200; // 200 resources in a buffer of two
    std::vector<uint8_t> blocks = good;
    blocks[second + 3] = 50; // 50 blocks in the second resource
    std::vector<uint8_t> unknown = write({resource(1, emitter(), {Block("ZZZ9", 12)}), resource(2, emitter())});
    const Case cases[] = {
        {"cut at the second resource", cut(second), 1, "resource header past the end"},
        {"cut inside its first block", cut(second + 8 + 20), 1, "block past the end"},
        {"cut inside a block header", cut(second + 8 + 4), 1, "block header past the end"},
        {"block size 0", sizeAt(second + 8, 0), 1, "block shorter than its header"},
        {"block size 4", sizeAt(second + 8, 4), 1, "block shorter than its header"},
        {"block size past the end", sizeAt(second + 8, 0x10000), 1, "block past the end"},
        {"emitter block shorter than its layout", sizeAt(second + 8, 0x20), 1, "shorter than its layout"},
        {"resource count beyond the buffer", counts, 2, "past the end"},
        {"block count beyond the buffer", blocks, 1, "past the end"},
        {"unknown tag", unknown, 2, nullptr},
        {"header only", cut(12), 0, "shorter than its header"},
    };
    for (const Case& c : cases) {
        auto r = inHeap([&] {
            Scene s(c.bytes);
            HCHECK_EQ(s.resources->getResourceCount(), c.resources);
            if (c.resources > 0) HCHECK(s.resources->getResource(1) != nullptr);
            // Emitters of what was read still tick.
            if (QPABaseEmitter* e = s.create(1)) {
                for (int t = 0; t < 5; ++t) s.emitters->calcAll();
                HCHECK(e->mParticles.mCount > 0);
            }
        });
        EXPECT_CHILD_OK(r) << c.name;
        if (c.line) {
            EXPECT_NE(r.err.find(c.line), std::string::npos) << c.name << ": " << r.err;
            // Equal first and last positions rule out a second line. They are equal as well when
            // the tag is missing, so the search for c.line is needed beside this.
            EXPECT_EQ(r.err.find("[QPA]"), r.err.rfind("[QPA]")) << c.name << ": one line\n" << r.err;
        }
    }
}

// Each line of what a loaded archive lacks names the file it came from.
TEST(QPAResourceArchive, LinesNameTheFile) {
    const std::vector<uint8_t> good = write({resource(1, emitter()), resource(2, emitter())});
    std::vector<uint8_t> version = good;
    version[4] ^= 1;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    // The cut at 0x30 leaves the first block's start at 0x18 (0x10 of archive header and 8 of
    // resource header) but not its full length, so the message names the offset of the block, not
    // that of the cut.
    const Case cases[] = {
        {"empty", {}, "[QPA] user/e/game.qpc: shorter than its header; no effect of it is read\n"},
        {"other version", version, "[QPA] user/e/game.qpc: not a particle archive of version 2-10"},
        {"cut", std::vector<uint8_t>(good.begin(), good.begin() + 0x30),
         "[QPA] user/e/game.qpc: block past the end at offset 0x18; the rest is not read\n"},
        {"no emitter", write({resource(4, Block("ZZZ9", 12))}),
         "[QPA] user/e/game.qpc, resource 4: no BEM1 block; not registered\n"},
    };
    for (const Case& c : cases) {
        auto r = inHeap([&] {
            // The manager converts the bytes in place, so it is given a copy and the case stays as
            // built.
            std::vector<uint8_t> bytes = c.bytes;
            new QPAResourceManager(bytes.data(), uint32_t(bytes.size()), QKRHeap::getCurrentHeap(), "user/e/game.qpc");
        });
        EXPECT_CHILD_OK(r) << c.name;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find("[QPA]"), r.err.rfind("[QPA]")) << c.name << ": one line\n" << r.err;
    }
}

TEST(QPAResourceArchive, UnknownVolumeAndFieldKinds) {
    auto r = inHeap([] {
        Block bem = emitter(0, 7);
        // A speed away from the centre needs a direction from the volume. With no volume the
        // particle must stay at the origin with no base velocity in y.
        bem.f32(kSpeedFromCentre, 1.0f);
        // The known field has strength 0, so it is set up without moving the particle and shows
        // that the unknown one before it does not end the reading.
        Scene s(write({resource(3, std::move(bem), {field(9, 5.0f, 1), field(0, 0.0f)})}));
        const QPAResource* res = s.resources->getResource(3);
        HCHECK(res != nullptr);
        if (!res) return;
        HCHECK(res->mEmitter->mVolume == nullptr);
        HCHECK(res->mFields[0]->mField == nullptr);
        HCHECK(res->mFields[1]->mField != nullptr);
        QPABaseEmitter* e = s.create(3);
        for (int t = 0; t < 3; ++t) s.emitters->calcAll();
        const QPABaseParticle* p = Scene::firstParticle(e);
        HCHECK(p != nullptr);
        if (p) {
            HCHECK(p->mPosition.x == 0.0f && p->mPosition.y == 0.0f && p->mPosition.z == 0.0f);
            HCHECK(p->mBaseVelocity.y == 0.0f);
        }
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.err.find("volume kind 7"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("field kind 9"), std::string::npos) << r.err;
}
