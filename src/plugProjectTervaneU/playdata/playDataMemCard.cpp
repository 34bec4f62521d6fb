// The play data's versioned stream inside a save slot. Binary mode holds the
// values only; text mode wraps every section in a commented group, which the
// reader skips, so one reader takes both forms.
#include <cstdio>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/SaveReader.h"
#include "ID32.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game {

namespace {

// "900j": the digit is the version; older saves carry 0 to 8.
constexpr int kPlayDataMemCardVersion = 9;
// Keeps the low three characters, "00j", and drops the top byte, where the digit sits. A tag of
// "400j" and one of "900j" both match it.
constexpr std::uint32_t kVersionTail = makeID32("000j") & 0x00FFFFFF;

// Takes the digit from the top byte, so "400j" gives 4. A tag with another tail, or a digit
// outside 0 to 9, counts as version 9 and is read in the full layout. The 0 that readTag returns
// after a failure also lands there, which does no harm because the reader has already failed by
// then.
int versionOf(std::uint32_t tag) {
    const int digit = int(tag >> 24) - '0';
    if ((tag & 0x00FFFFFF) != kVersionTail || digit < 0 || digit > kPlayDataMemCardVersion)
        return kPlayDataMemCardVersion;
    return digit;
}

// Four characters in reading order (ID32's own binary form reverses them).
void writeTag(Stream& stream, std::uint32_t code) {
    // The text form leaves the tag to ID32, and SaveReader::readTag does the same, so both sides
    // must keep choosing by the stream's mode.
    if (stream.isTextMode()) {
        ID32(code).write(stream);
        return;
    }
    // Highest byte first, so "900j" goes out as '9', '0', '0', 'j'. readTag rebuilds the code by
    // shifting each new byte in from the right.
    for (int shift = 24; shift >= 0; shift -= 8) stream.writeRawByte(std::uint8_t(code >> shift));
}

// One line of the text form: the tabs of the group, the values, a comment.
struct Line {
    Stream& s;
    // The tabs are written on construction, so a Line must be created after its group is open and
    // before its first value. Each value method returns the same Line, which lets a row be chained
    // in stream order.
    explicit Line(Stream& stream) : s(stream) { s.textWriteTab(s.tabDepth); }
    Line& byte(int v) {
        // Keeps the low eight bits only: -1 is stored as 255, and a reader that wants the sign
        // back has to cast it.
        s.writeByte(std::uint8_t(v));
        return *this;
    }
    Line& i16(int v) {
        s.writeShort(std::int16_t(v));
        return *this;
    }
    Line& i32(int v) {
        s.writeInt(v);
        return *this;
    }
    Line& f32(float v) {
        s.writeFloat(v);
        return *this;
    }
    Line& tag(std::uint32_t v) {
        writeTag(s, v);
        return *this;
    }
    // The comment carries the line break too. Rows whose comment needs a number or a name skip
    // end() and finish with textPrintf instead.
    void end(const char* comment) { s.textPrintf("%s", comment); }
};

// Ties a text group to a C++ block: the title is printed on entry and the group closed when the
// block ends. The braces in PlayData::write therefore decide which rows belong to which section.
struct TextGroupScope {
    Stream& s;
    TextGroupScope(Stream& stream, const char* title) : s(stream) { s.textBeginGroup(title); }
    ~TextGroupScope() { s.textEndGroup(); }
    // A copy would close the same group a second time from its own destructor, so copying is ruled
    // out.
    TextGroupScope(const TextGroupScope&) = delete;
    TextGroupScope& operator=(const TextGroupScope&) = delete;
};

// Writes one row and no length. The reader has to bring the same count from its own buffers, or
// everything after this row shifts.
void writeBytes(Stream& stream, const std::uint8_t* bytes, std::size_t count) {
    Line line(stream);
    for (std::size_t i = 0; i < count; i++) line.byte(bytes[i]);
    line.end("\r\n");
}

// Needs no check inside the loop: once the reader has failed, readByte returns 0, so the rest of
// the buffer is filled with zeros and the caller finds the failure through ok().
void readBytes(SaveReader& in, std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; i++) bytes[i] = in.readByte();
}

// Each course gets a cave count followed by two bytes per cave. The number of courses is not
// stored, so the reader relies on its own list having as many.
void writeCaves(Stream& stream, const char* group, const std::vector<std::vector<CaveRecord>>& caves) {
    stream.textBeginGroup(group);
    for (const auto& course : caves) {
        Line(stream).byte(int(course.size())).end("# cave数\r\n");
        for (const CaveRecord& cave : course) {
            Line(stream).byte(cave.treasures).end("# 個数\r\n");
            Line(stream).byte(cave.state).end("# 状態\r\n");
        }
    }
    stream.textEndGroup();
}

