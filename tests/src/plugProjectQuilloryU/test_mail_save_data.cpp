// The story save's mail record: its history, its flags and its stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MailSaveData.h"
#include "Stream.h"

TEST(MailSaveData, TwentyOnePushesKeepTheNewestTwentyNewestFirst) {
    MailSaveData mail;
    mail.reset();
    for (std::uint8_t b : mail.mHistory) EXPECT_EQ(b, MailSaveData::kNoMail);
    // The numbers pushed run one past the size of the history, so the last push has to drop the
    // oldest entry.
    for (int n = 1; n <= 21; ++n) mail.pushHistory(std::uint8_t(n));
    // Slot 0 holds 21 and slot 19 holds 2; the 1 pushed first has fallen off the end.
    for (int i = 0; i < MailSaveData::kHistorySize; ++i) EXPECT_EQ(mail.mHistory[i], 21 - i) << i;
}

TEST(MailSaveData, AMailsFlagIsItsBitCountedFromTheLastByte) {
    // Mail 9 falls in byte 15 - 9 / 8 = 14 at bit 9 % 8 = 1, and mail 127 in byte 0 at bit 7.
    struct Case {
        int mail, byte, bit;
    } cases[] = {{0, 15, 0}, {9, 14, 1}, {127, 0, 7}};
    for (const Case& c : cases) {
        MailSaveData mail;
        mail.reset();
        mail.setShown(c.mail);
        for (int i = 0; i < MailSaveData::kFlagBytes; ++i)
            EXPECT_EQ(mail.mFlags[i], i == c.byte ? 1 << c.bit : 0) << "mail " << c.mail << " byte " << i;
        EXPECT_TRUE(mail.isShown(c.mail));
    }
    MailSaveData none;
    none.reset();
    // Numbers outside 0 to 127 are ignored on both sides and change no flag byte.
    none.setShown(128);
    none.setShown(-1);
    for (std::uint8_t b : none.mFlags) EXPECT_EQ(b, 0);
}

TEST(MailSaveData, ATextStreamRoundTripsAllThirtySixBytes) {
    MailSaveData mail;
    mail.reset();
    for (int c : {0, 9, 77, 127}) mail.setShown(c);
    for (int n : {3, 200, 254}) mail.pushHistory(std::uint8_t(n));
    // The zeroed buffer ends the written text, which the string and strlen below rely on.
    std::vector<std::uint8_t> bytes(1024, 0);
    RamStream out(bytes.data(), int(bytes.size()));
    out.mode = STREAM_MODE_TEXT;
    mail.write(out);
    const std::string text(reinterpret_cast<const char*>(bytes.data()));
    // The sixteen flag bytes come first. Mail 77 is bit 5 of byte 6, hence the 32. The history
    // follows, newest first, then kNoMail as 255.
    EXPECT_EQ(text.rfind("128 0 0 0 0 0 32 0 0 0 0 0 0 0 2 1 254 200 3 255 ", 0), 0u) << text;

    MailSaveData back;
    RamStream in(bytes.data(), int(std::strlen(reinterpret_cast<const char*>(bytes.data()))));
    in.mode = STREAM_MODE_TEXT;
    back.read(in);
    EXPECT_EQ(std::memcmp(back.mFlags, mail.mFlags, sizeof mail.mFlags), 0);
    EXPECT_EQ(std::memcmp(back.mHistory, mail.mHistory, sizeof mail.mHistory), 0);
}

// A record cut short stops with the stream's own message, never a read past
// the data.
TEST(MailSaveDataDeath, ARecordCutShortStopsAtTheStreamsEnd) {
    // Seventeen bytes cover the sixteen flag bytes and one history byte, so the read stops inside
    // the history.
    std::vector<std::uint8_t> bytes(17, 0);
    MailSaveData mail;
    RamStream in(bytes.data(), int(bytes.size()));
    in.mode = STREAM_MODE_BINARY;
    EXPECT_DEATH(mail.read(in), "out of bounds");
}
