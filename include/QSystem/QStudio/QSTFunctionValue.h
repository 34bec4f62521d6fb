// Function values: the functions of time that animate a cutscene's
// quantities (constant, transition, list, list with parameters, hermite and
// their composites), their attributes (refer, range, interpolate), and the
// "QFVB" block format that defines them, with its parser and factory.
//
// Samples, keys and pairs stay in the loaded script; the payload of a block
// is turned to host byte order in place, once (convertFunctionValuePayload),
// and read through host loads checked against the block.
#pragma once

#include <cstdint>

#include "QSystem/QGadget/QGDBinary.h"
#include "QSystem/QGadget/QGDVector.h"
#include "QSystem/QStudio/QSTBinary.h"
#include "QSystem/QStudio/QSTScript.h"
#include "QSystem/QSupport/QSUPtrList.h"

namespace QStudio {

class TFunctionValue;
class TFunctionValueAttribute_refer;
class TFunctionValueAttribute_range;
class TFunctionValueAttribute_interpolate;

struct TFunctionValueAttributeSet {
    TFunctionValueAttribute_refer* mRefer = nullptr;
    TFunctionValueAttribute_range* mRange = nullptr;
    TFunctionValueAttribute_interpolate* mInterpolate = nullptr;
};

class TFunctionValue {
public:
    enum TType : std::uint32_t {
        kComposite = 1,
        kConstant = 2,
        kTransition = 3,
        kList = 4,
        kListParameter = 5,
        kHermite = 6,
    };
    enum TOutside : std::int32_t { kOutsideNone = 0, kOutsideRepeat = 1, kOutsideReverse = 2, kOutsideBorder = 3 };
    enum TProgress : std::uint8_t {
        kProgressNormal = 0,
        kProgressReverse = 1,
        kProgressReverseBegin = 2,
        kProgressReverseEnd = 3,
        kProgressReverseMiddle = 4,
    };
    enum TAdjust : std::uint8_t {
        kAdjustNone = 0,
        kAdjustBegin = 1,
        kAdjustEnd = 2,
        kAdjustMiddle = 3,
        kAdjustScale = 4,
    };
    enum TInterpolate : std::uint32_t {
        kInterpolateNone = 0,
        kInterpolateLinear = 1,
        kInterpolatePlateau = 2,
        kInterpolateBSpline = 3,
    };

    virtual ~TFunctionValue() = default;
    virtual std::uint32_t getType() const = 0;
    virtual TFunctionValueAttributeSet getAttributeSet() = 0;
    // Back to the constructed state.
    virtual void initialize() = 0;
    // Once after the paragraphs.
    virtual void prepare() = 0;
    virtual double getValue(double time) = 0;
};

namespace functionvalue {

// u mapped by an outside type over a length d (repeat, reverse, border;
// other types leave u as it is). A length that is not positive maps to 0.
double extrapolate(std::int32_t outside, double u, double d);

// A table of keys in the loaded data: `count` keys of `stride` floats in host
// order, the first float of each its time, ascending.
struct TKeyTable {
    const std::uint8_t* mKeys = nullptr;
    std::uint32_t mCount = 0;
    std::uint32_t mStride = 0;

    float get(std::uint32_t key, std::uint32_t component) const {
        return binary::loadHostf32(mKeys + 4u * (key * mStride + component));
    }
    float time(std::uint32_t key) const { return get(key, 0); }
};

// The first key whose time is above x (the count when none), searched from
// the key found last time in steps growing eightfold, then by halving.
std::uint32_t searchKey(const TKeyTable& table, std::uint32_t hint, double x);
// The same by halving the whole table.
std::uint32_t bisectKey(const TKeyTable& table, double x);
// The hermite curve between key k - 1 and key k (0 < k < count) at x.
double hermiteBetween(const TKeyTable& table, std::uint32_t k, double x);

[[noreturn]] double interpolateValue_BSpline_uniform_first1(double, double, double, double, double);
[[noreturn]] double interpolateValue_BSpline_uniform_first2(double, double, double, double, double);
[[noreturn]] double interpolateValue_BSpline_uniform_last1(double, double, double, double, double);
[[noreturn]] double interpolateValue_BSpline_uniform_last2(double, double, double, double, double);

} // namespace functionvalue

class TFunctionValueAttribute_refer : public QGadget::TVector_pointer<TFunctionValue> {
public:
    void refer_initialize() { clear(); }
};

class TFunctionValueAttribute_range {
public:
    TFunctionValueAttribute_range() { range_initialize(); }
    void range_initialize();
    void range_prepare();
    void range_set(double begin, double end);
    // Time after the progress type.
    double range_getProgress(double t) const { return mOrigin + mScale * (t - mOrigin); }
    // u after the outside types (u is time measured from begin).
    double range_getOutside(double u) const;
    // The whole range parameter at t, x0 and x1 the first and last key times.
    double range_getParameter(double t, double x0, double x1) const;

