// The general enemy effects and the table of enemy types they are sized by.
#include "efx/TEnemy.h"
#include "efx/TEnemyGeneral.h"

namespace efx {

namespace {

// Sizes enemy effects from one table keyed by enemy type. A create that takes an enemy type looks
// up its factor or size class, multiplies it by the argument's scale and writes the product onto
// the emitters; a zero factor, a size of none or a failed base create ends it with false. Other
// creates take their scale straight from the argument or from a member. TEnemyHamon works in two
// stages: create only stores the type and scale, and update, called every frame, starts, moves and
// fades the ripples by the enemy's depth in water.
constexpr const char* kEfxEnemyGeneralSource = "plugProjectQuilloryU/efxEnemyGeneral";

// Types not listed make none of the effects. Dizzy and death cover types up
// to 97; the ripple depth limit types 1 to 96.
constexpr EnemyEffectRow kEnemyRows[] = {
    {1, "Koderede", 0.65f, 0.85f, 0.45f, 27.0f, {kSizeSmall, 1.4f}, {kSizeSmall, 1.0f}},
    {2, "Derede", 1.75f, 1.8f, 1.3f, 80.0f, {kSizeMedium, 0.92f}, {kSizeMedium, 1.4f}},
    {3, "BluePom", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeMedium, 1.0f}, {kSizeNone, 0.0f}},
    {4, "RedPom", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeMedium, 1.0f}, {kSizeNone, 0.0f}},
    {5, "YellowPom", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeMedium, 1.0f}, {kSizeNone, 0.0f}},
    {6, "BlackPom", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeMedium, 1.0f}, {kSizeNone, 0.0f}},
    {7, "WhitePom", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeMedium, 1.0f}, {kSizeNone, 0.0f}},
    {8, "RandPom", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeMedium, 1.0f}, {kSizeNone, 0.0f}},
    {9, "Kogane", 0.0f, 0.94f, 0.75f, 20.0f, {kSizeSmall, 1.25f}, {kSizeNone, 0.0f}},
    {10, "Wealthy", 0.0f, 0.94f, 0.7f, 15.0f, {kSizeSmall, 1.25f}, {kSizeNone, 0.0f}},
    {11, "Fart", 0.0f, 0.94f, 0.7f, 15.0f, {kSizeSmall, 1.25f}, {kSizeNone, 0.0f}},
    {12, "UjiA", 0.45f, 0.6f, 0.45f, 12.0f, {kSizeSmall, 1.0f}, {kSizeNone, 0.0f}},
    {13, "UjiB", 0.45f, 0.6f, 0.45f, 12.0f, {kSizeSmall, 1.0f}, {kSizeNone, 0.0f}},
    {14, "Tobi", 0.45f, 0.6f, 0.45f, 12.0f, {kSizeSmall, 1.0f}, {kSizeNone, 0.0f}},
    {15, "Armor", 1.15f, 1.45f, 1.4f, 40.0f, {kSizeMedium, 0.85f}, {kSizeNone, 0.0f}},
    {16, "Qurione", 0.0f, 0.6f, 0.0f, 0.0f, {kSizeSmall, 1.1f}, {kSizeNone, 0.0f}},
    {17, "Frog", 1.0f, 1.0f, 1.0f, 40.0f, {kSizeMedium, 0.7f}, {kSizeNone, 0.0f}},
    {18, "MaroFrog", 0.93f, 1.0f, 1.0f, 30.0f, {kSizeMedium, 0.6f}, {kSizeNone, 0.0f}},
    {20, "Hiba", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeSmall, 1.0f}, {kSizeNone, 0.0f}},
    {21, "GasHiba", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeSmall, 1.0f}, {kSizeNone, 0.0f}},
    {22, "ElecHiba", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeSmall, 1.0f}, {kSizeNone, 0.0f}},
    {23, "Sarai", 0.78f, 0.9f, 0.9f, 40.0f, {kSizeMedium, 0.65f}, {kSizeNone, 0.0f}},
    {24, "Tank", 0.88f, 1.0f, 0.8f, 34.0f, {kSizeMedium, 0.6f}, {kSizeSmall, 1.0f}},
    {25, "Wtank", 0.88f, 1.0f, 0.8f, 34.0f, {kSizeMedium, 0.6f}, {kSizeSmall, 1.0f}},
    {26, "Catfish", 1.1f, 1.3f, 1.0f, 30.0f, {kSizeMedium, 0.75f}, {kSizeNone, 0.0f}},
    {27, "Tadpole", 0.53f, 0.75f, 0.55f, 17.0f, {kSizeSmall, 1.2f}, {kSizeNone, 0.0f}},
    {28, "ElecBug", 0.0f, 0.9f, 0.9f, 27.0f, {kSizeMedium, 0.65f}, {kSizeNone, 0.0f}},
    {29, "Mar", 0.21f, 0.0f, 2.0f, 80.0f, {kSizeMedium, 1.2f}, {kSizeNone, 0.0f}},
    {31, "Baby", 0.6f, 0.8f, 0.65f, 20.0f, {kSizeSmall, 1.0f}, {kSizeNone, 0.0f}},
    {32, "Demon", 0.78f, 0.9f, 0.9f, 40.0f, {kSizeMedium, 0.65f}, {kSizeNone, 0.0f}},
    {33, "FireDerede", 1.9f, 1.8f, 1.3f, 80.0f, {kSizeMedium, 0.92f}, {kSizeMedium, 1.4f}},
    {34, "SnakeCrow", 0.0f, 1.5f, 1.3f, 0.0f, {kSizeNone, 0.0f}, {kSizeNone, 0.0f}},
    {35, "KumaDerede", 1.75f, 1.8f, 1.3f, 80.0f, {kSizeMedium, 0.92f}, {kSizeMedium, 1.4f}},
    {36, "Bomb", 0.0f, 0.0f, 0.0f, 0.0f, {kSizeMedium, 0.65f}, {kSizeNone, 0.0f}},
    {37, "Egg", 0.0f, 0.0f, 0.65f, 26.0f, {kSizeSmall, 1.5f}, {kSizeNone, 0.0f}},
    {38, "PanModoki", 0.8f, 0.95f, 0.8f, 35.0f, {kSizeSmall, 1.6f}, {kSizeSmall, 1.3f}},
    {40, "OoPanModoki", 1.55f, 1.7f, 1.35f, 80.0f, {kSizeMedium, 0.85f}, {kSizeMedium, 1.0f}},
    {41, "Fuefuki", 0.77f, 0.85f, 1.0f, 40.0f, {kSizeSmall, 1.4f}, {kSizeSmall, 1.5f}},
    {42, "BlueDerede", 1.75f, 1.8f, 1.3f, 80.0f, {kSizeMedium, 0.92f}, {kSizeMedium, 1.4f}},
    {43, "YellowDerede", 1.75f, 1.8f, 1.3f, 80.0f, {kSizeMedium, 0.92f}, {kSizeMedium, 1.4f}},
    {44, "BlueKoderede", 0.65f, 0.85f, 0.45f, 27.0f, {kSizeSmall, 1.4f}, {kSizeSmall, 1.0f}},
    {45, "YellowKoderede", 0.65f, 0.85f, 0.45f, 27.0f, {kSizeSmall, 1.4f}, {kSizeSmall, 1.0f}},
    {53, "KingDerede", 2.15f, 2.0f, 1.85f, 0.0f, {kSizeMedium, 1.25f}, {kSizeMedium, 1.25f}},
    {54, "Miulin", 1.25f, 1.5f, 1.15f, 60.0f, {kSizeMedium, 0.8f}, {kSizeMedium, 0.9f}},
    {55, "Hanachirashi", 1.35f, 0.0f, 1.5f, 50.0f, {kSizeMedium, 0.72f}, {kSizeNone, 0.0f}},
    {57, "Kurage", 1.3f, 0.0f, 1.35f, 60.0f, {kSizeMedium, 0.7f}, {kSizeNone, 0.0f}},
    {58, "BombSarai", 0.75f, 1.35f, 1.4f, 110.0f, {kSizeMedium, 0.8f}, {kSizeNone, 0.0f}},
    {59, "FireZudarur", 0.65f, 0.7f, 1.1f, 45.0f, {kSizeSmall, 1.3f}, {kSizeSmall, 1.3f}},
    {60, "WaterZudarur", 0.65f, 0.7f, 1.1f, 45.0f, {kSizeSmall, 1.3f}, {kSizeSmall, 1.3f}},
    {61, "GasZudarur", 0.65f, 0.7f, 1.1f, 45.0f, {kSizeSmall, 1.3f}, {kSizeSmall, 1.3f}},
    {62, "ElecZudarur", 0.65f, 0.7f, 1.1f, 45.0f, {kSizeSmall, 1.3f}, {kSizeSmall, 1.3f}},
    {63, "Jigumo", 0.75f, 1.0f, 0.9f, 40.0f, {kSizeSmall, 1.5f}, {kSizeNone, 0.0f}},
    {65, "Imomushi", 0.62f, 0.0f, 0.6f, 15.0f, {kSizeNone, 0.0f}, {kSizeNone, 0.0f}},
    {67, "LeafDerede", 0.96f, 0.9f, 0.75f, 20.0f, {kSizeSmall, 1.65f}, {kSizeMedium, 0.6f}},
    {68, "TamagoMushi", 0.0f, 0.7f, 0.6f, 20.0f, {kSizeSmall, 1.2f}, {kSizeNone, 0.0f}},
    {70, "SnakeWhole", 1.25f, 1.5f, 1.3f, 0.0f, {kSizeNone, 0.0f}, {kSizeNone, 0.0f}},
    {71, "UmiMushi", 2.45f, 0.0f, 0.0f, 0.0f, {kSizeMedium, 1.2f}, {kSizeNone, 0.0f}},
    {72, "OniKurage", 1.9f, 0.0f, 2.0f, 100.0f, {kSizeMedium, 0.9f}, {kSizeNone, 0.0f}},
    {75, "Kabuto", 1.4f, 1.5f, 1.3f, 55.0f, {kSizeMedium, 0.8f}, {kSizeSmall, 1.6f}},
    {76, "KumaKoderede", 0.65f, 0.85f, 0.45f, 27.0f, {kSizeSmall, 1.4f}, {kSizeSmall, 1.0f}},
    {77, "ShijimiChou", 0.65f, 0.55f, 0.9f, 20.0f, {kSizeSmall, 0.9f}, {kSizeNone, 0.0f}},
    {78, "MiniHoudai", 1.45f, 1.6f, 1.35f, 0.0f, {kSizeMedium, 0.85f}, {kSizeMedium, 1.0f}},
    {79, "Sokkuri", 0.85f, 0.9f, 1.0f, 12.0f, {kSizeSmall, 1.4f}, {kSizeNone, 0.0f}},
    {84, "Hana", 1.45f, 1.45f, 1.8f, 0.0f, {kSizeMedium, 0.9f}, {kSizeSmall, 1.6f}},
    {93, "BombZudarur", 0.65f, 0.7f, 1.1f, 45.0f, {kSizeSmall, 1.3f}, {kSizeSmall, 1.3f}},
    {94, "DangoMushi", 0.0f, 2.5f, 2.8f, 0.0f, {kSizeMedium, 1.45f}, {kSizeMedium, 1.35f}},
    {95, "Rkabuto", 1.4f, 1.5f, 1.3f, 55.0f, {kSizeMedium, 0.8f}, {kSizeSmall, 1.6f}},
    {96, "Fkabuto", 1.4f, 1.5f, 1.3f, 55.0f, {kSizeMedium, 0.8f}, {kSizeSmall, 1.6f}},
    {97, "FminiHoudai", 1.45f, 1.6f, 1.35f, 0.0f, {kSizeMedium, 0.85f}, {kSizeMedium, 1.0f}},
    {98, "Tyre", 0.0f, 0.0f, 1.5f, 0.0f, {kSizeNone, 0.0f}, {kSizeNone, 0.0f}},
    {99, "BlackMan", 0.0f, 0.0f, 1.5f, 0.0f, {kSizeMedium, 0.75f}, {kSizeMedium, 1.0f}},
};

