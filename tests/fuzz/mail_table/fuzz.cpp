// Fuzz target of the day-end mail table reader: the input's first 36 bytes
// are the play data's mail record (read set and history), the rest the
// table. A table read whole is then asked for each category's mail, the
// choice remembered, and the history read and paged as the mail page does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MailSaveData.h"
#include "tests/support/fuzz_quiet.h"
#include "wn/MailTable.h"

namespace {

int gDraw = 0;
int fuzzRand() { return (gDraw++ * 7919) % 32768; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    constexpr std::size_t kRecord = MailSaveData::kFlagBytes + MailSaveData::kHistorySize;
    MailSaveData save;
    save.reset();
    const std::size_t head = size < kRecord ? size : kRecord;
    for (std::size_t i = 0; i < head; ++i) {
        if (i < std::size_t(MailSaveData::kFlagBytes))
            save.mFlags[i] = data[i];
        else
            save.mHistory[i - MailSaveData::kFlagBytes] = data[i];
    }
    std::vector<uint8_t> table(data + head, data + size);
    std::vector<wn::Screen::MailEntry> entries;
    std::string why;
    if (!wn::Screen::readMailTable(table.empty() ? nullptr : table.data(), table.size(), save, entries, why)) return 0;
    gDraw = 0;
    for (int category = 49; category <= 55; ++category) {
        const int mail = wn::Screen::chooseMail(entries, category, fuzzRand);
        if (mail >= 0) wn::Screen::rememberMail(save, mail);
    }
    for (int k = 0; k >= 0; k = wn::Screen::pageHistory(save, k, +1)) {
        const int mail = wn::Screen::historyMail(save, k, int(entries.size()));
        if (mail >= 0) (void)wn::Screen::mailIconName(entries[std::size_t(mail)].icon, 0);
    }
    return 0;
}
