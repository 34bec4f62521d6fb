// Fuzz harness for the microphone's test WAV reader: any bytes are decoded
// in memory; a file that decodes gives samples within what its data chunk
// can hold at 48 kHz, and a refusal names one of the three reasons.
#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr_audio/mic_input.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    std::vector<float> out;
    std::string error;
    if (!bw_audio_decode_test_wav(data, size, out, error)) {
        check(error == "not a RIFF/WAVE file" || error == "needs PCM16 or float32" ||
              error == "longer than ten minutes");
        return 0;
    }
    check(out.size() <= 48000u * 600u);
    return 0;
}
