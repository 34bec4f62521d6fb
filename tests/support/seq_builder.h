// Sequence byte code for tests of the audio library's interpreter: the
// commands as bytes with big-endian operands, and labels patched once their
// offsets are known.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zbtest {

class SeqBuilder {
public:
    SeqBuilder& u8(uint8_t v) {
        buf_.push_back(v);
        return *this;
    }
    SeqBuilder& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    SeqBuilder& u24(uint32_t v) { return u8(uint8_t(v >> 16)).u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    SeqBuilder& bytes(std::initializer_list<uint8_t> list) {
        buf_.insert(buf_.end(), list);
        return *this;
    }
    SeqBuilder& text(std::string_view s) {
        buf_.insert(buf_.end(), s.begin(), s.end());
        return u8(0);
    }
    uint32_t here() const { return uint32_t(buf_.size()); }
    void patch_u24(uint32_t at, uint32_t v) {
        if (at + 3 > buf_.size()) throw std::out_of_range("patch past the end");
        buf_[at] = uint8_t(v >> 16);
        buf_[at + 1] = uint8_t(v >> 8);
        buf_[at + 2] = uint8_t(v);
    }

    // Waits of one byte (0x80) or two (0x88).
    SeqBuilder& wait(uint16_t ticks) { return ticks < 256 ? u8(0x80).u8(uint8_t(ticks)) : u8(0x88).u16(ticks); }
    // A note with a length in slot 0: key, velocity, gate percent, length
    // in ticks (two bytes).
    SeqBuilder& note(uint8_t key, uint8_t velocity, uint8_t gate, uint16_t length) {
        return u8(key).u8(2 << 3).u8(velocity).u8(gate).u16(length);
    }
    // A held note in slot 1-7.
    SeqBuilder& slotNote(uint8_t key, uint8_t slot, uint8_t velocity) { return u8(key).u8(slot & 7).u8(velocity); }
    SeqBuilder& noteOff(uint8_t slot) { return u8(uint8_t(0x80 | (slot & 7))); }
    SeqBuilder& loopStart(uint16_t count) { return u8(0xc9).u16(count); }
    SeqBuilder& loopEnd() { return u8(0xca); }
    // A call or jump to a fixed offset; returns where the offset sits.
    uint32_t call(uint8_t condition, uint32_t target = 0) {
        u8(0xc4).u8(condition & 0xf);
        const uint32_t at = here();
        u24(target);
        return at;
    }
    uint32_t jump(uint8_t condition, uint32_t target = 0) {
        u8(0xc8).u8(condition & 0xf);
        const uint32_t at = here();
        u24(target);
        return at;
    }
    SeqBuilder& ret(uint8_t condition) { return u8(0xc6).u8(condition); }
    uint32_t openChild(uint8_t slot, uint8_t inherit, uint32_t target = 0) {
        u8(0xc1).u8(uint8_t((inherit & 3) << 6 | (slot & 0xf)));
        const uint32_t at = here();
        u24(target);
        return at;
    }
    // Register commands: load an immediate u16, compare with a byte.
    SeqBuilder& loadReg(uint8_t reg, uint16_t value) { return u8(0xac).u8(reg).u16(value); }
    SeqBuilder& compareReg(uint8_t reg, uint8_t value) { return u8(0xa7).u8(reg).u8(value); }
    SeqBuilder& addReg(uint8_t reg, uint8_t value) { return u8(0xa5).u8(reg).u8(value); }
    // Moving parameter p to a u16 value over `ticks` ticks (u16).
    SeqBuilder& param(uint8_t p, int16_t value, uint16_t ticks) {
        return u8(0x9f).u8(p).u16(uint16_t(value)).u16(ticks);
    }
    SeqBuilder& tempo(uint16_t bpm) { return u8(0xfd).u16(bpm); }
    SeqBuilder& timebase(uint16_t ticks) { return u8(0xfe).u16(ticks); }
    SeqBuilder& end() { return u8(0xff); }

    const std::vector<uint8_t>& data() const { return buf_; }

private:
    std::vector<uint8_t> buf_;
};

} // namespace zbtest
