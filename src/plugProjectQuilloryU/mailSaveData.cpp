/*
 * Keeps one shown bit per mail and a history with the newest mail first, and saves both as plain
 * bytes, flags before history.
 */
#include "MailSaveData.h"

#include <cstring>

#include "Stream.h"

void MailSaveData::reset() {
    std::memset(mFlags, 0, sizeof mFlags);
    std::memset(mHistory, kNoMail, sizeof mHistory);
}

void MailSaveData::read(Stream& stream) {
    for (std::uint8_t& b : mFlags) b = stream.readByte();
    for (std::uint8_t& b : mHistory) b = stream.readByte();
}

void MailSaveData::write(Stream& stream) const {
    for (std::uint8_t b : mFlags) stream.writeByte(b);
    for (std::uint8_t b : mHistory) stream.writeByte(b);
}

void MailSaveData::pushHistory(std::uint8_t mail) {
    // The regions overlap, hence memmove; the oldest entry drops out.
    std::memmove(mHistory + 1, mHistory, kHistorySize - 1);
    mHistory[0] = mail;
}

void MailSaveData::setShown(int mail) {
    if (mail < 0 || mail >= kMailCount) return;
    // The bytes run backwards: mail 10 is bit 2 of the last byte but one.
    mFlags[kFlagBytes - 1 - mail / 8] |= std::uint8_t(1u << (mail % 8));
}

bool MailSaveData::isShown(int mail) const {
    if (mail < 0 || mail >= kMailCount) return false;
    return (mFlags[kFlagBytes - 1 - mail / 8] >> (mail % 8)) & 1u;
}
