// What the cards ask of the subsystems around them: the controls and hands
// (the controllers' names and families, the glove's fit), the VR view's
// tabletop and the settings page's menu and beams. One table with defaults
// that know no controller and ask for nothing, which the game's calls fill
// (game_calls.cpp here, the view's and the settings module's own). Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/controller_names.h"

struct CardNeighbours {
    // The controls: the record of the controllers in hand and its summary
    // number, a hand's family, the control and label of a game button by
    // its kind, and the glove's pose on a hand's controller.
    ButtonControlNames (*describeControls)();
    uint32_t (*controlsSummary)(const ButtonControlNames& names);
    ControllerFamily (*controllerFamily)(int hand);
    ControlName (*controlName)(int kind);
    std::string (*buttonLabel)(int kind);
    pcvr::Mat34 (*gloveFrame)(int hand);
    // The tabletop view: on, a card's point lifted over the table (lift in
    // metres), and its pending controls-card request (taken when allowed).
    bool (*isTabletop)();
    pcvr::Vec3 (*liftCardOverTable)(pcvr::Vec3 point, float lift);
    bool (*takeTableCardRequest)(bool allowed);
    // The F1 menu: open, and a hand's pointer beam on its page.
    bool (*menuOpen)();
    bool (*pageLaserBeam)(int hand, pcvr::Vec3* start, pcvr::Vec3* end, bool* highlight);
};

// The table in use; never null, its entries never null.
const CardNeighbours& bw_comfort_neighbours();
// Entries left null keep their defaults; null restores the defaults.
void bw_comfort_set_neighbours(const CardNeighbours* table);