// These limits cut off only the lookups that name them. Types 98 and 99 still get their ripple,
// appearance and walk entries, because those lookups go to the table directly.
constexpr std::int32_t kLastDizzyDeathType = 97;
constexpr std::int32_t kLastDepthType = 96;
// The second ripple shows only above this scale.
constexpr float kSecondRippleScale = 0.75f;

// Callers pass __LINE__ themselves, so a report points at the effect whose check failed and not at
// this helper.
void requireKind(const Arg* arg, const char* kind, int line) { checkArg(arg, kind, kEfxEnemyGeneralSource, line); }

// Zero stands for three cases alike: a type past the limit, a type without a row such as 19, and a
// row that holds zero such as type 3. Callers take it as the sign to make no effect.
float dizzyFactor(std::int32_t type) {
    const EnemyEffectRow* row = type <= kLastDizzyDeathType ? enemyEffectRow(type) : nullptr;
    return row ? row->dizzy : 0.0f;
}

float deathFactor(std::int32_t type) {
    const EnemyEffectRow* row = type <= kLastDizzyDeathType ? enemyEffectRow(type) : nullptr;
    return row ? row->death : 0.0f;
}

float rippleFactor(std::int32_t type) {
    const EnemyEffectRow* row = enemyEffectRow(type);
    return row ? row->ripple : 0.0f;
}

