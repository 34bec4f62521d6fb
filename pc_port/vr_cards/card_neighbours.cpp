// Until the game's calls fill the table: no controller known (a Touch
// family without names), the glove on the controller's origin, no tabletop,
// the menu closed and no beams.
#include "pc_port/vr_cards/card_neighbours.h"

namespace {

// Keeps the one table of function pointers through which the cards question the rest of the
// program, with a neutral answer behind each entry. Setting it lays the given entries over fresh
// defaults in a local copy and then replaces the stored table whole, so callers can use an entry
// without testing it for null.
ButtonControlNames noControls() { return {}; }
uint32_t noSummary(const ButtonControlNames&) { return 0; }
ControllerFamily touch(int) { return ControllerFamily::Touch; }
ControlName noControl(int) { return {}; }
std::string noLabel(int) { return {}; }
pcvr::Mat34 gloveAtOrigin(int) { return pcvr::kIdentity34; }
bool never() { return false; }
pcvr::Vec3 unlifted(pcvr::Vec3 point, float) { return point; }
bool noRequest(bool) { return false; }
// Leaves its three outputs unwritten, so a caller may read them only after a true answer.
bool noBeam(int, pcvr::Vec3*, pcvr::Vec3*, bool*) { return false; }

CardNeighbours defaults() {
    CardNeighbours n;
    n.describeControls = noControls;
    n.controlsSummary = noSummary;
    n.controllerFamily = touch;
    n.controlName = noControl;
    n.buttonLabel = noLabel;
    n.gloveFrame = gloveAtOrigin;
    n.isTabletop = never;
    n.liftCardOverTable = unlifted;
    n.takeTableCardRequest = noRequest;
    n.menuOpen = never;
    n.pageLaserBeam = noBeam;
    return n;
}

struct CardNeighboursState {
    CardNeighbours table = defaults();
};

CardNeighboursState& cardNeighboursState() {
    static CardNeighboursState s;
    return s;
}

} // namespace

const CardNeighbours& bw_comfort_neighbours() { return cardNeighboursState().table; }

void bw_comfort_set_neighbours(const CardNeighbours* table) {
    // Starts from the defaults, not from the table in use: a second call that gives only menuOpen
    // puts the other ten entries back to their defaults.
    CardNeighbours n = defaults();
    if (table) {
        auto keep = [](auto& slot, auto given) {
            if (given) slot = given;
        };
        keep(n.describeControls, table->describeControls);
        keep(n.controlsSummary, table->controlsSummary);
        keep(n.controllerFamily, table->controllerFamily);
        keep(n.controlName, table->controlName);
        keep(n.buttonLabel, table->buttonLabel);
        keep(n.gloveFrame, table->gloveFrame);
        keep(n.isTabletop, table->isTabletop);
        keep(n.liftCardOverTable, table->liftCardOverTable);
        keep(n.takeTableCardRequest, table->takeTableCardRequest);
        keep(n.menuOpen, table->menuOpen);
        keep(n.pageLaserBeam, table->pageLaserBeam);
    }
    cardNeighboursState().table = n;
}
