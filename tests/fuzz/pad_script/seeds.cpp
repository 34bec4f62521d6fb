// Writes the seed corpus of the input-script harness: scripts with every
// letter, empty entries, frame numbers far past any retrace count, and text
// that stops parsing part way.
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(pad_script, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("every-letter", "0:<>UDABXYZSLR,6:A,12:,18:SS");
    seeds.put("huge-frame", "99999999999999999999999:A,4294967295:B,4294967290:<");
    seeds.put("stops", "10:A,x:B,20:C");
    seeds.put("trailing-comma", "1:A,");
    seeds.put("no-colon", "123");
    seeds.put("clock-stands", "590,1800:AB");
    seeds.put("clock-falling", "1800,590:A");
    seeds.put("odd-bytes", std::string_view("5:\0\xff,\n7:U", 10));
    return 0;
}
