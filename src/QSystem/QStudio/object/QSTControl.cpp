// The cutscene control, factory and parser, and the variable values with the
// adaptor's binding helpers.
#include "QSystem/QStudio/QSTControl.h"

#include <cstring>

#include "QSystem/QStudio/QSTMath.h"

namespace QStudio {

// ---- variable values ----

const TVariableValue::TOutput_none_ TVariableValue::soOutput_none_;
// Static, so one fraction of a frame shifts the time of every variable value; update() adds it to
// mAge.
float TVariableValue::sfSubFrame = 0.0f;

// Leaves mValue alone. With this rule update() returns before the output call, so the last number
// stays in force.
void TVariableValue::setValue_none() {
    mAge = 0;
    mRule = TRule::None;
    mFunctionValue = nullptr;
}

// Only stores the number; mValue and the output receive it at the next update().
void TVariableValue::setValue_immediate(float value) {
    mAge = 0;
    mRule = TRule::Immediate;
    mParameter = value;
    mFunctionValue = nullptr;
}

void TVariableValue::setValue_time(float rate) {
    mAge = 0;
    mRule = TRule::Time;
    mParameter = rate;
    mFunctionValue = nullptr;
}

// Null is accepted: the rule is still set, but update() then returns without touching mValue or
// the output.
void TVariableValue::setValue_functionValue(TFunctionValue* value) {
    mAge = 0;
    mRule = TRule::FunctionValue;
    mFunctionValue = value;
}

// Computes mValue by the current rule, then hands it to mOutput. The two early returns skip the
// output as well, so a value without a source never overwrites what its target holds.
void TVariableValue::update(double secondPerFrame, TAdaptor* adaptor) {
    const double f = sfSubFrame;
    switch (mRule) {
    case TRule::None: return;
    case TRule::Immediate:
        mValue = mParameter;
        // An immediate value is delivered once. Dropping to None keeps later updates from sending
        // the same number again over a change made elsewhere.
        mRule = TRule::None;
        break;
    // Seconds since the rule was set, times the rate: age 45 at 1/30 second per frame with rate 2
    // and no sub-frame gives 3.0.
    case TRule::Time: mValue = float((double(mAge) + f) * secondPerFrame * mParameter); break;
    case TRule::FunctionValue:
        if (!mFunctionValue) return;
        // Between frames the function is sampled at the two whole frames around the moment and
        // blended linearly, not evaluated at the moment itself. With f = 0.25, samples 8 and 12
        // give 9.
        if (f > 0.0) {
            const double v0 = mFunctionValue->getValue(double(mAge) * secondPerFrame);
            const double v1 = mFunctionValue->getValue((double(mAge) + 1.0) * secondPerFrame);
            mValue = float(v0 + (v1 - v0) * f);
        } else {
            mValue = float(mFunctionValue->getValue((double(mAge) + f) * secondPerFrame));
        }
        break;
    }
    mOutput->put(mValue, adaptor);
}

// ---- adaptor helpers ----

void TAdaptor::installOutputs(const TOutputEntry* table) {
    // The table has no count: an entry with a negative index must end it. Indices for which the
    // adaptor has no value are skipped.
    for (; table->mIndex >= 0; ++table) {
        if (TVariableValue* value = referVariableValue(std::uint32_t(table->mIndex))) value->setOutput(table->mOutput);
    }
}

void TAdaptor::setVariableValue_immediate(const TIndexValue* table) {
    for (; table->mIndex >= 0; ++table) {
        if (TVariableValue* value = referVariableValue(std::uint32_t(table->mIndex)))
            value->setValue_immediate(table->mValue);
    }
}

// Goes through the immediate rule, so the three outputs are called at the next update() and not
// here.
void TAdaptor::setVariableValue_Vec(const std::uint32_t (&indices)[3], const pc_vec3& v) {
    const float parts[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        if (TVariableValue* value = referVariableValue(indices[i])) value->setValue_immediate(parts[i]);
    }
}

void TAdaptor::getVariableValue_Vec(const std::uint32_t (&indices)[3], pc_vec3* v) const {
    *v = {getValue(indices[0]), getValue(indices[1]), getValue(indices[2])};
}

void TAdaptor::setVariableValue_Color(const std::uint32_t (&indices)[4], const std::uint8_t (&rgba)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (TVariableValue* value = referVariableValue(indices[i])) value->setValue_immediate(float(rgba[i]));
    }
}

void TAdaptor::getVariableValue_Color(const std::uint32_t (&indices)[4], std::uint8_t (*rgba)[4]) const {
    for (int i = 0; i < 4; ++i) {
        // Clamped before the cast, because converting an out-of-range float to an integer is
        // undefined. 300 becomes 255, -3 and NaN become 0, and 12.9 is cut to 12.
        const float v = getValue(indices[i]);
        (*rgba)[i] = std::uint8_t(v >= 255.0f ? 255.0f : (v > 0.0f ? v : 0.0f));
    }
}

// ---- objects ----

TObject::~TObject() { delete mAdaptor; }

// The cast is unchecked, so objects of this kind must be registered with a cutscene TControl.
TControl* TObject::getCutsceneControl() const { return static_cast<TControl*>(getControl()); }

void TObject::onBegin() {
    if (mAdaptor) mAdaptor->onBegin(this);
}

void TObject::onEnd() {
    if (mAdaptor) mAdaptor->onEnd(this);
}

