// Writes the seed corpus of the card text harness: the cards' own sentences,
// accented and wide characters, bad UTF-8 and texts with many newlines.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_card_text, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const char* texts[] = {"Hold it for 1 s: the settings",
                           "Immersive puts you inside the cutscenes. Their cameras were made for a TV.",
                           "Caf\xC3\xA9 \xE2\x80\x94 \xC2\xB7 end",
                           "\xF0\x9F\x98\x80 four bytes",
                           "\xC3\x41 \x80\x80 \xE2\x80",
                           "Title\nbody one two three\n\nafter an empty line\n",
                           "  two  spaces  ",
                           "averyveryverylongwordthatstandsalone x"};
    int n = 0;
    for (const char* t : texts)
        for (char first : {char(20), char(200)})
            folder.put(("seed" + std::to_string(n++) + ".txt").c_str(), first + std::string(t));
    return 0;
}
