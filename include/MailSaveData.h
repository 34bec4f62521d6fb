// The story save's record of the day-end mails: which mails the player has
// been shown, and the numbers of the most recent ones, newest first.
#pragma once

#include <cstdint>

class Stream;

class MailSaveData {
public:
    static constexpr int kFlagBytes = 16;
    static constexpr int kHistorySize = 20;
    static constexpr int kMailCount = 8 * kFlagBytes;
    // An empty history entry.
    static constexpr std::uint8_t kNoMail = 0xFF;
    // The number the final result pushes.
    static constexpr std::uint8_t kFinalMail = 254;

    // No mail shown, an empty history.
    void reset();
    // The 16 flag bytes, then the 20 history bytes, one value each.
    void read(Stream& stream);
    void write(Stream& stream) const;
    // The oldest entry is dropped.
    void pushHistory(std::uint8_t mail);

    // Mail c is bit c mod 8 of byte 15 - c / 8; numbers from 128 on have
    // no flag.
    void setShown(int mail);
    bool isShown(int mail) const;

    std::uint8_t mFlags[kFlagBytes] = {};
    std::uint8_t mHistory[kHistorySize] = {kNoMail, kNoMail, kNoMail, kNoMail, kNoMail, kNoMail, kNoMail,
                                           kNoMail, kNoMail, kNoMail, kNoMail, kNoMail, kNoMail, kNoMail,
                                           kNoMail, kNoMail, kNoMail, kNoMail, kNoMail, kNoMail};
};
