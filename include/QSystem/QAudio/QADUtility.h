// Tuning values of the audio utilities: parameters linked into parameter
// sets, each reading itself from a binary input stream and writing itself to
// a binary output stream. Stored values are big-endian; `padding` zero bytes
// follow each value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "QSystem/QSupport/QSUPtrList.h"

namespace QADUtility {

class PrmBase : public QKRDisposer {
public:
    // Joins `set` (when given) at its tail.
    explicit PrmBase(QSUList<PrmBase>* set = nullptr, uint8_t padding = 0);
    ~PrmBase() override = default;

    virtual void write(QSUOutputStream& out);
    virtual void read(QSUInputStream& in);

    QSULink<PrmBase>& getLink() { return mLink; }

    uint8_t padding;

protected:
    void writePadding(QSUOutputStream& out);
    void skipPadding(QSUInputStream& in);

    QSULink<PrmBase> mLink;
};

template <class T>
class Prm;

template <>
class Prm<unsigned char> : public PrmBase {
public:
    explicit Prm(QSUList<PrmBase>* set = nullptr, uint8_t padding_ = 0, unsigned char initial = 0)
        : PrmBase(set, padding_), value(initial) {}
    void write(QSUOutputStream& out) override;
    void read(QSUInputStream& in) override;

    unsigned char value;
};

template <>
class Prm<short> : public PrmBase {
public:
    explicit Prm(QSUList<PrmBase>* set = nullptr, uint8_t padding_ = 0, short initial = 0)
        : PrmBase(set, padding_), value(initial) {}
    void write(QSUOutputStream& out) override;
    void read(QSUInputStream& in) override;

    short value;
};

// A text stored with its terminating zero, read into a buffer of `capacity`
// bytes (longer texts are cut and the rest skipped).
template <>
class Prm<char*> : public PrmBase {
public:
    Prm(QSUList<PrmBase>* set, uint8_t padding_, char* buffer, int32_t capacity_)
        : PrmBase(set, padding_), value(buffer), capacity(capacity_) {}
    void write(QSUOutputStream& out) override;
    void read(QSUInputStream& in) override;

    char* value;
    int32_t capacity;

protected:
    void writeText(QSUOutputStream& out);
    void readText(QSUInputStream& in);
};

template <class T>
class PrmHio : public Prm<T> {
public:
    using Prm<T>::Prm;
};

template <class T>
class PrmRadioButton;
template <>
class PrmRadioButton<unsigned char> : public PrmHio<unsigned char> {
public:
    using PrmHio<unsigned char>::PrmHio;
};

template <class T>
class PrmSlider;
template <>
class PrmSlider<unsigned char> : public PrmHio<unsigned char> {
public:
    using PrmHio<unsigned char>::PrmHio;
};
template <>
class PrmSlider<short> : public PrmHio<short> {
public:
    using PrmHio<short>::PrmHio;
};

// A text parameter: `fixedLength` bytes exactly, or, when it is 0 or less, a
// zero-terminated text. The callback runs after each read.
class StrPrm : public PrmHio<char*> {
public:
    using Callback = void (*)(StrPrm* parameter, void* argument);

    StrPrm(QSUList<PrmBase>* set, uint8_t padding_, char* buffer, int32_t capacity_, int32_t fixedLength_ = 0)
        : PrmHio<char*>(set, padding_, buffer, capacity_), fixedLength(fixedLength_) {}
    void write(QSUOutputStream& out) override;
    void read(QSUInputStream& in) override;

    void setCallback(Callback cb, void* argument) {
        callback = cb;
        callbackArgument = argument;
    }

    int32_t fixedLength;
    Callback callback = nullptr;
    void* callbackArgument = nullptr;
};

// A text parameter owning its buffer of `capacity` bytes.
class StrEditBox : public StrPrm {
public:
    StrEditBox(QSUList<PrmBase>* set, uint8_t padding, int32_t capacity, int32_t fixedLength = 0);
    ~StrEditBox() override;
};

// ---- Parameter sets, their tree and the data managers of the automatic
// music's tuning ----

class PrmSetBase;

// A set's place in the tree of sets: its list of child sets and its link in
// its parent's list.
template <class T>
class NodeTree {
public:
    explicit NodeTree(T* owner) : mNode(owner) {}
    // The node leaves its parent's list; its children stay where they are.
    virtual ~NodeTree() {
        if (QSUList<T>* parent = mNode.getSupervisor()) parent->remove(&mNode);
    }
    NodeTree(const NodeTree&) = delete;
    NodeTree& operator=(const NodeTree&) = delete;

