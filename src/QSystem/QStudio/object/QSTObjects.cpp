// The paragraph tables of the cutscene object kinds: which target of a
// paragraph code sets which variable values, and which names an adaptor
// operation.
#include <iterator>

#include "QSystem/QStudio/QSTControl.h"

namespace QStudio {

namespace {

using binary::loadBE32;
using binary::loadBEf32;

// For the name operation the whole paragraph data is the name, with size as its length; otherwise
// the first four bytes are a big-endian index. Null stands for no control or too little data.
TFunctionValue* findFunctionValue(const TObject& object, std::uint32_t operation, const void* data,
                                  std::uint32_t size) {
    const TControl* control = object.getCutsceneControl();
    if (!control) return nullptr;
    if (operation == kOperationFunctionValueName) return control->getFunctionValue(data, size);
    if (size < 4) return nullptr;
    return control->getFunctionValue_index(loadBE32(data));
}

// Translates one paragraph operation into a rule on the value. Data too short for a number or an
// index, and operations not listed here, leave the previous rule running.
void bindValue(const TObject& object, TVariableValue* value, std::uint32_t operation, const void* data,
               std::uint32_t size) {
    switch (operation) {
    case kOperationNone: value->setValue_none(); break;
    case kOperationImmediate:
        if (size >= 4) value->setValue_immediate(loadBEf32(data));
        break;
    case kOperationTime:
        if (size >= 4) value->setValue_time(loadBEf32(data));
        break;
    case kOperationFunctionValueName:
    case kOperationFunctionValueIndex:
        // A name may have any length, so only the index form is checked for four bytes. A failed
        // lookup still replaces the old rule: the value is bound to null and sends no output until
        // it is set again.
        if (operation == kOperationFunctionValueName || size >= 4)
            value->setValue_functionValue(findFunctionValue(object, operation, data, size));
        break;
    default: break;
    }
}

// Operations 1, 2, 3 and 0x12 on consecutive values, one datum each.
void bindCompound(const TObject& object, TAdaptor* adaptor, std::uint32_t first, std::uint32_t count,
                  std::uint32_t operation, const std::uint8_t* data, std::uint32_t size) {
    // The name operation is left out because a name fills the whole paragraph and cannot be
    // divided among the components.
    const bool perComponent =
        operation == kOperationImmediate || operation == kOperationTime || operation == kOperationFunctionValueIndex;
    if (operation != kOperationNone && !perComponent) return;
    // Checked for the whole group before anything is set, so a short paragraph never changes only
    // some of the components. Three components need 12 bytes.
    if (perComponent && size < 4 * count) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        TVariableValue* value = adaptor->referVariableValue(first + i);
        if (!value) return;
        // Component i reads the four bytes at 4 * i. The none operation carries no data, so it
        // passes null and 0, which bindValue does not read in that case.
        bindValue(object, value, operation, perComponent ? data + 4 * i : nullptr, perComponent ? 4 : 0);
    }
}

// These four helpers fill the table rows. Here the paragraph drives one variable value, so neither
// a function nor an output is needed.
template <class A>
constexpr TTarget<A> value(std::uint16_t target, std::uint8_t index) {
    return {target, TTargetKind::Value, index, 1, nullptr, nullptr};
}
// Covers count consecutive values from first on. Tables often list the same values singly as well,
// so a script can set one axis or the whole group.
template <class A>
constexpr TTarget<A> compound(std::uint16_t target, std::uint8_t first, std::uint8_t count) {
    return {target, TTargetKind::Compound, first, count, nullptr, nullptr};
}
// The adaptor's function receives the operation and raw data itself; no variable value is
// involved, hence the zero index and count.
template <class A>
constexpr TTarget<A> operation(std::uint16_t target, typename TTarget<A>::TOperationFn fn) {
    return {target, TTargetKind::Operation, 0, 0, fn, nullptr};
}
// A switch that can be set in two ways: directly through fn, or over time by a function value
// whose number reaches the adaptor through output.
template <class A>
constexpr TTarget<A> boolean(std::uint16_t target, std::uint8_t index, typename TTarget<A>::TOperationFn fn,
                             const TVariableValue::TOutput* output) {
    return {target, TTargetKind::Boolean, index, 1, fn, output};
}

} // namespace

