// Fuzz harness for the movie frame decoder's pieces: the input is a picture
// to complete into a JPEG stream and decode (as the player does, with its
// size limit), and an audio block to decode.
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pc_port/bramlow_stubs/movie/pc_thp.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> jpeg;
    if (pc_thp_rebuild_jpeg(data, size, jpeg)) {
        if (jpeg.size() < 2 || jpeg[jpeg.size() - 2] != 0xFF || jpeg.back() != 0xD9) std::abort();
        int w = 0, h = 0, c = 0;
        if (stbi_info_from_memory(jpeg.data(), int(jpeg.size()), &w, &h, &c) && uint64_t(w) * h <= 4096 * 4096) {
            if (uint8_t* px = stbi_load_from_memory(jpeg.data(), int(jpeg.size()), &w, &h, &c, 4)) stbi_image_free(px);
        }
    }
    std::vector<int16_t> stereo;
    if (pc_thp_decode_audio(data, size, 0.5f, stereo) && stereo.size() % 2 != 0) std::abort();
    return 0;
}
