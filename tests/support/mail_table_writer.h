// Writes day-end mail tables ("mail_table.bin") as the game reads them: a
// big-endian count, then per mail its message id, category, priority, sound
// kind, a reserved byte and the NUL-terminated icon name prefix, padded to a
// multiple of four bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zbtest {

struct MailRecord {
    std::uint64_t message = 0;
    std::uint8_t category = 0;
    std::int8_t priority = 0;
    std::uint8_t soundKind = 0;
    std::string icon;
};

inline std::vector<std::uint8_t> mail_table_bin(const std::vector<MailRecord>& mails) {
    std::vector<std::uint8_t> out;
    const auto u32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
    };
    u32(std::uint32_t(mails.size()));
    for (const MailRecord& m : mails) {
        u32(std::uint32_t(m.message >> 32));
        u32(std::uint32_t(m.message));
        out.push_back(m.category);
        out.push_back(std::uint8_t(m.priority));
        out.push_back(m.soundKind);
        out.push_back(0);
        for (char c : m.icon) out.push_back(std::uint8_t(c));
        out.push_back(0);
        while (out.size() % 4) out.push_back(0);
    }
    return out;
}

// One mail of each category 49 to 55, of message '9000_00' onward, each with
// an icon prefix of its own.
inline std::vector<MailRecord> mail_per_category() {
    std::vector<MailRecord> mails;
    for (int c = 49; c <= 55; ++c) {
        MailRecord m;
        m.message = 0x39303030'5F303000ull + std::uint64_t(c - 49); // '9000_00' + n
        m.category = std::uint8_t(c);
        m.soundKind = std::uint8_t(c - 49);
        m.icon = "mail" + std::to_string(c) + "_";
        mails.push_back(m);
    }
    return mails;
}

// The sample disc's table: the mails of each category, then for each a
// standing mail of the same text and icons (a negative priority: chosen
// again after it was read), so that every day's end after the first finds
// a mail of its category while the first still chooses the category's own.
inline std::vector<MailRecord> sample_disc_mails() {
    std::vector<MailRecord> mails = mail_per_category();
    const std::size_t firsts = mails.size();
    for (std::size_t k = 0; k < firsts; ++k) {
        MailRecord standing = mails[k];
        standing.priority = -1;
        mails.push_back(standing);
    }
    return mails;
}

} // namespace zbtest