// Fills the records already laid out in caves and never resizes them. The course loop ends at the
// first failure, so later courses keep their values.
void readCaves(SaveReader& in, std::vector<std::vector<CaveRecord>>& caves) {
    for (std::size_t c = 0; c < caves.size() && in.ok(); c++) {
        const int stored = in.readByte();
        // The count must match exactly, since each cave takes two values: a course with 4 caves
        // against a stored 3 would take the next course's count as a treasure number. Testing ok()
        // first keeps the 0 of a failed read from being taken for a count.
        if (in.ok() && stored != int(caves[c].size())) {
            in.fail("course %d has %d caves, the save %d", int(c), int(caves[c].size()), stored);
            return;
        }
        for (CaveRecord& cave : caves[c]) {
            cave.treasures = in.readByte();
            cave.state = in.readByte();
        }
    }
}

// The order, demo flags and then find-item flags, is known only from the code, as neither array
// stores its length. readDemoFlags must keep the same order.
void writeDemoFlags(Stream& stream, const BitFlagArray& demo, const BitFlagArray& findItem) {
    TextGroupScope section(stream, "* デモフラグ/特殊発見デモフラグ *");
    writeBytes(stream, demo.buffer, demo.byteLength);
    writeBytes(stream, findItem.buffer, findItem.byteLength);
}

// Both arrays must already have their buffers and byteLength set, since these lengths decide how
// much is read.
void readDemoFlags(SaveReader& in, BitFlagArray& demo, BitFlagArray& findItem) {
    readBytes(in, demo.buffer, demo.byteLength);
    readBytes(in, findItem.buffer, findItem.byteLength);
}

} // namespace

// Stores the number of kinds as a short, then one byte per kind, so that read can tell whether the
// save was made for the same list.
void KindCounter::write(Stream& stream) const {
    Line(stream).i16(length()).end("\r\n");
    stream.textBeginGroup("KindCounter");
    for (int i = 0; i < length(); i++) {
        // No end() here: the comment holds the index, which the textPrintf below formats before it
        // closes the row.
        Line(stream).byte(mBytes[std::size_t(i)]);
        stream.textPrintf("\t# [%d]\r\n", i);
    }
    stream.textEndGroup();
}

// Accepts only a save with the same number of kinds. On a mismatch or a failed count the counters
// keep their old values and the reader stays failed, which makes PlayData::read return false.
void KindCounter::read(SaveReader& reader) {
    const int stored = reader.readShort();
    if (!reader.ok()) return;
    if (stored != length()) {
        reader.fail("read count %d : mNumKinds %d : mismatch", stored, length());
        return;
    }
    readBytes(reader, mBytes.data(), mBytes.size());
}

// The three counters follow each other with nothing in the binary form to tell them apart, so read
// must take them in this order.
void PelletCropMemory::write(Stream& stream) const {
    stream.textPrintf("# mZudarurCounter\r\n");
    mTreasure.write(stream);
    stream.textPrintf("# mItemCounter\r\n");
    mItem.write(stream);
    stream.textPrintf("# mCarcassCounter\r\n");
    mCarcass.write(stream);
}

void PelletCropMemory::read(SaveReader& reader) {
    mTreasure.read(reader);
    mItem.read(reader);
    mCarcass.read(reader);
}

