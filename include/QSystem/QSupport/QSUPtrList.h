// Doubly linked intrusive lists: an object embeds a link that points back to
// it, and a list strings the links together without allocating.
#pragma once

#include <cstdint>
#include <type_traits>

class QSUPtrList;

class QSUPtrLink {
public:
    constexpr explicit QSUPtrLink(void* object) : mObject(object), mList(nullptr), mPrev(nullptr), mNext(nullptr) {}
    ~QSUPtrLink();

    void* getObjectPtr() const { return mObject; }
    QSUPtrList* getList() const { return mList; }
    QSUPtrLink* getNext() const { return mNext; }
    QSUPtrLink* getPrev() const { return mPrev; }

    QSUPtrLink(const QSUPtrLink&) = delete;
    QSUPtrLink& operator=(const QSUPtrLink&) = delete;

private:
    friend class QSUPtrList;

    void* mObject;
    QSUPtrList* mList;
    QSUPtrLink* mPrev;
    QSUPtrLink* mNext;
};

class QSUPtrList {
public:
    // With init false nothing is written: for lists in zero-initialised
    // memory that may already hold links when the constructor runs. A static
    // list is constant-initialised (constinit) to the empty list either way,
    // so it is complete before the first initialiser of the program runs.
    constexpr explicit QSUPtrList(bool init = true) {
        if (init || std::is_constant_evaluated()) {
            mHead = nullptr;
            mTail = nullptr;
            mCount = 0;
        }
    }
    ~QSUPtrList();

    void initiate();
    bool append(QSUPtrLink* link);
    bool prepend(QSUPtrLink* link);
    bool insert(QSUPtrLink* before, QSUPtrLink* link);
    bool remove(QSUPtrLink* link);
    QSUPtrLink* getNthLink(std::uint32_t index) const;

    QSUPtrLink* getFirstLink() const { return mHead; }
    QSUPtrLink* getLastLink() const { return mTail; }
    std::uint32_t getNumLinks() const { return mCount; }

    QSUPtrList(const QSUPtrList&) = delete;
    QSUPtrList& operator=(const QSUPtrList&) = delete;

private:
    friend class QSUPtrLink;

    void unlink(QSUPtrLink* link);
    void linkAtTail(QSUPtrLink* link);
    void linkAtHead(QSUPtrLink* link);

    QSUPtrLink* mHead;
    QSUPtrLink* mTail;
    std::uint32_t mCount;
};

template <class T>
class QSUList;

template <class T>
class QSULink : public QSUPtrLink {
public:
    constexpr explicit QSULink(T* object) : QSUPtrLink(object) {}

    T* getObject() const { return static_cast<T*>(getObjectPtr()); }
    QSUList<T>* getSupervisor() const { return static_cast<QSUList<T>*>(getList()); }
    QSULink<T>* getNext() const { return static_cast<QSULink<T>*>(QSUPtrLink::getNext()); }
    QSULink<T>* getPrev() const { return static_cast<QSULink<T>*>(QSUPtrLink::getPrev()); }
};

template <class T>
class QSUList : public QSUPtrList {
public:
    constexpr explicit QSUList(bool init = true) : QSUPtrList(init) {}

    bool append(QSULink<T>* link) { return QSUPtrList::append(link); }
    bool prepend(QSULink<T>* link) { return QSUPtrList::prepend(link); }
    bool insert(QSULink<T>* before, QSULink<T>* link) { return QSUPtrList::insert(before, link); }
    bool remove(QSULink<T>* link) { return QSUPtrList::remove(link); }

    QSULink<T>* getFirst() const { return static_cast<QSULink<T>*>(getFirstLink()); }
    QSULink<T>* getLast() const { return static_cast<QSULink<T>*>(getLastLink()); }
    QSULink<T>* getNth(std::uint32_t index) const { return static_cast<QSULink<T>*>(getNthLink(index)); }
};

// A node that is a list of its children and, at the same time, a link in its
// parent's list. The parent is the owner of the list that holds the link.
template <class T>
class QSUTree : public QSUList<T>, public QSULink<T> {
public:
    explicit QSUTree(T* owner) : QSUList<T>(true), QSULink<T>(owner) {}

    bool appendChild(QSUTree<T>* child) { return QSUList<T>::append(child); }
    bool prependChild(QSUTree<T>* child) { return QSUList<T>::prepend(child); }
    bool removeChild(QSUTree<T>* child) { return QSUList<T>::remove(child); }

    std::uint32_t getNumChildren() const { return this->getNumLinks(); }
    QSUTree<T>* getFirstChild() const { return fromLink(QSUList<T>::getFirst()); }
    QSUTree<T>* getLastChild() const { return fromLink(QSUList<T>::getLast()); }
    QSUTree<T>* getNextChild() const { return fromLink(QSULink<T>::getNext()); }
    QSUTree<T>* getPrevChild() const { return fromLink(QSULink<T>::getPrev()); }
    QSUTree<T>* getParent() const {
        QSUList<T>* list = QSULink<T>::getSupervisor();
        return list ? static_cast<QSUTree<T>*>(list) : nullptr;
    }

private:
    static QSUTree<T>* fromLink(QSULink<T>* link) { return link ? static_cast<QSUTree<T>*>(link) : nullptr; }
};
