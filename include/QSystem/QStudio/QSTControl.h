// The cutscene layer over the script layer: the control with its time step,
// function values and origin; the factory that asks its creators for each
// block; the parser that checks the cutscene header and hands "QFVB" blocks
// to the function-value parser; and the cutscene objects, whose paragraphs
// set the variable values of their adaptor.
#pragma once

#include <cstdint>

#include "QSystem/QStudio/QSTFunctionValue.h"
#include "QSystem/QStudio/QSTScript.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace QStudio {

class TAdaptor;
class TControl;
class TObject;

// Block kinds of the cutscene layer.
constexpr std::uint32_t kBlockFunctionValues = stb::blockKind("QFVB");
constexpr std::uint32_t kBlockActor = stb::blockKind("QACT");
constexpr std::uint32_t kBlockCamera = stb::blockKind("QCMR");
constexpr std::uint32_t kBlockLight = stb::blockKind("QLIT");
constexpr std::uint32_t kBlockAmbientLight = stb::blockKind("QABL");
constexpr std::uint32_t kBlockFog = stb::blockKind("QFOG");
constexpr std::uint32_t kBlockParticle = stb::blockKind("QPTC");
constexpr std::uint32_t kBlockSound = stb::blockKind("QSND");
constexpr std::uint32_t kBlockMessage = stb::blockKind("QMSG");

// Operation codes of a paragraph (its type is target x 32 + operation).
enum TOperation : std::uint32_t {
    kOperationNone = 1,
    kOperationImmediate = 2,
    kOperationTime = 3,
    kOperationFunctionValueName = 0x10,
    kOperationBooleanOutput = 0x11,
    kOperationFunctionValueIndex = 0x12,
    kOperationObjectName = 0x18,
    kOperationObjectIndex = 0x19,
};

class TVariableValue {
public:
    class TOutput {
    public:
        virtual void put(float value, TAdaptor* adaptor) const = 0;
        virtual ~TOutput() = default;
    };
    class TOutput_none_ : public TOutput {
    public:
        void put(float, TAdaptor*) const override {}
    };
    static const TOutput_none_ soOutput_none_;

    enum class TRule : std::uint8_t { None, Immediate, Time, FunctionValue };

    // Frames added to the age, saturating.
    void forward(std::uint32_t frames) { mAge = frames > 0xFFFFFFFFu - mAge ? 0xFFFFFFFFu : mAge + frames; }
    // The rule's value with the control's time step, sent to the output.
    void update(double secondPerFrame, TAdaptor* adaptor);

    void setValue_none();
    void setValue_immediate(float value);
    void setValue_time(float rate);
    // A value found by name or index; null keeps the value as it stands.
    void setValue_functionValue(TFunctionValue* value);
    void setOutput(const TOutput* output) { mOutput = output ? output : &soOutput_none_; }

    float getValue() const { return mValue; }
    std::uint32_t getAge() const { return mAge; }
    void setAge(std::uint32_t age) { mAge = age; }
    TRule getRule() const { return mRule; }
    const TOutput* getOutput() const { return mOutput; }

    // The fraction of a frame that the display's in-between frames sample at
    // (0 on every game tick).
    static float getSubFrame() { return sfSubFrame; }
    static void setSubFrame(float fraction) { sfSubFrame = fraction; }

private:
    static float sfSubFrame;

    float mValue = 0.0f;
    std::uint32_t mAge = 0;
    TRule mRule = TRule::None;
    float mParameter = 0.0f;
    TFunctionValue* mFunctionValue = nullptr;
    const TOutput* mOutput = &soOutput_none_;
};

// The entry of an output table: the variable index it serves (-1 ends it).
struct TOutputEntry {
    std::int32_t mIndex;
    const TVariableValue::TOutput* mOutput;
};

// An (index, value) pair of an immediate binding; index -1 ends the table.
struct TIndexValue {
    std::int32_t mIndex;
    float mValue;
};

class TAdaptor {
public:
    TAdaptor(TVariableValue* values, std::uint32_t count) : mValues(values), mCount(count) {}
    virtual ~TAdaptor() = default;
    TAdaptor(const TAdaptor&) = delete;
    TAdaptor& operator=(const TAdaptor&) = delete;

    virtual void attach(TObject*) {}
    virtual void onBegin(TObject*) {}
    virtual void onEnd(TObject*) {}
    virtual void onUpdate(TObject*, std::uint32_t) {}
    virtual void onData(TObject*, const void*, std::uint32_t, const void*, std::uint32_t) {}

