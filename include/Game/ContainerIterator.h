// Walks any container, optionally offering only the objects a condition
// accepts:
//   Game::ContainerIterator<T> it(container, &condition);
//   for (it.first(); !it.isDone(); it.next()) use(*it);
// The container's end cookie is asked afresh at each isDone, and isDone goes
// through the iterator's own table, so a derived iterator may end a walk
// early.
#pragma once

#include "Condition.h"
#include "Container.h"

namespace Game {

template <typename T>
class ContainerIterator {
public:
    explicit ContainerIterator(Container<T>* container_, Condition<T>* condition_ = nullptr)
        : cookie(nullptr), container(container_), condition(condition_) {}

    // The first object the condition accepts (any first object without one).
    virtual void first() {
        cookie = container->getStart();
        skipRejected();
    }
    // The next object the condition accepts.
    virtual void next() {
        cookie = container->getNext(cookie);
        skipRejected();
    }
    virtual bool isDone() { return cookie == container->getEnd(); }
    virtual T* operator*() { return container->get(cookie); }

    virtual ~ContainerIterator() {}

    void* cookie;
    Container<T>* container;
    Condition<T>* condition; // null: every object

private:
    void skipRejected() {
        if (!condition) return;
        while (!isDone() && !condition->satisfy(container->get(cookie))) cookie = container->getNext(cookie);
    }
};

} // namespace Game
