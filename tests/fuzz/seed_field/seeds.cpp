// Writes the seed corpus of the seed-field harness: a share code typed and
// pasted, lower case with look-alike letters, text with other characters,
// bytes above 0x7f where blanks would stand, and an overlong field.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(seed_field, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string code = "RND2-620N0-4HMAS-W9NF6-YYQ8";
    folder.put("typed-code.txt", std::string(1, char(code.size())) + code);
    folder.put("pasted-code.txt", std::string(1, '\0') + code);
    folder.put("lower-lookalikes.txt", std::string(1, '\0') + "rnd2 62ono 4hmas w9nf6 yyq8");
    folder.put("other-characters.txt", std::string(1, '\x08') + "a?b!c d\xc3\xa9" + "zz-99\n\t");
    folder.put("high-blanks.txt", std::string(1, '\0') + "RND2\240620N0\2054HMAS-W9NF6-YYQ8");
    folder.put("overlong.txt", std::string(1, '\x40') + std::string(64, 'x') + std::string(40, '7'));
    return 0;
}