EnemyEffectSize walkSize(std::int32_t type) {
    const EnemyEffectRow* row = enemyEffectRow(type);
    // An unlisted type gets a default EnemyEffectSize. The rule that such types make no effect
    // holds here only while that default has the size kSizeNone, which playSized turns away.
    return row ? row->walk : EnemyEffectSize();
}

template <int N>
void scaleAll(TSimpleN<N>& effect, float k) {
    for (QPABaseEmitter* emitter : effect.mEmitters) applyScale(emitter, k);
}

// The base's one-shot, then scale k on every emitter.
template <int N>
bool playScaled(TSimpleN<N>& effect, ArgScale& at, float k) {
    // The qualified call runs the base create even where the class overrides it, as TEnemyBombS
    // does. The override would check the argument and write its scale of 1 first; this way k is
    // the one scale written.
    if (!effect.TSimpleN<N>::create(&at)) return false;
    scaleAll(effect, k);
    return true;
}

// The small or medium one-shot of a size class, played at the argument's
// position and scaled by the class's factor times the argument's scale.
template <class Small, class Medium>
bool playSized(const ArgEnemyType& arg, const EnemyEffectSize& size) {
    if (size.size == kSizeNone) return false;
    // Type 53 is medium with a factor of 1.25 in both its size entries, so an argument scale of 2
    // plays the medium effect at 2.5.
    const float k = size.factor * arg.scale;
    // This argument only carries the position. Its scale of 1 is never applied, since playScaled
    // passes k separately.
    ArgScale at(arg.position, 1.0f);
    if (size.size == kSizeSmall) {
        // The effect object is gone when this returns and no handle is kept, so a caller cannot
        // fade, move or kill the burst afterwards.
        Small effect;
        return playScaled(effect, at, k);
    }
    // Whatever is neither none nor small lands here, so a new size class would play as medium
    // until it gets a branch of its own.
    Medium effect;
    return playScaled(effect, at, k);
}

} // namespace

