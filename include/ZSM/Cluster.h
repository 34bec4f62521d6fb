// The sound object of a swarm. Its three parts (the swarm's wing hums, from
// the few to the many) play by the number of members the swarm counts each
// frame, each faded in and out at its ends of the count (the cluster sound's
// rules, include/ZSSystem/EnvSe.h).
#pragma once

#include "ZSM/ObjMgr.h"
#include "ZSSystem/EnvSe.h"

namespace ZSM {

// The swarms' part table: for each part its four count thresholds (top,
// bottom, fade-out and fade-in, as the cluster sound reads them) and its
// sound.
class ClusterFactory : public ZSSystem::ClusterSe::Factory {
public:
    static constexpr uint8_t kSwarmParts = 3;
    ClusterFactory() : Factory(kSwarmParts) {}
    // Parts 0 to 2; any other stops the program.
    ZSSystem::ClusterSe::PartData getPartData(int index) override;
    int mode = 0;
};

class Cluster : public CreatureObj {
public:
    // The swarm's members beyond this many sound as this many (the
    // swarm's own limit on what it counts).
    static constexpr int kMaxCount = 40;
    static constexpr uint8_t kSlots = 2;

    Cluster(Game::Creature* owner_, ClusterFactory& factory, const Vector3f* position);

    // Once a frame from the swarm's leader: the object's frame, then each
    // part that the count reaches plays at the object.
    void frameWorkWithCount(int members);

    ZSSystem::ClusterSe::Mgr clusterSe;
};

} // namespace ZSM
