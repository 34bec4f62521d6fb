// Textures and palettes: the image header's one conversion, palette slots,
// sampling settings, empty textures for capture, and the sized forms that
// refuse images and palettes outside their resource.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/child_process.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/timg_writer.h"

using Fn = gxrec::Fn;
using Bytes = std::vector<std::uint8_t>;
using zbtest::TimgFields;

namespace {

// A header's bytes 4-byte aligned, as archives keep them.
struct Image {
    // Copies the file into 32 bit words so that the header is aligned for its widest fields. The
    // length is rounded up, and the bytes added at the end are zero.
    explicit Image(const Bytes& b) : words((b.size() + 3) / 4) { std::memcpy(words.data(), b.data(), b.size()); }
    // Points into words: the textures made from it refer to these bytes, so the Image has to
    // outlive them. Storing the header in a texture also rewrites it in place.
    QUTImageHeader* header() { return reinterpret_cast<QUTImageHeader*>(words.data()); }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(words.data()); }
    // The rounded length, which may be up to 3 bytes more than the file had.
    std::uint32_t size() const { return std::uint32_t(words.size() * 4); }
    std::vector<std::uint32_t> words;
};

TEST(QUTTexture, HeaderIsConvertedOnceForEveryTexture) {
    TimgFields f;
    // The two bytes differ, so a missed or repeated swap would show up as 0x0201.
    f.width = 0x0102;
    f.height = 0x0304;
    f.format = GX_TF_INT8;
    f.wrap_s = 1;
    f.min_lod = -8;
    f.max_lod = 20;
    f.lod_bias = -150;
    f.image_offset = 0;
    Image img(zbtest::write_timg(f, Bytes(8)));
    QUTTexture a(img.header());
    const QUTImageHeader* h = img.header();
    // The mark is what keeps a later texture over the same header from swapping its fields back.
    EXPECT_EQ(h->mark, QUTImageHeader::kConverted);
    EXPECT_EQ(h->width, 0x0102);
    EXPECT_EQ(h->height, 0x0304);
    EXPECT_EQ(h->lodBias, -150);
    EXPECT_EQ(a.getImage(), img.bytes() + 32); // offset 0 means 32
    gxrec::reset();
    // The record was cleared first, so the calls examined below belong to this second texture,
    // built from a header already in host order.
    QUTTexture b(img.header()); // reads the converted values
    EXPECT_EQ(b.getWidth(), 0x0102);
    const gxrec::Call* init = gxrec::find(Fn::GXInitTexObj);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->i[1], 0x0102);
    EXPECT_EQ(init->i[2], 0x0304);
    EXPECT_EQ(init->i[3], GX_TF_INT8);
    EXPECT_EQ(init->i[4], 1);
    const gxrec::Call* filter = gxrec::find(Fn::GXInitTexObjFilter);
    // The level limits are stored in eighths and the bias in hundredths: -8 / 8 = -1, 20 / 8 = 2.5
    // and -150 / 100 = -1.5.
    EXPECT_FLOAT_EQ(filter->f[0], -1.0f); // -8 eighths
    EXPECT_FLOAT_EQ(filter->f[1], 2.5f);
    EXPECT_FLOAT_EQ(filter->f[2], -1.5f);
    EXPECT_EQ(filter->i[0], 1);
    EXPECT_EQ(filter->i[1], 1);
    gxrec::reset();
    b.load(3);
    // The texture object was set up when the image was stored, so loading sends it alone; there is
    // no palette to go first.
    EXPECT_EQ(gxrec::sequence(), std::vector<Fn>{Fn::GXLoadTexObj});
    EXPECT_EQ(gxrec::find(Fn::GXLoadTexObj)->i[0], 3);
}

