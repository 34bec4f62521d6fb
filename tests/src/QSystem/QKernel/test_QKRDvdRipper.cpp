// Whole-file loads with expansion, the decompression thread, disc files and
// their bounded read retries, file input streams.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRDecomp.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QSUFileInputStream.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/yaz_writer.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes pattern(size_t n) {
    Bytes b(n);
    // The product alone repeats after 256 bytes; the shifted index breaks that up: byte 0 is 0,
    // byte 256 is 0 ^ 8 = 8. Data taken from a wrong offset therefore does not match by chance.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 7) ^ (i >> 5));
    return b;
}

class QKRDvdRipperTest : public zbtest::AssetsTreeTest {};

TEST_F(QKRDvdRipperTest, PlainLoadsZeroFillToTheAlignedSize) {
    const Bytes hundred = pattern(100);
    tree.write("plain.bin", hundred);
    auto r = inChild([&] {
        QKRExpHeap* root = makeRoot(1u << 20);
        uint32_t size = 0;
        // Starts at -1 so that the 0 expected below must have been written by the load.
        int compression = -1;
        // After the path come the destination (null to allocate), the expand switch, the size
        // limit with 0 for none, the heap, the end of the heap to allocate from, the offset into
        // the file, and the two outputs.
        auto* p = static_cast<uint8_t*>(
            QKRDvdRipper::loadToMainRAM("/plain.bin", nullptr, 1, 0, nullptr, 1, 0, &compression, &size));
        HCHECK(p != nullptr);
        // 100 bytes rounded up to a multiple of 32. The reported size includes the zero fill, so
        // it does not tell where the file's data end.
        HCHECK_EQ(size, 128u);
        HCHECK_EQ(compression, 0);
        HCHECK_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
        HCHECK(p && std::memcmp(p, hundred.data(), 100) == 0);
        bool zeros = true;
        for (int i = 100; p && i < 128; ++i) zeros = zeros && p[i] == 0;
        HCHECK(zeros);
        HCHECK_EQ(root->getSize(p), 128);

        // A limit, an offset, the tail of the heap, a caller's buffer.
        auto* part = static_cast<uint8_t*>(
            QKRDvdRipper::loadToMainRAM("/plain.bin", nullptr, 0, 40, nullptr, 2, 0, nullptr, &size));
        // A limit is reported as given: 40, not rounded up to 64.
        HCHECK_EQ(size, 40u);
        HCHECK(part && std::memcmp(part, hundred.data(), 40) == 0);
        auto* shifted = static_cast<uint8_t*>(
            QKRDvdRipper::loadToMainRAM("/plain.bin", nullptr, 1, 0, nullptr, 1, 64, nullptr, &size));
        // From offset 64 there are 36 bytes left, which round up to 64.
        HCHECK_EQ(size, 64u);
        HCHECK(shifted && std::memcmp(shifted, hundred.data() + 64, 36) == 0);
        // A caller's buffer must have room for the padded size, 128 bytes here, not just for the
        // 100 in the file. The load returns that same pointer.
        alignas(32) uint8_t mine[128];
        HCHECK(QKRDvdRipper::loadToMainRAM("/plain.bin", mine, 0, 128, nullptr, 1, 0, nullptr, &size) == mine);
        HCHECK(std::memcmp(mine, hundred.data(), 100) == 0);

        HCHECK(QKRDvdRipper::loadToMainRAM("/missing.bin", nullptr, 1, 0, nullptr, 1, 0, nullptr, &size) == nullptr);
        // An offset past the end of the file leaves nothing to load and gives null, just like a
        // missing file.
        HCHECK(QKRDvdRipper::loadToMainRAM("/plain.bin", nullptr, 0, 0, nullptr, 1, 200, nullptr, &size) == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(QKRDvdRipperTest, CompressedLoads) {
    // A Yaz0 stream whose runs cross the 1024-byte refills.
    zbtest::Yaz0Writer w;
    for (int i = 0; i < 900; ++i) w.literal(uint8_t(i * 31));
    // Each round adds 273 copied bytes and one literal, so the whole expands to 900 + 40 * 274 =
    // 11860 bytes. About 1200 bytes are stored, more than one 1024-byte buffer holds.
    for (int i = 0; i < 40; ++i) w.ref(900 - uint32_t(i), 273).literal(uint8_t(i));
    const Bytes szs = w.finish();
    // A reference into the writer, which therefore has to live until the end of the test.
    const Bytes& plain = w.plain();
    tree.write("data.szs", szs);
    tree.write("data.szp", zbtest::yay0_compress(plain));
    Bytes broken = szs;
    // The header still claims the full size, but the last 40 bytes of data are missing.
    broken.resize(broken.size() - 40);
    tree.write("broken.szs", broken);
    // With two bytes written, a reference 5 back points before the start of the output; the Yay0
    // file below does the same with 9.
    tree.write("bad-ref.szs", zbtest::Yaz0Writer().literals("ab").ref(5, 3).finish(8));
    tree.write("bad.szp", zbtest::Yay0Writer().literals("ab").ref(9, 3).finish(8));
    auto r = inChild([&] {
        QKRExpHeap* root = makeRoot(2u << 20);
        // A small buffer forces refills in the middle of the data. It is set in the child, so the
        // other tests keep their own value.
        QKRDvdRipper::szpBufferSize = 1024;
        const auto n = uint32_t(plain.size());
        for (const char* path : {"/data.szs", "/data.szp"}) {
            uint32_t size = 0;
            int compression = 0;
            auto* p = static_cast<uint8_t*>(
                QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, &compression, &size));
            HCHECK(p && std::memcmp(p, plain.data(), n) == 0);
            // Expanded loads report the exact size: 11860 is no multiple of 32, and it is not
            // rounded up as a plain load would be.
            HCHECK_EQ(size, n);
            // Character 8 is the last one of the path, 's' for Yaz0 (2) or 'p' for Yay0 (1).
            HCHECK_EQ(compression, (path[8] == 's' ? 2 : 1));
            // A limit below the expanded size stops there.
            p = static_cast<uint8_t*>(
                QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 1000, nullptr, 2, 0, nullptr, &size));
            HCHECK_EQ(size, 1000u);
            HCHECK(p && std::memcmp(p, plain.data(), 1000) == 0);
            // Without the expand switch the file comes as stored.
            p = static_cast<uint8_t*>(
                QKRDvdRipper::loadToMainRAM(path, nullptr, 0, 0, nullptr, 1, 0, &compression, &size));
            // "Ya" begins both magics, so one check serves both files. The reported compression is
            // 0 although the data are compressed, because nothing was expanded.
            HCHECK(p && std::memcmp(p, "Ya", 2) == 0);
            HCHECK_EQ(compression, 0);
        }
        // Corrupt data: refused, and what the ripper allocated is given back.
        const uint32_t freeBefore = root->getTotalFreeSize();
        for (const char* path : {"/broken.szs", "/bad-ref.szs", "/bad.szp"})
            HCHECK(QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, nullptr, nullptr) == nullptr);
        HCHECK_EQ(root->getTotalFreeSize(), freeBefore);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[QKRDecomp] streamed Yaz0 expansion failed: the compressed data end early"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[QKRDecomp] streamed Yaz0 expansion failed: a back-reference before the start"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[QKRDecomp] Yay0 expansion failed: a back-reference"), std::string::npos) << r.out;
}

// A header alone: magic and the expanded size it claims, no data.
Bytes claimOnly(const char* magic, uint32_t claimed) {
    Bytes b(16, 0);
    std::memcpy(b.data(), magic, 4);
    // Stored big-endian, highest byte first: 1457 is 0x5B1 and becomes 00 00 05 B1.
    for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(claimed >> (24 - 8 * i));
    return b;
}

// Leaves a line in the child's output, so the parent can tell from its absence that no allocation
// failed.
void countAllocError(QKRHeap*, uint32_t size, int) { std::printf("allocation error of %u bytes\n", size); }

// The longest references take three bytes for 273, so past its 16-byte
// header a stream expands at most 91-fold: a header claiming more (of its
// length rounded up to 32) is refused before the destination is allocated.
// A stream near that ratio still loads.
TEST_F(QKRDvdRipperTest, ClaimsNoStreamCanReachAreRefusedBeforeAllocating) {
    tree.write("huge.szs", claimOnly("Yaz0", 0x7FFFFFF0));
    tree.write("huge.szp", claimOnly("Yay0", 0x7FFFFFF0));
    // The 16-byte file rounds up to 32; less the header, 16 bytes remain, and 16 * 91 = 1456 is
    // the most they can give. This file claims one byte more, the next one exactly that.
    tree.write("over.szs", claimOnly("Yaz0", 16 * 91 + 1));
    tree.write("at.szs", claimOnly("Yaz0", 16 * 91));
    zbtest::Yaz0Writer dense;
    dense.literal('a');
    // One literal and 800 * 273 copied bytes make 218401 from about 2500 stored bytes, some 87
    // times as much, just under the limit of 91.
    for (int i = 0; i < 800; ++i) dense.ref(1, 273);
    tree.write("dense.szs", dense.finish());
    zbtest::Yay0Writer denseSzp;
    denseSzp.literal('b');
    for (int i = 0; i < 800; ++i) denseSzp.ref(1, 273);
    tree.write("dense.szp", denseSzp.finish());
    // Looked up in the parent, since the expected log line below contains the number.
    const int entry = pc_dvd_path_to_entry("/huge.szs");
    auto r = inChild([&] {
        QKRExpHeap* root = makeRoot(2u << 20, true);
        // 2 GiB cannot fit a 2 MiB heap, so an attempt to allocate before the refusal would call
        // this handler.
        QKRHeap::setErrorHandler(countAllocError);
        const uint32_t freeBefore = root->getTotalFreeSize();
        for (const char* path : {"/huge.szs", "/huge.szp", "/over.szs", "/at.szs"}) {
            int compression = 0;
            // /at.szs passes the claim check and fails later, in the expansion, because it has no
            // usable data. The kind of compression is reported even when the load returns null.
            HCHECK(QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, &compression, nullptr) == nullptr);
            HCHECK(compression != 0);
        }
        // The form that takes an entry number applies the same limit; its log line names the
        // entry, having no path to show.
        HCHECK(QKRDvdRipper::loadToMainRAM(entry, nullptr, 1, 0, nullptr, 1, 0, nullptr, nullptr) == nullptr);
        HCHECK_EQ(root->getTotalFreeSize(), freeBefore);
        for (const auto* w : {&dense.plain(), &denseSzp.plain()}) {
            uint32_t size = 0;
            const char* path = w == &dense.plain() ? "/dense.szs" : "/dense.szp";
            auto* p =
                static_cast<uint8_t*>(QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size));
            HCHECK_EQ(size, uint32_t(w->size()));
            HCHECK(p && std::memcmp(p, w->data(), w->size()) == 0);
        }
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("allocation error"), std::string::npos) << r.out;
    for (const std::string& line : std::vector<std::string>{
             "[QKRDvdRipper] /huge.szs refused: its header claims 2147483632 expanded bytes, more than its 32 bytes "
             "can hold",
             "[QKRDvdRipper] /huge.szp refused: its header claims 2147483632 expanded bytes, more than its 32 bytes "
             "can hold",
             "[QKRDvdRipper] /over.szs refused: its header claims 1457 expanded bytes",
             "[QKRDvdRipper] disc entry " + std::to_string(entry) + " refused: its header claims 2147483632",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("/at.szs refused"), std::string::npos) << "a claim the stream could reach is tried" << r.out;
}

TEST(QKRDecomp, ThreadExpandsInQueueOrderAndLeavesOtherDataAlone) {
    const Bytes plain = pattern(5000);
    const Bytes szs = zbtest::yaz0_compress(plain), szp = zbtest::yay0_compress(plain);
    auto r = inChild([&] {
        makeRoot(1u << 20);
        // There is one decompression thread: the second call returns the first one's object.
        HCHECK(QKRDecomp::create(7) == QKRDecomp::create(3));
        Bytes out(5000);
        // orderSync returns after the expansion is done, so out can be compared at once.
        HCHECK(QKRDecomp::orderSync(szs.data(), uint32_t(szs.size()), out.data(), 5000, 0));
        HCHECK(out == plain);
        // Cleared so that the second comparison cannot pass on bytes left by the first.
        std::fill(out.begin(), out.end(), 0);
        HCHECK(QKRDecomp::orderSync(szp.data(), uint32_t(szp.size()), out.data(), 5000, 0));
        HCHECK(out == plain);
        uint8_t other[32] = {'R', 'A', 'R', 'C'};
        uint8_t dst[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        // Data with neither magic count as success, but nothing is written: dst keeps its nines. A
        // true result alone does not mean that the output was filled.
        HCHECK(QKRDecomp::orderSync(other, sizeof other, dst, 8, 0));
        HCHECK(dst[0] == 9 && dst[7] == 9);
        HCHECK(!QKRDecomp::orderSync(szs.data(), 40, out.data(), 5000, 0)); // cut short
        HCHECK_EQ(QKRDecomp::checkCompressed(szs.data()), 2);
        HCHECK_EQ(QKRDecomp::checkCompressed(szp.data()), 1);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("neither Yay0 nor Yaz0: left as they are"), std::string::npos) << r.out;
}

TEST_F(QKRDvdRipperTest, DiscFileAndStream) {
    tree.write("f.bin", "0123456789");
    auto r = inChild([&] {
        makeRoot(1u << 20);
        QKRDvdFile file;
        HCHECK(file.open("/f.bin"));
        // Returns true yet stays on /f.bin, as the size of 10 below shows, so true does not prove
        // that this path was opened.
        HCHECK(file.open("/other.bin")); // an open file is not reopened
        HCHECK_EQ(file.getFileSize(), 10);
        HCHECK(QKRDvdFile::getFileList().getNumLinks() == 1);
        char buf[16] = {};
        // Length first, then offset: 4 bytes from position 3 are "3456".
        HCHECK_EQ(file.read(buf, 4, 3), 4);
        HCHECK(std::memcmp(buf, "3456", 4) == 0);
        HCHECK_EQ(file.writeData(buf, 4, 0), -1);

        QSUFileInputStream s(&file);
        HCHECK_EQ(s.getLength(), 10);
        s.seek(6, 0);
        // From position 6 of 10 there are 4 bytes left. The stream returns those and records the
        // shortage in its state.
        HCHECK_EQ(s.read(buf, 16), 4);
        HCHECK(std::memcmp(buf, "6789", 4) == 0);
        HCHECK(s.getState() == kQSUStateShort);

        file.close();
        HCHECK(QKRDvdFile::getFileList().getNumLinks() == 0);
        // The stream outlives the open file; reading through it then gives 0 bytes, while the
        // file's own read reports -1.
        HCHECK_EQ(s.readData(buf, 4), 0);
        // A read that keeps failing gives up after a bounded number of tries.
        HCHECK_EQ(file.read(buf, 4, 0), -1);
        // Nothing is read into a missing buffer.
        QKRDvdFile again(std::string("/f.bin").c_str());
        HCHECK_EQ(again.read(nullptr, 4, 0), -1);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[QKRDvdFile] read of 4 bytes at 0 failed after 8 tries"), std::string::npos) << r.out;
}

} // namespace