// Scans from the top and returns the first match, so a second row with the same type would never
// be reached. The pointer leads into the constant table and stays valid; it is null for the gaps
// in the numbering, and callers must test it.
const EnemyEffectRow* enemyEffectRow(std::int32_t type) {
    for (const EnemyEffectRow& row : kEnemyRows)
        if (row.type == type) return &row;
    return nullptr;
}

// Both the appearance smoke and the bomb take their size from this entry, so changing a row's
// appear size changes both effects.
EnemyEffectSize enemyEffectSize(std::int32_t type) {
    const EnemyEffectRow* row = enemyEffectRow(type);
    return row ? row->appear : EnemyEffectSize();
}

void applyScale(QPABaseEmitter* emitter, float k) {
    if (!emitter) return;
    // The scale is assigned, not multiplied: calling with 2 and then 3 leaves 3. A null emitter is
    // passed over above, which lets callers hand in emitter slots without testing them.
    emitter->mGlobalScale = pc_vec3{k, k, k};
    emitter->mGlobalParticleScale[0] = emitter->mGlobalParticleScale[1] = k;
}

// The stars grow slower than the global scale.
bool TEnemyPiyo::create(Arg* arg) {
    requireKind(arg, "ArgEnemyType", __LINE__);
    const auto* typed = static_cast<ArgEnemyType*>(arg);
    const float a = dizzyFactor(typed->type);
    // Tested before the base create, so an enemy without this effect never gets an emitter that
    // would then have to be removed.
    if (a == 0.0f) return false;
    if (!TSync::create(arg)) return false;
    const float k = a * typed->scale;
    mEmitter->mGlobalScale = pc_vec3{k, k, k};
    // Half of the distance from 1 is used: a k of 3 gives particles of 2, a k of 0.5 gives 0.75,
    // and a k of 1 leaves both at 1.
    mEmitter->mGlobalParticleScale[0] = mEmitter->mGlobalParticleScale[1] = (k - 1.0f) * 0.5f + 1.0f;
    return true;
}

