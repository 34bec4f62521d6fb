// The Onion menu (state 10): the captain stands at an Onion or the ship while
// the player chooses how many Zibbis go in or come out; the game is frozen
// while the menu is open. Its argument (`NaviContainerArg`) names the Onion.
#pragma once

namespace Game {

class Onyon;

class NaviContainerState : public NaviState {
public:
    // The Onion record's capacity figure.
    static constexpr int kCapacity = 128000;

    NaviContainerState() : NaviState(NSID_Container) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;
    bool invincible(Navi*) override { return true; }
    // The first `count` squad members of the menu's colour go in.
    void putIn(Navi* navi, int count);

    Onyon* onyon = nullptr;
    uint8_t entered = 0;
    int colour = 0;
    bool menuOpen = false;
};

} // namespace Game
