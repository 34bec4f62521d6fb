// What the first day of a new story file finds on the sample disc's first
// area beyond the course's own generators, in the course's one-off file for
// day 1 (a non-repeating day-range file of the course list, days 0 to 0):
// a group of wild red Zibbet near the red Onion, a Dwarf Spottle of its own,
// the red Onion asleep, the
// first day's paper bag (the down floors' folder and a bag needing 15
// Zibbet, in the empty corner on a waypoint of its own) and day 1's own
// treasure, "denchi_1_red", which joins the pellet list after the disc's
// treasures. A test boot's game has spent its one-off files (the test boot
// marks them), so it meets none of this: what a test boot plays, and the
// random draws it makes, stay as they were. The movie list gains the first
// day's story cutscenes and the in-and-out scenes a loaded next day opens
// with, each with a one-frame script of its own (it plays, ends at its
// first frame, and the game goes on from its end as after the scene); each
// waits on a story flag a test boot has set.
#pragma once

#include <string>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

struct SampleTreasureLook;

namespace sample_day_one {
// The wild reds stand between the captain's start and the red Onion.
inline constexpr float kWildRedsAt[2] = {40, 90};
inline constexpr int kWildReds = 5;
// The first day's own Dwarf Spottle (x, z): between the wild reds and the
// ship, so that the squad's first fight stays in the middle of the course,
// clear of the creatures the other runs meet by its western edge (whose
// hatching bugs and rolling rock took the whole first squad over the edge).
inline constexpr float kFirstSpottleAt[2] = {90, 40};
// Where the first visit's pellet lies (x, z).
inline constexpr float kFirstVisitPelletAt[2] = {290, -320};
// The course list's one-off file for day 1.
inline constexpr const char* kOneOffFile = "day1.txt";
// The island of ground round the second captain's place after the opening
// scene (x -1260, z 4350), and its half side.
inline constexpr float kIslandAt[2] = {-1260.0f, 4350.0f};
inline constexpr float kIslandHalf = 200.0f;
// The first day's story cutscenes, in the order the day meets them; the
// course's sprouts are blue and white, so their first plucks meet those
// colours. The first recovery's scene, which would end the day, is not
// listed: it waits on the course's treasure count alone, and a test boot's
// first treasure brought home would end its day too.
inline constexpr const char* kCutscenes[] = {"x02_watch_red_zibbet",
                                             "x04_exp_y",
                                             "x05_wemmetstart",
                                             "x03_find_red_onyon",
                                             "g01_pick_me",
                                             "g03_meet_redzibbet",
                                             "g21_meet_bluezibbet",
                                             "g27_meet_whitezibbet",
                                             "x06_join"};
// The scenes a file saved at that day's end may open its next day with once
// loaded: with no supply due, the in-and-out of the first colour the Onions
// hold that has not had its own follows the course-in, and the day's music
// (and with it the surface play) starts at its end.
inline constexpr const char* kNextDayCutscenes[] = {"g26_inout_black", "g29_inout_white", "g2C_inout_red"};
// The first recovery's scene, which ends the first day once the course's
// first treasure is aboard.
inline constexpr const char* kFirstRecovery = "x07_first_recovery";
// The paper bag: where it stands (x, z), the weight it needs, its
// platform's side (narrower than the 45 units the captain keeps from its
// middle, so that he never weighs on it) and height, and its paper's colour.
inline constexpr float kBagAt[2] = {280, 300};
inline constexpr int kBagWeight = 15;
inline constexpr float kBagSide = 60.0f;
inline constexpr float kBagHeight = 6.0f;
inline constexpr sample_colours::Rgb kBagColour = {230, 200, 140};
// The bag's own waypoint, after the course's route (whose last is the
// course's down floor's, sample_disc_work_items_b.h): a plain down floor takes
// the waypoint nearest it, whatever it is, and moves it onto itself; on the
// course's route alone that is waypoint 0, the ship's own, and every carry
// to the ship would then end at the bag. Linked to none, no route leads
// through it and no carry starts at it.
inline constexpr int kBagWayPoint = 4;
// Day 1's own treasure and where it lies (x, z), between the bag and the
// ship.
inline constexpr const char* kOwnTreasure = "denchi_1_red";
inline constexpr float kOwnTreasureAt[2] = {240, 160};
} // namespace sample_day_one

// How a generated group of Zibbet lives: an ordinary group stands on the
// field only where the play data lets field Zibbet grow (outside the story);
// a wild one waits to be met rather than joining a squad.
enum class ZibbiGroupLife { Ordinary, Wild };

// A Zibbet entry of kind "zibi": `count` of the colour (the Onions' order:
// blue 0, red 1, yellow 2) round `at` (x, z).
GeneratorRecord zibbi_group_generator(const std::string& name, int colour, int count, const float (&at)[2],
                                      ZibbiGroupLife life);
GeneratorRecord wild_zibbi_generator(const std::string& name, int colour, int count, const float (&at)[2]);

// The second area's ordinary group: a few yellows left of the Onions, in the
// start camera's view, far from the swarm behind the start and the Miulin
// in the far corner. A test boot grows them; the story does not.
namespace sample_field_group {
inline constexpr int kColour = 2;
inline constexpr int kCount = 5;
inline constexpr float kAt[2] = {-150.0f, 90.0f};
} // namespace sample_field_group

// The course's route with the bag's own waypoint and the work items' own.
std::vector<RouteRecord> sample_day_one_route();

// The first day's files, each in the place of the disc's file of its path
// where the disc has one (the route, the pellet and movie lists).
std::vector<SampleDiscFile> sample_day_one_files();

// The course's ground collision with an island where the opening scene
// leaves the second captain, which the shared disc cannot hold: its world
// would grow to take the island in, and the creatures' filing over that
// larger world changes what every test boot of the course plays. A run of
// a new file's first day lays it over its own installation.
SampleDiscFile sample_day_one_island();
// The course's first-visit file ("initgen.txt"), read by a course's first
// landing only: a red one-pellet far off in the corner beside the loose
// treasure, out of the day's walks. The shared disc cannot hold it (a
// pellet warp takes a loose number pellet where the stage has one, and
// every test boot is a first visit); a run of a new file's first day lays
// it over its own installation.
SampleDiscFile sample_day_one_first_visit();
// The disc's movie list with the first recovery's scene too, which the
// shared disc leaves out; a run of a new file's first day lays it over its
// own installation.
SampleDiscFile sample_day_one_movies_with_first_recovery();
// The first day's own treasure's config: the sample's look, one of a kind
// (the pellet lists hold it after the disc's own treasures).
SampleTreasureLook sample_day_one_treasure_look();

} // namespace zbtest
