// Writers of cutscene scripts (".stb") and of their function-value payloads
// ("FVB"), big-endian as on the disc, built from the formats' descriptions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

// Paragraphs one after another: short headers (u16 size, u16 type) where
// they fit, else long ones (31-bit size, u32 type); data padded to 4.
class StbParagraphs {
public:
    // The size field counts the data alone, without header or padding: 5 bytes store size 5 and
    // take 4 + 5 + 3 = 12. Both headers are multiples of 4, so each paragraph starts aligned.
    StbParagraphs& raw(uint32_t type, const std::vector<uint8_t>& data, bool longHeader = false) {
        const uint32_t size = uint32_t(data.size());
        if (longHeader || size >= 0x8000 || type > 0xFFFF) {
            // The top bit marks the long form, which is why a size of 0x8000 can't use the short
            // one. Size 0x12345 becomes the halves 0x8001 and 0x2345.
            w_.u16(uint16_t(0x8000 | (size >> 16))).u16(uint16_t(size)).u32(type);
        } else {
            w_.u16(uint16_t(size)).u16(uint16_t(type));
        }
        w_.bytes(data.data(), data.size()).align(4);
        return *this;
    }
    StbParagraphs& f32s(uint32_t type, std::initializer_list<float> values) {
        BeWriter d;
        for (float v : values) d.f32(v);
        return raw(type, d.data());
    }
    StbParagraphs& u32s(uint32_t type, std::initializer_list<uint32_t> values) {
        BeWriter d;
        for (uint32_t v : values) d.u32(v);
        return raw(type, d.data());
    }
    // No closing zero is written; the text's length is known only from the paragraph's size.
    StbParagraphs& name(uint32_t type, std::string_view text) {
        return raw(type, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // An object paragraph: code = target x 32 + operation.
    StbParagraphs& target(uint32_t target, uint32_t operation, std::initializer_list<float> values) {
        return f32s(target * 32 + operation, values);
    }
    const std::vector<uint8_t>& data() const { return w_.data(); }

private:
    BeWriter w_;
};

// A sequence of 32-bit commands (type in the top byte, value below).
class StbSequence {
public:
    // The mask keeps a negative value out of the type byte: jump(-4) gives 0x03FFFFFC, a 24-bit
    // two's complement offset.
    StbSequence& command(uint32_t type, uint32_t value) {
        w_.u32(type << 24 | (value & 0xFFFFFF));
        return *this;
    }
    StbSequence& end() { return command(0, 0); }
    // The operation takes bits 16 to 23 and the mask the low 16, so an operation above 0xFF loses
    // its upper bits.
    StbSequence& flag(uint32_t operation, uint16_t mask) { return command(1, operation << 16 | mask); }
    StbSequence& wait(uint32_t frames) { return command(2, frames); }
    StbSequence& jump(int32_t offset) { return command(3, uint32_t(offset)); }
    StbSequence& suspend(int32_t amount) { return command(4, uint32_t(amount)); }
    // Copies the paragraphs as they are now, so they must be complete before this call; later
    // additions to `p` don't reach the sequence. Their length is a multiple of 4, which keeps the
    // next command aligned.
    StbSequence& paragraphs(const StbParagraphs& p) {
        command(0x80, uint32_t(p.data().size()));
        w_.bytes(p.data().data(), p.data().size());
        return *this;
    }
    // The data is not padded, so a length that isn't a multiple of 4 leaves the following commands
    // off the 4-byte grid.
    StbSequence& skipped(const std::vector<uint8_t>& data) {
        command(0x81, uint32_t(data.size()));
        w_.bytes(data.data(), data.size());
        return *this;
    }
    size_t size() const { return w_.size(); }
    const std::vector<uint8_t>& data() const { return w_.data(); }

private:
    BeWriter w_;
};

// Function-value paragraphs of one block.
class FvbParagraphs {
public:
    FvbParagraphs& raw(uint32_t type, const std::vector<uint8_t>& data) {
        p_.raw(type, data);
        return *this;
    }
    // Type 1 carries the value's own data; its layout depends on the kind given to
    // FvbWriter::value(), and nothing here checks that the two agree.
    FvbParagraphs& data(const BeWriter& own) { return raw(1, own.data()); }
    FvbParagraphs& constant(float v) { return data(BeWriter().f32(v)); }
    FvbParagraphs& transition(float a, float b) { return data(BeWriter().f32(a).f32(b)); }
    FvbParagraphs& composite(uint32_t operation, uint32_t operandWord) {
        return data(BeWriter().u32(operation).u32(operandWord));
    }
    FvbParagraphs& compositeFloat(uint32_t operation, float operand) {
        return data(BeWriter().u32(operation).f32(operand));
    }
    // A countOverride of 0 or more replaces the stored count while the samples are written
    // unchanged, so the two can disagree; 0 counts as an override.
    FvbParagraphs& list(float interval, const std::vector<float>& samples, int32_t countOverride = -1) {
        BeWriter w;
        w.f32(interval).u32(countOverride >= 0 ? uint32_t(countOverride) : uint32_t(samples.size()));
        for (float s : samples) w.f32(s);
        return data(w);
    }
    // (time, value) pairs.
    FvbParagraphs& pairs(const std::vector<std::pair<float, float>>& pairs, int32_t countOverride = -1) {
        BeWriter w;
        w.u32(countOverride >= 0 ? uint32_t(countOverride) : uint32_t(pairs.size()));
        for (auto [t, v] : pairs) w.f32(t).f32(v);
        return data(w);
    }
    // Keys of `stride` floats each, given flat.
    FvbParagraphs& hermite(uint32_t stride, const std::vector<float>& floats, int32_t countOverride = -1) {
        BeWriter w;
        // Without an override `stride` must not be 0. Floats left over after the last whole key
        // are written but not counted.
        const uint32_t count = countOverride >= 0 ? uint32_t(countOverride) : uint32_t(floats.size() / stride);
        // The stride sits in the top four bits: 3 keys of 4 floats give 0x40000003. A count of
        // 2^28 or more would run into it.
        w.u32(stride << 28 | count);
        for (float f : floats) w.f32(f);
        return data(w);
    }
    FvbParagraphs& referNames(const std::vector<std::string>& names) {
        BeWriter w;
        w.u32(uint32_t(names.size()));
        // The length stored is the name's own, before padding: "abcde" gives the word 5, five
        // letters and three zeros.
        for (const std::string& n : names) w.u32(uint32_t(n.size())).bytes(n).align(4);
        return raw(0x10, w.data());
    }
    FvbParagraphs& referIndices(const std::vector<uint32_t>& indices) {
        BeWriter w;
        w.u32(uint32_t(indices.size()));
        for (uint32_t i : indices) w.u32(i);
        return raw(0x11, w.data());
    }
    FvbParagraphs& range(float begin, float end) { return raw(0x12, BeWriter().f32(begin).f32(end).data()); }
    FvbParagraphs& progress(uint32_t type) { return raw(0x13, BeWriter().u32(type).data()); }
    FvbParagraphs& adjust(uint32_t type) { return raw(0x14, BeWriter().u32(type).data()); }
    FvbParagraphs& outside(uint16_t begin, uint16_t end) { return raw(0x15, BeWriter().u16(begin).u16(end).data()); }
    FvbParagraphs& interpolate(uint32_t type) { return raw(0x16, BeWriter().u32(type).data()); }
    // A paragraph of size 0 and type 0, one zero word. It isn't added automatically, so each
    // block's paragraphs need this call to be closed.
    FvbParagraphs& end() { return raw(0, {}); }
    const std::vector<uint8_t>& bytes() const { return p_.data(); }

private:
    StbParagraphs p_;
};

// A "FVB" payload: header, then one block per function value.
class FvbWriter {
public:
    // Unscoped, so its names convert to the plain uint16_t that value() takes, and numbers outside
    // the list can be passed too.
    enum Kind : uint16_t { Composite = 1, Constant = 2, Transition = 3, List = 4, ListParameter = 5, Hermite = 6 };

    FvbWriter& value(uint16_t kind, std::string_view id, const FvbParagraphs& paragraphs) {
        BeWriter b;
        // The leading zero holds the place of the block's size, known only once the paragraphs are
        // in. The id's length excludes its padding.
        b.u32(0).u16(kind).u16(uint16_t(id.size())).bytes(id).align(4);
        b.bytes(paragraphs.bytes().data(), paragraphs.bytes().size());
        // The size covers the whole block, itself included: id "ab" and a closed constant (8 + 4
        // bytes) give 8 + 4 + 12 = 24.
        b.patch_u32(0, uint32_t(b.size()));
        blocks_.bytes(b.data().data(), b.size());
        ++count_;
        return *this;
    }
    FvbWriter& version(uint16_t v) {
        version_ = v;
        return *this;
    }
    FvbWriter& countOverride(uint32_t n) {
        // Held in 64 bits so that -1 can mean "not set" while every 32-bit count, 0xFFFFFFFF
        // included, can still be forced.
        countOverride_ = int64_t(n);
        return *this;
    }
    // Puts a 16-byte header before the blocks collected so far. The writer is left unchanged, so
    // more values can be added and build() called again.
    std::vector<uint8_t> build() const {
        BeWriter w;
        w.bytes("FVB", 3).u8(0).u8(0xFE).u8(0xFF).u16(version_).u32(0);
        w.u32(countOverride_ >= 0 ? uint32_t(countOverride_) : count_);
        w.bytes(blocks_.data().data(), blocks_.size());
        return w.data();
    }

private:
    BeWriter blocks_;
    uint32_t count_ = 0;
    uint16_t version_ = 256;
    int64_t countOverride_ = -1;
};

// A whole script.
class StbWriter {
public:
    StbWriter& version(uint16_t v) {
        version_ = v;
        return *this;
    }
    StbWriter& targetVersion(uint16_t v) {
        targetVersion_ = v;
        return *this;
    }
    StbWriter& targetName(std::string_view name) {
        target_ = std::string(name);
        return *this;
    }
    StbWriter& countOverride(uint32_t n) {
        countOverride_ = int64_t(n);
        return *this;
    }
    // An object block of a four-character kind.
    StbWriter& object(std::string_view kind, std::string_view id, const StbSequence& sequence, uint16_t flag = 0) {
        BeWriter b;
        b.u32(0).tag(kind).u16(flag).u16(uint16_t(id.size())).bytes(id).align(4);
        b.bytes(sequence.data().data(), sequence.size());
        return block(b);
    }
    StbWriter& control(const StbSequence& sequence) {
        BeWriter b;
        // The same 12-byte header as an object's, with all ones where the kind's four characters
        // would be and an empty id.
        b.u32(0).u32(0xFFFFFFFFu).u16(0).u16(0);
        b.bytes(sequence.data().data(), sequence.size());
        return block(b);
    }
    StbWriter& functionValues(const FvbWriter& values) {
        BeWriter b;
        b.u32(0).tag("QFVB");
        // The payload is built here, so values added to the FvbWriter afterwards are not in the
        // script.
        const std::vector<uint8_t> payload = values.build();
        b.bytes(payload.data(), payload.size());
        return block(b);
    }
    std::vector<uint8_t> build() const {
        BeWriter w;
        w.bytes("STB", 3).u8(0).u8(0xFE).u8(0xFF).u16(version_);
        // The 32 is this header's length: 8 bytes up to the version, 4 for the size, 4 for the
        // count, 8 for the name, 6 zeros and 2 for the target version. A change to any of these
        // fields must change it too.
        w.u32(uint32_t(32 + blocks_.size()));
        w.u32(countOverride_ >= 0 ? uint32_t(countOverride_) : count_);
        // The name fills exactly 8 bytes: "qstudio" gets one zero behind it, and a longer name is
        // cut.
        w.text(target_, 8).zeros(6).u16(targetVersion_);
        w.bytes(blocks_.data().data(), blocks_.size());
        return w.data();
    }

private:
    // The last step for every block kind. It overwrites the first four bytes of `b` with the full
    // size, so callers must start `b` with a placeholder word and finish its contents before
    // calling.
    StbWriter& block(BeWriter& b) {
        b.patch_u32(0, uint32_t(b.size()));
        blocks_.bytes(b.data().data(), b.size());
        ++count_;
        return *this;
    }

    BeWriter blocks_;
    uint32_t count_ = 0;
    uint16_t version_ = 3;
    uint16_t targetVersion_ = 4;
    std::string target_ = "qstudio";
    int64_t countOverride_ = -1;
};

} // namespace zbtest
