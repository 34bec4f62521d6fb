// Writes the seed corpus of the map-file harness: a map with two sections in
// the linker's columns, tabs and long names, a cut copy, a header alone and
// a line far over the line limit.
#include <string>

#include "tests/support/map_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(map_file, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string map = zbtest::map_section_header("init") + zbtest::map_symbol_line(0x80003100, 0x40, "__start") +
                            zbtest::map_section_end() + zbtest::map_section_header("text") +
                            zbtest::map_symbol_line(0x80005000, 0x200, "main_loop\t\tmain.o") +
                            zbtest::map_symbol_line(0x80005200, 0x10, std::string(300, 'n')) +
                            zbtest::map_section_end();
    folder.put("two-sections.map", map);
    folder.put("cut.map", map.substr(0, map.size() / 2 + 7));
    folder.put("header-only.map", zbtest::map_section_header("data"));
    folder.put("long-line.map", zbtest::map_section_header("text") + std::string(3000, '4') + "\n");
    folder.put("crlf.map", ".text section layout\r\n  00000000 000040 80003100  4 crlf_name\r\n\r\n");
    return 0;
}
