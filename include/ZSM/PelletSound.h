// The sound objects of treasures (sound kind 12) and equipment (kind 13):
// each starts sounds by id like every creature sound object and has the four
// carry sounds (lift, lift again, drop, stop). Nothing sounds yet: the carry
// sounds are kept in the order they were asked for; the treasure's object
// also keeps its battle flag, its role and the onion its carry sounds head
// for.
#pragma once

#include <cstdint>
#include <vector>

#include "ZSM/ObjMgr.h"

namespace Game {
class Onyon;
}

namespace ZSM {

enum class CarrySound : uint8_t { Lift, LiftAgain, Drop, Stop };

class PelletCarrySounds : public CreatureObj {
public:
    PelletCarrySounds(Game::Creature* owner_, int kind_) : CreatureObj(owner_, kind_) {}

    void startLiftSound() { carrySounds.push_back(CarrySound::Lift); }
    void startLiftAgainSound() { carrySounds.push_back(CarrySound::LiftAgain); }
    void startDropSound() { carrySounds.push_back(CarrySound::Drop); }
    void startStopSound() { carrySounds.push_back(CarrySound::Stop); }

    std::vector<CarrySound> carrySounds;
};

class PelletItem : public PelletCarrySounds {
public:
    static constexpr int kSoundKind = 13;
    explicit PelletItem(Game::Creature* owner_) : PelletCarrySounds(owner_, kSoundKind) {}
};

class PelletZudarur : public PelletCarrySounds {
public:
    static constexpr int kSoundKind = 12;
    PelletZudarur(Game::Creature* owner_, bool battle_) : PelletCarrySounds(owner_, kSoundKind), battle(battle_) {}

    void setTargetOnyon(Game::Onyon* onyon) { targetOnyon = onyon; }

    bool battle;
    // 0 a plain treasure; in the battle 1 the red flower, 2 to 4 the red,
    // blue and yellow marbles.
    uint8_t role = 0;
    Game::Onyon* targetOnyon = nullptr;
};

} // namespace ZSM