void TObject::onData(const void* id, std::uint32_t idSize, const void* data, std::uint32_t size) {
    if (mAdaptor) mAdaptor->onData(this, id, idSize, data, size);
}

// Moves the values on first and calls the adaptor's onUpdate last, so the adaptor works with this
// step's numbers.
void TObject::onWait(std::uint32_t frames) {
    if (!mAdaptor) return;
    const TControl* control = getCutsceneControl();
    // Without a control the step is 0: time values come out as 0 and function values are read at
    // second 0.
    const double step = control ? control->getSecondPerFrame() : 0.0;
    const std::uint32_t count = mAdaptor->getVariableValueCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        TVariableValue* value = mAdaptor->referVariableValue(i);
        value->forward(frames);
        value->update(step, mAdaptor);
    }
    mAdaptor->onUpdate(this, frames);
}

// ---- control ----

TControl::TControl() {
    pc_mtx_identity(mOutputMatrix);
    pc_mtx_identity(mInputMatrix);
}

TControl::~TControl() = default;

void TControl::setOutputTransform(float x, float y, float z, float degreesY) {
    mOutputOrigin = {x, y, z};
    mOutputAngle = degreesY;
    math::getRotationY_translation(mOutputMatrix, degreesY, mOutputOrigin);
}

void TControl::setInputTransform(float x, float y, float z, float degreesY) {
    mInputOrigin = {x, y, z};
    mInputAngle = degreesY;
    // The inverse of the output's: back by the origin, then turned back.
    pc_mtx34 rotation;
    // Undoing p' = R p + o gives p = R⁻¹ p' - R⁻¹ o, so the angle is negated and the rotation
    // starts with no translation.
    math::getRotationY_translation(rotation, -degreesY, {0, 0, 0});
    const pc_vec3 back{-x, -y, -z};
    pc_vec3 moved;
    // The translation column is applied after the rotation, so the negated origin must itself be
    // turned first. With origin (10, 0, 0) and 180 degrees it becomes (10, 0, 0), and the point
    // (10, 0, 0) maps to (-10 + 10, 0, 0), the local zero.
    pc_mtx_mult_vec(rotation, &back, &moved);
    pc_mtx_copy(rotation, mInputMatrix);
    mInputMatrix[0][3] = moved.x;
    mInputMatrix[1][3] = moved.y;
    mInputMatrix[2][3] = moved.z;
}

// With mTransformOnSet off the vector comes back unchanged, so callers can pass script coordinates
// through here unconditionally.
pc_vec3 TControl::transformOnSet_position(const pc_vec3& v) const {
    if (!mTransformOnSet) return v;
    pc_vec3 out;
    pc_mtx_mult_vec(mOutputMatrix, &v, &out);
    return out;
}

pc_vec3 TControl::transformOnGet_position(const pc_vec3& v) const {
    if (!mTransformOnGet) return v;
    pc_vec3 out;
    pc_mtx_mult_vec(mInputMatrix, &v, &out);
    return out;
}

pc_vec3 TControl::transformOnSet_direction(const pc_vec3& v) const {
    if (!mTransformOnSet) return v;
    pc_vec3 out;
    pc_mtx_mult_dir(mOutputMatrix, &v, &out);
    return out;
}

pc_vec3 TControl::transformOnGet_direction(const pc_vec3& v) const {
    if (!mTransformOnGet) return v;
    pc_vec3 out;
    pc_mtx_mult_dir(mInputMatrix, &v, &out);
    return out;
}

// ---- factory ----

TFactory::~TFactory() {
    while (QSUPtrLink* link = mCreators.getFirstLink()) mCreators.remove(link);
}

// Asks the creators in list order and the first to accept the block wins, so order matters when
// two accept the same kind. Null means none did.
stb::TObject* TFactory::create(const stb::TBlock& block) {
    for (QSUPtrLink* link = mCreators.getFirstLink(); link; link = link->getNext()) {
        TObject* object = nullptr;
        if (static_cast<TCreateObject*>(link->getObjectPtr())->create(&object, block)) return object;
    }
    return nullptr;
}

// ---- parser ----

bool TParse::checkHeader(const std::uint8_t* header, std::uint32_t) {
    // Reads up to byte 31, so the caller must supply at least 32 header bytes.
    const std::uint16_t targetVersion = binary::loadBE16(header + 30);
    // Eight bytes are compared, including the zero after the name, so a longer name that starts
    // the same way does not match.
    if (std::memcmp(header + 16, "qstudio\0", 8) != 0) return false;
    return targetVersion >= 2 && targetVersion <= 4;
}

bool TParse::parseBlockBody(const stb::TBlock& block, std::uint32_t flags) {
    if (block.getKind() == kBlockFunctionValues) return parseFunctionValueBlock(block, flags);
    return parseObjectBlock(block, flags);
}

bool TParse::parseFunctionValueBlock(const stb::TBlock& block, std::uint32_t flags) {
    // The script was handed over writable (parse); only this payload changes.
    auto* payload = const_cast<std::uint8_t*>(block.data()) + 8;
    // The payload starts after eight bytes of block header; block.size() counts them too and must
    // be at least 8, or the subtraction wraps.
    const std::uint32_t size = block.size() - 8;
    // Rewrites the payload in place, so it has to run before the parse below reads the same bytes.
    convertFunctionValuePayload(payload, size);
    return mFvbParse.parse(payload, size, flags & 0x7F);
}

} // namespace QStudio
