// Read most in src/plugProjectHalvickU/fauna.
// The seventeen decorative plant kinds and their managers: one template over
// the kinds' table (include/Game/Fauna/Plants.h), named per kind as the game's
// enemy table names them. Every manager runs its plants in cutscenes too.
#pragma once

#include <cstdint>

#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Fauna/Plants.h"

namespace Game {
namespace Plants {

inline constexpr const char* kMgrSource = "include/Game/plantsMgr";

// The plant of the table's row `Row`.
template <int Row>
class KindObj : public Obj {
public:
    KindObj() : Obj(kKinds[Row]) {}
    ~KindObj() override {}
};

// The manager of every plant kind: the table row tells it apart.
class Mgr : public EnemyMgrBaseAlwaysMovieActor {
public:
    Mgr(const Kind& kind_, int count, uint8_t views);
    ~Mgr() override;
    void doAlloc() override;
    int getEnemyTypeID() override { return kind.type; }
    void doAnimation() override;
    void loadModelData() override;
    Q3DModelData* loadBmd(void* resource) override;
    // The diodes' materials: every one loads its matrices in mode 2.
    static void loadMatricesInModeTwo(Q3DModelData* data, const Kind& plantKind);

    const Kind& kind;
};

template <int Row>
class KindMgr final : public Mgr {
public:
    KindMgr(int count, uint8_t views) : Mgr(kKinds[Row], count, views) {}
    ~KindMgr() override { delete[] objects; }
    void createObj(int count) override { objects = new KindObj<Row>[count]; }
    EnemyBase* getEnemy(int index) override { return &objects[index]; }

    KindObj<Row>* objects = nullptr;
};

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views);
void registerCreators();

} // namespace Plants

// The kinds by their names.
#define ZB_PLANT_KIND(name, row)      \
    namespace name {                  \
    using Obj = Plants::KindObj<row>; \
    using Mgr = Plants::KindMgr<row>; \
    inline constexpr int kRow = row;  \
    }
ZB_PLANT_KIND(Tanpopo, 0)
ZB_PLANT_KIND(Clover, 1)
ZB_PLANT_KIND(HikariKinoko, 2)
ZB_PLANT_KIND(Ooinu_s, 3)
ZB_PLANT_KIND(Ooinu_l, 4)
ZB_PLANT_KIND(Wakame_s, 5)
ZB_PLANT_KIND(Wakame_l, 6)
ZB_PLANT_KIND(Tukushi, 7)
ZB_PLANT_KIND(Watage, 8)
ZB_PLANT_KIND(DiodeRed, 9)
ZB_PLANT_KIND(DiodeGreen, 10)
ZB_PLANT_KIND(Margaret, 11)
ZB_PLANT_KIND(Nekojarashi, 12)
ZB_PLANT_KIND(Chiyogami, 13)
ZB_PLANT_KIND(Zenmai, 14)
ZB_PLANT_KIND(KareOoinu_s, 15)
ZB_PLANT_KIND(KareOoinu_l, 16)
#undef ZB_PLANT_KIND

} // namespace Game
