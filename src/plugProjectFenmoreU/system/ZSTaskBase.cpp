// Task threads and the queues of the track objects. The queue runs on the
// audio thread's run calls of the bound track; the directors add and remove
// threads from the main thread. A queue's mutex is always taken before a
// thread's, never the other way round.
#include "ZSSystem/TaskBase.h"

#include "QSystem/QUtility/QUTException.h"

namespace ZSSystem {

namespace {

// Runs queued work in step with a sequence track. Each track object holds a queue of threads and
// each thread a list of tasks; one run call reaches only the head thread, which works through its
// tasks from the front. A thread leaves the queue when a run finds it empty, or when it is
// cancelled or removed. Queues and threads only link what they are given and delete none of it.
constexpr const char* kZSTaskBaseSource = "src/plugProjectFenmoreU/ZSTaskBase";
constexpr const char* kZSTaskBaseAssert = "Z2Assert";

void taskBaseForgetMutex(pc_os_mutex_record& mutex) { pc_os_forget_mutexes_in_range(&mutex, &mutex + 1); }

// A finished task leaves its thread with nothing queued or awaited.
void taskBaseEndTask(QSUList<TaskBase>& tasks, TaskBase& task) {
    tasks.remove(&task.link);
    task.aliveWhile = nullptr;
    task.queued = 0;
    task.runNextToo = 0;
}

} // namespace

void TaskBase::prepare(bool runNext, const QSUPtrLink* whileQueued) {
    queued = 1;
    runNextToo = runNext ? 1 : 0;
    aliveWhile = whileQueued;
}

// ------------------------------------------------------------------ threads

TaskThread::TaskThread() : link(this) { pc_os_init_mutex(&mutex); }

TaskThread::~TaskThread() {
    // Must come before the mutex is forgotten, as it locks that mutex.
    removeAllTasks();
    taskBaseForgetMutex(mutex);
}

void TaskThread::appendTask(TaskBase* task) {
    PcOsMutexLock lock(&mutex);
    tasks.append(&task->link);
}

void TaskThread::removeTask(TaskBase* task) {
    PcOsMutexLock lock(&mutex);
    tasks.remove(&task->link);
}

void TaskThread::removeAllTasks() {
    PcOsMutexLock lock(&mutex);
    while (QSULink<TaskBase>* first = tasks.getFirst()) tasks.remove(first);
}

bool TaskThread::exec(QASTrack* libraryTrack) {
    PcOsMutexLock lock(&mutex);
    QSULink<TaskBase>* at = tasks.getFirst();
    if (!at) {
        // A thread is found empty on the run after its last task ended, so until then hasThreadOf
        // still reports its director.
        director = nullptr;
        return true;
    }
    // Given tasks A, B and C with runNextToo 1, 0 and 0, one call runs A and B, and C waits. If A
    // finishes in that call, the loop ends there and B first runs on the next call.
    while (at) {
        TaskBase& task = *at->getObject();
        // An outlived task is ended without its exec being called.
        if (task.outlived() || task.exec(libraryTrack) == TaskBase::kFinished) {
            taskBaseEndTask(tasks, task);
            // The ended task is unlinked and its runNextToo cleared, so the walk cannot go on from
            // it.
            break;
        }
        if (task.runNextToo != 1) break;
        at = at->getNext();
    }
    return false;
}

// ------------------------------------------------------------------- queues

SeqTrackBase::SeqTrackBase() { pc_os_init_mutex(&mutex); }

SeqTrackBase::~SeqTrackBase() {
    {
        PcOsMutexLock lock(&mutex);
        while (QSULink<TaskThread>* first = queue.getFirst()) queue.remove(first);
    }
    taskBaseForgetMutex(mutex);
}

void SeqTrackBase::exec() { runQueue(); }

void SeqTrackBase::setTrack(QASTrack* libraryTrack) { track = libraryTrack; }

void SeqTrackBase::runQueue() {
    if (!track) QUTException::panic(kZSTaskBaseSource, 197, kZSTaskBaseAssert);
    PcOsMutexLock lock(&mutex);
    QSULink<TaskThread>* first = queue.getFirst();
    if (!first) return;
    // The mutex is held through the whole run, so another thread cannot unlink the head meanwhile.
    // The next thread starts on the following call.
    if (first->getObject()->exec(track)) queue.remove(first);
}

void SeqTrackBase::cancelCurrentThread() {
    PcOsMutexLock lock(&mutex);
    QSULink<TaskThread>* first = queue.getFirst();
    if (!first) return;
    TaskThread& thread = *first->getObject();
    queue.remove(first);
    thread.removeAllTasks();
    thread.director = nullptr;
}

void SeqTrackBase::addThread(TaskThread* thread, DirectorBase* owner) {
    if (!thread) QUTException::panic(kZSTaskBaseSource, 220, kZSTaskBaseAssert);
    // Set before the thread is linked, so a run or hasThreadOf never meets it in the queue without
    // its owner.
    thread->director = owner;
    PcOsMutexLock lock(&mutex);
    queue.append(&thread->link);
}

void SeqTrackBase::removeThread(TaskThread* thread) {
    if (!thread) return;
    {
        PcOsMutexLock lock(&mutex);
        // Taking the mutex waits out a run in progress; once unlinked, the thread is out of
        // runQueue's reach and its tasks can be dropped without the queue's mutex.
        queue.remove(&thread->link);
    }
    thread->removeAllTasks();
    thread->director = nullptr;
}

bool SeqTrackBase::hasThreadOf(const DirectorBase* owner) {
    PcOsMutexLock lock(&mutex);
    for (QSULink<TaskThread>* at = queue.getFirst(); at; at = at->getNext())
        if (at->getObject()->director == owner) return true;
    return false;
}

} // namespace ZSSystem
