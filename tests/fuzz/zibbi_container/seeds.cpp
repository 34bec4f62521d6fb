// Writes the seed corpus of the Zibbi count harness into the folder given as
// the only argument: the 21 counts in binary and as text (each behind the
// mode byte the harness reads first), a negative count, and both cut short.
#include <cstdint>
#include <string>

#include "tests/support/be_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::string binaryCounts(int negativeCell) {
    zbtest::BeWriter w;
    w.u8(0);
    for (int cell = 0; cell < 21; ++cell) w.s32(cell == negativeCell ? -5 : cell * 3);
    return std::string(w.data().begin(), w.data().end());
}

std::string textCounts() {
    std::string text = std::string(1, '\1') + "# ZibbiCounter\r\n";
    for (int colour = 0; colour < 7; ++colour)
        for (int stage = 0; stage < 3; ++stage)
            text += std::to_string(colour * 3 + stage) + " \t# col" + std::to_string(colour) + " happa" +
                    std::to_string(stage) + "\r\n";
    return text;
}

} // namespace

ZB_SEED_WRITER(zibbi_container, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string binary = binaryCounts(-1);
    const std::string text = textCounts();
    folder.put("counts.bin", binary);
    folder.put("negative.bin", binaryCounts(4));
    folder.put("cut.bin", binary.substr(0, 1 + 4 * 10 + 2));
    folder.put("counts.txt", text);
    folder.put("cut.txt", text.substr(0, text.size() / 2));
    return 0;
}
