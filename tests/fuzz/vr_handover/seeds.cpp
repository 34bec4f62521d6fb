// Writes the seed corpus of the hand-over harness: a hand-over text as the
// writer lays it out, its hex, and command lines with forward arguments.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {
std::string hex(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}
} // namespace

ZB_SEED_WRITER(vr_handover, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string text =
        "cwd=/games/bw\nenv=ZIBBET_VR=emu\nenv=Zibbet_Fps=60\nenv=ZIBBET_VR_FORWARD_CHECK=sent by copy 1234\n";
    folder.put("text.txt", text);
    folder.put("hex.txt", hex(text));
    folder.put("odd.txt", "6377643d2f0aF");
    folder.put("foreign.txt", "env=SAPPHEL_SAVE_DIR=/x\nenv==1\nenv=NOEQ\ncwd=\n\n\n");
    folder.put("line.txt", "\"C:\\a b\\game.exe\" --x --pcvr-forward=00 --pcvr-forward=11   ");
    return 0;
}