    double mBegin, mEnd, mDifference;
    std::uint8_t mProgress, mAdjust;
    double mOrigin, mScale;
    std::int32_t mOutsideBegin, mOutsideEnd;
};

class TFunctionValueAttribute_interpolate {
public:
    void interpolate_initialize() { mInterpolate = TFunctionValue::kInterpolateNone; }
    std::uint32_t mInterpolate = TFunctionValue::kInterpolateNone;
};

class TFunctionValue_composite : public TFunctionValue, public TFunctionValueAttribute_refer {
public:
    enum TOperation : std::uint32_t {
        kOperationNone = 0,
        kOperationIndex = 1,
        kOperationParameter = 2,
        kOperationCompose = 3,
        kOperationAdd = 4,
        kOperationSubtract = 5,
        kOperationMultiply = 6,
        kOperationDivide = 7,
    };
    std::uint32_t getType() const override { return kComposite; }
    TFunctionValueAttributeSet getAttributeSet() override { return {this, nullptr, nullptr}; }
    void initialize() override;
    void prepare() override {}
    double getValue(double time) override;

    void setData(std::uint32_t operation, std::uint32_t operandWord, float operandFloat);

    std::uint32_t mOperation = kOperationNone;
    std::uint32_t mOperandWord = 0;
    double mOperand = 0.0;

private:
    double getParameterChoice(double time);
};

class TFunctionValue_constant : public TFunctionValue {
public:
    std::uint32_t getType() const override { return kConstant; }
    TFunctionValueAttributeSet getAttributeSet() override { return {}; }
    void initialize() override;
    void prepare() override {}
    double getValue(double) override { return mValue; }

    double mValue;
    TFunctionValue_constant() { initialize(); }
};

class TFunctionValue_transition : public TFunctionValue,
                                  public TFunctionValueAttribute_range,
                                  public TFunctionValueAttribute_interpolate {
public:
    TFunctionValue_transition() { initialize(); }
    std::uint32_t getType() const override { return kTransition; }
    TFunctionValueAttributeSet getAttributeSet() override { return {nullptr, this, this}; }
    void initialize() override;
    void prepare() override { range_prepare(); }
    double getValue(double time) override;

    double mValueBegin, mValueEnd;
};

class TFunctionValue_list : public TFunctionValue,
                            public TFunctionValueAttribute_range,
                            public TFunctionValueAttribute_interpolate {
public:
    TFunctionValue_list() { initialize(); }
    std::uint32_t getType() const override { return kList; }
    TFunctionValueAttributeSet getAttributeSet() override { return {nullptr, this, this}; }
    void initialize() override;
    void prepare() override;
    double getValue(double time) override;

    // Samples in host order inside the loaded data.
    void setData(const std::uint8_t* samples, std::uint32_t count, float interval);
    double sample(std::uint32_t i) const { return binary::loadHostf32(mSamples + 4u * i); }

    using TSampler = double (*)(const TFunctionValue_list& list, std::uint32_t i, double f);
    const std::uint8_t* mSamples = nullptr;
    std::uint32_t mCount = 0;
    double mInterval = 1.0;
    TSampler mSampler = nullptr;
};

class TFunctionValue_list_parameter : public TFunctionValue,
                                      public TFunctionValueAttribute_range,
                                      public TFunctionValueAttribute_interpolate {
public:
    TFunctionValue_list_parameter() { initialize(); }
    std::uint32_t getType() const override { return kListParameter; }
    TFunctionValueAttributeSet getAttributeSet() override { return {nullptr, this, this}; }
    void initialize() override;
    void prepare() override;
    double getValue(double time) override;

    void setData(const std::uint8_t* pairs, std::uint32_t count);

    using TBetween = double (*)(const functionvalue::TKeyTable& pairs, std::uint32_t k, double x);
    functionvalue::TKeyTable mPairs;
    std::uint32_t mPosition = 0; // the pair found last time
    TBetween mBetween = nullptr;
};

class TFunctionValue_hermite : public TFunctionValue, public TFunctionValueAttribute_range {
public:
    TFunctionValue_hermite() { initialize(); }
    std::uint32_t getType() const override { return kHermite; }
    TFunctionValueAttributeSet getAttributeSet() override { return {nullptr, this, nullptr}; }
    void initialize() override;
    void prepare() override { range_prepare(); }
    double getValue(double time) override;