// The order of the sections is the format itself: binary mode stores no names or offsets, so
// PlayData::read has to follow the same sequence. A new field needs a higher version digit and a
// version test on the reading side, or older saves no longer line up.
void PlayData::write(Stream& stream) {
    {
        TextGroupScope section(stream, "* Version *");
        // Saves are always written in the newest layout, whatever version they were loaded from.
        // The digit has to agree with kPlayDataMemCardVersion.
        Line(stream).tag(makeID32("900j")).end("\r\n");
    }
    {
        TextGroupScope section(stream, "* お宝個数 *");
        Line(stream).i32(mTreasureCount).end("\r\n");
    }
    {
        TextGroupScope section(stream, "* 返済度フラグ *");
        // Two bytes, high one first: 0x0123 is stored as 0x01, 0x23, and readFlagsRows joins them
        // again.
        Line(stream).byte(mRepayFlags >> 8).byte(mRepayFlags & 0xFF).end("\r\n");
    }
    {
        TextGroupScope section(stream, "* クリアフラグ *");
        Line(stream).byte(mClearFlags).end("\r\n");
    }
    {
        TextGroupScope section(stream, "* セーブフラグ/オニョンフラグ *");
        Line(stream).byte(mSaved).end("\r\n");
        Line(stream).byte(mOnionFound).end("# has container flag\r\n");
        Line(stream).byte(mOnionBooted).end("# has boot container flag\r\n");
        Line(stream).byte(mMetColours).end("# meet zibbet flag\r\n");
    }
    {
        TextGroupScope section(stream, "* 日にち *");
        mTekiStatMgr.write(stream);
    }
    {
        TextGroupScope section(stream, "* 日にち *");
        Line(stream).i32(int(Play::day())).end("\r\n");
    }
    {
        TextGroupScope section(stream, "* ケスター装備他/KestorData *");
        Line(stream).byte(mKestorData.mItem[0]).byte(mKestorData.mItem[1]).end("\t# itemFlag\r\n");
        Line(stream).byte(mKestorData.mOther[0]).byte(mKestorData.mOther[1]).end("\t# itemFlag\r\n");
    }
    {
        TextGroupScope section(stream, "* 洞窟状況/CaveSaveData *");
        const CaveSaveData& cave = mCaveSaveData;
        stream.textPrintf("# formationZibbet\r\n");
        cave.mSquad.write(stream);
        Line(stream).f32(cave.mTime).end("\t# time\r\n");
        // A course index of -1 is stored as 255, which readCaveSaveData turns back into -1 through
        // a signed byte.
        Line(stream).byte(cave.mCourseIndex & 0xFF).end("\t# curr course\r\n");
        Line(stream).tag(cave.mCaveId).end("\t# curr cave\r\n");
        Line(stream).byte(cave.mFloor).end("\t# curr cave\r\n");
        Line(stream).byte(cave.mTimedEnemyAlive).end("\t# blackman alive\r\n");
        Line(stream).f32(cave.mTimedEnemyTimer).end("\t# blackman timer\r\n");
        Line(stream).byte(cave.mActivePlayer).end("\t# active player id\r\n");
    }
    {
        TextGroupScope section(stream, "* メール/MailSaveData *");
        writeBytes(stream, mMailSaveData.mFlags, MailSaveData::kFlagBytes);
        writeBytes(stream, mMailSaveData.mHistory, MailSaveData::kHistorySize);
    }
    {
        TextGroupScope section(stream, "* コンテナ/ContainerZibbet *");
        mZibbiContainer.write(stream);
    }
    {
        TextGroupScope section(stream, "* ペレット/PelletMemory *");
        mFirstMemory->write(stream);
    }
    {
        TextGroupScope section(stream, "* ペレット/１日にとったもの(Main) *");
        mTodayMemory->write(stream);
    }
    {
        TextGroupScope section(stream, "* ペレット/地下でとったもの(Cave) *");
        mCaveMemory->write(stream);
    }
    {
        TextGroupScope section(stream, "* ドーピング情報/Doping *");
        for (int k = 0; k < 2; k++) {
            Line(stream).i32(mDopeCount[k]);
            stream.textPrintf("\t# dope[%d]\r\n", k);
        }
        for (int k = 0; k < 2; k++) {
            Line(stream).i32(mDopeFruit[k]);
            stream.textPrintf("\t# dope-実[%d]\r\n", k);
        }
    }
    {
        TextGroupScope section(stream, "* コース情報 *");
        // The count is stored so that readCourses can refuse a save made for another number of
        // courses before it reads any row.
        Line(stream).i32(courseCount()).end("\t# コース数\r\n");
        const PlayDataShape& shape = playDataShape();
        for (int c = 0; c < courseCount(); c++) {
            Line(stream).byte(mCourseFlags[std::size_t(c)]).byte(mCourseCounters[std::size_t(c)]);
            stream.textPrintf("\t# %s\r\n", shape.courses[std::size_t(c)].name.c_str());
        }
    }
    {
        TextGroupScope section(stream, "* 洞窟達成情報 *");
        writeCaves(stream, "＊洞窟情報＊", mCaves);
    }
    {
        TextGroupScope section(stream, "* LimitGen *");
        // For each course the nonloops list comes first and the loops list second. readLimitGens
        // nests its loops the same way, and swapping them on one side would mix the flags of
        // different courses.
        for (int c = 0; c < courseCount(); c++) {
            for (int list = 0; list < 2; list++) {
                const BitFlagArray& flags = mLimitGens[list][std::size_t(c)];
                stream.textBeginGroup(list == 0 ? "nonloops" : "loops");
                writeBytes(stream, flags.buffer, flags.byteLength);
                stream.textEndGroup();
            }
        }
    }
    {
        TextGroupScope section(stream, "* お金/洞窟で取得した一時的なお金 *");
        Line(stream).i32(mMoney).end("\r\n");
        Line(stream).i32(mCaveMoney).end("\r\n");
    }
    {
        TextGroupScope section(stream, "* 出生数 *");
        BirthMgr::write(stream);
    }
    {
        TextGroupScope section(stream, "* 死亡数 *");
        DeathMgr::write(stream);
    }
    {
        TextGroupScope section(stream, "* ケスター死亡フラグ *");
        Line(stream).byte(mKestorDown).end("\r\n");
        Line(stream).f32(mKestorDownPos[0]).f32(mKestorDownPos[1]).end("\r\n");
    }
    writeDemoFlags(stream, mDemoFlags, mFindItemDemoFlags);
    {
        TextGroupScope section(stream, "* WorldMap 演出用 *");
        writeBytes(stream, mOldCourseCounters.data(), mOldCourseCounters.size());
        Line(stream).i32(mOldMoney).end("\r\n");
        writeCaves(stream, "＊洞窟情報(Old)＊", mOldCaves);
    }
    {
        TextGroupScope section(stream, "* DayEndResult用 *");
        // Six rows, each pairing a previous value with its current one, so the two arrays are
        // interleaved in the stream and not stored one after the other.
        for (int i = 0; i < 6; i++) Line(stream).i32(mDayEndPrevious[i]).i32(mDayEndCurrent[i]).end("\r\n");
    }
    {
        TextGroupScope section(stream, "* ジェネレータキャッシュ/GeneratorCache *");
        // The cache comes last, which lets read check everything before it and then try the cache
        // on a copy of the stream.
        mGeneratorCache->write(stream);
    }
    // Not part of the stream. Saving resets it, so write changes the object it saves.
    mDayEndScratch = 0;
}