bool TEnemyDead::create(Arg* arg) {
    requireKind(arg, "ArgEnemyType", __LINE__);
    const auto* typed = static_cast<ArgEnemyType*>(arg);
    const float a = deathFactor(typed->type);
    if (a == 0.0f) return false;
    if (!TSimpleN<1>::create(arg)) return false;
    // The death factor and the enemy's own scale multiply, so a factor of 1.5 on an enemy of scale
    // 2 gives 3.
    applyScale(mEmitters[0], a * typed->scale);
    return true;
}

// Plays at the caller's scale without the table, so neither the enemy type nor the limit on death
// types has a say here.
bool TEnemyDead_ArgScale::create(Arg* arg) {
    requireKind(arg, "ArgScale", __LINE__);
    if (!TSimpleN<1>::create(arg)) return false;
    applyScale(mEmitters[0], static_cast<ArgScale*>(arg)->scale);
    return true;
}

// The small walk smoke reads the scale of whatever scale argument it is given.
bool TEnemyScaledShot1::create(Arg* arg) {
    // With mNamesArg set, the argument must name itself ArgScale. Without it only null is reported
    // and other names pass, but the cast below still reads the argument as an ArgScale, so it must
    // be one or derive from it.
    if (mNamesArg) requireKind(arg, "ArgScale", __LINE__);
    if (!arg) requireKind(arg, "ArgScale", __LINE__);
    const float s = static_cast<ArgScale*>(arg)->scale;
    if (!TSimpleN<1>::create(arg)) return false;
    applyScale(mEmitters[0], s);
    return true;
}

