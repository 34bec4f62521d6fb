// The sample disc's Onions beyond their model: "user/Tervane/onyon/texts.szs"
// with the Onions' collision template, a body high up, three legs down to
// three feet round the Onion, a third of a turn apart. The Zibbis climb
// the legs out of and into the Onion (a leg is the tube from its part down
// to its one child, at the foot).
//
// The Onions' model and motions: "user/Tervane/onyon/arc.szs" holds the
// box the three share, their boot looks and the five motions of their list
// ("onyonAnimMgr.txt" in the texts), in the list's order: the empty idle,
// the spit, the idle with Zibbis inside, the take-in and the boot. The two
// idles and the boot stand still (every run's pictures of the Onions stay
// as they were); the take-in and the spit stretch the body upwards and back,
// its root's height scale only, so the legs keep their places round the
// foot. The spit's key 1 launches the waiting seeds at its stretch's top.
//
// The parts stay within the Onion's box (20 across, 40 tall) and just round
// its foot. The body, the tree's root, is a point: the root is what the
// cells file an Onion by, and a Zibbi's collision buffer of eight files
// every other kind it is paired with ahead of the Zibbis and never lets it
// go, so an Onion with a body that reaches the squad's cells takes places
// of the squad's own pushes for good. The course's creatures, squads and
// story runs were laid out round Onions that took no room there (a body 20
// across moves the frog's and the egg's runs and the day-one autopilot's
// timing). A root that bounds nothing leaves the feet out of the creature
// collision too: they are for the Zibbis' climbs.
#pragma once

#include <string>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_onion_legs {
// Where a leg leaves the body (above the Onion's base), how far out its
// foot stands on the ground, the legs' and the feet's radii, the body's.
inline constexpr float kTopHeight = 30.0f;
inline constexpr float kFootReach = 12.0f;
inline constexpr float kLegRadius = 4.0f;
inline constexpr float kFootRadius = 6.0f;
inline constexpr float kBodyRadius = 0.0f;
// Foot i (0 to 2) in the Onion's frame: x and z.
std::vector<float> foot_at(int leg);
} // namespace sample_onion_legs

namespace sample_onion_motions {
// The motions' lengths (frames at the body's 30 a second), the spit's
// launching key, and the height the take-in and the spit stretch the body
// to at their middle (its own height times this).
inline constexpr int kTakeInFrames = 30;
inline constexpr int kSpitFrames = 40;
inline constexpr int kSpitKeyFrame = 20;
inline constexpr float kStretch = 1.4f;
inline constexpr int kIdleFrames = 30;
} // namespace sample_onion_motions

// The collision template ("onyonColl.txt").
std::string onion_collision();
// The motion list ("onyonAnimMgr.txt").
std::string onion_motion_list();
// "texts.szs": the template and the motion list.
std::vector<uint8_t> onion_texts_archive();
// "arc.szs": the model, the boot looks and the motions.
std::vector<uint8_t> onion_archive();
std::vector<SampleDiscFile> sample_onion_files();

} // namespace zbtest
