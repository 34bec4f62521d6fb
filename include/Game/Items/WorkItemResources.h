// Defined in src/plugProjectTervaneU/items.
// What the work items (gates, bridges, down floors, blight rocks, barrels)
// share in loading their kinds and setting up their items: a model data
// from the kind's archive, the item's model of it, the kind's platforms
// with their map code, and a platform instance on a joint of the model.
#pragma once

#include <cstdint>

class Platform;
class QKRFileLoader;

namespace SysShape {
class Model;
}

namespace Game {

class BaseItem;
class BaseItemMgr;
class PlatAttacher;
class PlatInstance;

// The kinds' shared display lists are made with these flags.
constexpr uint32_t kWorkItemSharedListFlags = 0x40000;

enum class SharedLists : bool { kNone, kMade };

// `archiveName` mounted from the kind's folder (the manager's current
// archive from then on); false when it is missing (a section built for a
// test has no files), and the kind then makes no model data slots either, so
// that a manager made outside a section's heap leaves nothing behind. Then
// `modelName` loaded from it as model data `index`; a model missing from it
// stops the game.
bool openKindArchive(BaseItemMgr& mgr, const char* archiveName);
void loadKindModel(BaseItemMgr& mgr, const char* modelName, int index, uint32_t loadFlags, SharedLists lists);

// The item's model of the manager's model data `index` (flag 0x20000, two
// views), calculated once with its display lists made and locked; none
// without that model data.
SysShape::Model* makeKindModel(BaseItemMgr* mgr, int index);

// The work items' walkable map code: attribute 3, slip code 0, nothing
// buried there.
void setWorkItemMapCode(Platform& platform);
void setWorkItemMapCode(PlatAttacher& attacher);

// The item's base matrix onto its model and the model calculated, so that
// the joints its platforms follow stand where the item does.
void poseItemModel(BaseItem& item);

// An enabled instance of `platform` for the item, tagged `tag`, on the world
// matrix of the model's joint `jointName` (the root joint when the model has
// no such joint); `cloned` gives the instance a copy of the matrix it
// follows. None without the platform manager, a model or a platform; an
// item keeps one per slot: `held` is kept when already placed.
enum class PlatformCopy : bool { kFollow, kClone };
void addJointPlatform(BaseItem& item, PlatInstance*& held, uint32_t tag, Platform* platform, const char* jointName,
                      PlatformCopy copy);
// The instance disabled and taken out of the platform manager; `held`
// forgotten.
void removeJointPlatform(PlatInstance*& held);

} // namespace Game
