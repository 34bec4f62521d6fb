// Writes the seed corpus of the stone models harness: an archive with both
// models, one without the small model, and one whose large model is cut.
#include <vector>

#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::vector<uint8_t> archive(const std::vector<uint8_t>& large, const std::vector<uint8_t>* small) {
    RarcWriter w("enemycommon");
    w.root().file("sekikaobj_large.bmd", large);
    if (small) w.root().file("sekikaobj_small.bmd", *small);
    return w.build();
}

} // namespace

ZB_SEED_WRITER(enemy_stone_models, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<uint8_t> large = buildModelFile(boxModel({230, 230, 230, 255})).bytes;
    const std::vector<uint8_t> small = buildModelFile(oneTriangleModel()).bytes;
    folder.put("both.arc", archive(large, &small));
    folder.put("no_small.arc", archive(large, nullptr));
    std::vector<uint8_t> cut(large.begin(), large.begin() + long(large.size() / 2));
    folder.put("cut_large.arc", archive(cut, &small));
    return 0;
}