namespace {

// A field newer than the save is not in the stream at all, so it is skipped and keeps the value it
// had before loading. A version 3 save goes straight from the tag to the repay flags, a version 0
// save straight to the clear flags.
void readFlagsRows(SaveReader& in, PlayData& p, int version) {
    if (version >= 4) p.mTreasureCount = in.readInt();
    if (version >= 1) {
        // Read in a statement of its own because C++ does not fix which side of the | below runs
        // first; with both reads in one expression the bytes could be swapped.
        const int high = in.readByte();
        p.mRepayFlags = std::uint16_t(high << 8 | in.readByte());
    }
    p.mClearFlags = in.readByte();
    p.mSaved = in.readByte();
    p.mOnionFound = in.readByte();
    p.mOnionBooted = in.readByte();
    if (version >= 7) p.mMetColours = in.readByte();
}

void readCaveSaveData(SaveReader& in, CaveSaveData& cave, int courses, int version) {
    cave.mSquad.read(in);
    cave.mTime = in.readFloat();
    // The signed cast turns a stored 255 into -1, which the range check accepts alongside 0 to
    // courses - 1.
    const int course = std::int8_t(in.readByte());
    if (in.ok() && (course < -1 || course >= courses)) {
        in.fail("current course %d is not one of the %d courses", course, courses);
        return;
    }
    // Stored only after the range check, so an index out of range from the save never reaches the
    // member.
    cave.mCourseIndex = course;
    cave.mCaveId = in.readTag();
    cave.mFloor = in.readByte();
    cave.mTimedEnemyAlive = in.readByte() != 0;
    cave.mTimedEnemyTimer = in.readFloat();
    if (version >= 9) cave.mActivePlayer = in.readByte();
}

void readCourses(SaveReader& in, PlayData& p, int version) {
    const int stored = in.readInt();
    if (!in.ok()) return;
    if (stored != p.courseCount()) {
        in.fail("SaveData ERROR : CourseNum=%d (card num=%d)", p.courseCount(), stored);
        return;
    }
    for (int c = 0; c < stored; c++) {
        p.mCourseFlags[std::size_t(c)] = in.readByte();
        // Saves before version 5 hold one byte per course, later ones two. With 4 courses that is
        // 4 bytes against 8, so reading the counter regardless would run into the cave section.
        if (version >= 5) p.mCourseCounters[std::size_t(c)] = in.readByte();
    }
}

void readLimitGens(SaveReader& in, PlayData& p) {
    for (int c = 0; c < p.courseCount(); c++)
        for (auto& list : p.mLimitGens) readBytes(in, list[std::size_t(c)].buffer, list[std::size_t(c)].byteLength);
}

// The generator cache's reader stops the program on a flag or a heap size it
// does not know and reads its bytes without a bound; a trial read over a copy
// of the stream makes sure it finds what it expects before it runs.
bool cacheFits(SaveReader& in, int courses) {
    auto* ram = dynamic_cast<RamStream*>(&in.stream);
    // Only a RamStream can be copied for the trial; with any other kind the answer is true without
    // a look at the data.
    if (!ram) return true;
    // The trial moves the copy's position only, so the real stream still stands at the start of
    // the cache when its reader runs.
    RamStream copy = *ram;
    SaveReader trial(copy);
    for (int c = 0; c < courses && trial.ok(); c++) {
        const int flag = trial.readByte();
        // The nine integers are read to step over them; the flag is the one value of an entry that
        // is checked. In binary an entry takes 1 + 9 * 4 = 37 bytes.
        for (int field = 0; field < 9; field++) trial.readInt();
        if (trial.ok() && flag != 0 && flag != 255) trial.fail("generator cache entry %d has flag %d", c, flag);
    }
    const int heapSize = trial.readInt();
    trial.readInt();
    trial.readInt();
    // The size is checked against both ends before it is used as a byte count below.
    if (trial.ok() && (heapSize < 0 || heapSize > GeneratorCache::kHeapSize))
        trial.fail("generator cache heap of %d bytes exceeds %d", heapSize, GeneratorCache::kHeapSize);
    // In binary the heap is one run of bytes, so comparing sizes is enough: a heap of 100 bytes
    // with 99 left fails.
    if (trial.ok() && !copy.isTextMode() && streamBytesLeft(copy) < heapSize)
        trial.fail("the stream ends early at byte %d", int(copy.bound));
    // In text each byte is a token of varying width, so the bytes left say nothing about how many
    // values follow, and the trial has to read them one by one.
    for (int i = 0; i < heapSize && trial.ok() && copy.isTextMode(); i++) trial.readByte();
    return trial.ok();
}

} // namespace