    void setData(const std::uint8_t* keys, std::uint32_t count, std::uint32_t stride);

    functionvalue::TKeyTable mKeys;
    std::uint32_t mPosition = 0;
};

// Turns a "FVB" payload of `size` bytes to host order in place when it is
// still in the file's order (mark FE FF); a converted one (FF FE) is left.
void convertFunctionValuePayload(std::uint8_t* payload, std::uint32_t size);

namespace fvb {

class TControl;

// One function-value block, holding its function value.
class TObject : public object::TObject_ID {
public:
    TObject(const void* id, std::uint32_t idSize, TFunctionValue* value)
        : object::TObject_ID(id, idSize), mLink(this), mValue(value) {}
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    // The own-data paragraph of the kind.
    virtual void prepareData(const std::uint8_t* data, std::uint32_t size) = 0;
    // Every paragraph of the block's body, then the value's prepare.
    void prepare(const binary::TSpan& body, TControl* control);

    TFunctionValue* referFunctionValue() const { return mValue; }

    QSUPtrLink mLink;

private:
    void prepareRefer(TFunctionValueAttribute_refer* refer, std::uint32_t type, const binary::TSpan& data,
                      TControl* control);

    TFunctionValue* mValue;
};

template <class Value>
class TObject_of : public TObject {
public:
    TObject_of(const void* id, std::uint32_t idSize) : TObject(id, idSize, &mFunctionValue) {}
    Value mFunctionValue;
};

class TObject_composite : public TObject_of<TFunctionValue_composite> {
public:
    using TObject_of::TObject_of;
    void prepareData(const std::uint8_t* data, std::uint32_t size) override;
};
class TObject_constant : public TObject_of<TFunctionValue_constant> {
public:
    using TObject_of::TObject_of;
    void prepareData(const std::uint8_t* data, std::uint32_t size) override;
};
class TObject_transition : public TObject_of<TFunctionValue_transition> {
public:
    using TObject_of::TObject_of;
    void prepareData(const std::uint8_t* data, std::uint32_t size) override;
};
class TObject_list : public TObject_of<TFunctionValue_list> {
public:
    using TObject_of::TObject_of;
    void prepareData(const std::uint8_t* data, std::uint32_t size) override;
};
class TObject_list_parameter : public TObject_of<TFunctionValue_list_parameter> {
public:
    using TObject_of::TObject_of;
    void prepareData(const std::uint8_t* data, std::uint32_t size) override;
};
class TObject_hermite : public TObject_of<TFunctionValue_hermite> {
public:
    using TObject_of::TObject_of;
    void prepareData(const std::uint8_t* data, std::uint32_t size) override;
};

class TFactory {
public:
    virtual ~TFactory() = default;
    // The object of the block's kind, or null for an unknown kind.
    virtual TObject* create(std::uint32_t kind, const void* id, std::uint32_t idSize);
    virtual void destroy(TObject* object) { delete object; }
};

class TControl {
public:
    TControl() = default;
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TFactory* getFactory() const { return mFactory; }
    void setFactory(TFactory* factory) { mFactory = factory; }
    void appendObject(TObject* object) { mObjects.append(&object->mLink); }
    std::uint32_t getObjectCount() const { return mObjects.getNumLinks(); }
    TObject* getObject(const void* id, std::uint32_t size) const;
    // The function value of the first object with this id, or of the n-th
    // object in parse order; null when there is none.
    TFunctionValue* getFunctionValue(const void* id, std::uint32_t size) const;
    TFunctionValue* getFunctionValue_index(std::uint32_t index) const;

private:
    TFactory* mFactory = nullptr;
    QSUPtrList mObjects;
};

class TParse : public QGadget::binary::TParse_header_block {
public:
    explicit TParse(TControl* control) : mControl(control) {}

    // A converted payload of `size` bytes.
    bool parse(const void* payload, std::uint32_t size, std::uint32_t flags);
    bool readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t flags) override;
    bool readBlock(const void** cursor, std::uint32_t* size, std::uint32_t flags) override;

private:
    TControl* mControl;
    binary::TSpan mPayload;
    bool mEnded = false;
};

} // namespace fvb
} // namespace QStudio
