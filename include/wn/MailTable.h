// The day-end mails: the mail table "mail_table.bin" (big-endian: a count,
// then records of a message id, a category, a priority, a sound kind, a
// reserved byte and a NUL-terminated icon name prefix, each rounded up to a
// multiple of four bytes), the choice of the day's mail of a category, and
// the paging of the history of the last 20 mails that the play data keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MailSaveData;

namespace wn::Screen {

struct MailEntry {
    std::uint64_t message = 0;
    std::uint8_t category = 0;
    std::int8_t priority = 0; // below 0: may be chosen again once read
    std::uint8_t soundKind = 0;
    std::string icon; // the prefix of the mail's icon pictures
    bool read = false;
};

// The history's bytes hold mail numbers, -1 for none and -2 for the final
// result's marker: a table may hold no more mails than fit below them.
inline constexpr int kMaxMails = 127;
inline constexpr std::size_t kMaxIconName = 32;

// The table's entries, each read flag from the read set; false with the
// reason (and no entries) when the table is cut short, holds more than
// kMaxMails mails, or a name runs past its record or the file.
bool readMailTable(const std::uint8_t* data, std::size_t size, const MailSaveData& readSet,
                   std::vector<MailEntry>& entries, std::string& why);

// The mail of the category chosen as the day-end page does: the first
// candidate (unread, or read with a priority below 0), unless a later one
// has a higher priority, or one of equal priority wins its coin (one draw
// of `rand`, 0..32767, below half). -1 when the category has no candidate.
int chooseMail(const std::vector<MailEntry>& entries, int category, int (*rand)());

// The chosen mail read and pushed onto the history (newest first).
void rememberMail(MailSaveData& data, int mail);

// The mail of history entry k (0 the newest) when it names one of the
// table's mails, else -1 (an empty slot: none, the marker, or a number the
// table does not hold).
int historyMail(const MailSaveData& data, int k, int mailCount);

// The entry paging reaches from entry k one step older (+1) or newer (-1),
// over every marker in a row; -1 when there is none within the history.
int pageHistory(const MailSaveData& data, int k, int direction);

// The name of the n-th icon picture of a prefix: the prefix and three
// digits, ".bti"; an empty string for a prefix too long to take.
std::string mailIconName(const std::string& prefix, int n);

} // namespace wn::Screen
