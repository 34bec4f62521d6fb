// Fuzz harness for the pane record readers of layout files: the first byte
// picks the reader of every block (PAN1 form, PAN2 block, PIC1 record, PIC2
// record over a table of two materials) and
// the rest is a run of blocks read one after another over a memory stream,
// each under the one before, as a layout's hierarchy builds them. A reader
// must end inside the stream and never before the block's start; the tree is
// then drawn into the recording fake and destroyed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > (1u << 16)) return 0;
    const uint8_t form = data[0] % 4;
    // A material without a block, and one whose block holds nothing while
    // its generators ask for three textures.
    static Q2DMaterial* const materials = [] {
        auto* table = new Q2DMaterial[2];
        table[1].setTevBlock(new Q2DTevBlock1());
        table[1].getTexGenBlock()->setTexGenNum(3);
        return table;
    }();
    // The readers convert nothing in place, but a copy keeps the input const.
    std::vector<uint8_t> bytes(data + 1, data + size);
    QSUMemoryInputStream stream(bytes.data(), int32_t(bytes.size()));
    Q2DPane root(0, Q2DBox{0, 0, 640, 480});
    Q2DPane* parent = &root;
    for (int blocks = 0; blocks < 64 && stream.getPosition() < stream.getLength(); ++blocks) {
        const int32_t start = stream.getPosition();
        Q2DPane* pane;
        if (form == 2)
            pane = new Q2DPicture(parent, stream, nullptr);
        else if (form == 3)
            pane = new Q2DPicture(parent, stream, materials, 2u);
        else
            pane = new Q2DPane(parent, stream, form);
        const int32_t end = stream.getPosition();
        if (end < start || end > stream.getLength()) __builtin_trap();
        if (end == start) break; // a block of size 0 would be read again forever
        parent = pane;
    }
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    root.draw(0, 0, &ortho, true, true);
    Q2DPerspGraph::sWideFactor = 4.0f / 3.0f;
    Q2DGrafContext flat(0, 0, 640, 480);
    root.draw(0, 0, &flat, false, true);
    Q2DPerspGraph::resetWideState();
    while (Q2DPane* child = root.getFirstChild()) delete child;
    // Both fakes keep what each input drew (the calls; the glyphs, holds and
    // 2D factors): emptied here, or a long run grows without end.
    gxrec::clear();
    present2drec::reset();
    return 0;
}
