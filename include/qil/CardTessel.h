// The card-reader link of the extras: three small programs for a handheld
// on a link port, a probe for the handheld and the transfer, which runs on
// a task thread of its own under one mutex and condition. The extras flow
// starts probes and transfers and polls the state and result. The link
// ports are the host's (`Link`); this system has no handheld on any port,
// and a test puts a scripted one there through the same table.
#pragma once

#include <atomic>
#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QKRHeap;

namespace qil::CardTessel {

// The host's link-port calls the manager makes.
struct Link {
    std::uint32_t (*deviceType)(std::int32_t port);
    std::int32_t (*reset)(std::int32_t channel, std::uint8_t* status);
    std::int32_t (*getStatus)(std::int32_t channel, std::uint8_t* status);
    std::int32_t (*read)(std::int32_t channel, void* buffer, std::uint8_t* status);
    std::int32_t (*write)(std::int32_t channel, const void* buffer, std::uint8_t* status);
};
// The host's own calls.
Link hostLink();

class TMgr : public QKRDisposer {
public:
    enum State : std::int32_t { kIdle = 0, kProbing = 1, kWaking = 2, kTransferring = 3 };
    enum Result : std::int32_t { kFound = 0, kNoHandheld = 1, kFailed = 2 };
    static constexpr int kPrograms = 3;
    static constexpr std::uint32_t kHandheldType = 0x40000;
    // The handheld program's identification code, compared and echoed back.
    static constexpr std::uint32_t kProgramCode = 0x5A42434Bu; // "ZBCK"

    static TMgr* createInstance();
    static TMgr* getInstance();
    ~TMgr() override;

    void initSync();
    // Loads the three programs onto the heap, each into a buffer of its size
    // rounded up to 4 and padded with zeros; a missing one stops the program.
    void loadData(QKRHeap* heap);
    void probe();
    void send(std::int32_t game);
    bool isIdle() const { return state.load() == kIdle; }
    void update();
    // The transfer thread's body; never returns.
    [[noreturn]] void transferLoop();
    // One transfer of the requested program on the port: kFound when every
    // word was written.
    std::int32_t transfer(std::int32_t game, std::int32_t onPort);
    // The task request that runs the loop.
    static void taskEntry(void* manager);

    const std::uint8_t* data[kPrograms] = {};
    std::uint32_t sizes[kPrograms] = {};
    std::int32_t gameIndex = 0;
    // Written by the transfer thread and polled by the main thread.
    std::atomic<std::int32_t> state{kIdle};
    std::int32_t transferRequested = 0;
    std::atomic<std::int32_t> result{kFound};
    std::int32_t port = -1;
    std::int32_t count = 0;
    bool wakeRequested = false; // under the mutex
    pc_os_mutex_record mutex{};
    pc_os_cond_record cond{};
    Link link = hostLink();

private:
    TMgr() = default;
    void updateProbing();
    void updateWaking();
};

} // namespace qil::CardTessel
