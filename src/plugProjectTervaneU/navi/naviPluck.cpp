/*
 * Turns a sprout in the ground into a living Zibbi with the sprout's colour, head stage and
 * position, and kills the sprout only once all of these have been taken over.
 */
#include <cstdio>

#include "Game/Items/ItemZibbihead.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviFrame.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"

namespace Game {

Zibbi* Navi::pluckSprout(ItemZibbihead::Item* sprout) {
    if (!zibbiMgr) return nullptr;
    // The plucked Zibbi must not be refused by the field limit.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    Zibbi* zibbi = zibbiMgr->birth();
    // Put back before the null test, so a failed birth neither leaves the limit off nor costs the
    // sprout.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    if (!zibbi) return nullptr;
    zibbi->init(nullptr);
    zibbi->changeShape(sprout->colour);
    zibbi->changeHappa(sprout->headStage);
    zibbi->setPosition(sprout->position, false);
    if (navi_frame::squadLogOn()) {
        std::printf("[Brimwater] pluck: a kind %d Zibbet comes out of the ground at (%.0f %.0f %.0f)\n", sprout->colour,
                    sprout->position.x, sprout->position.y, sprout->position.z);
        std::fflush(stdout);
    }
    sprout->kill(nullptr);
    return zibbi;
}

} // namespace Game
