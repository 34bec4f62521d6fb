// Writes the seed corpus of the capture harness into the folder given as the
// only argument: silence, a whistle, a voice and noise as a device delivers
// them, an unplugged device's whistle, odd delivery sizes with a cut last
// sample, and runs of NaN, infinity and far too loud samples.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/mic_signals.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

constexpr double kCaptureRate = 48000.0;

// The two leading bytes (unplugged, delivery size) and the samples' bytes.
std::vector<uint8_t> delivery(bool unplugged, int deliveryBytes, const std::vector<float>& samples) {
    const int over = deliveryBytes - 1;
    std::vector<uint8_t> out = {uint8_t((unplugged ? 1 : 0) | ((over / 256) << 1)), uint8_t(over % 256)};
    const size_t at = out.size();
    out.resize(at + samples.size() * sizeof(float));
    std::memcpy(out.data() + at, samples.data(), samples.size() * sizeof(float));
    return out;
}

} // namespace

ZB_SEED_WRITER(mic_capture, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) { folder.put(name, bytes); };
    const int quarterSecond = int(kCaptureRate / 4);
    const std::vector<float> whistle = micSine(2000.0, 0.3, quarterSecond, kCaptureRate);
    put("silence.bin", delivery(false, 1920, micSilence(quarterSecond)));
    put("whistle.bin", delivery(false, 1920, whistle));
    put("voice.bin", delivery(false, 1024, micPulseVoice(180.0, 0.4, quarterSecond, kCaptureRate)));
    put("noise.bin", delivery(false, 4096, micNoise(0.2, quarterSecond)));
    put("unplugged-whistle.bin", delivery(true, 1920, whistle));
    std::vector<uint8_t> cut = delivery(false, 1023, whistle);
    cut.pop_back();
    put("odd-deliveries.bin", cut);
    std::vector<float> broken = whistle;
    for (size_t i = 0; i < broken.size(); i += 97) broken[i] = std::numeric_limits<float>::quiet_NaN();
    for (size_t i = 50; i < broken.size(); i += 131) broken[i] = std::numeric_limits<float>::infinity();
    put("nan-and-infinity.bin", delivery(false, 1920, broken));
    std::vector<float> loud = whistle;
    for (float& x : loud) x *= 1e30f;
    put("far-too-loud.bin", delivery(false, 1920, loud));
    return 0;
}