    TVariableValue* referVariableValue(std::uint32_t index) { return index < mCount ? &mValues[index] : nullptr; }
    std::uint32_t getVariableValueCount() const { return mCount; }
    float getValue(std::uint32_t index) const { return index < mCount ? mValues[index].getValue() : 0.0f; }

    void installOutputs(const TOutputEntry* table);
    void setVariableValue_immediate(const TIndexValue* table);
    void setVariableValue_Vec(const std::uint32_t (&indices)[3], const pc_vec3& v);
    void getVariableValue_Vec(const std::uint32_t (&indices)[3], pc_vec3* v) const;
    void setVariableValue_Color(const std::uint32_t (&indices)[4], const std::uint8_t (&rgba)[4]);
    void getVariableValue_Color(const std::uint32_t (&indices)[4], std::uint8_t (*rgba)[4]) const;

private:
    TVariableValue* mValues;
    std::uint32_t mCount;
};

// A variable value's output that calls an adaptor operation with a boolean:
// value >= 0.5, as operation 2 with a 4-byte datum.
template <class Adaptor>
class TOutputVariableValue_BOOL_ : public TVariableValue::TOutput {
public:
    using TOperationFn = void (Adaptor::*)(std::uint32_t, const void*, std::uint32_t);
    explicit constexpr TOutputVariableValue_BOOL_(TOperationFn operation) : mOperation(operation) {}
    void put(float value, TAdaptor* adaptor) const override {
        const std::uint8_t datum[4] = {0, 0, 0, std::uint8_t(value >= 0.5f ? 1 : 0)};
        (static_cast<Adaptor*>(adaptor)->*mOperation)(kOperationImmediate, datum, 4);
    }

private:
    TOperationFn mOperation;
};

// ---- the per-kind adaptor bases: their operations take the paragraph's
// operation code, data and size ----

using TAdaptorOperation = void(std::uint32_t, const void*, std::uint32_t);

