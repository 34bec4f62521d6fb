// The sample disc's work items of the first area: a gate and an electric
// gate, a bridge of each kind, a blight rock and a cave entrance, along the
// course's south edge, behind the captain's start and below the pictures of
// his start, away from every other creature and walk. Flat colours each:
//  - the gate: a wall of dark violet, the electric gate one of pale mint, each on
//    the joint the game hides once the gate is down;
//  - a bridge: its finished deck, in its kind's colour, on the joint the game
//    shows only once the bridge is built (a bridge being built shows
//    nothing);
//  - the blight rock and the cave entrance: the cave's rock and hole.
// The cave entrance is the warp's "cave" point: the captain is put 50 units
// north of it facing it, his squad behind him, and a dismissal there sends
// his Zibbis to the gate behind them, the short bridge on their right and
// the rock on their left.
#pragma once

#include <string>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The gates' and the bridges' folders (the rock's and the cave
// entrance's are the cave's own), by path below the disc root.
std::vector<SampleDiscFile> sample_work_item_files();

// The course generators' entries of the work items.
std::vector<GeneratorRecord> sample_work_item_generators();

// The first course with `items` placed and `waypoints` added to its route,
// laid over a run's own installation (its generator file and its route).
// The shared disc holds the work items' folders but places none on the
// course: each item born draws on the game's one random source, and the
// other runs' fights and throws are laid out on the course's stream without
// them.
std::vector<SampleDiscFile> sample_first_course_with(const std::vector<GeneratorRecord>& items,
                                                     const std::vector<RouteRecord>& waypoints);
// The first course with these work items and their waypoints.
std::vector<SampleDiscFile> sample_work_item_course();

// A gate and a bridge each take the waypoints nearest them, move them onto
// themselves and close them: on the course's route alone those would be
// the route's own, and carries home would end at the work items. These
// waypoints, linked to none, are theirs, numbered from `first`.
std::vector<RouteRecord> sample_work_item_waypoints(int first);

// The bridges' and the rocks' parameter files: a stage, and a rock's level,
// given way after a few blows (the built-in lives take a squad minutes).
std::string sample_bridge_parms();
std::string sample_rock_parms();

namespace sample_colours {
inline constexpr Rgb kGate = {60, 0, 110};
inline constexpr Rgb kElectricGate = {130, 255, 210};
// By the bridges' kind order: s_bridge, slope_u, l_bridge.
inline constexpr Rgb kBridges[3] = {{190, 255, 0}, {200, 60, 120}, {180, 240, 150}};
} // namespace sample_colours

namespace sample_work_items {
// Where each stands (x, z) and which way it faces (degrees about y).
inline constexpr float kCaveAt[2] = {20, -385};
inline constexpr const char* kCaveId = "t_02";
inline constexpr float kGateAt[2] = {20, -250};
inline constexpr float kElectricGateAt[2] = {-175, -290};
// The electric gate faces +x: its width runs along the course's edge.
inline constexpr float kElectricGateTurn = 90;
inline constexpr float kRockAt[2] = {-55, -350};
// s_bridge faces +x (it is built from its west end), the others +z.
inline constexpr float kBridgesAt[3][2] = {{95, -355}, {200, -340}, {-250, -395}};
inline constexpr float kBridgesTurn[3] = {90, 0, 0};
inline constexpr const char* kBridgeKinds[3] = {"s_bridge", "slope_u", "l_bridge"};
// Each of a gate's three segments falls after this much of the squad's
// blows: a red Zibbi's blow is 15, the others' 10.
inline constexpr float kGateLife = 20.0f;
// The gate's wall: its width (across its facing), depth and height.
inline constexpr float kGateWidth = 150.0f, kGateDepth = 30.0f, kGateHeight = 30.0f;
// A bridge's deck: its width and length (from its start face on) and how
// far above the ground it lies.
inline constexpr float kDeckWidth = 80.0f, kDeckLength = 70.0f, kDeckHeight = 4.0f;
} // namespace sample_work_items

} // namespace zbtest
