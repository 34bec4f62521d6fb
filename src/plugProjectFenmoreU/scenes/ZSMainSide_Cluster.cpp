// The swarms' sound object and its part table.
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/Cluster.h"

namespace ZSM {

namespace {

constexpr const char* kClusterSource = "src/utilityU/ZSMainSide_Se";
constexpr const char* kClusterAssert = "Z2Assert";

// The hum of a few members, of a middling swarm and of a full one.
constexpr ZSSystem::ClusterSe::PartData kSwarmHums[ClusterFactory::kSwarmParts] = {
    {25, 16, 25, 22, 12372},
    {22, 8, 16, 14, 12371},
    {14, 0, 8, 5, 12370},
};

} // namespace

ZSSystem::ClusterSe::PartData ClusterFactory::getPartData(int index) {
    if (index < 0 || index >= kSwarmParts) QUTException::panic(kClusterSource, 62, kClusterAssert);
    return kSwarmHums[index];
}

Cluster::Cluster(Game::Creature* owner_, ClusterFactory& factory, const Vector3f* position)
    : CreatureObj(owner_, int(CastType::Plain), position, kSlots) {
    clusterSe.init(factory);
}

void Cluster::frameWorkWithCount(int members) {
    frameWork();
    clusterSe.play(members, &audio);
}

} // namespace ZSM
