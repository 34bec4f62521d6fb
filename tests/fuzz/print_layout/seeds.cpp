// Writes the seed corpus of the printer harness: texts with every control
// character, escapes with good and bad arguments, long lines and two-byte text.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::string seed(char flags, char wrap, char bindings, char limit, const std::string& text) {
    return std::string{flags, wrap, bindings, limit} + text;
}

} // namespace

ZB_SEED_WRITER(print_layout, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string esc = "\x1b";
    folder.put("controls.txt", seed(20, 40, 0, char(0xFF),
                                    "A\tB\x08\r\nC\x1c\x1d\x1e\x1f"
                                    "D"));
    folder.put("escapes.txt", seed(20, 60, 5, char(0xFF),
                                   esc + "CC[FF0000]r" + esc + "GC[00FF0080]g" + esc + "GMx" + esc + "GM[0]" + esc +
                                       "FX[8]" + esc + "FY[-1]" + esc + "SH[2]" + esc + "SV[]" + esc + "ST[12]\t" +
                                       esc + "CU" + esc + "CD[3]" + esc + "CL[" + esc + "CR[5" + esc + "LU" + esc +
                                       "LD" + esc + "HM" + esc + "QQ" + esc + "CC[FF00]" + esc + "CC[]"));
    folder.put("lines.txt", seed(20, 1, 10, char(0xFF), std::string(300, '\n') + "tail"));
    folder.put("wrap.txt", seed(char(200), 5, 6, char(0xFF), "a very long word that never fits"));
    folder.put("sjis.txt", seed(21, 30, 0, 9,
                                "a\x82\xa0\x82\xa2"
                                "b\x82"));
    // Kept: a cursor moved right by 22221222122, then a tab, whose stop was
    // taken from the cursor's integer part out of range.
    folder.put("far-tab.txt", seed(20, 60, 5, char(0xFF), esc + "CR[22221222122]\t"));
    // Kept: stops one wide, then a tab after the cursor saturated, whose
    // step past the largest integer was reckoned in 32 bits.
    folder.put("far-tab-one-wide.txt", seed(20, 60, 5, char(0xFF), esc + "ST[1]" + esc + "CR[2222122212]\t"));
    return 0;
}
