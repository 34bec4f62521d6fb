// The sample disc's cutscene: the opening scene of the story's first visit
// ("x01_gamestart", listed in the movie list on the sample course, and the
// area's course-in, "s00_coursein", with the same script), whose
// script pans the cutscene camera across the Onions and at one second shows
// the sample message that waits for A in the cutscene message window,
// holding the script until the window is closed; the message window's archive (its
// window plate, text box and A arrow) and the pod's beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/movie_list_text.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_colours {
inline constexpr Rgb kMessageWindow = {70, 40, 10};
inline constexpr Rgb kMessageArrow = {250, 250, 120};
inline constexpr Rgb kMessagePod = {200, 120, 250};
// The Red Onion as a scene's camera shows it, lit by the scene's light.
inline constexpr Rgb kSceneRedOnion = {255, 65, 66};
} // namespace sample_colours

namespace sample_cutscene {
inline constexpr const char* kFolder = "x01_gamestart";
// The script's frames (30 a second): the window opens at 1 s, the script
// ends at 3 s (not counting the time the window holds it).
inline constexpr int kScriptFrames = 90;
inline constexpr int kMessageFrame = 30;
// Where the camera stands and how its target pans (x at the start and the
// end; y and z fixed), across the Onions.
inline constexpr float kCameraAt[3] = {0, 160, -220};
inline constexpr float kTargetFromX = -260, kTargetToX = 260, kTargetY = 30, kTargetZ = 135;
// The message window's place on the 640 x 480 layout and its text box
// inside it.
inline constexpr float kWindowX = 120, kWindowY = 300, kWindowWidth = 400, kWindowHeight = 130;
inline constexpr float kTextX = 20, kTextY = 20, kTextWidth = 360, kTextHeight = 90;
} // namespace sample_cutscene

// An area's course-in, the plain day-start scene of a day that has no
// scene of its own (the test boots' area day: their story has seen the
// first visit's scene): the opening scene's camera pan across the Onion and
// the sample message that waits for A at one second, and before the window
// the Red Onion's sound and a spark of the scene's own effects, which burns
// where the camera looks while the window holds the scene and ends with it.
// B skips it (the record's any-button skip). A run that plays a plain day's
// scene without the window puts a few frames' script into its own
// installation instead.
namespace sample_course_in {
inline constexpr const char* kFolder = "s00_coursein";
inline constexpr const char* kDiscPath = "user/Dorrit/movie/s00_coursein/demo.szs";
inline constexpr int kScriptFrames = sample_cutscene::kScriptFrames;
inline constexpr int kMessageFrame = sample_cutscene::kMessageFrame;
inline constexpr int kShortScriptFrames = 2;
// The frame the spark and the sound begin.
inline constexpr int kEffectsFrame = 10;
// The sound, started at the Red Onion's sound object: a system sound of
// the disc's table that nothing else starts.
inline constexpr const char* kSoundObject = "#onyon_R_0";
inline constexpr uint32_t kSound = 0x1030;
// The spark: resource 5 of the scene's own effects (slot 7), drawn in group
// 1, in a colour no other effect or model of the course has, three times its
// resource's size, where the camera's target stands while the window holds.
inline constexpr uint32_t kSparkResource = 0x01070005;
inline constexpr uint16_t kSparkId = 5;
inline constexpr sample_colours::Rgb kSparkColour = {30, 255, 200};
inline constexpr float kSparkScale = 3;
inline constexpr float kSparkAt[3] = {
    sample_cutscene::kTargetFromX + (sample_cutscene::kTargetToX - sample_cutscene::kTargetFromX) *
                                        float(sample_cutscene::kMessageFrame) / float(sample_cutscene::kScriptFrames),
    60, sample_cutscene::kTargetZ};
} // namespace sample_course_in

// A cave floor's course-in, played at the floor's start as the floor's
// load ends (its entry effects and the Zibbis' cheer come with its end),
// and the challenge's first-floor scene, played at the ship after it while
// the challenge records have no key-cutscene mark (the floor's HUD and its
// ready / go follow it): each a second's hold of the floor's own view, which
// any button skips. Neither fades out before its load.
namespace sample_floor_scenes {
inline constexpr const char* kCourseIn = "s0B_cv_coursein";
inline constexpr const char* kChallengeStart = "e00_E3_cavestart";
inline constexpr int kScriptFrames = 30;
} // namespace sample_floor_scenes

// The Zibbi supply that follows an area's course-in while a found Onion's
// colour has no Zibbi anywhere (the test boots' first day: the Red Onion is
// up, the test squad comes only later): the Red Onion supplies a seed on the
// script's first frame, and the script ends a little later. Without it the
// day would have no Zibbi and end in the extinction cutscene; after it the
// surface HUD opens.
namespace sample_supply {
inline constexpr const char* kFolder = "s13_zibbet_supply";
inline constexpr const char* kOnion = "*onyon_R";
inline constexpr int kScriptFrames = 2;
} // namespace sample_supply

// A treasure's first delivery to the ship: a second in, the script asks
// the game for the appraisal and holds until the appraisal has ended, then
// ends a second later.
namespace sample_treasure_cutscene {
inline constexpr const char* kFolder = "s10_suck_treasure";
inline constexpr const char* kCommandActor = "+system";
inline constexpr int kAppraisalFrame = 150;
inline constexpr int kScriptFrames = 180;
} // namespace sample_treasure_cutscene

// The day's results scene, behind the day's result pages: the cutscene
// camera's pan across the Onions for a minute, long enough for a run to turn
// every page, then the scene ends and the day goes on to the area select.
namespace sample_day_results {
inline constexpr const char* kFolder = "s02_dayend_result";
inline constexpr int kScriptFrames = 1800;
} // namespace sample_day_results

MovieRecord sample_treasure_cutscene_record();
MovieRecord sample_day_results_record();
std::vector<uint8_t> sample_day_results_script();
std::vector<uint8_t> sample_treasure_cutscene_script();
MovieRecord sample_cutscene_record();
std::vector<uint8_t> sample_cutscene_script();
MovieRecord sample_supply_record();
MovieRecord sample_course_in_record();
std::vector<uint8_t> sample_course_in_script();
std::vector<uint8_t> sample_supply_script();
std::vector<SampleDiscFile> sample_cutscene_files();
// A listed cutscene on the sample course without a fade before its load;
// its archive, where the design gives no content for the scene, is
// sample_contentless_scene_file's.
MovieRecord sample_unscripted_record(const char* folder);
// The archive of a listed cutscene whose content the design does not give
// (the game cannot play a listed scene without one): its script ends after
// its first frame, and the game goes on as after its end.
SampleDiscFile sample_contentless_scene_file(const char* folder);
// The movie list's records of the shared disc, and where the list lies.
std::vector<MovieRecord> sample_start_movies();
inline constexpr const char* kSampleMovieListPath = "user/Dorrit/movie/demos.txt";
// A course-in of a few frames' script and no window, with its path on the
// disc.
SampleDiscFile sample_short_course_in_file();

} // namespace zbtest
