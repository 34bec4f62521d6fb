// Writes the seed corpus of the release-description harness: a full
// description, its edge cases, and JSON the reader must refuse.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(release_json, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const std::string page = "\"url\": \"https://projectbrimwater.example/brimwater2/\"";
    // The notes mix in a number and an empty string, while the harness wants text after "- " on
    // every line kept.
    seeds.put("full", "{\"version\": \"0.2.0\", \"date\": \"2026-05-01\", " + page +
                          ", \"packages\": {\"linux64\": {\"file\": \"ProjectBrimwater2-0.2.0.zip\", \"sha256\": \"" +
                          std::string(64, 'a') + "\"}, \"win64\": {}}, \"notes\": [\"Faster\", 3, \"\", \"\\u00e9\"]}");
    seeds.put("minimal", "{\"version\": \"0.2\", " + page + "} trailing");
    seeds.put("bad-version", "{\"version\": \"0..2\", " + page + "}");
    seeds.put("off-site", "{\"version\": \"1.2.3.4\", \"url\": \"http://projectbrimwater.example/\"}");
    // The version is 19 bytes, the longest the harness allows; the date is 11 bytes plus four
    // 3-byte characters, 23 in all, so only three fit its limit of 20.
    seeds.put("cut-date", "{\"version\": \"9999.9999.9999.9999\", " + page +
                              ", \"date\": \"2026-05-01 \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\"}");
    // Parsing starts at depth 0, so the innermost array is at 32 here and 33 in the next seed.
    seeds.put("deep", std::string(33, '[') + std::string(33, ']'));
    seeds.put("too-deep", std::string(34, '[') + std::string(34, ']'));
    seeds.put("escapes", "[\"\\ud83d\\ude00\", \"\\u12\"");
    // C's strtod takes +1, 0x1p3, inf and nan, but JSON's grammar does not; 1e999 is valid JSON
    // that overflows a double.
    seeds.put("numbers", "[+1, -, 0x1p3, inf, nan, 1e999]");
    seeds.put("trailing-comma", "{\"a\": [1,],}");
    return 0;
}