    virtual void onAttach() {}
    virtual void onDetach() {}

    QSUTree<T>& getNode() { return mNode; }

protected:
    QSUTree<T> mNode;
};

class PrmSetTree : public NodeTree<PrmSetBase> {
public:
    using NodeTree<PrmSetBase>::NodeTree;
};

// A named set of parameters read from a binary stream in their list order,
// with bytes skipped before and after them.
class PrmSetBase : public QKRDisposer, public NodeTree<PrmSetBase> {
public:
    explicit PrmSetBase(uint8_t tag);
    // The parameters leave the list (their owners destroy them).
    ~PrmSetBase() override;

    virtual void beforeLoad() {}
    virtual void load(QSUInputStream& in);
    virtual void afterLoad() {}
    virtual void onChanged() {}
    virtual void* getEditor() { return nullptr; }
    virtual void onEdited() {}

    QSUList<PrmBase>& getParameters() { return parameters; }

    uint8_t headSkip = 0;
    uint8_t tailSkip = 0;
    uint8_t tag;
    QSUList<PrmBase> parameters;
    uint64_t words[2] = {};
    void* pointers[2] = {};

private:
    static void readParameter(PrmBase& parameter, QSUInputStream& in);
};

// A parameter set with child sets of one kind, as many as one of its own
// parameters says: reading it reads the set itself, then makes, links and
// reads each child in order. The children are its own.
template <class Child>
class PrmSetRc : public PrmSetBase {
public:
    using PrmSetBase::PrmSetBase;
    ~PrmSetRc() override { dropChildren(); }

    // The child `index`, or null past the ones made.
    Child* child(int index) const { return index >= 0 && index < childCount ? children[index] : nullptr; }
    int getChildCount() const { return childCount; }

    // A new child, linked under this set; the caller reads it.
    Child* adoptChild(Child* made) {
        Child** grown = new Child*[std::size_t(childCount) + 1];
        for (int i = 0; i < childCount; ++i) grown[i] = children[i];
        grown[childCount++] = made;
        delete[] children;
        children = grown;
        mNode.appendChild(&made->getNode());
        return made;
    }

protected:
    void dropChildren() {
        for (int i = 0; i < childCount; ++i) delete children[i];
        delete[] children;
        children = nullptr;
        childCount = 0;
    }

    Child** children = nullptr;
    int childCount = 0;
};

// One block of data, freed from the heap that holds it.
class DataMgrBase : public QKRDisposer {
public:
    DataMgrBase() = default;
    ~DataMgrBase() override;
    virtual void releaseData();

    void* data = nullptr;
};

// A data manager that parses a loaded block into its objects, in a heap of
// its own choosing.
class DataLoadMgrNode : public virtual DataMgrBase {
public:
    enum State : uint32_t { kEmpty = 0, kLoaded = 3 };
    static constexpr uint32_t kNameBytes = 256;

    DataLoadMgrNode() = default;
    // A loaded node leaves its block alone.
    ~DataLoadMgrNode() override;

    // True while there is more to load.
    virtual bool loadStep() { return false; }
    void releaseData() override;
    virtual QKRHeap* getLoadHeap() { return nullptr; }
    virtual void onLoaded() {}
    virtual bool parse(void* block, uint32_t size) = 0;
    virtual void* createReceiver() { return nullptr; }

    bool loadFrom(void* block, uint32_t size);
    void setData(void* block);
    void loadAll();

    uint32_t state = kEmpty;
    char name[kNameBytes] = {};
    char secondName[kNameBytes] = {};
    uint32_t counts[2] = {};
};

// A data manager whose name is also a parameter (for editing).
class DataMgrNode : public DataLoadMgrNode {
public:
    DataMgrNode();

    virtual char* getName() { return name; }
    // Names of 256 characters or more are refused; the buffer keeps its text.
    virtual bool setName(const char* text);

    StrPrm namePrm;
};

// The data manager of a tree of parameter sets of type `Data` owned by an
// `Owner`: its parse is the manager's own read of the data.
template <class Data, class Owner>
class PrmDataMgrNode : public DataMgrNode {
public:
    // Builds the tree from the block; false leaves nothing built.
    virtual bool readData(const void* block, uint32_t size) = 0;
    bool parse(void* block, uint32_t size) override { return readData(block, size); }
};

} // namespace QADUtility
