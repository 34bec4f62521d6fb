// Costly per-member work (full collision tests, job searches) spread over N
// frame slots: each member holds one slot, the manager's current slot moves
// on by one per frame, and a member does that work only while its slot is
// current. A member that must never skip a frame is always-updated and holds
// no slot.
#pragma once

#include <cstdint>

namespace Game {

struct UpdateContext;

class UpdateMgr {
public:
    UpdateMgr() = default;
    UpdateMgr(const UpdateMgr&) = delete;
    UpdateMgr& operator=(const UpdateMgr&) = delete;
    ~UpdateMgr();

    // n slots, 1 when n <= 0; every slot empty, current slot 0.
    void create(int n);
    // Once per frame: the next slot becomes current, wrapping to 0.
    void update();
    // Whether the context's slot is the current one; the always-updated flag
    // is not asked here (UpdateContext::updatable does).
    bool isUpdatable(const UpdateContext* context) const;

    // The slot bookkeeping of UpdateContext::init and exit, seen from the
    // manager; the context's manager is left as it is.
    void addClient(UpdateContext* context);
    void removeClient(UpdateContext* context);

    int mSlotCount = 0;
    int mMemberTotal = 0;
    int32_t* mMembersPerSlot = nullptr;
    int mCurrentSlot = 0;
};

// One per member, embedded in the creature (or whatever takes part).
struct UpdateContext {
    // Joins a manager: gives a held slot back to it and takes the first of
    // its slots with the fewest members. An always-updated context takes no
    // slot.
    void init(UpdateMgr* manager);
    // Leaves the manager, giving the slot back.
    void exit();
    // Always true when always-updated; otherwise whether its slot is the
    // manager's current one.
    bool updatable() const;

    UpdateMgr* mMgr = nullptr;
    int32_t mSlotID = -1;
    bool mAlwaysUpdated = false;
};

// The creatures' manager (3 slots), made by the game section and advanced
// once a frame by the game system; null outside game sections.
extern UpdateMgr* creatureUpdateMgr;

} // namespace Game