class TAdaptor_actor : public TAdaptor {
public:
    using TKind = TAdaptor_actor; // the kind whose object and paragraph table an adaptor takes
    static constexpr std::uint32_t kValueCount = 14;
    using TAdaptor::TAdaptor;
    virtual void setParentObject(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setParentNode(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setRelationOn(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setRelationType(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setLinkObject(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setLinkNode(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setLinkOn(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setFirstID(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setSecondID(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setAnimationOutside(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setThirdID(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setTextureAnimationOutside(std::uint32_t, const void*, std::uint32_t) {}
};

class TAdaptor_camera : public TAdaptor {
public:
    using TKind = TAdaptor_camera; // the kind whose object and paragraph table an adaptor takes
    static constexpr std::uint32_t kValueCount = 12;
    using TAdaptor::TAdaptor;
    virtual void setParentObject(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setParentNode(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setRelationOn(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setRelationType(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setTargetObject(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setTargetNode(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setTargetRelationOn(std::uint32_t, const void*, std::uint32_t) {}
};

class TAdaptor_light : public TAdaptor {
public:
    using TKind = TAdaptor_light; // the kind whose object and paragraph table an adaptor takes
    static constexpr std::uint32_t kValueCount = 13;
    using TAdaptor::TAdaptor;
    virtual void setEnable(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setLightKindCode(std::uint32_t, const void*, std::uint32_t) {}
};

class TAdaptor_ambientLight : public TAdaptor {
public:
    using TKind = TAdaptor_ambientLight; // the kind whose object and paragraph table an adaptor takes
    static constexpr std::uint32_t kValueCount = 4;
    using TAdaptor::TAdaptor;
};

class TAdaptor_fog : public TAdaptor {
public:
    using TKind = TAdaptor_fog; // the kind whose object and paragraph table an adaptor takes
    static constexpr std::uint32_t kValueCount = 6;
    using TAdaptor::TAdaptor;
};

class TAdaptor_particle : public TAdaptor {
public:
    using TKind = TAdaptor_particle; // the kind whose object and paragraph table an adaptor takes
    static constexpr std::uint32_t kValueCount = 18;
    using TAdaptor::TAdaptor;
    virtual void setResourceID(std::uint32_t, const void*, std::uint32_t) {}
    virtual void begin(std::uint32_t, const void*, std::uint32_t) {}
    virtual void beginFadeIn(std::uint32_t, const void*, std::uint32_t) {}
    virtual void end(std::uint32_t, const void*, std::uint32_t) {}
    virtual void endFadeOut(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setParentObject(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setParentNode(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setRelationOn(std::uint32_t, const void*, std::uint32_t) {}
};

class TAdaptor_sound : public TAdaptor {
public:
    using TKind = TAdaptor_sound; // the kind whose object and paragraph table an adaptor takes
    static constexpr std::uint32_t kValueCount = 10;
    using TAdaptor::TAdaptor;
    virtual void setSoundID(std::uint32_t, const void*, std::uint32_t) {}
    virtual void begin(std::uint32_t, const void*, std::uint32_t) {}
    virtual void beginFadeIn(std::uint32_t, const void*, std::uint32_t) {}
    virtual void end(std::uint32_t, const void*, std::uint32_t) {}
    virtual void endFadeOut(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setParentObject(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setParentNode(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setRelationOn(std::uint32_t, const void*, std::uint32_t) {}
    virtual void setPositioned(std::uint32_t, const void*, std::uint32_t) {}
};

class TAdaptor_message : public TAdaptor {
public:
    using TKind = TAdaptor_message; // the kind whose object and paragraph table an adaptor takes
    static constexpr std::uint32_t kValueCount = 0;
    TAdaptor_message() : TAdaptor(nullptr, 0) {}
    virtual void setMessage(std::uint32_t, const void*, std::uint32_t) {}
};

// ---- objects ----

class TObject : public stb::TObject {
public:
    TObject(const stb::TBlock& block, TAdaptor* adaptor) : stb::TObject(block), mAdaptor(adaptor) {}
    ~TObject() override;

    void onBegin() override;
    void onEnd() override;
    void onWait(std::uint32_t frames) override;
    void onData(const void* id, std::uint32_t idSize, const void* data, std::uint32_t size) override;

    TAdaptor* getAdaptor() const { return mAdaptor; }
    // The cutscene control that owns the object (null before it is added).
    TControl* getCutsceneControl() const;

private:
    TAdaptor* mAdaptor;
};

// What a paragraph target names: one variable value, consecutive ones, an
// adaptor operation, or a boolean (a dedicated value and an operation).
enum class TTargetKind : std::uint8_t { Value, Compound, Operation, Boolean };

template <class Adaptor>
struct TTarget {
    using TOperationFn = void (Adaptor::*)(std::uint32_t, const void*, std::uint32_t);
    std::uint16_t mTarget;
    TTargetKind mKind;
    std::uint8_t mFirst;
    std::uint8_t mCount;
    TOperationFn mOperation;
    const TVariableValue::TOutput* mBooleanOutput;
};

// A cutscene object of one kind: its adaptor family and its paragraph table.
template <class Adaptor>
class TObject_of : public TObject {
public:
    struct TTable {
        std::uint32_t mFirstCode;
        std::uint32_t mLastCode;
        const TTarget<Adaptor>* mTargets;
        std::uint32_t mCount;
    };

    TObject_of(const stb::TBlock& block, Adaptor* adaptor) : TObject(block, adaptor) {}
    void onParagraph(std::uint32_t type, const void* data, std::uint32_t size) override;
    Adaptor* getAdaptor() const { return static_cast<Adaptor*>(TObject::getAdaptor()); }
    static const TTable& table();
};

using TObject_actor = TObject_of<TAdaptor_actor>;
using TObject_camera = TObject_of<TAdaptor_camera>;
using TObject_light = TObject_of<TAdaptor_light>;
using TObject_ambientLight = TObject_of<TAdaptor_ambientLight>;
using TObject_fog = TObject_of<TAdaptor_fog>;
using TObject_particle = TObject_of<TAdaptor_particle>;
using TObject_sound = TObject_of<TAdaptor_sound>;
using TObject_message = TObject_of<TAdaptor_message>;

template <>
const TObject_actor::TTable& TObject_actor::table();
template <>
const TObject_camera::TTable& TObject_camera::table();
template <>
const TObject_light::TTable& TObject_light::table();
template <>
const TObject_ambientLight::TTable& TObject_ambientLight::table();
template <>
const TObject_fog::TTable& TObject_fog::table();
template <>
const TObject_particle::TTable& TObject_particle::table();
template <>
const TObject_sound::TTable& TObject_sound::table();
template <>
const TObject_message::TTable& TObject_message::table();

// Built once, in the unit that holds the kinds' tables.
extern template class TObject_of<TAdaptor_actor>;
extern template class TObject_of<TAdaptor_camera>;
extern template class TObject_of<TAdaptor_light>;
extern template class TObject_of<TAdaptor_ambientLight>;
extern template class TObject_of<TAdaptor_fog>;
extern template class TObject_of<TAdaptor_particle>;
extern template class TObject_of<TAdaptor_sound>;
extern template class TObject_of<TAdaptor_message>;

// Builds the object of a block around its adaptor (of any family of the
// adaptor's kind) and attaches the adaptor.
template <class Adaptor>
TObject* createObject(const stb::TBlock& block, Adaptor* adaptor) {
    auto* object = new TObject_of<typename Adaptor::TKind>(block, adaptor);
    adaptor->attach(object);
    return object;
}

// ---- control, factory, parser ----

class TControl : public stb::TControl {
public:
    TControl();
    ~TControl() override;

    double getSecondPerFrame() const { return mSecondPerFrame; }
    void setSecondPerFrame(double seconds) { mSecondPerFrame = seconds; }
    fvb::TControl& fvb_referControl() { return mFvbControl; }
    TFunctionValue* getFunctionValue(const void* id, std::uint32_t size) const {
        return mFvbControl.getFunctionValue(id, size);
    }
    TFunctionValue* getFunctionValue_index(std::uint32_t index) const {
        return mFvbControl.getFunctionValue_index(index);
    }

    // The cutscene's origin: values sent to the stage go through the output
    // transform, values read back through its inverse.
    void setOutputTransform(float x, float y, float z, float degreesY);
    void setInputTransform(float x, float y, float z, float degreesY);
    void transformOnSet_enable(bool on) { mTransformOnSet = on; }
    void transformOnGet_enable(bool on) { mTransformOnGet = on; }
    bool transformOnSet_isEnabled() const { return mTransformOnSet; }
    bool transformOnGet_isEnabled() const { return mTransformOnGet; }
    const pc_mtx34& transformOnSet_getMatrix() const { return mOutputMatrix; }
    const pc_mtx34& transformOnGet_getMatrix() const { return mInputMatrix; }
    float transformOnSet_getRotationY() const { return mOutputAngle; }
    float transformOnGet_getRotationY() const { return mInputAngle; }

    // Through the output (input) transform when it is on; else unchanged.
    pc_vec3 transformOnSet_position(const pc_vec3& v) const;
    pc_vec3 transformOnGet_position(const pc_vec3& v) const;
    pc_vec3 transformOnSet_direction(const pc_vec3& v) const;
    pc_vec3 transformOnGet_direction(const pc_vec3& v) const;
    float transformOnSet_rotationY(float degrees) const { return mTransformOnSet ? degrees + mOutputAngle : degrees; }
    float transformOnGet_rotationY(float degrees) const { return mTransformOnGet ? degrees - mInputAngle : degrees; }

private:
    double mSecondPerFrame = 0.0;
    fvb::TControl mFvbControl;
    bool mTransformOnSet = false;
    bool mTransformOnGet = false;
    pc_vec3 mOutputOrigin{0, 0, 0};
    float mOutputAngle = 0.0f;
    pc_mtx34 mOutputMatrix;
    pc_vec3 mInputOrigin{0, 0, 0};
    float mInputAngle = 0.0f;
    pc_mtx34 mInputMatrix;
};

class TCreateObject {
public:
    TCreateObject() : mLink(this) {}
    virtual ~TCreateObject() = default;
    TCreateObject(const TCreateObject&) = delete;
    TCreateObject& operator=(const TCreateObject&) = delete;
    // True when this creator handled the block; `out` may then stay null.
    virtual bool create(TObject** out, const stb::TBlock& block) = 0;

    QSUPtrLink mLink;
};

class TFactory : public stb::TFactory {
public:
    TFactory() = default;
    ~TFactory() override;
    stb::TObject* create(const stb::TBlock& block) override;
    void addCreator(TCreateObject* creator) { mCreators.append(&creator->mLink); }
    fvb::TFactory& fvb_referFactory() { return mFvbFactory; }

private:
    QSUPtrList mCreators;
    fvb::TFactory mFvbFactory;
};

class TParse : public stb::TParse {
public:
    explicit TParse(TControl* control) : stb::TParse(control), mFvbParse(&control->fvb_referControl()) {}

    // The loaded script, which function-value blocks are converted inside.
    bool parse(void* data, std::uint32_t size, std::uint32_t flags) { return stb::TParse::parse(data, size, flags); }

protected:
    bool checkHeader(const std::uint8_t* header, std::uint32_t flags) override;
    bool parseBlockBody(const stb::TBlock& block, std::uint32_t flags) override;
    bool parseFunctionValueBlock(const stb::TBlock& block, std::uint32_t flags);

private:
    fvb::TParse mFvbParse;
};

} // namespace QStudio
