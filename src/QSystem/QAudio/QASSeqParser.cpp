/*
 * Runs the byte program of a track until a command waits, ends the track or reads past the data.
 * parse picks a handler from the high four bits of each command byte; bytes from 0xC0 up mostly
 * have their operands read by a shape table first and are then carried out by act. The handlers
 * answer go on, stop or end, and parse turns the last two into 0 and -1. Position, wait, and the
 * stack shared by calls and loops live in the track's reader, and conditions test the result
 * register that compares, port flags and sync calls leave behind.
 */
#include "QSystem/QAudio/QASSeqParser.h"

#include <cstdio>

#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASTrack.h"

namespace {

QASLog::Budget gOpTrace{40000};
QASLog::Budget gSyncTrace{300};
QASLog::Limit gFaultTrace{200};

// Operand kinds of the command table; an immediate kind is its byte count.
enum Kind : uint8_t { kNone = 0, kByte = 1, kU16 = 2, kU24 = 3, kReg = 4 };

// `count` says how many of the five kinds are read. A command without an effect still needs its
// right shape, or the bytes of its operands would be run as commands.
struct CommandShape {
    uint8_t count;
    Kind kinds[5];
};

// Operands of 0xC0-0xFF in order (the call, the jump, the text and 0xF9 read
// their own).
constexpr CommandShape kShapes[64] = {
    {0, {}},                                  // C0
    {2, {kByte, kU24}},                       // C1 open child
    {2, {kByte, kU24}},                       // C2 open a child of the parent
    {1, {kU24}},                              // C3
    {0, {}},                                  // C4 call
    {0, {}},                                  // C5
    {1, {kByte}},                             // C6 return
    {1, {kU24}},                              // C7
    {0, {}},                                  // C8 jump
    {1, {kU16}},                              // C9 loop start
    {0, {}},                                  // CA loop end
    {2, {kByte, kByte}},                      // CB read port
    {2, {kByte, kReg}},                       // CC write port
    {1, {kByte}},                             // CD
    {1, {kByte}},                             // CE
    {1, {kReg}},                              // CF wait
    {0, {}},                                  // D0
    {2, {kByte, kReg}},                       // D1 parent's port
    {2, {kByte, kReg}},                       // D2 child's port
    {0, {}},                                  // D3
    {1, {kByte}},                             // D4
    {1, {kByte}},                             // D5
    {1, {kByte}},                             // D6
    {2, {kByte, kU24}},                       // D7
    {5, {kU16, kU16, kU16, kU16, kU16}},      // D8
    {1, {kByte}},                             // D9
    {1, {kByte}},                             // DA
    {1, {kByte}},                             // DB
    {1, {kU16}},                              // DC
    {2, {kByte, kU16}},                       // DD
    {1, {kByte}},                             // DE
    {2, {kByte, kU24}},                       // DF
    {1, {kByte}},                             // E0
    {0, {}},                                  // E1
    {0, {}},                                  // E2
    {0, {}},                                  // E3
    {2, {kByte, kU16}},                       // E4
    {1, {kByte}},                             // E5
    {1, {kU16}},                              // E6
    {1, {kU16}},                              // E7
    {0, {}},                                  // E8
    {0, {}},                                  // E9
    {1, {kU24}},                              // EA
    {5, {kByte, kByte, kByte, kByte, kByte}}, // EB
    {4, {kU16, kU16, kU16, kU16}},            // EC
    {1, {kU24}},                              // ED
    {1, {kU24}},                              // EE
    {3, {kByte, kByte, kByte}},               // EF
    {1, {kByte}},                             // F0
    {1, {kByte}},                             // F1
    {3, {kByte, kU24, kU24}},                 // F2
    {1, {kByte}},                             // F3
    {1, {kByte}},                             // F4
    {0, {}},                                  // F5
    {0, {}},                                  // F6
    {0, {}},                                  // F7
    {0, {}},                                  // F8
    {0, {}},                                  // F9 (read by the main loop)
    {1, {kU16}},                              // FA
    {0, {}},                                  // FB text
    {0, {}},                                  // FC
    {1, {kU16}},                              // FD
    {1, {kU16}},                              // FE
    {0, {}},                                  // FF
};

// (outer mode, parent mode) of the combination selector of 0xEF.
constexpr uint8_t kModePairs[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {0, 0}};

constexpr int kMaxTextCount = 128;
constexpr int kMaxTextArguments = 4;
constexpr float kVibDepthScale = 393204.0f;
constexpr float kVibRateScale = 294903.0f;

// The low four bits pick a test of the result register, taken as signed. After a compare of 5 with
// 7 it holds -2, so test 4 (below zero) holds and test 5 does not. Codes 6 to 15 never hold.
bool conditionHolds(const QASTrack* t, uint8_t condition) {
    const auto r3 = int16_t(t->regs[QASTrack::kRegResult]);
    switch (condition & 0xf) {
    case 0: return true;
    case 1: return r3 == 0;
    case 2: return r3 != 0;
    case 3: return r3 == 1;
    case 4: return r3 < 0;
    case 5: return r3 >= 0;
    default: return false;
    }
}

// Logs the reason and returns the end code; the track itself is not changed here.
int32_t endTrack(QASTrack* t, const char* why) {
    if (gFaultTrace.take())
        std::fprintf(stderr, "[qaudio] track %p ended: %s at offset %u\n", static_cast<void*>(t), why, t->reader.pos);
    return QASSeqParser::kEnd;
}

// A register's value as an operand.
uint32_t regValue(QASTrack* t, uint8_t reg) { return t->readRegLong(reg); }

bool push(QASTrack* t, uint32_t pos, uint16_t count) {
    QASSeqReader& r = t->reader;
    // A full stack leaves everything as it was. A call that gets false does not jump and carries
    // on with the command after it.
    if (r.depth >= QASSeqReader::kStackDepth) {
        if (gFaultTrace.take())
            std::fprintf(stderr, "[qaudio] track %p: more than %u nested calls and loops at offset %u, ignored\n",
                         static_cast<void*>(t), QASSeqReader::kStackDepth, r.pos);
        return false;
    }
    r.stack[r.depth] = pos;
    r.loopCount[r.depth] = count;
    ++r.depth;
    return true;
}

// The target of a call or jump; false (and the track ended) for a jump
// through a long register, whose value would be a pointer.
struct Target {
    uint32_t offset;
    bool holds;
    bool viaLong;
};
Target readTarget(QASTrack* t) {
    QASSeqReader& r = t->reader;
    // The first byte holds the condition in its low bits and the way to the target in its high
    // ones. The operands are read even when the condition fails, so that the position ends up
    // behind the command.
    const uint8_t m = r.u8();
    const bool holds = conditionHolds(t, m);
    // Without bit 0x80 the target is a plain 24-bit offset into the data.
    if (!(m & 0x80)) return {r.u24(), holds, false};
    const uint8_t reg = r.u8();
    const uint32_t value = regValue(t, reg);
    if (m & 0x40) {
        const uint32_t table = r.u24();
        // A register picks an entry in a table of 24-bit offsets: table 0x100 and value 2 read the
        // three bytes at 0x106. The sum is made in 64 bits so that a large register value cannot
        // wrap to a small offset.
        return {r.readAt(table + 3ull * value, 3), holds, false};
    }
    if (m & 0x20) {
        // The same lookup, with the table's offset taken from a second register.
        const uint32_t table = regValue(t, r.u8());
        return {r.readAt(table + 3ull * value, 3), holds, false};
    }
    const bool viaLong = reg >= QASTrack::kRegLong0 && reg < QASTrack::kRegLong0 + QASTrack::kLongRegisters;
    return {value, holds, viaLong};
}

int32_t call(QASTrack* t) {
    const Target target = readTarget(t);
    if (!target.holds) return QASSeqParser::kGoOn;
    if (target.viaLong) return endTrack(t, "a call through a long register");
    // The operands have been read, so the pushed position is that of the command after the call,
    // where 0xC6 returns to. Its loop count of 0 is just a filler.
    if (push(t, t->reader.pos, 0)) t->reader.pos = target.offset;
    return QASSeqParser::kGoOn;
}

int32_t jump(QASTrack* t) {
    const Target target = readTarget(t);
    if (!target.holds) return QASSeqParser::kGoOn;
    if (target.viaLong) return endTrack(t, "a jump through a long register");
    t->reader.pos = target.offset;
    return QASSeqParser::kGoOn;
}

int32_t loopEnd(QASTrack* t) {
    QASSeqReader& r = t->reader;
    if (r.depth == 0) return QASSeqParser::kGoOn;
    uint16_t& count = r.loopCount[r.depth - 1];
    // A loop started with count 3 jumps back at 3 and at 2 and leaves at 1, so the body runs three
    // times. Counts 0 and 1 both run it once.
    if (count <= 1) {
        --r.depth;
    } else {
        --count;
        r.pos = r.stack[r.depth - 1];
    }
    return QASSeqParser::kGoOn;
}

// Moves past a text without printing it. After the closing zero comes one byte for each percent
// mark, at most four, and these are skipped as well.
int32_t skipText(QASTrack* t) {
    QASSeqReader& r = t->reader;
    int counted = 0, marks = 0;
    while (counted < kMaxTextCount && !r.overrun) {
        const uint8_t c = r.u8();
        if (c == 0) break;
        if (c == '\\' || c == '%') {
            if (r.u8() == 0) break;
            if (c == '%') ++marks;
            // A percent mark and its letter count as two characters, a backslash pair as one. The
            // limit of 128 ends a text that has no closing zero.
            counted += c == '%' ? 2 : 1;
            continue;
        }
        ++counted;
    }
    for (int i = 0; i < marks && i < kMaxTextArguments; ++i) r.u8();
    return QASSeqParser::kGoOn;
}

int32_t waitFor(QASTrack* t, uint32_t ticks) {
    // The top bit is cleared so that a wait does not turn negative, which is the value a note of
    // length zero uses. Zero ticks let the track go on in the same tick.
    t->reader.wait = int32_t(ticks & 0x7fffffff);
    return ticks ? QASSeqParser::kStop : QASSeqParser::kGoOn;
}

// ------------------------------------------------------------- registers

inline uint32_t operandOf(QASTrack* t, uint32_t kind, bool signExtendByte) {
    QASSeqReader& r = t->reader;
    // Bits 2 and 3 name the source: a register, a byte, a scaled byte or a 16-bit value. The
    // callers pass their other bits along, and the mask drops them.
    switch (kind & 0xc) {
    case 0: return regValue(t, r.u8());
    case 4: {
        const uint8_t b = r.u8();
        return signExtendByte ? uint32_t(int32_t(int8_t(b))) : b;
    }
    case 8: return uint32_t(int32_t(QASSeqParser::scaledByte(r.u8())));
    default: return r.u16();
    }
}

// A negative count shifts right. 0x8000 by -4 gives 0x0800, or 0xf800 when arithmetic. Counts of
// 16 or more are handled apart: an arithmetic shift then leaves all sign bits, the others zero.
uint16_t shifted(uint16_t value, int32_t by, bool arithmetic) {
    if (by >= 0) return by >= 16 ? 0 : uint16_t(value << by);
    const int32_t right = -by;
    if (arithmetic) return uint16_t(int16_t(value) >> (right >= 16 ? 15 : right));
    return right >= 16 ? 0 : uint16_t(value >> right);
}

int32_t extended(QASTrack* t) {
    QASSeqReader& r = t->reader;
    const uint8_t op = r.u8();
    const uint8_t target = r.u8();
    const uint32_t kind = op & 0xc;
    // The two shift groups read a byte operand as signed, so that 0xfc can mean four to the right.
    const bool shift = (op & 0xf0) == 0x10 || (op & 0xf0) == 0x20;
    // Kind 8 reads no operand byte and stands for 0xffff, so op 0x58 inverts all bits of the
    // target.
    const uint32_t operand = kind == 8 ? 0xffff : operandOf(t, kind, shift);
    const uint16_t value = t->readRegArg(target);
    switch (op & 0xf0) {
    case 0x10: t->writeRegSeq(target, shifted(value, int32_t(operand), false)); break;
    case 0x20: t->writeRegSeq(target, shifted(value, int32_t(operand), true)); break;
    case 0x30: t->writeRegSeq(target, value & operand); break;
    case 0x40: t->writeRegSeq(target, value | operand); break;
    case 0x50: t->writeRegSeq(target, value ^ operand); break;
    case 0x60: t->writeRegSeq(target, uint16_t(-int32_t(value))); break;
    case 0x90: {
        const uint32_t draw = qasRandom();
        const auto m = uint16_t(operand);
        // An operand of 10 gives 0 to 9. Zero keeps the whole draw, which also avoids a division
        // by zero.
        t->writeRegSeq(target, m ? draw % m : draw);
        break;
    }
    default: t->writeRegSeq(target, operand); break;
    }
    return QASSeqParser::kGoOn;
}

// The high four bits of the first byte choose the element and the low ones where the index comes
// from. For 0x14 with base 0x200 and index byte 5, the two bytes at 0x20a are loaded.
int32_t tableLoad(QASTrack* t) {
    QASSeqReader& r = t->reader;
    const uint8_t v = r.u8();
    const uint8_t target = r.u8();
    const uint8_t baseReg = r.u8();
    const uint32_t index = operandOf(t, v, false);
    const uint64_t base = t->readRegLong(baseReg);
    uint32_t element = 0;
    switch ((v >> 4) + 4) {
    case 4: element = r.readAt(base + index, 1); break;
    case 5: element = r.readAt(base + 2ull * index, 2); break;
    case 6: element = r.readAt(base + 3ull * index, 3); break;
    case 7: element = r.readAt(base + 4ull * index, 4); break;
    // Here the index is a byte offset, not a count of elements.
    case 8: element = r.readAt(base + index, 4); break;
    // An unknown element size leaves the target alone; its operands are already consumed.
    default: return QASSeqParser::kGoOn;
    }
    t->writeRegSeq(target, element);
    return QASSeqParser::kGoOn;
}

int32_t registerCommand(QASTrack* t, uint8_t c) {
    // In the low four bits, 9, 10 and 11 lead to commands of their own. In the rest, bits 0 and 1
    // give the operation and bits 2 and 3 the source of the operand.
    const uint8_t x = c & 0xf;
    if (x == 9) return extended(t);
    if (x == 10) return tableLoad(t);
    QASSeqReader& r = t->reader;
    const uint8_t target = r.u8();
    if (x == 11) {
        const uint32_t s = regValue(t, r.u8());
        t->writeRegSeq(target, uint32_t(t->readRegArg(target)) - s);
        return QASSeqParser::kGoOn;
    }
    const uint32_t operand = operandOf(t, x, true);
    const uint16_t value = t->readRegArg(target);
    switch (x & 3) {
    case 0: t->writeRegSeq(target, operand); break;
    case 1: t->writeRegSeq(target, uint32_t(value) + operand); break;
    case 2: {
        // Multiplied as signed 16-bit numbers. 300 times 300 is 0x15f90, so register 4 gets 1 and
        // both register 5 and the result register get 0x5f90. The target register is just read.
        const uint32_t product = uint32_t(int32_t(int16_t(value)) * int32_t(int16_t(operand)));
        t->regs[QASTrack::kRegResult] = uint16_t(product);
        t->regs[4] = uint16_t(product >> 16);
        t->regs[5] = uint16_t(product);
        break;
    }
    // A compare: the difference goes to the result register for a later condition, and the target
    // keeps its value.
    default: t->regs[QASTrack::kRegResult] = uint16_t(uint32_t(value) - operand); break;
    }
    return QASSeqParser::kGoOn;
}

// ----------------------------------------------------------------- notes

int32_t noteCommand(QASTrack* t, uint8_t k) {
    QASSeqReader& r = t->reader;
    const uint8_t flags = r.u8();
    const bool sweep = flags & 0x40;
    const uint8_t s = flags & 7;
    const uint8_t l = flags >> 3 & 3;
    // With flag 0x80 the command byte names the register that holds the key. Velocity, gate and
    // the one-byte length use their own top bit the same way.
    int key = flags & 0x80 ? t->readRegArg(k) : k;
    const uint8_t velByte = r.u8();
    const int velocity = velByte & 0x80 ? t->readRegArg(velByte & 0x7f) : velByte;
    uint32_t gate = 100, length = 0, startOffset = 0;
    if (s == 0) {
        const uint8_t g = r.u8();
        gate = g & 0x80 ? t->readRegArg(g & 0x7f) : g;
        if (l == 1) {
            const uint8_t b = r.u8();
            length = b & 0x80 ? t->readRegArg(b & 0x7f) : b;
        } else if (l == 2) {
            length = r.u16();
        } else if (l == 3) {
            length = r.u24();
        }
    } else if (flags & 0x20) {
        startOffset = regValue(t, r.u8());
    }
    // Leaves before any note is started or state changed; parse sees the overrun and ends the
    // track.
    if (r.overrun) return QASSeqParser::kGoOn;
    key += t->getTransposeTotal();
    // A sweep starts on the key of the note before, and setKeyPitch below moves it to the new key.
    const int sounding = sweep ? t->lastKey : key;
    const bool tie = s == 0 && (flags & 0x20);
    // In the held form a nonzero length field makes the slot come from a register: flags 0x0b read
    // register 2 and use its low three bits.
    const int slot = s == 0 ? 0 : l != 0 ? (t->readRegArg(s - 1) & 7) : s;
    // -1 stands for no fixed duration. A tied note needs it so that it still sounds when the next
    // note arrives, which then uses gateOn instead of noteOn.
    const int32_t duration = tie || s != 0 ? -1 : QASSeqParser::calcDuration(t, length, gate);
    // A paused track may be told to stay silent, but the bookkeeping and the wait below still
    // happen, so it keeps its place in time.
    if (!(t->paused && (t->behaviour & QASTrack::kPausedNoNotes))) {
        if (t->tiePending)
            t->gateOn(slot, sounding, velocity, duration);
        else
            t->noteOn(slot, sounding, velocity, duration, startOffset);
    }
    t->lastLength = s == 0 ? int32_t(length) : -1;
    t->tiePending = tie;
    t->noteFlags = uint8_t((tie ? 1 : 0) | (sweep ? 2 : 0));
    if (sweep) {
        if (QASChannel* ch = t->slots[0]) {
            // A tied note has no duration to slide over, so the slide takes the full length, as
            // with a gate of 100.
            const int32_t steps = duration == -1 ? QASSeqParser::calcDuration(t, length, 100) : duration;
            ch->setKeyPitch(key, steps > 0 ? uint32_t(steps) : 0);
        }
        t->lastKey = uint8_t(key);
    } else {
        t->lastKey = uint8_t(sounding);
    }
    if (s != 0) return QASSeqParser::kGoOn;
    // A length of zero is kept as -1, apart from a wait of zero ticks.
    t->reader.wait = length ? int32_t(length) : -1;
    return QASSeqParser::kStop;
}

// Bit 3 says that a release byte follows; without it the setting is 0. Slot 0 cannot be named
// here, because parse takes 0x80 and 0x88 as waits.
int32_t noteOffCommand(QASTrack* t, uint8_t c) {
    const uint16_t setting = (c & 8) ? QASSeqParser::releaseSetting(t->reader.u8()) : 0;
    t->noteOff(c & 7, setting);
    return QASSeqParser::kGoOn;
}

int32_t noteOffByRegister(QASTrack* t) {
    const uint8_t r = t->reader.u8();
    const uint16_t v = t->readRegArg(r & 7);
    // The extra byte follows when either the operand's top bit or bit 3 of the register's value is
    // set, so the length of this command depends on a register.
    const bool withByte = (r & 0x80) || (v & 8);
    const uint16_t setting = withByte ? QASSeqParser::releaseSetting(t->reader.u8()) : 0;
    t->noteOff(v & 7, setting);
    return QASSeqParser::kGoOn;
}

// Bits 2 and 3 choose where the value comes from and bits 0 and 1 where the time does. 0x9a reads
// a scaled byte and a one-byte time: 127 becomes 32766 / 32767, just under 1. Without a time
// source the time is 0.
int32_t moveCommand(QASTrack* t, uint8_t c) {
    QASSeqReader& r = t->reader;
    const uint8_t p = r.u8();
    int32_t value = 0;
    switch (c & 0xc) {
    case 0: value = int16_t(t->readRegArg(r.u8())); break;
    case 4: value = r.u8(); break;
    case 8: value = QASSeqParser::scaledByte(r.u8()); break;
    default: value = int16_t(r.u16()); break;
    }
    int32_t time = 0;
    switch (c & 3) {
    case 1: time = t->readRegArg(r.u8()); break;
    case 2: time = r.u8(); break;
    case 3: time = r.u16(); break;
    default: break;
    }
    t->setParamFromSeq(p, float(value) / 32767.0f, time);
    return QASSeqParser::kGoOn;
}

// Runs another command with some operands taken from registers. Below 0xb8 the command number is a
// byte of the data; from 0xb8 on it comes from a register, and 0xb8 itself has no mask byte.
int32_t prefixed(QASTrack* t, uint8_t c) {
    QASSeqReader& r = t->reader;
    uint8_t command;
    uint8_t mask = 0;
    if (c < 0xb8) {
        command = r.u8();
        mask = r.u8();
    } else {
        command = uint8_t(regValue(t, r.u8()));
        if (c > 0xb8) mask = r.u8();
    }
    const int counted = (c & 7) == 0 ? 1 : (c & 7) + 1;
    // Keeps as many top bits as the prefix allows. 0xb1 counts 2, and 0xff00 >> 2 cut to a byte is
    // 0xc0, so just the first two operands can be registers.
    mask &= uint8_t(0xff00u >> counted);
    // Lower numbers would index in front of the shape table, and 0xF9 is carried out by parse
    // alone.
    if (command < 0xc0 || command == 0xf9) return QASSeqParser::kGoOn; // not a command the prefix can lead
    return QASSeqParser::execCommand(t, command, mask);
}

// -------------------------------------------------------------- commands

// The trace line of the command at `at`, as its fetch will see it: its
// byte, the position after it and the four bytes that follow.
void traceCommand(const QASSeqReader& r, uint32_t at) {
    const uint32_t next = at + 1;
    std::fprintf(stderr, "[qaudio] op %02x wait=%d pcoff=%ld next=%02x %02x %02x %02x\n", r.peek(at), r.wait,
                 long(next), r.peek(next), r.peek(next + 1ull), r.peek(next + 2ull), r.peek(next + 3ull));
}

// The operands of a command by its shape; a bit of `mask` (bit 7 the
// first) reads that operand as a register number. Each kind reads its own
// width, so that the common one-byte operand costs one bounded read.
[[gnu::always_inline]] inline void readOperands(QASTrack* t, const CommandShape& shape, uint8_t mask, uint32_t* a) {
    QASSeqReader& r = t->reader;
    for (int i = 0; i < shape.count; ++i) {
        const Kind kind = (mask & (0x80 >> i)) ? kReg : shape.kinds[i];
        switch (kind) {
        case kByte: a[i] = r.u8(); break;
        case kU16: a[i] = r.u16(); break;
        case kU24: a[i] = r.u24(); break;
        default: a[i] = regValue(t, r.u8()); break;
        }
    }
}

// What a command 0xC0-0xFF does with its operands, read before.
[[gnu::always_inline]] inline int32_t act(QASTrack* t, uint8_t c, const uint32_t* a) {
    QASSeqReader& r = t->reader;
    using P = QASSeqParser;
    switch (c) {
    case 0xc1:
        // The child runs on the same data block as this track, starting at the offset in the
        // second operand.
        if (QASTrack* child = t->openChild(a[0] & 0xf, uint8_t(a[0] >> 6 & 3)))
            child->startChildSeq(r.base, r.size, a[1]);
        return P::kGoOn;
    case 0xc2:
        // Reopening its own slot would close the track that is running.
        if (t->parent && t->parent->children[a[0] & 0xf] != t)
            if (QASTrack* child = t->parent->openChild(a[0] & 0xf, uint8_t(a[0] >> 6 & 3)))
                child->startChildSeq(r.base, r.size, a[1]);
        return P::kGoOn;
    case 0xc6:
        if (!conditionHolds(t, uint8_t(a[0]))) return P::kGoOn;
        // A return with nothing on the stack ends the track.
        if (r.depth == 0) return P::kEnd;
        r.pos = r.stack[--r.depth];
        return P::kGoOn;
    // The count is already read, so the saved position is the first command of the loop body.
    case 0xc9: push(t, r.pos, uint16_t(a[0])); return P::kGoOn;
    case 0xca: return loopEnd(t);
    case 0xcb: t->writeRegSeq(int(a[1]), t->readPortSeq(int(a[0]))); return P::kGoOn;
    case 0xcc: t->writePortSeq(int(a[0]), uint16_t(a[1])); return P::kGoOn;
    case 0xcd: t->regs[QASTrack::kRegResult] = t->ports.importFlag[a[0] & 0xf]; return P::kGoOn;
    case 0xce: t->regs[QASTrack::kRegResult] = t->ports.exportFlag[a[0] & 0xf]; return P::kGoOn;
    case 0xcf:
    case 0xea: return waitFor(t, a[0]);
    case 0xd1:
        if (t->parent) t->parent->writePort(int(a[0] & 0xf), uint16_t(a[1]));
        return P::kGoOn;
    case 0xd2: {
        QASTrack* child = t->children[a[0] >> 4 & 0xf];
        if (child && child->status != QASTrack::kFree) child->writePort(int(a[0] & 0xf), uint16_t(a[1]));
        return P::kGoOn;
    }
    // Sets the key that the next sweep starts from, transposed like the key of a note.
    case 0xd4: t->lastKey = uint8_t(int(a[0]) + t->getTransposeTotal()); return P::kGoOn;
    case 0xd5: t->durationMode = a[0] != 0; return P::kGoOn;
    case 0xd6: t->setEnvPreset(int(a[0])); return P::kGoOn;
    case 0xd7:
        if (a[0] == 0) {
            t->resetEnvDef(0, QASEnvelope::kVolume);
            t->setEnvTable(0, a[1], false);
        } else if (a[0] == 1) {
            t->setEnvTable(0, a[1], true);
        }
        return P::kGoOn;
    case 0xd8:
        t->setSimpleEnvelope(uint16_t(a[0]), uint16_t(a[1]), uint16_t(a[2]), uint16_t(a[3]), uint16_t(a[4]));
        return P::kGoOn;
    case 0xd9: t->transpose = int8_t(a[0]); return P::kGoOn;
    case 0xda:
        if (a[0] < uint32_t(QASTrack::kChildren)) t->closeChild(int(a[0]));
        return P::kGoOn;
    case 0xdb:
        if (t->ext) {
            t->ext->switchBits = uint16_t(a[0] & 0xff);
            t->ext->changedBits = 0xffff;
        }
        return P::kGoOn;
    case 0xdc: t->updateParams(a[0] & 0xffff); return P::kGoOn;
    case 0xdd:
        if (a[0] < 6) t->setMixerConfig(int(a[0]), uint16_t(a[1]));
        return P::kGoOn;
    case 0xde: t->behaviour = uint8_t(a[0]); return P::kGoOn;
    case 0xdf:
        if (a[0] < uint32_t(QASTrackInterrupts::kCount)) {
            t->intr.handlers[a[0]] = a[1];
            t->intr.mask |= uint8_t(1u << a[0]);
        }
        return P::kGoOn;
    case 0xe0:
        if (a[0] < uint32_t(QASTrackInterrupts::kCount)) t->intr.mask &= uint8_t(~(1u << a[0]));
        return P::kGoOn;
    case 0xe1:
        // Leaves a handler without going back: interrupts are on again and the saved position is
        // no longer used.
        t->intr.enabled = 1;
        r.inHandler = false;
        return P::kGoOn;
    case 0xe2: t->intr.enabled = 0; return P::kGoOn;
    case 0xe3:
        t->intr.enabled = 1;
        // Ends a handler: the track gets back the position and wait it had when it was
        // interrupted.
        if (r.inHandler) {
            r.pos = r.savedPos;
            r.wait = r.savedWait;
            r.inHandler = false;
        }
        if (t->intr.pending & t->intr.mask) {
            // The lowest pending bit that is also in the mask goes first: 0b0110 starts handler 1
            // and leaves bit 2 pending. The position is saved after the restore above, so handlers
            // run one after another and then return to the main program.
            const uint8_t due = t->intr.pending & t->intr.mask;
            int n = 0;
            while (!(due >> n & 1)) ++n;
            t->intr.pending &= uint8_t(~(1u << n));
            r.savedPos = r.pos;
            r.savedWait = r.wait;
            r.inHandler = true;
            r.pos = t->intr.handlers[n];
            r.wait = 0;
        }
        // The restored wait may have ticks left, so the track has to stop again instead of running
        // its next command early.
        return r.wait > 0 ? P::kStop : P::kGoOn;
    case 0xe4:
        t->intr.timerRepeat = uint8_t(a[0]);
        t->intr.timerCount = t->intr.timerInterval = a[1];
        return P::kGoOn;
    // A byte is spread over 16 bits first: 64 becomes 0x4000 | 0x80 = 16512, and divided by the
    // scale about 0.042.
    case 0xe5: t->vibDepth = float(uint16_t(a[0] * 256 | a[0] * 2)) / kVibDepthScale; return P::kGoOn;
    case 0xe6: t->vibDepth = float(a[0]) / kVibDepthScale; return P::kGoOn;
    case 0xe7: {
        const uint16_t result = t->callSync(uint16_t(a[0]));
        if (gSyncTrace.take())
            std::fprintf(stderr, "[qaudio] syncCPU track=%p cmd=%04x cb=%p\n", static_cast<void*>(t), a[0] & 0xffff,
                         reinterpret_cast<void*>(QASTrack::getSyncCallback()));
        t->regs[QASTrack::kRegResult] = result;
        return P::kGoOn;
    }
    case 0xeb:
        t->regs[8] = uint16_t(a[0]);
        t->regs[9] = uint16_t(a[1]);
        t->regs[10] = uint16_t(a[2]);
        // 100 maps to 32767.
        t->regs[QASTrack::kRegExtWeight] = uint16_t(int32_t(float(a[3]) * 327.67f));
        t->regs[QASTrack::kRegParentWeight] = uint16_t(int32_t(float(a[4]) * 327.67f));
        return P::kGoOn;
    case 0xec:
        for (int k = 0; k < 4; ++k) t->setParamFromSeq(QASTrack::kParamIir0 + k, float(int16_t(a[k])) / 32768.0f, 0);
        return P::kGoOn;
    case 0xed: t->writeFirFromData(a[0]); return P::kGoOn;
    case 0xee: t->writeExtFromData(a[0]); return P::kGoOn;
    case 0xef: {
        uint8_t* outer[3] = {&t->extModePan, &t->extModeEffectSend, &t->extModeSurround};
        uint8_t* up[3] = {&t->parentModePan, &t->parentModeEffectSend, &t->parentModeSurround};
        // The top three bits of each operand pick a pair of modes and the low five are the mix
        // value. 0x61 takes row 3, so the outer mode is 1 and the parent mode 0, with a mix of 1.
        for (int i = 0; i < 3; ++i) {
            *outer[i] = kModePairs[a[i] >> 5 & 7][0];
            *up[i] = kModePairs[a[i] >> 5 & 7][1];
            t->chParams.dspMix[i] = uint8_t(a[i] & 0x1f);
        }
        // Marks the three values as changed, since their modes were replaced without a new
        // parameter value.
        t->dirty |= QASTrack::kDirtyPan | QASTrack::kDirtyEffectSend | QASTrack::kDirtySurround;
        return P::kGoOn;
    }
    case 0xf0:
        if ((a[0] >> 4 & 0xf) < uint32_t(QASTrack::kEnvDefs)) t->envRoute[a[0] >> 4 & 0xf] = a[0] & 0xf;
        return P::kGoOn;
    case 0xf1:
        // The blend in iirPreset is defined for rows 0 to 127, so larger values are ignored.
        if (a[0] < 128) {
            int16_t row[4];
            P::iirPreset(int(a[0]), row);
            for (int k = 0; k < 4; ++k) t->setParamFromSeq(QASTrack::kParamIir0 + k, float(row[k]) / 32767.0f, 0);
        }
        return P::kGoOn;
    case 0xf2: {
        const int def = int(a[0] >> 4 & 1);
        // The reset comes first, so tables given by the same command are set on the fresh
        // definition.
        if (a[0] & 0x80) t->resetEnvDef(def, a[0] & 0xf);
        if (a[0] & 0x40) t->setEnvTable(def, a[1], false);
        if (a[0] & 0x20) t->setEnvTable(def, a[2], true);
        return P::kGoOn;
    }
    case 0xf3: t->volumeCurve = uint8_t(a[0]); return P::kGoOn;
    case 0xf4: t->vibRate = float(uint16_t(a[0] * 256 | a[0] * 2)) / kVibRateScale; return P::kGoOn;
    // The operand was read and is not used; the result register is set to 0.
    case 0xfa: t->regs[QASTrack::kRegResult] = 0; return P::kGoOn;
    case 0xfd: t->setTempo(uint16_t(a[0])); return P::kGoOn;
    case 0xfe: t->setTimebase(uint16_t(a[0])); return P::kGoOn;
    case 0xff: return P::kEnd;
    // Commands without a case do nothing, but their operands have been read, so the next command
    // is found in the right place.
    default: return P::kGoOn;
    }
}

// A command 0xC0-0xFF: the call, the jump and the text read their own
// operands; the others are read by the table, and a read past the end does
// nothing.
[[gnu::always_inline]] inline int32_t command(QASTrack* t, uint8_t c, uint8_t mask) {
    switch (c) {
    case 0xc4: return call(t);
    case 0xc8: return jump(t);
    case 0xfb: return skipText(t);
    default: break;
    }
    // Starts at zero, so the operands a shape does not name are 0.
    uint32_t a[5] = {};
    readOperands(t, kShapes[c - 0xc0], mask, a);
    if (t->reader.overrun) return QASSeqParser::kGoOn;
    return act(t, c, a);
}

} // namespace

