/*
 * Checks that known icons in a tree of panes are exchanged for replacement pictures, and that the
 * heap for extra resources is made a single time. Images are built in memory and compared by
 * content, so a copy at another address or with a converted header still counts as the same
 * picture. The heap tests run in a forked child, which must set the arena's bounds before it
 * creates the root heap. The child counts the checks that failed and returns that count, so an
 * exit code of 0 means that they all held.
 */
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Game/pictureTextureSwap.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/child_process.h"
#include "tests/support/timg_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An 8x4 I8 image (32 bytes of pixels) after its header.
Bytes icon(uint8_t shade, uint16_t width = 8) {
    zbtest::TimgFields f;
    f.format = 1;
    f.width = width;
    f.height = 4;
    Bytes pixels(size_t(width) * 4);
    // The pixels count up from the shade, so two shades differ from the first byte on. A wider
    // icon of the same shade begins with the same 32 bytes and differs in its header and length.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(shade + i);
    return zbtest::write_timg(f, pixels);
}

// A view into the vector, not a copy: the bytes must outlive each use of the pointer.
const QUTImageHeader* header(const Bytes& b) { return reinterpret_cast<const QUTImageHeader*>(b.data()); }

// The header in host order, marked so, as the texture code leaves it.
Bytes converted(Bytes b) {
    // The argument is taken by value, so the caller's image keeps the order of the file.
    QUTTexture::convertHeader(reinterpret_cast<QUTImageHeader*>(b.data()));
    return b;
}

TEST(PictureSwap, SameImageWhateverTheHeaderOrder) {
    const Bytes a = icon(10);
    struct Case {
        Bytes other;
        bool same;
        const char* why;
    } const cases[] = {
        {icon(10), true, "equal copies"},
        {converted(icon(10)), true, "one header converted to host order"},
        {icon(11), false, "other pixels"},
        {icon(10, 16), false, "another width"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSameTextureImage(header(a), header(c.other)), c.same) << c.why;
        EXPECT_EQ(isSameTextureImage(header(c.other), header(a)), c.same) << c.why;
    }
    EXPECT_FALSE(isSameTextureImage(header(a), nullptr));
    EXPECT_FALSE(isSameTextureImage(nullptr, header(a)));
}

// The pictures of a pane tree as the icon code hands it over; runs in a
// child, as pictures allocate their textures on the current heap.
TEST(PictureSwap, PicturesShowingStandardIconsAreSwapped) {
    auto r = zbtest::run_forked([] {
        void* block = std::aligned_alloc(32, 4u << 20);
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + (4u << 20));
        QKRExpHeap::createRoot(false);
        Bytes first = icon(10), second = icon(50), other = icon(90);
        Bytes fresh1 = icon(130), fresh2 = icon(170);
        // The pictures show copies while the originals are registered, so a match by address would
        // find nothing.
        Bytes firstCopy = icon(10), secondCopy = icon(50);
        setKnownCaptainIcons(header(first), header(second));

        Q2DPane root;
        auto* plain = new Q2DPane; // a plain pane holds two pictures
        auto* nested1 = new Q2DPicture(header(firstCopy));
        auto* nested2 = new Q2DPicture(header(secondCopy));
        auto* empty = new Q2DPicture; // no texture, one picture below it
        auto* underEmpty = new Q2DPicture(header(firstCopy));
        auto* unrelated = new Q2DPicture(header(other));
        root.appendChild(plain);
        plain->appendChild(nested1);
        plain->appendChild(nested2);
        root.appendChild(empty);
        empty->appendChild(underEmpty);
        root.appendChild(unrelated);

        int failures = 0;
        auto shows = [&](Q2DPicture* p, const Bytes& image) {
            return p->getTexture(0) && isSameTextureImage(p->getTexture(0)->getHeader(), header(image));
        };
        // Without the first replacement only the second icon changes.
        swapPictureTextures(&root, nullptr, header(fresh2));
        failures += !shows(nested1, first);
        failures += !shows(nested2, fresh2);
        failures += !shows(underEmpty, first);
        swapPictureTextures(&root, header(fresh1), header(fresh2));
        failures += !shows(nested1, fresh1);
        failures += !shows(underEmpty, fresh1);
        failures += !shows(unrelated, other);
        // The swap must pass through a picture without a texture to the one below it, and must not
        // give it a texture on the way.
        failures += empty->getTextureCount() != 0;
        return failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(PictureSwap, ExtraHeapIsMadeOnce) {
    auto r = zbtest::run_forked([] {
        void* block = std::aligned_alloc(32, 16u << 20);
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + (16u << 20));
        QKRExpHeap* root = QKRExpHeap::createRoot(false);
        // Made current so that the later check can tell whether creating the extra heap left the
        // current heap as it was.
        root->becomeCurrentHeap();
        resetPictureTextureSwap();
        int failures = 0;
        createExtraResourceHeap();
        QKRHeap* extra = getExtraResourceHeap();
        failures += extra == nullptr;
        // The size may fall short of 8 MiB by up to 64 KiB. The null test keeps a failed creation
        // a counted failure instead of a crash.
        failures += extra && (extra->getHeapSize() > 0x800000 || extra->getHeapSize() < 0x7F0000);
        failures += QKRHeap::getCurrentHeap() != root;
        createExtraResourceHeap();
        failures += getExtraResourceHeap() != extra;
        return failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
