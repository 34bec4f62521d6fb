// Writes the seed corpus of the pack-name harness: a texture's base and mip
// files in both formats, names with "_arb" and odd mip suffixes, folders
// with dots, names that are no pack texture, and huge mip numbers.
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(texpack_names, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("chain",
              "Load/Textures/KRWE/tex1_64x64_0123456789abcdef_5.dds\n"
              "Load/Textures/KRWE/tex1_64x64_0123456789abcdef_5_mip1.dds\n"
              "Load/Textures/KRWE/tex1_64x64_0123456789abcdef_5_mip2.png\n"
              "Load/Textures/KRWE/tex1_64x64_0123456789abcdef_5.png\n");
    seeds.put("arb-and-odd",
              "a/tex1_32x32_ff_arb_mip3.PNG\nb.c/tex1_8x8_1_mip\nc/tex1_8x8_1_mipx.dds\n"
              "d/tex1_8x8_1_mip99999999999999999999.dds\ne/_arbtex1_.dds\n");
    seeds.put("not-pack", "readme.txt\n.dds\nfolder.dds/\ntex2_4x4_1.dds\n\n");
    seeds.put("png-only", "x/tex1_4x4_1.png\nx/tex1_4x4_1_mip1.png\n");
    return 0;
}
