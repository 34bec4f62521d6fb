// The sample disc's creatures of the first area beside the squad: a frog
// sitting on the course in front of the captain's start, and Zibbi sprouts
// buried in the ground, one within the captain's reach and two further off.
// Flat colours each:
//  - the frog: a wide, low box of dark teal;
//  - a sprout: a small pink box standing out of the ground, its leaf on top.
// The frog is a calm one: it sees nothing, shakes off no Zibbi and bites no
// one. Its life is ten blows of a blue Zibbi: a thrown Zibbi's few blows
// leave it more than half of it, and a handful of Zibbis thrown on it
// kill it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The frog's model and motions, the enemies' parameter archive (the frog's
// parameters, motion list and collision) and the sprouts' two archives, by
// path below the disc root.
std::vector<SampleDiscFile> sample_enemy_files();

// Where the course's three sprouts lie (x, z each).
using SproutPlaces = float[3][2];

// The course generators' entries of the frog, the sprouts and the family
// kinds (sample_disc_families.h).
std::vector<GeneratorRecord> sample_creature_generators(const SproutPlaces& sprouts);

// The first course's generator file ("user/Yovan/map/tutorial/defaultgen.txt",
// written with the disc): its Onions, ship, treasures and creatures, its
// sprouts at `sprouts`, then the `more` a run lays over its own copy.
std::string sample_course_generators(const SproutPlaces& sprouts, const std::vector<GeneratorRecord>& more = {});

// The pieces every placed species is made of.
// A parameter value as the parameter texts write it.
std::string fixed(float value);
// A species' folder in the enemies' parameter archive: its name lower-cased,
// of the type of the name's first four letters upper-cased (a shorter name
// padded with spaces).
std::string enemy_parameter_folder(std::string name);
std::string enemy_folder_type(const std::string& name);
// A motion list of one still motion under every token, in index order; the
// motion at `deadIndex` ends on its last frame (the motions' end key), so
// that an enemy whose life is gone is killed and bursts. With
// MotionEnds::Every every motion is a long one (a second) that also ends on
// its last frame, after the key events 2 and 3 early on, a frame of its own each: the
// states that wait on a motion's events or end (a wait, a turn, an attack
// and its stream) go on.
enum class MotionEnds { DeadOnly, Every };
std::string enemy_motion_list(const std::vector<const char*>& tokens, int deadIndex, MotionEnds ends);
// One sphere of `radius` round the body, `middle` above the model's root
// joint, that thrown Zibbis stick to (a special tag beginning with 's').
std::string enemy_body_collision(float radius, float middle);
// The motion archive holding the still motions the lists name.
std::vector<uint8_t> enemy_motion_archive();
// A motion list for a species whose idle motions loop (the Deredes' sleep,
// walk and turn): every motion kLoopingMotionFrames long with the key
// events 2 and 3 early on; those at `looping` run from a loop start at their
// first frame to a loop end at their last, so that they end (the
// animator's end event) only once asked to stop, the others end at their
// last frame. Its motions are in `enemy_looping_motion_archive`.
inline constexpr int kLoopingMotionFrames = 80;
std::string enemy_looping_motion_list(const std::vector<const char*>& tokens, const std::vector<int>& looping);
// The same, but the motion at `keyedIndex` (not looping) has these key
// events (frame, key) instead of 2 and 3: for a state that waits on more
// keys of one motion (an attack's aim, charge, shot and return).
std::string enemy_looping_motion_list_keyed(const std::vector<const char*>& tokens, const std::vector<int>& looping,
                                            int keyedIndex, const std::vector<std::pair<int, int>>& keys);
std::vector<uint8_t> enemy_looping_motion_archive();
// An enemy generator entry of the latest layout: one enemy of `type` on the
// point (x, z), facing `face` degrees, carrying nothing, dropping no pellet
// (its pellet information: colour 0 and the size given).
GeneratorRecord enemy_generator(const std::string& name, int type, float x, float z, float face, int pelletSize = 0);

namespace sample_colours {
inline constexpr Rgb kFrog = {0, 96, 112};
inline constexpr Rgb kSprout = {255, 110, 200};
} // namespace sample_colours

// Where the course's generators put them (x, z; on the ground). The
// captain starts at (-40, 2) facing +z: the first sprout lies within his
// pluck reach ahead of him, the frog where his cursor rests ahead of him.
namespace sample_creatures {
inline constexpr float kFrogAt[2] = {30, 72};
inline constexpr float kSproutsAt[3][2] = {{-22, 12}, {-150, -120}, {-170, -110}};
inline constexpr float kFrogLife = 100.0f;
// The frog's motions by the index its states start them with. Each is a
// still motion in a file named after it ("<name>.bck"), so that each has
// sound keys of its own ("<name>.bas") and a change of motion hands the
// frog's sound object new keys.
inline constexpr const char* kFrogMotions[] = {"dead",     "wait", "wait_look", "walk", "turn",   "jump",
                                               "jumpwait", "fall", "attack",    "fail", "carcass"};
} // namespace sample_creatures

} // namespace zbtest
