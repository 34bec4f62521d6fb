#include "Game/PlayData/GameStat.h"
#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/SaveReader.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game::TekiStat {

namespace {
const char* const kGameTekiStatSource = "plugProjectTervaneU/gameTekiStat";

bool storyMode() { return Play::gameMode() == 0; }
} // namespace

void Info::countDefeated() {
    if (!storyMode()) return;
    defeated++;
    flags |= kMet;
}

void Info::countZibbiLost() {
    if (storyMode()) zibbiLost++;
}

Mgr::~Mgr() { delete[] mInfo; }

void Mgr::alloc(int count) {
    if (count < 0) QUTException::panic(kGameTekiStatSource, __LINE__, "Z2Assert");
    delete[] mInfo;
    mInfo = new Info[count];
    mCount = count;
}

void Mgr::clear() {
    if (!mInfo) QUTException::panic(kGameTekiStatSource, __LINE__, "Z2Assert");
    for (int i = 0; i < mCount; i++) mInfo[i] = Info{};
}

Info* Mgr::getTekiInfo(int kind) {
    if (kind < 0 || kind >= mCount) QUTException::panic(kGameTekiStatSource, __LINE__, "Z2Assert");
    return &mInfo[kind];
}

bool Mgr::hasUnshownEntry() const {
    for (int i = 0; i < mCount; i++)
        if ((mInfo[i].flags & (Info::kMet | Info::kShown)) == Info::kMet) return true;
    return false;
}

void Mgr::markAllShown() {
    for (int i = 0; i < mCount; i++)
        if (mInfo[i].flags & Info::kMet) mInfo[i].flags |= Info::kShown;
}

void Mgr::write(Stream& stream) const {
    stream.textWriteTab(stream.tabDepth);
    stream.writeInt(mCount);
    stream.textPrintf("\r\n");
    for (int i = 0; i < mCount; i++) {
        stream.textWriteTab(stream.tabDepth);
        stream.writeInt(mInfo[i].defeated);
        stream.writeInt(mInfo[i].zibbiLost);
        stream.writeByte(mInfo[i].flags);
        stream.textPrintf("\r\n");
    }
}

void Mgr::read(SaveReader& reader) {
    const int count = reader.readInt();
    if (!reader.ok()) return;
    if (count != mCount) {
        reader.fail("enemy statistics hold %d entries, the save %d", mCount, count);
        return;
    }
    for (int i = 0; i < mCount; i++) {
        mInfo[i].defeated = reader.readInt();
        mInfo[i].zibbiLost = reader.readInt();
        mInfo[i].flags = reader.readByte();
    }
}

} // namespace Game::TekiStat
