// Writes the seed corpus of the stream-file harness: PCM16 and ADPCM streams
// of 1, 2 and 4 channels, a looping one, and damaged ones.
#include <cmath>

#include "tests/support/seed_folder.h"
#include "tests/support/strm_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

// Builds a sine and a ramp of 200 samples and stores five files from them. One StrmContents is
// changed step by step for the PCM files, so the order of the puts matters: the four-channel file
// still carries the loop of the stereo one.
ZB_SEED_WRITER(strm_load, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<int16_t> a(200), b(200);
    // The ramp peaks at 199 * 50 = 9950, so both waves fit int16_t.
    for (size_t i = 0; i < a.size(); ++i) a[i] = int16_t(8000 * std::sin(i * 0.1)), b[i] = int16_t(i * 50);
    StrmContents s;
    s.block_frames = 64;
    s.channels = {a};
    folder.put("pcm-mono.strm", strm_file(s));
    s.channels = {a, b};
    s.loop = true;
    s.loop_start = 10;
    s.loop_end = 150;
    folder.put("pcm-stereo-loop.strm", strm_file(s));
    s.channels = {a, b, a, b};
    s.truncate_last = true;
    folder.put("pcm-four-cut.strm", strm_file(s));
    StrmContents d;
    d.format = 0;
    d.block_frames = 96;
    d.channels = {a, b};
    folder.put("adpcm-stereo.strm", strm_file(d));
    std::vector<uint8_t> huge = strm_file(d);
    huge[64 + 4] = 0xFF;
    folder.put("adpcm-huge-block.strm", huge);
    return 0;
}
