// Writes the seed corpus of the item resources harness: a kind's whole
// folder in one archive, the same with the list's keys cut short, with the
// collision file cut off and with no model, and an archive cut in half.
#include <vector>

#include "tests/support/item_files.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

// Every file of a kind in one archive, the list and the collision file as
// given.
std::vector<uint8_t> kindArchive(const zbtest::ItemFiles& f, const std::string& list, const std::string& coll) {
    zbtest::RarcWriter w("arc");
    if (f.withModel) w.root().file("model.bmd", f.model);
    for (const zbtest::ItemAnim& a : f.anims) w.root().file(a.file, zbtest::itemKeyAnimation(a.frames));
    w.root().file("animmgr.txt", list).file("coll.txt", coll);
    w.root().file("platform.bin", zbtest::itemTrianglePlatform());
    w.root().file("attacher.bin", zbtest::itemOnePartAttacher());
    return w.build();
}

} // namespace

ZB_SEED_WRITER(item_resources, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::ItemFiles files;
    const std::string list = zbtest::itemAnimList(files.anims);
    const std::string coll = zbtest::itemCollFile(files.collRadius);
    const std::vector<uint8_t> whole = kindArchive(files, list, coll);
    folder.put("whole.arc", whole);
    folder.put("cut-keys.arc", kindArchive(files, list.substr(0, list.size() - 8), coll));
    folder.put("cut-coll.arc", kindArchive(files, list, coll.substr(0, coll.size() / 2)));
    zbtest::ItemFiles noModel;
    noModel.withModel = false;
    folder.put("no-model.arc", kindArchive(noModel, list, coll));
    folder.put("half.arc", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    return 0;
}
