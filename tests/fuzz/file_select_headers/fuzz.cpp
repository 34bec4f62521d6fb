// Fuzz target of the file select's reading of the three save headers: the
// input is the heads of three player blocks (64 bytes each; a short input
// leaves the rest zero), read as the card manager reads them, handed to the
// file operations flow, and shown: each file's summary, its plate tint, its
// badge and its cave's name. Nothing here may stop the program.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Game/PlayData/MemoryCard.h"
#include "dr/CaveNames.h"
#include "qil/FileOperations.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

namespace mc = Game::MemoryCard;
namespace scr = qil::Screen::FileSelect;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    constexpr size_t kHead = 64;
    std::uint8_t heads[3][kHead] = {};
    std::memcpy(heads, data, std::min(size, sizeof heads));
    mc::PlayerInfoHeader headers[3];
    for (int i = 0; i < 3; ++i) headers[i].readFrom(heads[i]);
    static qil::FS::TMgr* files = new qil::FS::TMgr;
    files->setPlayerHeaders(headers);
    for (int i = 0; i < 3; ++i) {
        const scr::FileSummary& s = files->screen.summary(i);
        zbfuzz::check(!(s.broken && s.isNew));
        zbfuzz::check(s.minutes >= 0 && s.minutes < 60);
        const scr::Tint tint = scr::plateTint(s);
        zbfuzz::check(tint.a == 255);
        if (!s.hasData()) zbfuzz::check(tint.r == 0 && tint.g == 0 && tint.b == 0);
        const unsigned flags = headers[i].broken ? 0u : ((headers[i].flags & 0x30u) | 0x100u);
        for (bool randomizer : {false, true}) {
            const char* badge = scr::rulesBadgeText(flags, randomizer);
            if (badge) zbfuzz::check(std::strlen(badge) <= 14);
        }
        const std::uint64_t name = dr::newScreen::findCaveNameMessage(s.caveId);
        zbfuzz::check(name != 0);
        zbfuzz::check(dr::newScreen::findCaveIconFlags(s.caveId) <= 0xF);
    }
    return 0;
}
