// Fuzz harness for the headset frame's readings of outside text and of
// pictures of any size: the capture crop ("x,y,w,h"), the slow-swap window
// ("T0,T1"), a capture name from a script, and the 2 x 2 eye reduction and
// canvas halving over images of the sizes the input gives. The first byte
// picks how the rest is used.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/mirror_pacing.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void texts(const std::string& value) {
    int32_t crop[4] = {};
    if (bw_render_parse_crop(value.c_str(), crop) && (crop[2] <= 0 || crop[3] <= 0)) __builtin_trap();
    double from = 0, to = 0;
    bw_render_parse_slow_swaps(value.c_str(), &from, &to);
    const std::string name = bw_render_capture_file_name(value.c_str());
    if (name.empty() || name.size() > 64 || name[0] == '.' || name.find('/') != std::string::npos) __builtin_trap();
}

void pictures(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const int32_t w = data[0] % 17, h = data[1] % 17;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    const size_t n = std::min(rgba.size(), size - 2);
    if (n) std::memcpy(rgba.data(), data + 2, n);
    const int32_t outW = 2 * (w / 2);
    std::vector<uint8_t> out(size_t(std::max(outW, 1)) * size_t(std::max(h / 2, 1)) * 3, 0);
    bw_render_reduce_eye(rgba.data(), w, h, out.data(), std::max(outW, 1), 0);
    bw_render_reduce_eye(rgba.data(), w, h, out.data(), std::max(outW, 1), w / 2);
    const std::vector<uint8_t> half = bw_render_canvas_half(rgba.data(), w, h);
    if (half.size() != size_t(w / 2) * size_t(h / 2) * 3) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > 4096) return 0;
    if (data[0] & 1) {
        pictures(data + 1, size - 1);
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    texts(text.substr(0, text.find('\0'))); // what an environment or a script line can hold
    return 0;
}
