// Writes the seed corpus of the hand play's test settings harness: every
// kind of entry, unknown names, pairs that do not parse and numbers no
// integer holds.
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_play_test_settings, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("mixed.txt", "oneHanded=2;leftHanded=1;foo=3;throwAssist=0.25;quickPluck=0");
    folder.put("ranges.txt", "oneHanded=1e300;grabButtons=-1e300;throwMode=nan;reachScale=inf;throwStrength=");
    folder.put("broken.txt", "==;;x;=;a=b=c; oneHanded = 1 ;aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa=1");
    return 0;
}
