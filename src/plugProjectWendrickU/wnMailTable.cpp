/*
 * Reads a big-endian table of mail records into a vector, picks the next mail of a category from
 * it, and walks the history of remembered mails. readMailTable fills the entries, chooseMail
 * returns an index into them, and rememberMail writes such an index into MailSaveData. The read
 * flag is copied from the save data while parsing, so a mail remembered later needs a fresh read
 * of the table to count as read there. An index of -1 stands for no mail.
 */
#include "wn/MailTable.h"

#include <cstdio>
#include <cstring>

#include "MailSaveData.h"

namespace wn::Screen {

namespace {

constexpr std::size_t kMailRecordHead = 12;

std::uint32_t mailU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::uint64_t mailU64(const std::uint8_t* p) { return std::uint64_t(mailU32(p)) << 32 | mailU32(p + 4); }

// One record at `at`; the offset of the next, or 0 when it does not fit.
std::size_t readMailRecord(const std::uint8_t* data, std::size_t size, std::size_t at, MailEntry& entry,
                           std::string& why) {
    // The extra byte is the name's terminator, the least a name can take. The caller has checked
    // that at is below size, so the subtraction cannot wrap.
    if (size - at < kMailRecordHead + 1) {
        why = "a record runs past the end";
        return 0;
    }
    const std::uint8_t* record = data + at;
    entry.message = mailU64(record);
    entry.category = record[8];
    entry.priority = std::int8_t(record[9]);
    entry.soundKind = record[10];
    const char* name = reinterpret_cast<const char*>(record + kMailRecordHead);
    const void* end = std::memchr(name, 0, size - at - kMailRecordHead);
    if (!end) {
        why = "an icon name runs past the end";
        return 0;
    }
    const std::size_t length = std::size_t(static_cast<const char*>(end) - name);
    if (length >= kMaxIconName) {
        why = "an icon name is too long";
        return 0;
    }
    entry.icon.assign(name, length);
    // The record is rounded up to four bytes; the last may end at the file.
    const std::size_t next = at + ((kMailRecordHead + length + 1 + 3) & ~std::size_t(3));
    // A name of five letters needs 12 + 5 + 1 = 18 bytes and moves on by 20. Success never gives
    // 0, which is kept for failure.
    return next <= size ? next : size;
}

} // namespace

bool readMailTable(const std::uint8_t* data, std::size_t size, const MailSaveData& readSet,
                   std::vector<MailEntry>& entries, std::string& why) {
    entries.clear();
    if (!data || size < 4) {
        why = "no mail count";
        return false;
    }
    const std::uint32_t count = mailU32(data);
    if (count > std::uint32_t(kMaxMails)) {
        why = "more than 127 mails";
        return false;
    }
    // Records gather in a local vector, so a bad one leaves entries empty rather than half filled.
    std::vector<MailEntry> read;
    read.reserve(count);
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        MailEntry entry;
        at = at < size ? readMailRecord(data, size, at, entry, why) : 0;
        if (!at) {
            if (why.empty()) why = "a record runs past the end";
            return false;
        }
        entry.read = readSet.isShown(int(i));
        read.push_back(std::move(entry));
    }
    entries = std::move(read);
    return true;
}

int chooseMail(const std::vector<MailEntry>& entries, int category, int (*rand)()) {
    // A negative priority keeps a mail eligible after it has been read.
    const auto candidate = [&](const MailEntry& e) { return e.category == category && (!e.read || e.priority < 0); };
    int first = -1;
    for (int i = 0; i < int(entries.size()) && first < 0; ++i)
        if (candidate(entries[std::size_t(i)])) first = i;
    if (first < 0) return -1;
    const int firstPriority = entries[std::size_t(first)].priority;
    // The scan begins at first itself, so that mail tosses too. With three candidates of equal
    // priority and an even rand they win 5/8, 1/4 and 1/8 of the time, as the first also takes the
    // case where no toss succeeds. Lower priorities are passed over.
    for (int m = first; m < int(entries.size()); ++m) {
        const MailEntry& e = entries[std::size_t(m)];
        if (!candidate(e)) continue;
        if (e.priority > firstPriority) return m;
        if (e.priority == firstPriority && float(rand() % 32768) / 32768.0f < 0.5f) return m;
    }
    return first;
}

void rememberMail(MailSaveData& data, int mail) {
    if (mail < 0 || mail > kMaxMails) return;
    data.setShown(mail);
    data.pushHistory(std::uint8_t(mail));
}

int historyMail(const MailSaveData& data, int k, int mailCount) {
    if (k < 0 || k >= MailSaveData::kHistorySize) return -1;
    // A remembered index can lie beyond the table now loaded; it then reads as no mail.
    const int mail = data.mHistory[k];
    return mail < mailCount && mail <= kMaxMails ? mail : -1;
}

int pageHistory(const MailSaveData& data, int k, int direction) {
    // Slot k itself is not considered, and direction must not be zero.
    for (int next = k + direction; next >= 0 && next < MailSaveData::kHistorySize; next += direction) {
        if (data.mHistory[next] == MailSaveData::kFinalMail) continue;
        return next;
    }
    return -1;
}

std::string mailIconName(const std::string& prefix, int n) {
    char name[kMaxIconName + 8];
    if (prefix.size() >= kMaxIconName || n < 0 || n > 999) return {};
    std::snprintf(name, sizeof name, "%s%03d.bti", prefix.c_str(), n);
    return name;
}

} // namespace wn::Screen
