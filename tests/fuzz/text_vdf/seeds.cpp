// Seeds of the text key-value harness: a list of accounts as Steam writes it,
// and the grammar's corners.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(text_vdf, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("loginusers.vdf",
              std::string_view("\"users\"\n{\n\t\"76561197960278073\"\n\t{\n\t\t\"AccountName\"\t\t\"u\"\n"
                               "\t\t\"MostRecent\"\t\t\"1\"\n\t}\n}\n"));
    seeds.put("escapes", std::string_view("\"a\\\"b\" \"c\\\\\" // end"));
    seeds.put("nested", std::string_view("\"a\"{\"b\"{\"c\"{}}}\"d\"\"e\""));
    seeds.put("nul", std::string_view("\"a\" \"b\"\0\"c\"", 11));
    seeds.put("unclosed", std::string_view("\"a\" { \"b\" \"c"));
    return 0;
}