// Splits the paragraph code into target and operation, finds the target in the table of this
// object kind and carries the operation out. Codes outside the table's range or without a row are
// ignored.
template <class A>
void TObject_of<A>::onParagraph(std::uint32_t type, const void* data, std::uint32_t size) {
    A* adaptor = getAdaptor();
    const TTable& kind = table();
    if (!adaptor || type < kind.mFirstCode || type > kind.mLastCode) return;
    // The low five bits are the operation and the rest is the target: code 2114 is 66 * 32 + 2, so
    // target 66 with operation 2.
    const std::uint32_t target = type >> 5;
    const std::uint32_t op = type & 31;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < kind.mCount; ++i) {
        const TTarget<A>& entry = kind.mTargets[i];
        // The table is searched in order and the return after the switch ends at the first match,
        // so a second row for the same target would never be reached.
        if (entry.mTarget != target) continue;
        switch (entry.mKind) {
        case TTargetKind::Value:
            if (TVariableValue* v = adaptor->referVariableValue(entry.mFirst)) bindValue(*this, v, op, data, size);
            break;
        // The typed byte pointer is passed here because bindCompound steps through the data by
        // component.
        case TTargetKind::Compound: bindCompound(*this, adaptor, entry.mFirst, entry.mCount, op, bytes, size); break;
        case TTargetKind::Operation: (adaptor->*entry.mOperation)(op, data, size); break;
        case TTargetKind::Boolean: {
            TVariableValue* v = adaptor->referVariableValue(entry.mFirst);
            // Only function values run through the variable value. The output has to be in place
            // by the next update, which sends the function's number to the switch.
            if (op == kOperationFunctionValueName || op == kOperationFunctionValueIndex) {
                v->setOutput(entry.mBooleanOutput);
                bindValue(*this, v, op, data, size);
            } else if (op == kOperationBooleanOutput) {
                // Installs the output alone; the value keeps its present rule, and the paragraph
                // data is not read.
                v->setOutput(entry.mBooleanOutput);
            } else {
                (adaptor->*entry.mOperation)(op, data, size);
            }
            break;
        }
        }
        return;
    }
}

// ---- actor ----

namespace {
using Actor = TAdaptor_actor;
// The outputs stand above the table because its boolean rows take their addresses. They also need
// static lifetime, since variable values keep pointers to them.
const TOutputVariableValue_BOOL_<Actor> sActorRelationOn(&Actor::setRelationOn);
const TOutputVariableValue_BOOL_<Actor> sActorLinkOn(&Actor::setLinkOn);
// Targets 9 to 11 set values 3 to 5 one at a time and target 12 sets the three together; 13 to 16
// and 17 to 20 repeat the pattern for values 6 to 8 and 9 to 11. Values 12 and 13 belong to the
// two switches.
const TTarget<Actor> sActorTargets[] = {
    value<Actor>(9, 3),
    value<Actor>(10, 4),
    value<Actor>(11, 5),
    compound<Actor>(12, 3, 3),
    value<Actor>(13, 6),
    value<Actor>(14, 7),
    value<Actor>(15, 8),
    compound<Actor>(16, 6, 3),
    value<Actor>(17, 9),
    value<Actor>(18, 10),
    value<Actor>(19, 11),
    compound<Actor>(20, 9, 3),
    value<Actor>(59, 0),
    value<Actor>(75, 1),
    operation<Actor>(48, &Actor::setParentObject),
    operation<Actor>(49, &Actor::setParentNode),
    boolean<Actor>(50, 12, &Actor::setRelationOn, &sActorRelationOn),
    operation<Actor>(81, &Actor::setRelationType),
    operation<Actor>(51, &Actor::setLinkObject),
    operation<Actor>(52, &Actor::setLinkNode),
    boolean<Actor>(53, 13, &Actor::setLinkOn, &sActorLinkOn),
    operation<Actor>(57, &Actor::setFirstID),
    operation<Actor>(58, &Actor::setSecondID),
    operation<Actor>(67, &Actor::setAnimationOutside),
    operation<Actor>(76, &Actor::setThirdID),
    operation<Actor>(78, &Actor::setTextureAnimationOutside),
};
} // namespace

template <>
const TObject_actor::TTable& TObject_actor::table() {
    // The limits follow from the lowest and highest target: 9 * 32 = 288 and 81 * 32 + 31 = 2623.
    // A new row outside them needs the limits widened, or onParagraph drops its codes before the
    // search.
    static const TTable sTable{288, 2623, sActorTargets, std::size(sActorTargets)};
    return sTable;
}

// ---- camera ----

