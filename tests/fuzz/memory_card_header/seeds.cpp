// Writes the seed corpus of the save header's pictures: an archive with a
// whole banner and icon (plain and compressed), one with each cut a byte
// short, one without the icon, and the archive cut in half.
#include <string>
#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/seed_writer.h"

namespace {

std::vector<uint8_t> archive(size_t banner, size_t icon, bool withIcon = true) {
    zbtest::RarcWriter w("memoryCardHeader");
    w.root().file("banner.dat", std::vector<uint8_t>(banner, 0x5A));
    if (withIcon) w.root().file("icon.dat", std::vector<uint8_t>(icon, 0xA5));
    return w.build();
}

std::string text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

} // namespace

ZB_SEED_WRITER(memory_card_header, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("whole.bin", text(archive(3584, 1536)));
    folder.put("whole-compressed.bin", text(zbtest::yaz0_compress(archive(3584, 1536))));
    folder.put("banner-short.bin", text(archive(3583, 1536)));
    folder.put("icon-short.bin", text(archive(3584, 1535)));
    folder.put("no-icon.bin", text(archive(3584, 0, false)));
    std::vector<uint8_t> half = archive(3584, 1536);
    half.resize(half.size() / 2);
    folder.put("half.bin", text(half));
    return 0;
}
