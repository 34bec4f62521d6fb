// Fuzz harness of the screen layout loader: the first byte picks the load
// flags, the rest is a layout file. It is put into an archive in memory
// beside a small image the layout's tables may name, mounted, loaded by
// name, animated, drawn into the recording fake and destroyed; the archive
// is unmounted after each input. Loading must end (a broken hierarchy ends
// it with a line), and the heap must be as full afterwards as before.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"

namespace {

// Room for the largest material table a layout can ask for (65535
// materials with sixteen-stage blocks), so that running out of it is never
// the input's fault: the library uses its allocations unchecked, as the
// console's heaps stop the program when they run out.
QKRHeap* heap() { return zbfuzz::root_heap(192u << 20); }

const uint32_t kFlags[] = {0, 0x20000, 0x40000, 0x1040000, 0x1100000, 0x2040000};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > (1u << 18)) return 0;
    QKRHeap* root = heap();
    const uint32_t freeBefore = root->getTotalFreeSize();
    const uint32_t flags = kFlags[data[0] % 6];
    std::vector<uint8_t> archive;
    {
        zbtest::TimgFields f;
        f.width = f.height = 4;
        zbtest::RarcWriter w("arc");
        w.root().dir("scrn", "SCRN").file("fuzz.blo", std::vector<uint8_t>(data + 1, data + size));
        w.root().dir("timg", "TIMG").file("a.bti", zbtest::write_timg(f, std::vector<uint8_t>(64, 0x80)));
        archive = w.build();
    }
    const uint32_t archiveSize = uint32_t(archive.size());
    void* image = std::malloc(archiveSize);
    std::memcpy(image, archive.data(), archiveSize);
    std::vector<uint8_t>().swap(archive);
    QKRArchive* arc = QKRArchive::mount(image, archiveSize, root, 1);
    if (!arc) __builtin_trap(); // the harness's own archive is well formed
    {
        Q2DScreen screen;
        screen.set("fuzz.blo", flags, arc);
        screen.animate();
        Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
        screen.draw(0, 0, &ortho);
        screen.setScissor(true);
        screen.draw(0, 0, nullptr);
        Q2DPane* found[4];
        (void)screen.gatherPanesByTag(found, 0, ~0ull, 4);
    }
    // Both fakes keep what each input drew (the calls; the glyphs, holds and
    // 2D factors): emptied here, or a long run grows without end.
    gxrec::clear();
    present2drec::reset();
    arc->unmount();
    std::free(image);
    if (root->getTotalFreeSize() != freeBefore) __builtin_trap(); // something of the layout stayed
    return 0;
}
