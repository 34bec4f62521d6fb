// THP movie files for tests, written from the format's description: a 48-byte
// big-endian header, the component table (video, and audio when wanted) with
// the short records of version 1.0 or the long ones of 1.1, and frames of a
// JPEG picture whose scan data has its byte stuffing removed plus an ADPCM
// audio block of 8-byte frames. Pictures come from tests/support/jpeg_fixture.h
// or from a fixed JPEG of the seeds.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/adpcm_encoder.h"
#include "tests/support/be_writer.h"

namespace zbtest {

struct ThpFrame {
    std::vector<uint8_t> video;
    std::vector<uint8_t> audio; // empty: the movie has no audio
};

struct ThpContents {
    uint32_t version = 0x00011000;
    float fps = 29.97f;
    uint32_t width = 32, height = 16;
    bool audio = false;
    uint32_t channels = 2, frequency = 32000, tracks = 1;
    std::vector<ThpFrame> frames;
};

// A picture as a THP frame holds it: the JPEG's markers up to the scan as they
// are, then the scan with every FF 00 turned back into FF, the end marker, and
// zero padding to four bytes.
inline std::vector<uint8_t> thp_video_from_jpeg(const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> out = {0xFF, 0xD8}; // SOI
    size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        const uint8_t marker = jpeg[at + 1];
        const size_t len = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + 2 + len);
        at += 2 + len;
        if (marker == 0xDA) break;
    }
    for (; at < jpeg.size(); ++at) {
        out.push_back(jpeg[at]);
        if (jpeg[at] == 0xFF && at + 1 < jpeg.size() && jpeg[at + 1] == 0x00) ++at;
    }
    while (out.size() % 4) out.push_back(0);
    return out;
}

inline std::vector<uint8_t> solid_rgb(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
    return rgb;
}

// The 8 coefficient pairs each channel of the audio blocks carries.
inline const int16_t* thp_pairs() { return kAdpcmPairs; }

// An audio block of `n` samples per channel; `right` empty makes it mono.
inline std::vector<uint8_t> thp_audio_block(const std::vector<int16_t>& left, const std::vector<int16_t>& right) {
    AdpcmHistory hl, hr;
    const std::vector<uint8_t> l = encode_adpcm8(left, thp_pairs(), hl);
    const std::vector<uint8_t> r = right.empty() ? std::vector<uint8_t>{} : encode_adpcm8(right, thp_pairs(), hr);
    BeWriter w;
    w.u32(right.empty() ? 0 : uint32_t(l.size())).u32(uint32_t(left.size()));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 16; ++i) w.s16(thp_pairs()[i]);
    w.zeros(8); // histories
    w.bytes(l.data(), l.size());
    w.bytes(r.data(), r.size());
    return w.data();
}

inline std::vector<uint8_t> thp_file(const ThpContents& s) {
    const bool long_records = s.version >= 0x00011000;
    BeWriter comp;
    comp.u32(s.audio ? 2 : 1).u8(0).u8(s.audio ? 1 : 0xFF).fill(14, 0xFF);
    comp.u32(s.width).u32(s.height);
    if (long_records) comp.u32(0);
    if (s.audio) {
        comp.u32(s.channels).u32(s.frequency).u32(0);
        if (long_records) comp.u32(s.tracks);
    }
    const uint32_t header = s.audio ? 16 : 12;
    std::vector<uint32_t> sizes;
    for (const ThpFrame& f : s.frames) sizes.push_back(header + uint32_t(f.video.size() + f.audio.size()));
    const uint32_t first = 0x30 + uint32_t(comp.data().size());
    BeWriter w;
    w.bytes("THP", 3).u8(0).u32(s.version).u32(0).u32(0).f32(s.fps).u32(uint32_t(s.frames.size()));
    w.u32(sizes.empty() ? 0 : sizes[0]).u32(0).u32(0x30).u32(0).u32(first).u32(0);
    w.bytes(comp.data().data(), comp.data().size());
    for (size_t i = 0; i < s.frames.size(); ++i) {
        const ThpFrame& f = s.frames[i];
        w.u32(i + 1 < sizes.size() ? sizes[i + 1] : 0).u32(i ? sizes[i - 1] : 0).u32(uint32_t(f.video.size()));
        if (s.audio) w.u32(uint32_t(f.audio.size()));
        w.bytes(f.video.data(), f.video.size());
        w.bytes(f.audio.data(), f.audio.size());
    }
    return w.data();
}

} // namespace zbtest
