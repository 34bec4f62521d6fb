// Writes the seed corpus of the result pictures' harness: the sample disc's
// archive compressed and plain, one whose treasure picture is cut short,
// one without the fallback picture, a half archive and no archive at all.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/result_texture_archive.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

std::string bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

} // namespace

ZB_SEED_WRITER(result_textures, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    namespace sc = zbtest::sample_colours;
    const std::vector<uint8_t> whole = zbtest::sample_result_texture_rarc();
    folder.put("sample.bin", bytes(zbtest::yaz0_compress(whole)));
    folder.put("plain.bin", bytes(whole));
    zbtest::RarcWriter cut("arc");
    std::vector<uint8_t> picture = zbtest::screen_layout::solidPicture(sc::kResultCup);
    picture.resize(48);
    cut.root().dir("sample_cup", "PICT").file("texture.bti", picture);
    cut.root().dir("ahiru", "PICT").file("texture.bti", zbtest::screen_layout::solidPicture(sc::kResultFallback));
    folder.put("cut-picture.bin", bytes(cut.build()));
    folder.put("no-fallback.bin", bytes(zbtest::result_texture_rarc({{"sample_cup", sc::kResultCup}})));
    std::vector<uint8_t> half = whole;
    half.resize(half.size() / 2);
    folder.put("half.bin", bytes(half));
    folder.put("empty.bin", "");
    return 0;
}
