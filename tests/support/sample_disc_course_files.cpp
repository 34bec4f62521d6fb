#include "tests/support/sample_disc_course_files.h"

#include <string>

#include "tests/support/console_texture_writer.h"
#include "tests/support/course_files.h"
#include "tests/support/light_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/tag_list_writer.h"
#include "tests/support/timg_writer.h"

namespace zbtest {

namespace {

constexpr const char* kCourseFolders[] = {"user/Yovan/map/tutorial/", "user/Yovan/map/forest/"};

// The light manager's own colours, which the runs' pictures are tuned to.
constexpr LightColour kDiffuse = {200, 200, 200, 255};
constexpr LightColour kSpecular = {255, 255, 255, 255};
constexpr LightColour kAmbient = {32, 32, 32, 255};
constexpr LightColour kFog = {127, 127, 127, 255};
constexpr LightColour kShadow = {sample_course_extras::kLightShadow[0], sample_course_extras::kLightShadow[1],
                                 sample_course_extras::kLightShadow[2], sample_course_extras::kLightShadow[3]};
constexpr float kFogStart = 1000.0f, kFogEnd = 15000.0f;
constexpr int kTimesOfDay = 5; // night, morning, day, evening, cutscene

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The sun type: its move parameters at the manager's own, then each time
// of day.
std::string light_text() {
    LightFileWriter w("0001", 0);
    w.floats("MoveParms", {20000.0f, 20.0f, 160.0f});
    for (int time = 0; time < kTimesOfDay; ++time) {
        w.colour(kDiffuse).colour(kDiffuse).colour(kSpecular).colour(kAmbient).colour(kFog);
        w.floats("GameFogParms", {kFogStart, kFogEnd}).colour(kShadow);
    }
    return w.str();
}

// A generator file that places nothing: every object born at a course's
// start draws from the random numbers (a pellet its growth, a sprout its
// colour), and a test boot is a first visit of its day, so anything placed
// here would change what every test boot plays.
std::string places_nothing() { return generatorFileText("v0.1", {}); }

void add_course_files(std::vector<SampleDiscFile>& files, const std::string& folder) {
    files.push_back({folder + "light.ini", bytes_of(light_text())});
    for (const char* file : {"day/0.txt", "day/2.txt"}) files.push_back({folder + file, bytes_of(places_nothing())});
}

// Gravity at the value the throws are tuned to (written: without it the
// stage logs the fallback), the camera's angle, the debt and the spray
// cost at the values every run's pictures and sums expect.
std::string ai_constants_text() {
    return TagListWriter()
        .entry("gravity", "980.0")
        .entry("dopecount", "2")
        .entry("debt", "10000")
        .entry("camera_angle", "180.0")
        .end()
        .str();
}

// Drawers on, the volume kind, a reserved word, the colour, then the LOD
// parameters at their own.
std::string shadow_parms_text() {
    return "1 1 0 0 24 8 40 150\r\n" + ParamTextWriter()
                                           .begin("ShadowParms")
                                           .entry("lodn", 4, "0.100000", "LOD Near")
                                           .entry("lodf", 4, "0.020000", "LOD Far")
                                           .end()
                                           .str();
}

// An even square of the water's colour, RGBA8.
std::vector<uint8_t> water_picture() {
    constexpr uint16_t kSide = 8;
    const sample_colours::Rgb& c = sample_course_extras::kWater;
    TimgFields f;
    f.width = f.height = kSide;
    return write_timg(f, tex::tile_rgba8(kSide, kSide, [&](uint32_t, uint32_t) {
                          return tex::Rgba{c[0], c[1], c[2], 255};
                      }));
}

} // namespace

std::vector<SampleDiscFile> sample_course_files() {
    std::vector<SampleDiscFile> files;
    for (const char* folder : kCourseFolders) add_course_files(files, folder);
    files.push_back({"user/Tervane/aiConstants.txt", bytes_of(ai_constants_text())});
    files.push_back({"user/Brassel/Shadow/shadowParms.txt", bytes_of(shadow_parms_text())});
    files.push_back({"user/Tervane/mizu.bti", water_picture()});
    return files;
}

} // namespace zbtest