// ------------------------------------------------------------- interface

int16_t QASSeqParser::scaledByte(uint8_t b) { return b < 128 ? int16_t(b * 258) : int16_t(uint16_t(b * 256)); }

// Values up to 100 stand for themselves, and above that each step adds 20: 255 gives 3140.
uint16_t QASSeqParser::releaseSetting(uint8_t d) { return d <= 100 ? d : uint16_t(d * 20 - 1960); }

// Blends two fixed sets of coefficients in integers. Row 0 gives the first set and row 127 the
// last; row 64 gives (3932 * 63 + 32767 * 64) / 127 = 18463 for the first one.
void QASSeqParser::iirPreset(int row, int16_t out[4]) {
    static constexpr int32_t kFirst[4] = {3932, 2621, 18021, 14745};
    static constexpr int32_t kLast[4] = {32767, 0, 0, 0};
    for (int k = 0; k < 4; ++k) out[k] = int16_t((kFirst[k] * (127 - row) + kLast[k] * row) / 127);
}

int32_t QASSeqParser::calcDuration(const QASTrack* t, uint32_t ticks, uint32_t gate) {
    const float x = float(gate) * float(ticks) / 100.0f;
    float d;
    if (t->durationMode == 1)
        d = x / t->ticksPerSubFrame;
    else
        d = 120.0f / float(t->timebase) * x * (float(7) / 10.0f);
    // The negated test also turns NaN into 0. The limit below is the largest float under 2^31,
    // because converting a larger one to int32_t is undefined.
    if (!(d > 0.0f)) return 0;
    return d >= 2147483520.0f ? 0x7fffff80 : int32_t(d);
}

