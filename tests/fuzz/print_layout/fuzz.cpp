// Fuzz harness for the text printer's layout pass over fuzzed text with a
// font of fixed metrics: the first bytes pick the wrap width, the byte limit,
// the two-byte encoding and the box bindings, the rest is the text. The pass
// measures into a line table (which must end within its 257 entries), draws,
// and the box printer aligns and draws the same text.
#include <cstdint>
#include <cstring>
#include <vector>

#include "QSystem/Q2D/Q2DPrint.h"
#include "tests/support/fake_font.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/gx_recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 4 || size > (1u << 14)) return 0;
    zbtest::FakeFont font;
    font.record = false;
    font.twoByte = data[0] & 1;
    font.advance = uint8_t(data[0] >> 1);
    const int32_t wrap = int32_t(data[1]) * 4;
    const int horizontal = data[2] & 3, vertical = data[2] >> 2 & 3;
    // The text as a caller holds it: terminated, and limited by the third byte
    // or not at all.
    std::vector<char> text(data + 4, data + size);
    text.push_back('\0');
    const int32_t limit = data[3] == 0xFF ? int32_t(text.size()) : int32_t(data[3]);

    Q2DPrint printer(&font, float(data[3] & 7));
    uint16_t table[Q2DPrint::kMaxLines + 1];
    float box[2];
    printer.layoutText(text.data(), limit, wrap, table, box, 255, false);
    bool ended = false;
    for (uint16_t entry : table)
        if (entry == Q2DPrint::kEndOfTable) ended = true;
    if (!ended) __builtin_trap();
    printer.layoutText(text.data(), limit, wrap, table, box, 128, true);
    printer.moveTo(10, 20);
    printer.printInBox(text.data(), float(wrap), 200, horizontal, vertical, 1, 2, 200);
    printer.print(0, 0, "%s", text.data());
    (void)printer.measureWidth("%s", text.data());
    gxrec::clear();
    return 0;
}