namespace {
using Camera = TAdaptor_camera;
const TOutputVariableValue_BOOL_<Camera> sCameraRelationOn(&Camera::setRelationOn);
const TOutputVariableValue_BOOL_<Camera> sCameraTargetRelationOn(&Camera::setTargetRelationOn);
// Indices are the camera's own and do not follow the target numbers: 39 sets value 6 and 38 sets
// value 7. Targets 48 to 50 and 81 concern the camera's relation, 82 to 84 that of its target.
const TTarget<Camera> sCameraTargets[] = {
    value<Camera>(21, 0),
    value<Camera>(22, 1),
    value<Camera>(23, 2),
    compound<Camera>(24, 0, 3),
    value<Camera>(25, 3),
    value<Camera>(26, 4),
    value<Camera>(27, 5),
    compound<Camera>(28, 3, 3),
    value<Camera>(39, 6),
    value<Camera>(38, 7),
    value<Camera>(40, 8),
    value<Camera>(41, 9),
    compound<Camera>(42, 8, 2),
    operation<Camera>(48, &Camera::setParentObject),
    operation<Camera>(49, &Camera::setParentNode),
    boolean<Camera>(50, 10, &Camera::setRelationOn, &sCameraRelationOn),
    operation<Camera>(81, &Camera::setRelationType),
    operation<Camera>(82, &Camera::setTargetObject),
    operation<Camera>(83, &Camera::setTargetNode),
    boolean<Camera>(84, 11, &Camera::setTargetRelationOn, &sCameraTargetRelationOn),
};
} // namespace

template <>
const TObject_camera::TTable& TObject_camera::table() {
    // From 21 * 32 = 672 to 84 * 32 + 31 = 2719.
    static const TTable sTable{672, 2719, sCameraTargets, std::size(sCameraTargets)};
    return sTable;
}

// ---- lights and fog ----

namespace {
using Light = TAdaptor_light;
const TOutputVariableValue_BOOL_<Light> sLightEnable(&Light::setEnable);
// Targets 33 and 34 both start at value 0 and differ only in taking three or four components.
// Targets 21 to 24 lead to values 4 to 6 here but to 0 to 2 in the camera table, so an index has
// meaning only within its own table.
const TTarget<Light> sLightTargets[] = {
    value<Light>(29, 0),
    value<Light>(30, 1),
    value<Light>(31, 2),
    value<Light>(32, 3),
    compound<Light>(33, 0, 3),
    compound<Light>(34, 0, 4),
    value<Light>(21, 4),
    value<Light>(22, 5),
    value<Light>(23, 6),
    compound<Light>(24, 4, 3),
    value<Light>(25, 7),
    value<Light>(26, 8),
    value<Light>(27, 9),
    compound<Light>(28, 7, 3),
    value<Light>(35, 10),
    value<Light>(36, 11),
    compound<Light>(37, 10, 2),
    boolean<Light>(54, 12, &Light::setEnable, &sLightEnable),
    operation<Light>(55, &Light::setLightKindCode),
};

using Ambient = TAdaptor_ambientLight;
// Uses the same six targets and value indices 0 to 3 as the first rows of the light table.
const TTarget<Ambient> sAmbientTargets[] = {
    value<Ambient>(29, 0), value<Ambient>(30, 1),       value<Ambient>(31, 2),
    value<Ambient>(32, 3), compound<Ambient>(33, 0, 3), compound<Ambient>(34, 0, 4),
};

using Fog = TAdaptor_fog;
// Targets 35 to 42 lie inside this kind's code range but have no row, so such paragraphs pass the
// range check and then do nothing.
const TTarget<Fog> sFogTargets[] = {
    value<Fog>(29, 0),       value<Fog>(30, 1), value<Fog>(31, 2), value<Fog>(32, 3),       compound<Fog>(33, 0, 3),
    compound<Fog>(34, 0, 4), value<Fog>(43, 4), value<Fog>(44, 5), compound<Fog>(45, 4, 2),
};
} // namespace

template <>
const TObject_light::TTable& TObject_light::table() {
    // Highest target 55: 55 * 32 + 31 = 1791.
    static const TTable sTable{672, 1791, sLightTargets, std::size(sLightTargets)};
    return sTable;
}

template <>
const TObject_ambientLight::TTable& TObject_ambientLight::table() {
    static const TTable sTable{928, 1119, sAmbientTargets, std::size(sAmbientTargets)};
    return sTable;
}

template <>
const TObject_fog::TTable& TObject_fog::table() {
    static const TTable sTable{928, 1471, sFogTargets, std::size(sFogTargets)};
    return sTable;
}

// ---- particle ----

