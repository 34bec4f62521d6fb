// Writers of parameter-set fixtures, built from the file layout rather than
// from the reader under test.
//
// Text form: a group header "# <name>", "{", then one line per entry
//   <tabs>{<code>} <size> <value> \t# <comment>
// then "{_eof} " and "}". Lines end with CR LF in the game's files; bare LF is
// what an editor on another system may leave.
//
// Binary form: per entry the code's four characters with the last character
// first, the size as a big-endian signed 32-bit value (4 for int, float and
// enum values, 1 for bytes and bools, -1 for strings) and the value (4 bytes
// big-endian, 1 byte, or a NUL-terminated string); the set ends with the four
// characters of "_eof" in the same reversed order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/be_writer.h"

namespace zbtest {

class ParamTextWriter {
public:
    explicit ParamTextWriter(std::string_view eol = "\r\n", int depth = 0) : eol_(eol), depth_(depth) {}

    ParamTextWriter& begin(std::string_view group) {
        tabs(depth_).append("# ").append(group).append(eol_);
        tabs(depth_).append("{").append(eol_);
        ++depth_;
        return *this;
    }
    // `value` is the value's text as it stands in the file ("17.500000").
    ParamTextWriter& entry(std::string_view code, int size, std::string_view value, std::string_view comment = "") {
        tabs(depth_).append("{").append(code).append("} ").append(std::to_string(size)).append(" ");
        out_.append(value).append(" \t# ").append(comment).append(eol_);
        return *this;
    }
    // Any line, for comments, odd spacing or damaged entries.
    ParamTextWriter& line(std::string_view text) {
        out_.append(text).append(eol_);
        return *this;
    }
    ParamTextWriter& end() {
        tabs(depth_).append("{_eof} ").append(eol_);
        --depth_;
        tabs(depth_).append("}").append(eol_);
        return *this;
    }
    const std::string& str() const { return out_; }

private:
    std::string& tabs(int n) { return out_.append(size_t(n), '\t'); }

    std::string eol_;
    int depth_;
    std::string out_;
};

class ParamBinaryWriter {
public:
    ParamBinaryWriter& entryInt(std::string_view code, int32_t v) { return head(code, 4).s32(v), *this; }
    ParamBinaryWriter& entryFloat(std::string_view code, float v) { return head(code, 4).f32(v), *this; }
    ParamBinaryWriter& entryByte(std::string_view code, uint8_t v) { return head(code, 1).u8(v), *this; }
    ParamBinaryWriter& entryString(std::string_view code, std::string_view v) { return head(code, -1).cstr(v), *this; }
    // An entry with any size field and value bytes.
    ParamBinaryWriter& entryRaw(std::string_view code, int32_t size, std::string_view bytes) {
        return head(code, size).bytes(bytes), *this;
    }
    ParamBinaryWriter& end() { return code("_eof"), *this; }

    const BeWriter& bytes() const { return w_; }
    std::string str() const { return w_.str(); }

private:
    BeWriter& code(std::string_view four) {
        if (four.size() != 4) throw std::invalid_argument("parameter codes have four characters");
        for (int i = 3; i >= 0; --i) w_.u8(uint8_t(four[size_t(i)]));
        return w_;
    }
    BeWriter& head(std::string_view four, int32_t size) { return code(four).s32(size); }

    BeWriter w_;
};

} // namespace zbtest
