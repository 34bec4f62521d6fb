// Writes the seed corpus of the movie-file harness: movies of version 1.0 and
// 1.1, with and without audio, at ordinary and at huge frame rates (so that a
// draw reaches every frame), and damaged ones.
#include <cmath>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_jpeg.h"
#include "tests/support/thp_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(thp_open, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<uint8_t> picture = thp_video_from_jpeg(seed_jpeg());
    std::vector<int16_t> l(200);
    for (size_t i = 0; i < l.size(); ++i) l[i] = int16_t(5000 * std::sin(i * 0.07));
    for (uint32_t version : {0x00010000u, 0x00011000u}) {
        for (bool audio : {false, true}) {
            ThpContents s;
            s.version = version;
            s.width = 16;
            s.height = 8;
            s.audio = audio;
            s.fps = audio ? 1e30f : 29.97f;
            for (int i = 0; i < 3; ++i)
                s.frames.push_back({picture, audio ? thp_audio_block(l, l) : std::vector<uint8_t>{}});
            const std::string name = std::string(version == 0x00010000u ? "v10" : "v11") + (audio ? "-audio" : "");
            std::vector<uint8_t> file = thp_file(s);
            folder.put((name + ".thp").c_str(), file);
            file.resize(file.size() - picture.size());
            folder.put((name + "-cut.thp").c_str(), file);
        }
    }
    return 0;
}