// This override serves callers that bring their own scale. Bombs sized by enemy type go through
// playSized, which calls the base create and skips it.
bool TEnemyBombS::create(Arg* arg) {
    requireKind(arg, "ArgScale", __LINE__);
    if (!TSimpleN<4>::create(arg)) return false;
    scaleAll(*this, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TEnemyBombM::create(Arg* arg) {
    requireKind(arg, "ArgScale", __LINE__);
    if (!TSimpleN<4>::create(arg)) return false;
    scaleAll(*this, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TEnemyDownWat::create(Arg* arg) {
    requireKind(arg, "ArgScale", __LINE__);
    const float s = static_cast<ArgScale*>(arg)->scale;
    if (!TSimpleN<3>::create(arg)) return false;
    scaleAll(*this, s);
    return true;
}

bool TEnemyDive::create(Arg* arg) {
    requireKind(arg, "ArgScale", __LINE__);
    const float s = static_cast<ArgScale*>(arg)->scale;
    if (!TSimpleN<2>::create(arg)) return false;
    scaleAll(*this, s);
    return true;
}

bool TEnemyDownSmoke::create(Arg* arg) {
    if (!arg) requireKind(arg, "Arg", __LINE__);
    if (!TSimpleN<1>::create(arg)) return false;
    // The scale comes from the member and not from the argument, so it must be set before create
    // is called. Any kind of argument will do, as only null is reported.
    applyScale(mEmitters[0], mScale);
    return true;
}

bool TEnemyApsmoke::create(Arg* arg) {
    requireKind(arg, "ArgEnemyType", __LINE__);
    const auto* typed = static_cast<ArgEnemyType*>(arg);
    return playSized<TEnemyApsmokeS, TEnemyApsmokeM>(*typed, enemyEffectSize(typed->type));
}

bool TEnemyBomb::create(Arg* arg) {
    requireKind(arg, "ArgEnemyType", __LINE__);
    const auto* typed = static_cast<ArgEnemyType*>(arg);
    return playSized<TEnemyBombS, TEnemyBombM>(*typed, enemyEffectSize(typed->type));
}

bool TEnemyWalkSmoke::create(Arg* arg) {
    requireKind(arg, "ArgEnemyType", __LINE__);
    const auto* typed = static_cast<ArgEnemyType*>(arg);
    // Uses the walk entry, which is separate from the appear entry: type 3 has a medium appearance
    // but a walk size of none, so it makes no walk smoke.
    return playSized<TEnemyWalkSmokeS, TEnemyWalkSmokeM>(*typed, walkSize(typed->type));
}

bool TEnemyHamonM::create(Arg* arg) {
    requireKind(arg, "ArgScale", __LINE__);
    if (!TSync::create(arg)) return false;
    // Reached only when TSync::create reports success, so a refused start leaves the scale of a
    // ripple already running as it was.
    applyScale(mEmitter, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TEnemyHamonMInd::create(Arg* arg) {
    requireKind(arg, "ArgScale", __LINE__);
    if (!TSync::create(arg)) return false;
    applyScale(mEmitter, static_cast<ArgScale*>(arg)->scale);
    return true;
}

bool TEnemyHamonChasePos::create(Arg* arg) {
    requireKind(arg, "ArgEnemyType", __LINE__);
    const auto* typed = static_cast<ArgEnemyType*>(arg);
    const float r = rippleFactor(typed->type);
    if (r == 0.0f) return false;
    const float k = r * typed->scale;
    // Both ripples get the same argument, so they share one position and one scale.
    ArgScale at(typed->position, k);
    const bool first = mHamonM.create(&at);
    // A scale of exactly 0.75 still makes one ripple. Above it the result returned is that of the
    // second ripple, and the first one's is dropped.
    if (k <= kSecondRippleScale) return first;
    return mHamonMInd.create(&at);
}

void TEnemyHamonChasePos::forceKill() {
    mHamonM.forceKill();
    mHamonMInd.forceKill();
}

void TEnemyHamonChasePos::fade() {
    mHamonM.fade();
    mHamonMInd.fade();
}

// No emitter is made here and the argument's position is not used. The type and scale are only
// stored, and the ripple appears at the first update that finds the enemy within the depth range.
bool TEnemyHamon::create(Arg* arg) {
    requireKind(arg, "ArgEnemyType", __LINE__);
    const auto* typed = static_cast<ArgEnemyType*>(arg);
    mActive = true;
    mType = typed->type;
    mScale = typed->scale;
    return true;
}

void TEnemyHamon::forceKill() {
    // Clearing the flag keeps the next update from starting the ripples again while the enemy
    // still stands in water. A new create is needed to bring them back.
    mActive = false;
    mHamonM.forceKill();
    mHamonMInd.forceKill();
}

void TEnemyHamon::fade() {
    mActive = false;
    mHamonM.fade();
    mHamonMInd.fade();
}

float TEnemyHamon::getDepthLimit() const {
    if (mType < 1 || mType > kLastDepthType) return kNoDepthLimit;
    const EnemyEffectRow* row = enemyEffectRow(mType);
    // A zero depth in the table means no limit, not a limit of zero: type 53 holds zero there and
    // so ripples however deep it stands.
    return row && row->rippleDepth != 0.0f ? row->rippleDepth : kNoDepthLimit;
}

// The scale is fixed when a ripple starts (a member holding its emitter
// makes no new one); the ripple follows the enemy every frame.
void TEnemyHamon::update(const Vector3f& enemyPosition) {
    // The water height is read through a pointer on each call, so a rising or falling surface is
    // followed. A null pointer means there is no water to ripple.
    if (!mWaterHeight || !mActive) return;
    const float depth = *mWaterHeight - enemyPosition.y;
    // Depth counts downwards from the surface: water at 100 and an enemy at 70 give 30. The
    // table's limit grows with the enemy, so type 17 with a limit of 40 ripples below a depth of
    // 40 at scale 1, but only below 20 at scale 0.5. An enemy above the surface has a negative
    // depth and falls through to the fade.
    if (depth >= 0.0f && depth < getDepthLimit() * mScale) {
        mPosition = Vector3f(enemyPosition.x, *mWaterHeight, enemyPosition.z);
        const float r = rippleFactor(mType);
        if (r == 0.0f) return;
        const float k = mScale * r;
        // This argument brings only the scale, its position being zero. The point on the surface
        // above the enemy is kept in mPosition, which is renewed on each call within the range.
        ArgScale origin(Vector3f(0.0f, 0.0f, 0.0f), k);
        if (!mHamonM.create(&origin)) return;
        if (k > kSecondRippleScale) mHamonMInd.create(&origin);
        return;
    }
    // The enemy is out of the water or too deep. The active flag stays set, so the ripples start
    // again by themselves when it comes back into range.
    mHamonM.fade();
    mHamonMInd.fade();
}

} // namespace efx
