// The sound object of an item the Zibbis work on (sound kind 10) and the
// system sounds that belong to no object. The object keeps whether it is in
// the work-sound event and how often it joined and left it, and stands in
// the event music's creature list meanwhile (nothing sounds yet); the
// system sounds go to the sound system and are kept in the order they were
// asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/QKernel/QKRHeap.h"
#include "ZSM/Director.h"
#include "ZSM/ObjMgr.h"
#include "hooks/sound.h"

namespace ZSM {

class WorkItem : public CreatureObj {
public:
    static constexpr int kSoundKind = 10;

    // The sounds come from the owner's sound position: without one the
    // listener's distance cannot be taken and the sound layer stops.
    WorkItem(Game::Creature* owner_, const Vector3f* position)
        : CreatureObj(owner_, kSoundKind, position), eventLink(owner_, kSoundKind) {}
    CastType getCastType() const override { return CastType::WorkItem; }

    // The item stands in the event music's creature list while worked on.
    void joinWorkEvent() {
        inWorkEvent = true;
        ++joins;
        joinRoleList(findEventDirector, eventLink);
    }
    void leaveWorkEvent() {
        inWorkEvent = false;
        ++leaves;
        leaveRoleList(eventLink);
    }

    DirectorListLink eventLink;

    bool inWorkEvent = false;
    int joins = 0;
    int leaves = 0;
};

// The system sounds asked for, oldest first, the latest kSystemSeLogLimit of
// them; a test clears it.
inline constexpr std::size_t kSystemSeLogLimit = 1024;
inline std::vector<uint32_t>& systemSeLog() {
    static std::vector<uint32_t> log;
    return log;
}
// Started through the sound system (nothing without one). The log grows on
// the C heap: a game heap current at a growth (a section's) would take the
// buffer with it when it goes, and the next growth would copy from freed
// memory into a heap of its own.
inline void playSystemSe(uint32_t id) {
    const bool onHost = QKRHeap::getThreadUsesMalloc();
    QKRHeap::setThreadUsesMalloc(true);
    std::vector<uint32_t>& log = systemSeLog();
    if (log.size() >= kSystemSeLogLimit) log.erase(log.begin());
    log.push_back(id);
    QKRHeap::setThreadUsesMalloc(onHost);
    zs_play_system_se(id);
}

} // namespace ZSM
