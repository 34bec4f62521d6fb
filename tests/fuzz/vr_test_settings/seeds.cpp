// Writes the seed corpus of the test settings harness: every kind of field,
// unknown names, bare words and numbers out of any range.
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_test_settings, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("mixed.txt", "walkSpeed=0.8;x=1;vignette;oneHanded=2;viewMode=0.5;leftHanded=1");
    folder.put("ranges.txt", "locomotion=1e300;turnMode=-1e300;snapAngleDeg=nan;worldScale=inf;streamView=");
    folder.put("empty.txt", ";;;=;==;a=b=c");
    return 0;
}