TEST(QUTTexture, PaletteSlotsAndOwnership) {
    TimgFields f;
    f.format = GX_TF_INDEX8;
    f.palette_flag = 1;
    f.palette_format = GX_TLUT_RGB565;
    f.transparency = 2;
    // One entry more than the 256 that fit an ordinary palette slot, which forces the choice of a
    // large one.
    f.palette_count = 257;
    f.palette_offset = 64;
    Image big(zbtest::write_timg(f, Bytes(16), std::vector<std::uint16_t>(257, 0xF800)));
    gxrec::reset();
    QUTTexture t;
    // The cast selects the overload that takes a palette number, where the texture makes and owns
    // the palette.
    t.storeImage(big.header(), std::uint8_t(6));
    ASSERT_NE(t.getPalette(), nullptr);
    EXPECT_TRUE(t.ownsPalette());
    EXPECT_EQ(t.getPaletteInUse(), t.getPalette());
    // Large slots start at 0x10 and there are four of them, so the number is cut to two bits: 6 &
    // 3 = 2, giving 0x12.
    EXPECT_EQ(t.getPalette()->getSlot(), 0x12); // above 256 entries: (6 & 3) | 0x10
    EXPECT_EQ(t.getPalette()->getCount(), 257);
    EXPECT_EQ(t.getPalette()->getTransparency(), 2);
    EXPECT_EQ(t.getPalette()->getData(), big.bytes() + 64);
    const gxrec::Call* ci = gxrec::find(Fn::GXInitTexObjCI);
    ASSERT_NE(ci, nullptr);
    // The texture object carries the slot, so it has to agree with where the palette is loaded.
    EXPECT_EQ(ci->i[7], 0x12);
    gxrec::reset();
    t.load(0);
    // The palette goes ahead of the texture that looks its colours up through it.
    EXPECT_EQ(gxrec::sequence(), (std::vector<Fn>{Fn::GXLoadTlut, Fn::GXLoadTexObj}));
    EXPECT_EQ(gxrec::find(Fn::GXLoadTlut)->i[0], 0x12);

    // Numbers above 15 are refused; nothing changes.
    QUTPalette* own = t.getPalette();
    // 16 is the first number past the accepted range 0 to 15.
    t.storeImage(big.header(), std::uint8_t(16));
    EXPECT_EQ(t.getPalette(), own);

    // Up to 256 entries the number is the slot; without the palette flag the
    // palette is kept but not used.
    f.palette_count = 16;
    f.palette_flag = 0;
    Image small(zbtest::write_timg(f, Bytes(16), std::vector<std::uint16_t>(16, 1)));
    t.storeImage(small.header(), std::uint8_t(5));
    EXPECT_EQ(t.getPalette(), own); // refilled, not made again
    EXPECT_EQ(t.getPalette()->getSlot(), 5);
    EXPECT_EQ(t.getPaletteInUse(), nullptr);

    // A palette of the caller's: taken without owning it, re-stored under
    // the number asked for.
    QUTPalette theirs;
    theirs.storeTLUT(2, GX_TLUT_INT8A8, 0, 16, small.bytes() + 64);
    f.palette_flag = 1;
    Image third(zbtest::write_timg(f, Bytes(16), std::vector<std::uint16_t>(16, 1)));
    t.storeImage(third.header(), &theirs, 9);
    EXPECT_FALSE(t.ownsPalette());
    EXPECT_EQ(t.getPalette(), &theirs);
    // The caller's palette is changed by this: it was stored in slot 2 and now sits in 9.
    EXPECT_EQ(theirs.getSlot(), 9);
    EXPECT_EQ(t.getPaletteNumber(), 9);
    EXPECT_EQ(t.getPaletteInUse(), &theirs);
    // With no number given, the palette stays under the one it already has.
    t.storeImage(third.header(), &theirs);
    EXPECT_EQ(t.getPaletteNumber(), 9);
}

