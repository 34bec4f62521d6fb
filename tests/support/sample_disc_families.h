// The sample disc's kinds of the families that share one model across
// kinds, each kind laying its own one-colour texture over the shared model's
// texture 0: the fire and electric treasure bugs on the bugs' shared model
// ("FireZudarur"), the fire and water tanks on the tanks' ("Tank"). Each
// model is a box of one textured material named as the family's manager
// rewrites it; the kinds' colours are RGB565's own values, so that what the
// game draws is the colour written.
// The four stand on the first area's course on the -x side of the captain's
// start (to the right of his camera's view), well away from where the
// scripted runs take him: their sight is short (80 units, all round), so
// only a captain who walks up to them stirs them. A bomb-carrying bug of the
// same model stands beside his walk, and the Hanachirashi and the Mar hover
// there (sample_families below). The Wealthy, on the
// beetles' shared model ("Kogane") in its own texture, lies under the
// cave's first floor (sample_disc_cave.cpp places it).
#pragma once

#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"
#include "tests/support/waterbox_writer.h"

namespace zbtest {

// The shared models and motions, the kinds' textures, by path below the disc
// root.
std::vector<SampleDiscFile> sample_family_files();

// The families' folders of the enemies' parameter archive: each kind's
// parameters, each shared model's motion list and collision.
void add_family_parameter_folders(RarcWriter::Dir& root);

// The course generators' entries of the four kinds.
std::vector<GeneratorRecord> sample_family_generators();

namespace sample_colours {
inline constexpr Rgb kFireZudarur = {255, 65, 66};
inline constexpr Rgb kElecZudarur = {198, 227, 33};
inline constexpr Rgb kFtank = {132, 81, 0};
inline constexpr Rgb kWtank = {0, 130, 198};
inline constexpr Rgb kElecBug = {90, 0, 170};
inline constexpr Rgb kRock = {120, 120, 120};
// The blue Pom's petals: the colour the flower itself writes into its petal
// material (the model's own register is black).
inline constexpr Rgb kBluePom = {50, 50, 255};
inline constexpr Rgb kBaby = {200, 120, 60};
inline constexpr Rgb kQurione = {150, 230, 250};
inline constexpr Rgb kTadpole = {60, 60, 90};
// The bomb-carrying treasure bug (RGB565's own values) and its bomb.
inline constexpr Rgb kBombZudarur = {255, 130, 0};
inline constexpr Rgb kBomb = {20, 20, 20};
// The balloon blowers hovering beside the walk.
inline constexpr Rgb kHanachirashi = {250, 140, 170};
inline constexpr Rgb kMar = {100, 255, 200};
// The Wealthy on the cave's first floor (RGB565's own values).
inline constexpr Rgb kWealthy = {231, 190, 41};
// The kinds only the randomizer's creature shuffle brings.
inline constexpr Rgb kKogane = {214, 148, 16};
inline constexpr Rgb kFart = {123, 99, 49};
inline constexpr Rgb kWaterZudarur = {66, 99, 255};
inline constexpr Rgb kGasZudarur = {148, 66, 214};
inline constexpr Rgb kKabuto = {49, 165, 82};
inline constexpr Rgb kRkabuto = {206, 49, 33};
// The red Derede's body and mouth and the red small Derede's body (RGB565's
// own values).
inline constexpr Rgb kDerede = {206, 0, 99};
inline constexpr Rgb kDeredeMouth = {255, 255, 0};
inline constexpr Rgb kKoderede = {123, 0, 41};
// The other colours of both families on their shared models (RGB565's own
// values) and the catfish, a box of its own colour.
inline constexpr Rgb kBlueDerede = {99, 178, 255};
inline constexpr Rgb kYellowDerede = {255, 195, 0};
inline constexpr Rgb kBlueKoderede = {66, 65, 165};
inline constexpr Rgb kYellowKoderede = {165, 161, 0};
inline constexpr Rgb kCatfish = {110, 20, 175};
// The leaping frog (the Frog family's second kind), a box of its own colour.
inline constexpr Rgb kMaroFrog = {150, 100, 40};
} // namespace sample_colours

// Where the course's generators put them (x, z; on the ground). The camera
// of the captain's start at (-40, 2) looks along +z, so they stand to its
// right, all four in its view: a captain walking right from there for a
// second and a half stops beside the Ftank, within its sight.
namespace sample_families {
inline constexpr float kFireZudarurAt[2] = {-200, 150};
inline constexpr float kElecZudarurAt[2] = {-290, 200};
inline constexpr float kFtankAt[2] = {-240, 40};
inline constexpr float kWtankAt[2] = {-320, 110};
inline constexpr float kSight = 80.0f;
// Beside them a pair of electric beetles in one colour, and a falling rock
// over the spot where the walking captain stops: it notices him within
// kRockSight, comes into view above him, falls and breaks.
inline constexpr float kElecBugsAt[2][2] = {{-130, 230}, {-185, 250}};
inline constexpr float kRockAt[2] = {-285, 2};
inline constexpr float kRockSight = 100.0f;
// A blue Pom in full view behind the beetles.
inline constexpr float kBluePomAt[2] = {-100, 300};
// Further off, out of the squad's way, one of the Queen's young and a
// Qurione with its record, shuttling along x.
inline constexpr float kBabyAt[2] = {-340, 330};
inline constexpr float kQurioneAt[2] = {-40, 330};
// The bomb-carrying treasure bug beside the captain's walk: it sees him go
// by, runs at him and lights its bomb, which burns down for a second and
// explodes; the bug dies with it.
inline constexpr float kBombZudarurAt[2] = {-200, -60};
// The reach of a bomb's blast.
inline constexpr float kBombBlast = 45.0f;
// The course's one pond, behind the captain's start and far to the side
// (out of the pictures of the runs on the first area), and a tadpole in it,
// whose small home keeps it in the water.
// The balloon blowers beside the walk, facing it: they see the Zibbis that
// follow the captain by (but not those round his start), chase them and
// blow; the Mar first, well before the captain's stop. They hover
// kBalloonHover above the ground.
inline constexpr float kHanachirashiAt[2] = {-220, -70};
inline constexpr float kMarAt[2] = {-140, -70};
inline constexpr float kBalloonSight = 80.0f;
inline constexpr float kBalloonHover = 90.0f;
inline constexpr WaterBoxRec kPond = {-395, -10, -395, -335, 10, -335};
inline constexpr float kTadpoleAt[2] = {-365, -365};
// A red Derede asleep at home just beside the captain's walk to the right,
// clear of his own body (which it would turn aside): the squad that
// follows him bumps into it, which wakes it; it turns on
// them and bites (its bite barely hurts the captain). Beyond his stop,
// where his cursor rests when he stands there, a red small Derede with
// little life facing him: the Zibbi he throws there kills it. Its sight is
// kSight and it does not walk before the story lets it.
inline constexpr float kDeredeAt[2] = {-145, 30};
inline constexpr float kKoderedeAt[2] = {-385, 3};
inline constexpr float kKoderedeLife = 5.0f;
// The other colours of both families and the catfish in a row far ahead of
// the start, behind the blue Pom, out of every squad's way; the blue one
// wakes only for prey within kBlueWakeRange.
inline constexpr float kBlueDeredeAt[2] = {-130, 370};
inline constexpr float kYellowDeredeAt[2] = {-200, 370};
inline constexpr float kBlueKoderedeAt[2] = {-250, 370};
inline constexpr float kYellowKoderedeAt[2] = {-285, 370};
inline constexpr float kCatfishAt[2] = {-320, 370};
// Behind the start, away from every walk, a frog that leaps: it sees prey
// within kMaroFrogSight in any direction, jumps onto it and lands with a
// splash of drops round it.
inline constexpr float kMaroFrogAt[2] = {250, -120};
inline constexpr float kMaroFrogSight = 90.0f;
inline constexpr float kBlueWakeRange = 40.0f;
} // namespace sample_families

} // namespace zbtest
