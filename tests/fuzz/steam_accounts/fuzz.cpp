// Fuzz harness for adding the launcher to Steam's list of non-Steam games as
// the launcher chooses the account and reads the list: the input holds the
// account folders present, Steam's login-users list and the accounts' lists
// of games, all as found below a scratch Steam folder. Whatever the add
// answers, no new-file is left behind; a list it did not add to is unchanged;
// a list it added to reads back with the game in it and a backup copy of the
// old bytes beside it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/steam/steam_shortcut.h"
#include "launcher/steam/vdf_binary.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

const fs::path& steam() { return zbfuzz::scratch("steam"); }

// Account folders by bit: two personal accounts, "0" (never chosen) and one
// that is not a number.
const char* const kAccounts[] = {"1", "22", "0", "guest"};

struct Account {
    fs::path list;
    bool hadList = false;
    std::string before;
};

std::vector<Account> layOut(zbfuzz::PartsReader& in) {
    const uint8_t present = in.byte();
    const std::string loginUsers = in.part();
    if (!(present & 0x10)) zbtest::writeFile(steam() / "config" / "loginusers.vdf", loginUsers);
    std::vector<Account> accounts;
    for (int i = 0; i < 4; ++i) {
        if (!(present & (1 << i))) continue;
        const fs::path folder = steam() / "userdata" / kAccounts[i];
        fs::create_directories(folder);
        Account a;
        a.list = folder / "config" / "shortcuts.vdf";
        const std::string list = in.part();
        if (!(present & 0x20) || i == 0) {
            zbtest::writeFile(a.list, list);
            a.hadList = true;
            a.before = list;
        }
        accounts.push_back(a);
    }
    return accounts;
}

bool listsGame(const std::string& bytes, const std::string& exe) {
    std::vector<BinaryVdfEntry> top;
    std::string error;
    if (!parseBinaryVdf(bytes, top, error)) return false;
    for (const BinaryVdfEntry& map : top)
        for (const BinaryVdfEntry& game : map.children) {
            const BinaryVdfEntry* e = game.type == kVdfMap ? findBinaryVdfChild(game, "Exe") : nullptr;
            if (e && e->type == kVdfText && e->text == exe) return true;
        }
    return false;
}

void checkOutcome(const SteamAddResult& r, const std::vector<Account>& accounts, const SteamShortcut& s) {
    for (const Account& a : accounts) {
        zbfuzz::check(!fs::exists(a.list.string() + std::string(kSteamNewSuffix)));
        const bool chosen = r.status == SteamAddStatus::Added && a.list == r.shortcutsFile;
        if (!chosen) {
            zbfuzz::check(fs::exists(a.list) == a.hadList && zbtest::readFile(a.list) == a.before);
            continue;
        }
        zbfuzz::check(listsGame(zbtest::readFile(a.list), steamExeText(s.exePath)));
        if (a.hadList) zbfuzz::check(zbtest::readFile(a.list.string() + std::string(kSteamBackupSuffix)) == a.before);
    }
    if (r.status == SteamAddStatus::Failed) zbfuzz::check(!r.error.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 18)) return 0;
    zbfuzz::PartsReader in(data, size);
    const bool running = in.byte() & 1;
    const std::vector<Account> accounts = layOut(in);
    const SteamShortcut shortcut{"Project Brimwater 2", "/opt/brim/ProjectBrimwater2", "--vr", true};
    const SteamAddResult r = addToSteamShortcuts(steam(), running, shortcut);
    checkOutcome(r, accounts, shortcut);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(steam())) fs::remove_all(e.path(), ec);
    return 0;
}