TEST(QUTTexture, EmptyTextureOwnsItsImageForCapture) {
    gxrec::reset();
    QUTTexture t(64, 32, GX_TF_RGBA8);
    const QUTImageHeader* h = t.getHeader();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->width, 64);
    EXPECT_EQ(h->height, 32);
    EXPECT_EQ(h->format, GX_TF_RGBA8);
    EXPECT_EQ(h->minFilter, GX_FILTER_LINEAR);
    EXPECT_EQ(h->magFilter, GX_FILTER_LINEAR);
    EXPECT_EQ(h->imageCount, 1);
    EXPECT_EQ(h->imageOffset, 32u);
    // The header is written in host order and marked, so storing it does not swap it as if it came
    // from a file.
    EXPECT_EQ(h->mark, QUTImageHeader::kConverted);
    EXPECT_EQ(h->paletteCount, 0);
    EXPECT_TRUE(t.ownsImage());
    // Header and image share one allocation, the image 32 bytes in. Releasing the header's address
    // therefore releases both.
    EXPECT_EQ(t.getImage(), reinterpret_cast<const std::uint8_t*>(h) + 32);
    // With a header of 32 bytes, aligning the start to 32 aligns the image as well, as the
    // graphics layer's copies require.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h) % 32, 0u);
    const gxrec::Call* size = gxrec::find(Fn::GXGetTextureBufferSize);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->i[0], 64);
    // 64 x 32 RGBA8 is 8192 bytes: the image may be written whole.
    std::memset(const_cast<void*>(t.getImage()), 0x5A, 8192);

    gxrec::reset();
    // The format may differ from the texture's own: 64 x 32 in RGB565 is 4096 bytes, within the
    // 8192 allocated for RGBA8.
    t.capture(8, 16, GX_TF_RGB565, true, true);
    EXPECT_EQ(gxrec::sequence(), (std::vector<Fn>{Fn::GXSetTexCopySrc, Fn::GXSetTexCopyDst, Fn::GXCopyTex}));
    const gxrec::Call* src = gxrec::find(Fn::GXSetTexCopySrc);
    // The source is twice the size both ways, 128 x 64 from (8, 16), and the copy halves it to the
    // texture's 64 x 32.
    EXPECT_EQ(std::vector<std::int64_t>(src->i, src->i + 4), (std::vector<std::int64_t>{8, 16, 128, 64}));
    const gxrec::Call* dst = gxrec::find(Fn::GXSetTexCopyDst);
    EXPECT_EQ(std::vector<std::int64_t>(dst->i, dst->i + 4), (std::vector<std::int64_t>{64, 32, GX_TF_RGB565, 1}));
    EXPECT_EQ(gxrec::find(Fn::GXCopyTex)->p, t.getImage());
    EXPECT_EQ(gxrec::find(Fn::GXCopyTex)->i[0], 1);

    // A texture over someone else's image does not capture.
    Image img(zbtest::write_timg(TimgFields{}, Bytes(64)));
    QUTTexture other(img.header());
    gxrec::reset();
    // With no image of its own to write to, the call does nothing, so the file's picture is not
    // overwritten.
    other.capture(0, 0, GX_TF_RGBA8, false, false);
    EXPECT_TRUE(gxrec::calls().empty());
}

// Keeping only some ownership flags hands the rest to the caller: the
// texture no longer frees them (freeing them here as well would be a double
// free under the address checker), and flags are never added.
TEST(QUTTexture, KeepingOwnershipFlagsHandsTheRestToTheCaller) {
    TimgFields f;
    f.format = GX_TF_INDEX8;
    f.palette_flag = 1;
    f.palette_format = GX_TLUT_RGB565;
    f.palette_count = 16;
    f.palette_offset = 64;
    Image paletted(zbtest::write_timg(f, Bytes(16), std::vector<std::uint16_t>(16, 0x001F)));
    struct Case {
        bool empty; // an image of its own, else the paletted image over the fixture
        // A mask on what the texture already owns. An empty texture owns its image and no palette,
        // so keeping both flags still leaves ownsPalette false.
        std::uint8_t keep;
        bool ownsImage, ownsPalette;
    } cases[] = {
        {true, QUTTexture::kOwnsPalette, false, false},
        {true, QUTTexture::kOwnsImage, true, false},
        {true, QUTTexture::kOwnsImage | QUTTexture::kOwnsPalette, true, false},
        {false, QUTTexture::kOwnsPalette, false, true},
        {false, QUTTexture::kOwnsImage, false, false},
        {false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.empty ? "empty" : "paletted") + " keep " + std::to_string(c.keep));
        auto* t = c.empty ? new QUTTexture(8, 8, GX_TF_RGBA8) : new QUTTexture(paletted.header(), 3);
        // Taken before the flags change. For an empty texture this is the start of the single
        // allocation that holds header and image, which is the address to free.
        void* image = const_cast<QUTImageHeader*>(t->getHeader());
        QUTPalette* palette = t->getPalette();
        t->keepOwnershipFlags(c.keep);
        EXPECT_EQ(t->ownsImage(), c.ownsImage);
        EXPECT_EQ(t->ownsPalette(), c.ownsPalette);
        // True when the texture owned the image and gave it up. The paletted image belongs to the
        // fixture, so it is not freed in either case.
        const bool freeImage = c.empty && !c.ownsImage;
        const bool freePalette = palette && !c.ownsPalette;
        // The texture goes first, then what it handed over is freed. A flag wrongly kept shows as
        // a double free, one wrongly dropped as a leak.
        delete t;
        // The image is raw storage and goes back through operator delete; the palette is an object
        // and needs its destructor.
        if (freeImage) ::operator delete(image);
        if (freePalette) delete palette;
    }
}

