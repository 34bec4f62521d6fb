// Writes the seed corpus of the Steam-accounts harness: a login-users list
// naming the most recent account, lists of games written by the test's
// key-value writer (one that holds the launcher already, one with odd
// indices, a damaged one), no login-users list, and accounts without a list.
#include <string>

#include "tests/support/fuzz_parts.h"
#include "tests/support/seed_folder.h"
#include "tests/support/vdf_writer.h"
#include "tests/support/seed_writer.h"

using zbfuzz::PartsWriter;

namespace {

// Steam's account numbers: the personal base plus the folder's number.
std::string loginUsers(const char* recentId) {
    return std::string(
               "\"users\"\n{\n\t\"76561197960265729\"\n\t{\n\t\t\"AccountName\"\t\"one\"\n\t\t\"MostRecent\"\t\"") +
           (recentId[0] == '1' ? "1" : "0") + "\"\n\t}\n\t\"76561197960265750\"\n\t{\n\t\t\"MostRecent\"\t\"" +
           (recentId[0] == '2' ? "1" : "0") +
           "\"\n\t}\n\t\"99999999999999999999999\"\n\t{\n\t\t\"MostRecent\"\t\"1\"\n\t}\n}\n";
}

std::string gamesList(const char* exe, const char* index) {
    zbtest::VdfWriter w;
    w.mapStart("shortcuts").mapStart(index).text("AppName", "Other").text("Exe", exe).number("OpenVR", 0);
    w.mapStart("tags").end().end().mapStart("x").end().end().end();
    return w.str();
}

} // namespace

ZB_SEED_WRITER(steam_accounts, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const std::string other = gamesList("\"/usr/games/other\"", "0");
    const std::string mine = gamesList(" \"/opt/brim/ProjectBrimwater2\" ", "7");
    // Byte 0: Steam runs (bit 0). Byte 1: account folders present (bits 0-3),
    // no login-users list (bit 4), lists only for the first account (bit 5).
    seeds.put("recent-first", PartsWriter().byte(0).byte(0x03).part(loginUsers("1")).part(other).part(mine).str());
    seeds.put("recent-second", PartsWriter().byte(0).byte(0x03).part(loginUsers("2")).part(other).part(mine).str());
    seeds.put("running", PartsWriter().byte(1).byte(0x01).part(loginUsers("1")).part(other).str());
    seeds.put("no-login-users",
              PartsWriter().byte(0).byte(0x1F).part("").part(other).part("").part(other).part("x").str());
    seeds.put("no-lists", PartsWriter().byte(0).byte(0x23).part(loginUsers("2")).part("").part("").str());
    seeds.put("damaged", PartsWriter().byte(0).byte(0x01).part("\"users\" {").part(other.substr(0, 20)).str());
    seeds.put(
        "huge-index",
        PartsWriter().byte(0).byte(0x01).part(loginUsers("1")).part(gamesList("\"/a\"", "99999999999999999999")).str());
    seeds.put("no-account", PartsWriter().byte(0).byte(0x0C).part(loginUsers("1")).part("").part("").str());
    return 0;
}
