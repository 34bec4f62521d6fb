// What the story's and the battle's floor questions (go deeper, leave the
// cave) put into their record besides the cave: the fixed numbers and flag
// the question shows, and whether Zibbis walk on the map and every one there
// walks (no sprout is planted).
#pragma once

#include "Game/PlayData/GameStat.h"
#include "Screen/DispMembers.h"

namespace Game {

inline void fillFloorQuestion(dr::Screen::DispMemberAnaDemo& record) {
    record.treasuresFound = 4;
    record.treasuresTotal = 4;
    record.enterCount = 10;
    record.zibbiTotal = 1;
    record.textsStill = 1;
    const int walking = GameStat::mFieldZibbis.total();
    if (walking <= 0) return;
    record.warning = 1;
    record.strongWarning = walking == GameStat::getMapZibbis(-1);
}

} // namespace Game
