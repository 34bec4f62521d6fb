// The container protocol: any code can walk a collection through cookies
// without knowing how it is stored. A cookie is an opaque pointer-sized value
// that only the container interprets (a slot index for pools and arrays, a
// node for lists). A walk runs from getStart() while the cookie differs from
// getEnd() (asked afresh each time), advancing with getNext().
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Stream.h"

// The untyped container. The flag byte is true for pools and false for lists,
// arrays and plain containers.
class GenericContainer : public CNode {
public:
    GenericContainer() : isPool(false) {}

    bool isPool;
};

template <typename T>
class Container : public GenericContainer {
public:
    Container() {}
    ~Container() override {}

    virtual T* get(void* cookie) { return getObject(cookie); }
    virtual void* getNext(void* cookie) = 0;
    virtual void* getStart() = 0;
    virtual void* getEnd() = 0;
    virtual T* getObject(void* cookie) = 0;
    // Direct index access where the storage allows it; lists answer null and 0.
    virtual T* getAt(int) { return nullptr; }
    virtual int getTo() { return 0; }
};

// Cookies of index-based containers.
inline void* indexCookie(int index) { return reinterpret_cast<void*>(static_cast<intptr_t>(index)); }
inline int cookieIndex(void* cookie) { return static_cast<int>(reinterpret_cast<intptr_t>(cookie)); }

// Whether a count read from a stream can be a real element count: it is not
// negative and, when the stream has a known end, no larger than the bytes
// left there (every element takes at least one). A refused count is logged
// with the container's name.
bool arrayCountFits(Stream& stream, int count, const char* name);

// A counted array: `num` elements filled of `limit`. The array is never freed
// by the container: it lives as long as the heap it came from, or belongs to
// whoever handed it over with setArray.
template <typename T>
class ArrayContainer : public Container<T> {
public:
    ArrayContainer() : num(0), limit(0), objects(nullptr) {}
    ~ArrayContainer() override {}

    void* getNext(void* cookie) override { return indexCookie(cookieIndex(cookie) + 1); }
    void* getStart() override { return indexCookie(0); }
    void* getEnd() override { return indexCookie(num); }
    T* getObject(void* cookie) override { return &objects[cookieIndex(cookie)]; }
    T* getAt(int index) override { return &objects[index]; }
    int getTo() override { return limit; }

    // Per-element hooks; empty by default.
    virtual void writeObject(Stream&, T&) {}
    virtual void readObject(Stream&, T&) {}

    // Text: a group named after the node, the slot count, then one line per
    // slot (all `limit` of them) with "# index/limit". Binary: the count as a
    // signed 32-bit value, then the elements.
    virtual void write(Stream& stream) {
        stream.textBeginGroup(this->name);
        stream.textWriteTab(stream.tabDepth);
        stream.writeInt(limit);
        stream.textPrintf("\r\n");
        for (int i = 0; i < limit; ++i) {
            stream.textWriteTab(stream.tabDepth);
            writeObject(stream, objects[i]);
            stream.textPrintf("# %d/%d\r\n", i, limit);
        }
        stream.textEndGroup();
    }

    // A count the stream cannot hold (negative, or more elements than bytes
    // left in a bounded stream) leaves an empty array and reads no elements.
    virtual void read(Stream& stream) {
        int count = stream.readInt();
        if (!arrayCountFits(stream, count, this->name)) count = 0;
        alloc(count);
        num = count;
        for (int i = 0; i < count; ++i) readObject(stream, objects[i]);
    }

    // A new array of `count` default-constructed elements on the current heap.
    virtual void alloc(int count) {
        objects = new T[count];
        limit = count;
        num = 0;
    }

    // Appends when there is room; otherwise the element is dropped.
    virtual void addOne(T& element) {
        if (num < limit) objects[num++] = element;
    }

    virtual void setArray(T* array, int count) {
        objects = array;
        limit = count;
        num = count;
    }

    int num;
    int limit;
    T* objects;
};
