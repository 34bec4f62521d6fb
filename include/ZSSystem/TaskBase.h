// Task threads on music tracks: a task changes one parameter of a library
// track over frames, a thread runs its tasks in order, and each track object
// runs the first thread of its queue on every run call of its track. The
// directors queue threads from the main thread; the track calls back on the
// audio thread. A queue's mutex is always taken before a thread's.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QASTrack;

namespace ZSSystem {

class DirectorBase;

class TaskBase {
public:
    // What exec answers: finished, or running (the tasks answer one of two
    // running codes; nothing tells them apart).
    static constexpr int32_t kFinished = -1;
    static constexpr int32_t kRunning = 0;
    static constexpr int32_t kWaiting = -16;

    TaskBase() : link(this) {}
    virtual ~TaskBase() = default;
    TaskBase(const TaskBase&) = delete;
    TaskBase& operator=(const TaskBase&) = delete;

    virtual int32_t exec(QASTrack* track) = 0;

    // Whether the link the task lives by has left every list.
    bool outlived() const { return aliveWhile && !aliveWhile->getList(); }
    // Queued anew: the flags and the condition as given.
    void prepare(bool runNext, const QSUPtrLink* whileQueued);

    QSULink<TaskBase> link;
    uint8_t queued = 0;
    // 1: the next task of the thread runs in the same frame while this one
    // still runs.
    uint8_t runNextToo = 0;
    // Set: the task ends as soon as this link is in no list.
    const QSUPtrLink* aliveWhile = nullptr;
};

class TaskThread {
public:
    TaskThread();
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    void appendTask(TaskBase* task);
    void removeTask(TaskBase* task);
    void removeAllTasks();
    // One run call: the first task, and the next ones while each asks for
    // it; a finished task leaves and ends the frame. True when the thread
    // had no task left (its director is cleared then).
    bool exec(QASTrack* track);

    QSUList<TaskBase> tasks;
    pc_os_mutex_record mutex{};
    // The director that queued the thread; null when not queued.
    DirectorBase* director = nullptr;
    QSULink<TaskThread> link;
};

class SeqTrackBase {
public:
    SeqTrackBase();
    virtual ~SeqTrackBase();
    SeqTrackBase(const SeqTrackBase&) = delete;
    SeqTrackBase& operator=(const SeqTrackBase&) = delete;

    // A run call of the bound track (callback codes 1E00 and 1F00): the
    // first queued thread runs; an empty one leaves the queue.
    virtual void exec();
    virtual void setTrack(QASTrack* libraryTrack);
    // The first queued thread leaves with its tasks; the rest stay queued.
    virtual void cancelCurrentThread();

    // Appends the thread (a queued one moves to the end) for the director.
    void addThread(TaskThread* thread, DirectorBase* owner);
    // Null does nothing; else the thread leaves the queue with its tasks.
    void removeThread(TaskThread* thread);
    bool hasThreadOf(const DirectorBase* owner);
    QSUList<TaskThread>& getThreadList() { return queue; }

    QSUList<TaskThread> queue;
    pc_os_mutex_record mutex{};
    QASTrack* track = nullptr;

protected:
    // Removes the threads, fills the tasks' values under the interrupt lock
    // (the audio thread never sees half a task), appends the tasks in order
    // and queues the thread for the director.
    template <class Fill>
    void queueThread(std::initializer_list<TaskThread*> removes, TaskThread& thread,
                     std::initializer_list<TaskBase*> tasks, DirectorBase* owner, Fill fill) {
        for (TaskThread* r : removes) removeThread(r);
        {
            PcInterruptsOff off;
            fill();
        }
        for (TaskBase* t : tasks) thread.appendTask(t);
        addThread(&thread, owner);
    }
    void runQueue();
};

} // namespace ZSSystem