// Reads straight into the members, so after a false return the object may hold a mix of loaded,
// zeroed and old values. The reads follow the order of write, with version tests around the fields
// that older saves lack.
bool PlayData::read(Stream& stream) {
    SaveReader in(stream);
    mPlayStart = pc_os_get_time();
    const int version = versionOf(in.readTag());
    readFlagsRows(in, *this, version);
    mTekiStatMgr.read(in);
    // Held back in a local until the whole save has been accepted, so a refused save does not
    // change the day.
    const std::uint32_t day = std::uint32_t(in.readInt());
    mKestorData.mItem[0] = in.readByte();
    mKestorData.mItem[1] = in.readByte();
    mKestorData.mOther[0] = in.readByte();
    mKestorData.mOther[1] = in.readByte();
    readCaveSaveData(in, mCaveSaveData, courseCount(), version);
    readBytes(in, mMailSaveData.mFlags, MailSaveData::kFlagBytes);
    readBytes(in, mMailSaveData.mHistory, MailSaveData::kHistorySize);
    mZibbiContainer.read(in);
    mFirstMemory->read(in);
    mTodayMemory->read(in);
    mCaveMemory->read(in);
    for (std::int32_t& count : mDopeCount) count = in.readInt();
    for (std::int32_t& berries : mDopeFruit) berries = in.readInt();
    readCourses(in, *this, version);
    readCaves(in, mCaves);
    readLimitGens(in, *this);
    mMoney = in.readInt();
    mCaveMoney = in.readInt();
    BirthMgr::read(in);
    DeathMgr::read(in);
    mKestorDown = in.readByte();
    if (version >= 6) {
        mKestorDownPos[0] = in.readFloat();
        mKestorDownPos[1] = in.readFloat();
    }
    readDemoFlags(in, mDemoFlags, mFindItemDemoFlags);
    // Older saves have no such section, and the old counters, money and caves then keep what they
    // held before the call.
    if (version >= 8) {
        readBytes(in, mOldCourseCounters.data(), mOldCourseCounters.size());
        mOldMoney = in.readInt();
        readCaves(in, mOldCaves);
    }
    for (int i = 0; i < 6; i++) {
        mDayEndPrevious[i] = in.readInt();
        mDayEndCurrent[i] = in.readInt();
    }
    // One test covers all the reads above, because the first failure sticks. The order matters:
    // the trial makes sense only if the stream stands at the cache, and the cache's own reader
    // must not start before the trial has passed.
    if (!in.ok() || !cacheFits(in, courseCount())) return false;
    mGeneratorCache->read(stream);
    Play::setDay(day);
    restoreShipFlags();
    return true;
}

} // namespace Game
