// What the benchmarks of the enemies with mouths share: one heap for the
// run, one animation set for every object (as a species manager shares its
// own), an enemy with its own parameter set and sound object, and a field of
// Zibbis laid behind the searchers' row.
#pragma once

#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Sys/Triangle.h"
#include "bench/src/plugProjectCorvaleU/search_work.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"

namespace zbbench {

inline QKRHeap* mouthEnemyHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

inline zbtest::FloaterAnims& mouthEnemyAnims() {
    static zbtest::FloaterAnims anims;
    return anims;
}

template <class Species, class ParmSet>
struct MouthEnemy : Species {
    MouthEnemy() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &mouthEnemyAnims().anims.mgr;
        this->initMouthSlots();
    }
    ~MouthEnemy() override { this->soundObj = nullptr; }
    ParmSet parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

// `count` Zibbis in rows of ten, 10 apart, from z = -100 backwards, on one
// floor triangle: behind a row of searchers at z >= 0 facing +z.
inline void layZibbisBehind(Game::ZibbiMgr& zibbis, Sys::Triangle& floor, int count) {
    mouthEnemyHeap();
    Game::zibbiMgr = &zibbis;
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
    for (int i = 0; i < count; ++i)
        if (Game::Zibbi* z = zibbis.birth(nullptr)) {
            z->init(nullptr);
            z->floorTriangle = &floor;
            z->setPosition(Vector3f(float(i % 10) * 10.0f, 0.0f, -100.0f - float(i / 10) * 10.0f), false);
        }
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
}

} // namespace zbbench
