// Writes the seed corpus of the programs-list harness: the first byte says
// which lists exist (bit 0: none in the download, bit 1: none in the
// installation), then the download's list and the installation's. Lists
// that overlap, with CR line ends, without a final line end, with blank and
// repeated lines.
#include "tests/support/fuzz_parts.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using zbfuzz::PartsWriter;

ZB_SEED_WRITER(programs_merge, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("overlap", PartsWriter().byte(0).part("blur\nbloom\n").rest("bloom\nmine\nmine\n").str());
    seeds.put("no-final-lf", PartsWriter().byte(0).part("blur\nbloom").rest("extra").str());
    seeds.put("crlf", PartsWriter().byte(0).part("a\r\nb\r\n").rest("b\r\nc\r\r\n\r\n\r\r\n").str());
    seeds.put("cr-runs", PartsWriter().byte(0).part("a\r\nb\r\x02").rest("x\r\r\r\n\r\r\nx\r\n").str());
    seeds.put("cr-shared", PartsWriter().byte(0).part("a\r\n\xd4\r\r").rest("a\r\n\xd4\r\r\n\r\r\nb\n").str());
    seeds.put("blank-lines", PartsWriter().byte(0).part("\n\n").rest("\n x \n").str());
    seeds.put("no-download-list", PartsWriter().byte(1).part("").rest("kept\nas is").str());
    seeds.put("no-old-list", PartsWriter().byte(2).part("new\n").rest("").str());
    return 0;
}
