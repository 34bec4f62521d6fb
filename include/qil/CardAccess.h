// How the front end's flows reach the memory-card manager: the system's
// manager (its absence stops the program), and whether it may be asked.
// The flows never wait: they queue a command only while nothing is queued
// and the worker is not in a card call, and read a status the same way.
#pragma once

#include <cstdint>
#include <optional>

namespace Game::MemoryCard {
class Mgr;
}

namespace qil {

Game::MemoryCard::Mgr* cardManager();
// Nothing queued and the worker not in a card call.
bool cardsIdle();
// The game's card status (the save check's results in place of "ready").
std::uint32_t currentCardStatus();
// The game's card status when nothing is queued and the worker is not in a
// card call, from one read. A wait that asked `cardsIdle` and then read the
// status apart could meet the worker taking its lock back between its
// commands, and read "busy" as the outcome.
std::optional<std::uint32_t> idleCardStatus();
// The base status is not "busy" and the front end's status is "no card".
bool cardGone();

} // namespace qil