TEST(QUTTexture, SizedFormsRefuseImagesAndPalettesOutsideTheResource) {
    TimgFields f; // 4 x 4 RGBA8: 64 bytes of image
    const Bytes file = zbtest::write_timg(f, Bytes(64, 1));
    // 32 bytes of header and 4 x 4 texels of 4 bytes: 32 + 64 = 96.
    ASSERT_EQ(file.size(), 96u);
    struct Case {
        const char* what;
        // The size told to storeImage, not that of the buffer, which is 100 bytes in every case so
        // that no refusal depends on memory that is absent.
        std::uint32_t size;
        std::uint32_t image_offset;
        std::uint16_t palette_count;
        std::uint32_t palette_offset;
        bool fits;
    };
    // Two palette entries at 96 end at 100 and just fit; three end at 102. At 0xFFFFFFFE two
    // entries end at 2 once a 32 bit sum has wrapped, so the check must not add offset and length
    // in 32 bits.
    const Case cases[] = {
        {"whole", 96, 32, 0, 0, true},
        {"one byte short", 95, 32, 0, 0, false},
        {"shorter than a header", 31, 32, 0, 0, false},
        {"image offset far out", 96, 0x7FFFFFF0, 0, 0, false},
        {"palette inside", 100, 32, 2, 96, true},
        {"palette past the end", 100, 32, 3, 96, false},
        {"palette offset wraps", 100, 32, 2, 0xFFFFFFFE, false},
    };
    for (const Case& c : cases) {
        TimgFields g = f;
        g.palette_count = c.palette_count;
        Bytes bytes = zbtest::write_timg(g, Bytes(64, 1));
        bytes.resize(100, 0);
        // Offsets patched in (big-endian) rather than laid out.
        for (int i = 0; i < 4; ++i) {
            // The image offset is at byte 28 and the palette offset at 12, most significant byte
            // first: 96 is written as 00 00 00 60.
            bytes[size_t(28 + i)] = std::uint8_t(c.image_offset >> (24 - 8 * i));
            bytes[size_t(12 + i)] = std::uint8_t(c.palette_offset >> (24 - 8 * i));
        }
        Image img(bytes);
        const Bytes before(img.bytes(), img.bytes() + 100);
        QUTTexture t;
        testing::internal::CaptureStdout();
        // Output is captured around the call because the refusal is reported on standard output as
        // well as by the result.
        EXPECT_EQ(t.storeImage(img.header(), c.size, std::uint8_t(0)), c.fits) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        if (!c.fits) {
            EXPECT_EQ(out, "QUTTexture: image or palette outside its resource\n") << c.what;
            // A refusal leaves a new texture without a header, so nothing later can follow the bad
            // offsets.
            EXPECT_EQ(t.getHeader(), nullptr) << c.what;
            // The header was judged without touching it.
            EXPECT_EQ(Bytes(img.bytes(), img.bytes() + 100), before) << c.what;
        } else {
            EXPECT_EQ(t.getHeader(), img.header()) << c.what;
        }
    }
    // An image whose byte count would pass 32 bits (and wrap) is refused.
    TimgFields huge = f;
    // Rounded up to whole tiles this is 65536 x 65536 x 4 = 2^34 bytes, which comes to 0 in 32
    // bits and would seem to fit anywhere.
    huge.width = huge.height = 0xFFFF;
    Image big(zbtest::write_timg(huge, Bytes(64, 1)));
    QUTTexture none;
    testing::internal::CaptureStdout();
    // The largest size that can be stated, so that a limit on the resource's room is not what
    // turns the image away.
    EXPECT_FALSE(none.storeImage(big.header(), 0xFFFFFFFFu, std::uint8_t(0)));
    testing::internal::GetCapturedStdout();
    // An amount beyond 32 bits comes back as this marker instead of a wrapped count, so callers
    // have to test for it before adding to the result.
    EXPECT_EQ(QUTTexture::imageBytes(0xFFFF, 0xFFFF, GX_TF_RGBA8, 0, 0), QUTTexture::kTooLarge);
    EXPECT_EQ(QUTTexture::imageBytes(64, 32, GX_TF_RGBA8, 0, 0), 8192u);

    // A mipmapped header that counts no images: the graphics layer still
    // takes its first level, which must lie inside.
    TimgFields noLevels = f;
    noLevels.mipmap = 1;
    noLevels.image_count = 0;
    // The header alone, one byte short of the first level, and exactly enough. Trusting the count
    // of 0 would ask for no image bytes and accept all three.
    for (std::uint32_t size : {32u, 95u, 96u}) {
        Image mip(zbtest::write_timg(noLevels, Bytes(64, 1)));
        QUTTexture levels;
        testing::internal::CaptureStdout();
        EXPECT_EQ(levels.storeImage(mip.header(), size, std::uint8_t(0)), size == 96u) << size;
        testing::internal::GetCapturedStdout();
    }

    // Headers that describe no picture the graphics layer could upload are
    // refused whatever room the resource has, each with its reason.
    const struct {
        const char* what;
        void (*damage)(TimgFields&);
        // The printed line tells the reasons apart, since each refusal returns the same false.
        const char* line; // none: the picture is used
    } damaged[] = {
        {"no width", [](TimgFields& g) { g.width = 0; }, "QUTTexture: a picture of no texels\n"},
        {"no height", [](TimgFields& g) { g.height = 0; }, "QUTTexture: a picture of no texels\n"},
        {"format 7", [](TimgFields& g) { g.format = 7; }, "QUTTexture: an image format no picture file holds\n"},
        {"a depth format", [](TimgFields& g) { g.format = GX_TF_DEPTH24; },
         "QUTTexture: an image format no picture file holds\n"},
        {"255 images", [](TimgFields& g) { g.image_count = 255; },
         "QUTTexture: more mipmaps than its size has levels\n"},
        {"4 images of a 4 x 4 picture", [](TimgFields& g) { g.image_count = 4; },
         "QUTTexture: more mipmaps than its size has levels\n"},
        {"3 images of a 4 x 4 picture", [](TimgFields& g) { g.image_count = 3; }, nullptr},
    };
    // A 4 x 4 picture has three levels, 4 x 4, 2 x 2 and 1 x 1. So 3 images are the most accepted,
    // and 4 is the first count refused.
    for (const auto& d : damaged) {
        TimgFields g = f;
        d.damage(g);
        Image picture(zbtest::write_timg(g, Bytes(64, 1)));
        QUTTexture t;
        testing::internal::CaptureStdout();
        // 4096 bytes is ample room: three levels of at most one 64 byte tile each need 192. A
        // refusal here must come from the header's own fields.
        EXPECT_EQ(t.storeImage(picture.header(), 4096, std::uint8_t(0)), d.line == nullptr) << d.what;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, d.line ? d.line : "") << d.what;
    }

    // The same check for a converted header, and the palette form.
    Image img(file);
    // This constructor converts the header, so the two calls below meet fields already in host
    // order and must not swap them to judge them.
    QUTTexture t(img.header());
    QUTTexture u;
    EXPECT_TRUE(u.storeImage(img.header(), 96, nullptr, 0));
    // 64 bytes hold the header and half of the 64 byte image.
    EXPECT_FALSE(u.storeImage(img.header(), 64, nullptr, 0));
}