namespace {
using Particle = TAdaptor_particle;
const TOutputVariableValue_BOOL_<Particle> sParticleRelationOn(&Particle::setRelationOn);
// The value indices must agree with the index arrays and start table of the particle adaptor,
// which reads 0 to 8 for placement and 9 to 16 for its two colours. Target 33 leaves the fourth
// colour component alone; 34 sets it too.
const TTarget<Particle> sParticleTargets[] = {
    value<Particle>(9, 0),
    value<Particle>(10, 1),
    value<Particle>(11, 2),
    compound<Particle>(12, 0, 3),
    value<Particle>(13, 3),
    value<Particle>(14, 4),
    value<Particle>(15, 5),
    compound<Particle>(16, 3, 3),
    value<Particle>(17, 6),
    value<Particle>(18, 7),
    value<Particle>(19, 8),
    compound<Particle>(20, 6, 3),
    value<Particle>(29, 9),
    value<Particle>(30, 10),
    value<Particle>(31, 11),
    value<Particle>(32, 12),
    compound<Particle>(33, 9, 3),
    compound<Particle>(34, 9, 4),
    value<Particle>(69, 13),
    value<Particle>(70, 14),
    value<Particle>(71, 15),
    value<Particle>(72, 16),
    compound<Particle>(73, 13, 3),
    compound<Particle>(74, 13, 4),
    operation<Particle>(68, &Particle::setResourceID),
    operation<Particle>(79, &Particle::begin),
    operation<Particle>(46, &Particle::beginFadeIn),
    operation<Particle>(80, &Particle::end),
    operation<Particle>(47, &Particle::endFadeOut),
    operation<Particle>(48, &Particle::setParentObject),
    operation<Particle>(49, &Particle::setParentNode),
    boolean<Particle>(50, 17, &Particle::setRelationOn, &sParticleRelationOn),
};
} // namespace

template <>
const TObject_particle::TTable& TObject_particle::table() {
    // The highest target is 80, the end operation, not the last row: 80 * 32 + 31 = 2591.
    static const TTable sTable{288, 2591, sParticleTargets, std::size(sParticleTargets)};
    return sTable;
}

// ---- sound ----

namespace {
using Sound = TAdaptor_sound;
const TOutputVariableValue_BOOL_<Sound> sSoundRelationOn(&Sound::setRelationOn);
const TOutputVariableValue_BOOL_<Sound> sSoundPositioned(&Sound::setPositioned);
// Values 3 and 4 are the two switches, so the single values of targets 61 to 65 begin at 5.
const TTarget<Sound> sSoundTargets[] = {
    value<Sound>(21, 0),
    value<Sound>(22, 1),
    value<Sound>(23, 2),
    compound<Sound>(24, 0, 3),
    value<Sound>(61, 5),
    value<Sound>(62, 6),
    value<Sound>(63, 7),
    value<Sound>(64, 8),
    value<Sound>(65, 9),
    operation<Sound>(60, &Sound::setSoundID),
    operation<Sound>(79, &Sound::begin),
    operation<Sound>(46, &Sound::beginFadeIn),
    operation<Sound>(80, &Sound::end),
    operation<Sound>(47, &Sound::endFadeOut),
    operation<Sound>(48, &Sound::setParentObject),
    operation<Sound>(49, &Sound::setParentNode),
    boolean<Sound>(50, 3, &Sound::setRelationOn, &sSoundRelationOn),
    boolean<Sound>(56, 4, &Sound::setPositioned, &sSoundPositioned),
};
} // namespace

template <>
const TObject_sound::TTable& TObject_sound::table() {
    static const TTable sTable{672, 2591, sSoundTargets, std::size(sSoundTargets)};
    return sTable;
}

// ---- message ----

namespace {
using Message = TAdaptor_message;
const TTarget<Message> sMessageTargets[] = {
    operation<Message>(66, &Message::setMessage),
};
} // namespace

template <>
const TObject_message::TTable& TObject_message::table() {
    // One target only, so the range is its 32 operations: 66 * 32 = 2112 to 2143.
    static const TTable sTable{2112, 2143, sMessageTargets, std::size(sMessageTargets)};
    return sTable;
}

// The member templates are defined in this source file, so each object kind has to be instantiated
// here for other sources to link. The table() specializations must come before these lines.
template class TObject_of<TAdaptor_actor>;
template class TObject_of<TAdaptor_camera>;
template class TObject_of<TAdaptor_light>;
template class TObject_of<TAdaptor_ambientLight>;
template class TObject_of<TAdaptor_fog>;
template class TObject_of<TAdaptor_particle>;
template class TObject_of<TAdaptor_sound>;
template class TObject_of<TAdaptor_message>;

} // namespace QStudio
