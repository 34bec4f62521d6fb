// What the held, carried and walk-in states ask of the captain's sprays:
// until those land, a spray goes to the save's count (the battle's to his own
// count) without telling the section.
#include "Game/GameSystem.h"
#include "Game/Navi.h"
#include "Game/PelletView.h"
#include "Game/PlayData.h"

namespace Game {

PelletView::Birth PelletView::birth = nullptr;

void Navi::addDope(int kind) {
    if (gameSystemMode() == GAME_MODE_VERSUS) {
        if (kind == 0 || kind == 1) vsSprays[kind]++;
        return;
    }
    playData().addDope(kind);
}

} // namespace Game