TEST(QUTPalette, StoresFromAResourceAndLoadsOnlyWithEntries) {
    // A palette resource has its format at byte 0, transparency at 1 and count at 2, with the
    // entries from 32 on. Four entries of 2 bytes need the 8 after the header.
    alignas(4) std::uint8_t resource[32 + 8] = {GX_TLUT_RGB565, 1};
    // The count is not swapped as an image header's fields are, so it is written in the host's own
    // order.
    const std::uint16_t count = 4; // read as it lies in memory
    std::memcpy(resource + 2, &count, 2);
    gxrec::reset();
    QUTPalette p(7, resource);
    EXPECT_EQ(p.getSlot(), 7);
    EXPECT_EQ(p.getFormat(), GX_TLUT_RGB565);
    EXPECT_EQ(p.getTransparency(), 1);
    EXPECT_EQ(p.getCount(), 4);
    // The palette points into the resource and makes no copy, so the resource must outlive it.
    EXPECT_EQ(p.getData(), resource + 32);
    const gxrec::Call* init = gxrec::find(Fn::GXInitTlutObj);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->i[0], reinterpret_cast<std::int64_t>(resource + 32));
    EXPECT_EQ(init->i[2], 4);
    EXPECT_TRUE(p.load());
    QUTPalette empty;
    // Nothing has been stored in this one; with no entries there is nothing to send, and the
    // result says so.
    EXPECT_FALSE(empty.load());

    // A null table ends the process, so this runs in a child whose end and error output can be
    // examined without taking the test program down.
    auto r = zbtest::run_forked([] {
        QUTPalette none;
        none.storeTLUT(0, nullptr);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("QUTTexture: TLUT is NULL"), std::string::npos) << r.err;
}

} // namespace
