// Base of every object that must be destroyed when the heap holding it is
// destroyed or emptied.
#pragma once

#include "QSystem/QSupport/QSUPtrList.h"

class QKRHeap;

class QKRDisposer {
public:
    // Registers with the innermost heap whose data range holds the object;
    // objects outside every heap (static, stack, host heap) register nowhere.
    QKRDisposer();
    QKRDisposer(const QKRDisposer&) : QKRDisposer() {}
    QKRDisposer& operator=(const QKRDisposer&) { return *this; }
    virtual ~QKRDisposer();

    QKRHeap* getDisposerHeap() const { return mHeap; }

private:
    friend class QKRHeap;

    QKRHeap* mHeap;
    QSULink<QKRDisposer> mLink;
};
