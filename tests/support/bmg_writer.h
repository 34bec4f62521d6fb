// Writers of the message library's files, big-endian as on the disc: message
// tables (".bmg": "MESG"/"bmg1" with INF1, DAT1 and optionally MID1, STR1
// and blocks of other tags) and colour tables (".bmc": "MGCL"/"bmc1" with
// CLT1), plus the bytes of control tags for message texts. Built from the
// formats' descriptions, never from the readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

// The bytes of one control tag: 0x1A, its length, group, id and data.
inline std::string messageTag(uint8_t group, uint16_t id, const std::vector<uint8_t>& data = {}) {
    std::string t;
    t += char(0x1A);
    t += char(uint8_t(5 + data.size()));
    t += char(group);
    t += char(uint8_t(id >> 8));
    t += char(uint8_t(id));
    for (uint8_t b : data) t += char(b);
    return t;
}

inline std::vector<uint8_t> be16Bytes(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
inline std::vector<uint8_t> be32Bytes(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

struct BmgMessage {
    std::string text;   // without its terminator
    int8_t spacing = 0; // INF1 attribute byte 4: the message's character spacing
    uint32_t id = 0;    // its MID1 id
};

struct BmgBlock {
    std::string tag;
    std::vector<uint8_t> content;
};

class BmgWriter {
public:
    BmgWriter& group(uint16_t g) {
        group_ = g;
        return *this;
    }
    BmgWriter& encoding(uint8_t e) {
        encoding_ = e;
        return *this;
    }
    BmgWriter& entrySize(uint16_t s) {
        entrySize_ = s;
        return *this;
    }
    BmgWriter& message(std::string text, int8_t spacing = 0, uint32_t id = 0) {
        messages_.push_back({std::move(text), spacing, id});
        return *this;
    }
    // With a MID1 block of the messages' ids.
    BmgWriter& ids(uint8_t searchMode, uint8_t format) {
        mid1_ = true;
        searchMode_ = searchMode;
        format_ = format;
        return *this;
    }
    BmgWriter& extraBlock(std::string tag, std::vector<uint8_t> content) {
        extra_.push_back({std::move(tag), std::move(content)});
        return *this;
    }
    // Overrides of what a well-formed file holds, for refusal cases.
    BmgWriter& blockCountOverride(uint32_t c) {
        blockCount_ = int64_t(c);
        return *this;
    }
    BmgWriter& inf1CountOverride(uint16_t c) {
        inf1Count_ = int32_t(c);
        return *this;
    }
    BmgWriter& textOffsetOverride(size_t message, uint32_t offset) {
        offsets_.push_back({message, offset});
        return *this;
    }

    std::vector<uint8_t> build() const {
        std::vector<std::vector<uint8_t>> blocks;
        BeWriter dat;
        dat.u8(0); // offset 0 is the empty text
        std::vector<uint32_t> offsets;
        for (const BmgMessage& m : messages_) {
            offsets.push_back(uint32_t(dat.size()));
            dat.bytes(m.text).u8(0);
        }
        for (auto [message, offset] : offsets_) offsets[message] = offset;
        BeWriter inf;
        inf.u16(inf1Count_ >= 0 ? uint16_t(inf1Count_) : uint16_t(messages_.size())).u16(entrySize_).u16(group_).u16(0);
        for (size_t i = 0; i < messages_.size(); ++i) {
            inf.u32(offsets[i]);
            if (entrySize_ > 4) inf.s8(messages_[i].spacing);
            for (int k = 5; k < entrySize_; ++k) inf.u8(0);
        }
        blocks.push_back(block("INF1", inf.data()));
        blocks.push_back(block("DAT1", dat.data()));
        if (mid1_) {
            BeWriter mid;
            mid.u16(uint16_t(messages_.size())).u8(searchMode_).u8(format_).u32(0);
            for (const BmgMessage& m : messages_) mid.u32(m.id);
            blocks.push_back(block("MID1", mid.data()));
        }
        for (const BmgBlock& b : extra_) blocks.push_back(block(b.tag, b.content));
        return file("MESG", "bmg1", encoding_, blocks, blockCount_);
    }

    static std::vector<uint8_t> block(std::string_view tag, std::vector<uint8_t> content) {
        while (content.size() % 4) content.push_back(0);
        BeWriter w;
        w.tag(tag).u32(uint32_t(8 + content.size()));
        w.bytes(std::string(content.begin(), content.end()));
        return w.data();
    }

    static std::vector<uint8_t> file(std::string_view magic, std::string_view type, uint8_t encoding,
                                     const std::vector<std::vector<uint8_t>>& blocks, int64_t blockCount = -1) {
        size_t total = 32;
        for (const auto& b : blocks) total += b.size();
        BeWriter w;
        w.tag(magic).tag(type).u32(uint32_t(total));
        w.u32(blockCount >= 0 ? uint32_t(blockCount) : uint32_t(blocks.size()));
        w.u8(encoding);
        for (int i = 0; i < 15; ++i) w.u8(0);
        std::vector<uint8_t> out = w.data();
        for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
        return out;
    }

private:
    uint16_t group_ = 0;
    uint8_t encoding_ = 1;
    uint16_t entrySize_ = 8;
    std::vector<BmgMessage> messages_;
    bool mid1_ = false;
    uint8_t searchMode_ = 0, format_ = 0;
    std::vector<BmgBlock> extra_;
    int64_t blockCount_ = -1;
    int32_t inf1Count_ = -1;
    std::vector<std::pair<size_t, uint32_t>> offsets_;
};

struct BmcColour {
    uint8_t r, g, b, a;
};

// A colour table; colour 0 is never looked up but is written like the rest.
inline std::vector<uint8_t> bmcFile(const std::vector<BmcColour>& colours) {
    BeWriter clt;
    clt.u16(uint16_t(colours.size())).u16(0);
    for (const BmcColour& c : colours) clt.u8(c.r).u8(c.g).u8(c.b).u8(c.a);
    return BmgWriter::file("MGCL", "bmc1", 0, {BmgWriter::block("CLT1", clt.data())});
}

} // namespace zbtest
