// Writes the seed corpus of the process-folder readers: status texts with and
// without a readable "Uid:" line, and folders with matching, differently cased,
// non-numeric and name-less entries.
#include <string>

#include "tests/support/fuzz_parts.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::string status(const std::string& text) { return zbfuzz::PartsWriter().byte(0).rest(text).str(); }

} // namespace

ZB_SEED_WRITER(proc_readers, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("status-root.bin", status("Name:\tvrserver\nUid:\t0\t0\t0\t0\nGid:\t0\t0\t0\t0\n"));
    folder.put("status-user.bin", status("Name:\tsteam\nUid:\t1000\t1000\t1000\t1000\n"));
    folder.put("status-no-uid.bin", status("Name:\tsteam\nState:\tS (sleeping)\n"));
    folder.put("status-bad-uid.bin", status("Uid:\tnone\n"));
    zbfuzz::PartsWriter list;
    list.byte(1).part("vrserver");
    list.part("12").part("vrserver\n").part("7").part("VRServer\n").part("self").part("vrserver\n");
    list.part("99").part("steam\n").part("1234567890").part("vrserver\n").part("55").part("");
    folder.put("listing.bin", list.str());
    return 0;
}
