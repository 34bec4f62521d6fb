// Fuzz harness for the text box and window record readers of layout files:
// the first byte picks the reader of every block (TBX1, TBX2 plain, TBX2
// material, WIN1, WIN2 plain, WIN2 material; the second-version forms over
// a table of three materials) and the rest is a run of blocks read one after
// another over a memory stream, each under the one before. A reader must end
// inside the stream and never before the block's start; the tree is then
// drawn into the recording fake, text boxes also through their direct draws,
// and destroyed.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/Q2D/Q2DWindow.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"

namespace {

// A material without blocks, one with a one-stage block and one with a
// four-stage block holding two empty textures and an indirect block, made
// anew for every input as a screen makes its table for every layout.
struct Materials {
    Materials() {
        table[1].setTevBlock(new Q2DTevBlock1());
        table[2].setTevBlock(new Q2DTevBlock4());
        table[2].setIndBlock(new Q2DIndBlockFull());
        table[2].getTevBlock()->prepareTextures(2);
    }
    Q2DMaterial table[3];
};

Q2DPane* readBlock(uint8_t form, Q2DPane* parent, QSUMemoryInputStream& stream, Q2DMaterial* materials) {
    switch (form) {
    case 0: return new Q2DTextBox(parent, stream, nullptr);
    case 1: return new Q2DTextBox(parent, stream, 0u, materials, 3u);
    case 2: return new Q2DTextBoxEx(parent, stream, Q2DTextBox::kLoadWithoutText, materials, 3u);
    case 3: return new Q2DTextBoxEx(parent, stream, 0u, materials, 3u);
    case 4: return new Q2DWindow(parent, stream, nullptr);
    case 5: return new Q2DWindow(parent, stream, materials, 3u);
    default: return new Q2DWindowEx(parent, stream, 0u, materials, 3u);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > (1u << 16)) return 0;
    const uint8_t form = data[0] % 7;
    std::vector<uint8_t> bytes(data + 1, data + size);
    Materials materials;
    QSUMemoryInputStream stream(bytes.data(), int32_t(bytes.size()));
    Q2DPane root(0, Q2DBox{0, 0, 640, 480});
    Q2DPane* parent = &root;
    for (int blocks = 0; blocks < 64 && stream.getPosition() < stream.getLength(); ++blocks) {
        const int32_t start = stream.getPosition();
        Q2DPane* pane = readBlock(form, parent, stream, materials.table);
        const int32_t end = stream.getPosition();
        if (end < start || end > stream.getLength()) __builtin_trap();
        if (end == start) break; // a block of size 0 would be read again forever
        if (pane->getTypeID() == Q2DPane::TypeTextBox) {
            auto* box = static_cast<Q2DTextBox*>(pane);
            box->drawAt(5, 5);
            box->drawInColumn(5, 5, 100, 0);
            box->resize(box->getWidth() + 3, box->getHeight() + 3);
        } else {
            auto* window = static_cast<Q2DWindow*>(pane);
            window->drawAt(0, 0, 64, 64);
            window->resize(window->getWidth() + 3, window->getHeight() + 3);
        }
        parent = pane;
    }
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    root.draw(0, 0, &ortho, true, true);
    while (Q2DPane* child = root.getFirstChild()) delete child;
    // Both fakes keep what each input drew (the calls; the glyphs, holds and
    // 2D factors): emptied here, or a long run grows without end.
    gxrec::clear();
    present2drec::reset();
    return 0;
}
