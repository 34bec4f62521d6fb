// The asynchronous loader of 2D screen resources. A request runs on the
// loader thread; its data land in the manager's own heap stamped with a
// group id of the resource's own, so that releasing the request frees
// exactly what it loaded.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Delegate.h"
#include "DvdThread.h"
#include "QSystem/QKernel/QKRDisposer.h"

class QKRExpHeap;
class QKRHeap;

namespace ARAM {
class Node;
}

namespace Resource {

class MgrCommand;

class Node : public CNode, public QKRDisposer {
public:
    Node(const char* name_, QKRHeap* heap_, std::uint8_t groupId_);
    ~Node() override;

    QKRHeap* heap;
    std::uint8_t groupId;
    void* data = nullptr;
    MgrCommand* command = nullptr;
};

class MgrCommand : public CNode, public QKRDisposer {
public:
    enum Type : std::int32_t { kIdle = -1, kResident = 0, kFromAram = 1, kFromDvd = 2 };

    MgrCommand();
    ~MgrCommand() override;
    MgrCommand(const MgrCommand&) = delete;
    MgrCommand& operator=(const MgrCommand&) = delete;

    virtual void loadResident();
    virtual void loadFromDvd();
    virtual void loadFromAram();

    // The loaded data; null while loading, after a failed read, or idle.
    void* getResource();
    // True once a read of this request failed (its data stay null).
    bool isFailed() const { return failed; }
    // Allocations between the two belong to the resource (its heap and group).
    void memoryRangeBegin();
    void memoryRangeEnd();
    // Back to idle: no node, not queued, no callback.
    void reset();

    std::int32_t type = kIdle;
    std::uint8_t queued = 0;
    bool failed = false;
    Node* node = nullptr;
    DvdThreadCommand dvdCommand;
    ARAM::Node* aramNode = nullptr;
    QKRHeap* savedHeap = nullptr;
    IDelegate1<MgrCommand*>* callback = nullptr;
    Delegate<MgrCommand> residentDelegate;
    Delegate<MgrCommand> dvdDelegate;
    Delegate<MgrCommand> aramDelegate;

private:
    void runCallback();
};

class Mgr {
public:
    Mgr(QKRHeap* parent, std::uint32_t size);
    virtual ~Mgr() {}
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    void loadResource(MgrCommand* command, const char* name);
    Node* createNewNode(const char* name);
    bool destroy(MgrCommand* command);
    // True once the request is finished (its data, or null after a failed
    // read, can be taken) and it has left the queue.
    bool delFinishCommand(MgrCommand* command, bool force);
    void delFinishCommands();
    void destroyAll();

    QKRExpHeap* heap;
    std::uint32_t heapSize;
    std::uint32_t remaining;
    CNode nodes;
    CNode commands;
};

class Mgr2D : public Mgr {
public:
    static constexpr std::uint32_t kHeapSize = 0x352000;
    static Mgr2D* create(QKRHeap* parent);
    explicit Mgr2D(QKRHeap* parent) : Mgr(parent, kHeapSize) {}
};

extern Mgr2D* mgr2D;

} // namespace Resource
