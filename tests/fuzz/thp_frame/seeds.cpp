// Writes the seed corpus of the frame-decoder harness: a movie picture (a
// JPEG with its scan stuffing removed), its damaged forms, and audio blocks.
#include <cmath>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_jpeg.h"
#include "tests/support/thp_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(thp_frame, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<uint8_t> picture = thp_video_from_jpeg(seed_jpeg());
    folder.put("picture", picture);
    folder.put("picture-cut", std::vector<uint8_t>(picture.begin(), picture.begin() + picture.size() / 2));
    folder.put("jpeg-as-is", seed_jpeg());
    std::vector<int16_t> l(300), r(300);
    for (size_t i = 0; i < l.size(); ++i) l[i] = int16_t(7000 * std::sin(i * 0.05)), r[i] = int16_t(i * 20);
    folder.put("audio-stereo", thp_audio_block(l, r));
    folder.put("audio-mono", thp_audio_block(l, {}));
    return 0;
}
