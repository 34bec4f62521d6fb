// Bosses' sound objects for the boss musics' and the scenes' tests: each
// owned by an address the fakes tell apart, all registered with the rig's
// own creature sound manager while the rig lives.
#pragma once

#include <memory>
#include <vector>

#include "Vector3.h"
#include "ZSM/EnemySound.h"
#include "ZSM/ObjMgr.h"

namespace zbtest {

class BossSoundRig {
public:
    BossSoundRig() : previous(ZSM::objMgr) { ZSM::objMgr = &objects; }
    ~BossSoundRig() {
        bosses.clear();
        ZSM::objMgr = previous;
    }
    BossSoundRig(const BossSoundRig&) = delete;
    BossSoundRig& operator=(const BossSoundRig&) = delete;

    ZSM::EnemyMidBoss& middle() { return add(std::make_unique<ZSM::EnemyMidBoss>(nextOwner(), &where)); }
    ZSM::EnemyBigBoss& big() { return add(std::make_unique<ZSM::EnemyBigBoss>(nextOwner(), &where)); }
    // The owner of the boss made `index`-th.
    Game::Creature* ownerAt(size_t index) { return reinterpret_cast<Game::Creature*>(owners[index]); }

    ZSM::ObjMgr objects;
    Vector3f where{0.0f, 0.0f, 0.0f};

private:
    template <class Boss>
    Boss& add(std::unique_ptr<Boss> boss) {
        Boss& made = *boss;
        bosses.push_back(std::move(boss));
        return made;
    }
    Game::Creature* nextOwner() { return ownerAt(bosses.size()); }

    ZSM::ObjMgr* previous;
    alignas(16) char owners[8][16] = {};
    std::vector<std::unique_ptr<ZSM::EnemyBoss>> bosses;
};

} // namespace zbtest
