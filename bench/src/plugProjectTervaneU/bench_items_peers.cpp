/*
 * Builds the tickers and two-state machines and hands them out as base pointers. Both makers
 * branch on a volatile that stays 0, so TickingUp and StillA get built, yet the compiler must keep
 * the other branch too. The kinds in a pair do equal work, so the choice does not shift the
 * timings.
 */
#include "bench_items_peers.h"

namespace benchitems {
namespace {

// Read at run time: which of two equal kinds each maker builds.
volatile int g_kind = 0;

struct TickingUp final : Ticking {
    void tick() override { ++ticks; }
};
struct TickingDown final : Ticking {
    void tick() override { --ticks; }
};

struct StillA final : Game::ItemState<Toggling, TogglingStateID> {
    using ItemState::ItemState;
    void init(Toggling*, Game::StateArg*) override {}
    void cleanup(Toggling*) override {}
};
struct StillB final : Game::ItemState<Toggling, TogglingStateID> {
    using ItemState::ItemState;
    void init(Toggling*, Game::StateArg*) override {}
    void cleanup(Toggling*) override {}
};

template <typename State>
struct TogglingFSM final : Game::ItemFSM<Toggling, TogglingStateID> {
    // The registered states are the machine's own members, so they live exactly as long as it
    // does.
    TogglingFSM() {
        create(2);
        registerState(&a);
        registerState(&b);
    }
    State a{TogglingStateID::First}, b{TogglingStateID::Second};
};

} // namespace

std::unique_ptr<Ticking> makeTicking() {
    if (g_kind) return std::make_unique<TickingDown>();
    return std::make_unique<TickingUp>();
}

std::unique_ptr<TogglingMachine> makeTogglingMachine() {
    if (g_kind) return std::make_unique<TogglingFSM<StillB>>();
    return std::make_unique<TogglingFSM<StillA>>();
}

} // namespace benchitems
