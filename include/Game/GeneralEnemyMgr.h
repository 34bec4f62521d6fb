// The enemy kinds by name, as the cave definitions name them. Only the
// look-ups of the enemy-info table are here so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Game {

class EnemyBase;

// One record of the enemy-info table.
struct EnemyInfo {
    const char* mName;
    uint8_t mId;
    uint16_t mFlags; // bit value 4: nameable in cave definitions
};

class GeneralEnemyMgr {
public:
    static constexpr int kFlagCaveName = 4;
    static constexpr int kMaxSpecies = 128;

    // Case-insensitive, among the records with a bit of the mask; -1 when no
    // record has that name.
    static int getEnemyID(const char* name, int mask);
    // The kind's name among the records with a bit of the mask; null when none.
    static const char* getEnemyName(int id, int mask);
    // Case-sensitive, over every record.
    static bool isEnemyInfoName(const char* name);

    // The table the look-ups read; null puts the built-in one back.
    static void setEnemyInfoTable(const EnemyInfo* table, int count);

    // The species managers' enemies, each manager's in its own order, the
    // managers in list order (filled by the section until the species
    // managers come).
    std::vector<std::vector<EnemyBase*>> speciesMgrs;
    // Each manager's type, in the same order (a manager past its end has
    // none).
    std::vector<int> speciesTypes;
    // The enemies of the manager of that type; null when there is none.
    const std::vector<EnemyBase*>* getEnemyMgr(int type) const {
        for (std::size_t i = 0; i < speciesTypes.size() && i < speciesMgrs.size(); ++i)
            if (speciesTypes[i] == type) return &speciesMgrs[i];
        return nullptr;
    }

    // Every enemy of every species manager, in the order above, until
    // `visit` answers false; true when the walk went through to the end.
    template <class F>
    bool forEachEnemy(F&& visit) const {
        for (const std::vector<EnemyBase*>& species : speciesMgrs)
            for (EnemyBase* enemy : species)
                if (!visit(enemy)) return false;
        return true;
    }
};

// The section's manager; null outside one.
extern GeneralEnemyMgr* generalEnemyMgr;

} // namespace Game