// Gives prefixed, which stands before `command` in the file, a way to run it with a mask.
int32_t QASSeqParser::execCommand(QASTrack* t, uint8_t c, uint8_t mask) { return command(t, c, mask); }

// Returns 0 when the track waits and -1 when it has ended. On a stop the reader already points
// behind the waiting command, so the next call carries on from there.
int32_t QASSeqParser::parse(QASTrack* t) {
    QASSeqReader& r = t->reader;
    const bool trace = QASLog::on();
    // The position goes from one command to the next in a local: the next
    // fetch need not wait for the value just stored in the track.
    uint32_t at = r.pos;
    for (uint32_t n = 0;; ++n) {
        // A program that loops without a wait would hold up the caller forever, so the count of
        // commands in one call is limited and the track is ended.
        if (n == kCommandsPerTick) {
            endTrack(t, "commands without a wait");
            return -1;
        }
        // Traced before the fetch: a call after it would make every handler
        // read the position back from the track.
        if (trace && gOpTrace.take()) traceCommand(r, at);
        r.pos = at;
        const uint8_t c = r.u8();
        int32_t result;
        switch (c >> 4) {
        case 0x8:
            // These two bytes of the note-off range are waits with a one-byte and a two-byte
            // count.
            if (c == 0x80)
                result = waitFor(t, r.u8());
            else if (c == 0x88)
                result = waitFor(t, r.u16());
            else
                result = noteOffCommand(t, c);
            break;
        case 0x9: result = moveCommand(t, c); break;
        case 0xa: result = registerCommand(t, c); break;
        case 0xb: result = prefixed(t, c); break;
        case 0xc:
        case 0xd:
        case 0xe: result = command(t, c, 0); break;
        case 0xf: result = c == 0xf9 ? noteOffByRegister(t) : command(t, c, 0); break;
        // Bytes 0x00 to 0x7F are notes, with the byte as key or register number.
        default: result = noteCommand(t, c); break;
        }
        // Tested before the result, so a handler that read too far ends the track whatever it
        // answered. The position goes back to the command so that the log names its offset.
        if (r.overrun) {
            r.pos = at;
            endTrack(t, "a read past the end of the data");
            return -1;
        }
        if (result == kEnd) return -1;
        if (result == kStop) return 0;
        // Read back from the track because a jump, call, loop or interrupt return may have moved
        // it.
        at = r.pos;
    }
}
