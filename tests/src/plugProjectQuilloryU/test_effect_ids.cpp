// Every effect class built so far against the effect list: made on the test
// archive as its owner makes it, it leaves exactly the list's emitters, at
// its point. And the object effects' own creates: the treasure's size, the
// rock hit's scale, the one-shots turned on a matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "efx/TCourseAmbient.h"
#include "efx/TEnemy.h"
#include "efx/TEnemyBoss.h"
#include "efx/TObject.h"
#include "efx/TOnyon.h"
#include "efx/TPelkira.h"
#include "efx/TPellet.h"
#include "efx/TPelplant.h"
#include "efx/TSimple.h"
#include "efx/TZbkEffect.h"
#include "tests/support/effect_archives.h"
#include "tests/support/effect_id_list.h"
#include "tests/support/live_emitters.h"

namespace {

using zbtest::effects::effectClass;
using zbtest::effects::liveEmitters;
using zbtest::effects::liveIds;
using zbtest::effects::TestWorldEffects;

// The one place where the shared makers put an effect, which lets allLiveAt test every emitter
// against a single position. Its three coordinates differ and none is zero, so swapped axes or an
// emitter left at the origin show up. It has static storage, so effects may hold its address after
// a maker has returned.
const Vector3f kIdPoint(10.0f, 20.0f, 30.0f);

// Builds the effect on the stack, creates it from a position alone and hands back create's answer.
// The object is gone when the maker returns, and the test reads the emitters after that, so it is
// the emitters in the test world that count and not the effect's own pointers to them.
template <class Effect>
bool atPoint() {
    Effect effect;
    efx::Arg arg(kIdPoint);
    return effect.create(&arg);
}

// For effects that read their position through a pointer. The pointer is set before create, and
// the argument carries the same point, so the emitters belong at kIdPoint whichever of the two an
// effect takes its place from.
template <class Effect>
bool following() {
    Effect effect;
    effect.setPosPtr(&kIdPoint);
    efx::Arg arg(kIdPoint);
    return effect.create(&arg);
}

// For one-shots that take their place from a matrix. createTurnedAt supplies the matrix and calls
// create; the angle is zero because only ids and place are compared here.
// AOneShotTurnedOnItsMatrix covers a real turn.
template <class Effect>
bool onMatrix() {
    Effect effect;
    return efx::createTurnedAt(effect, kIdPoint, 0.0f);
}

// For effects whose create takes an angle about Y next to the position. The 0.5 is an arbitrary
// turn: the table test compares ids and positions, so the angle must not move an emitter off the
// point.
template <class Effect>
bool turned() {
    Effect effect;
    efx::ArgRotY arg(kIdPoint, 0.5f);
    return effect.create(&arg);
}

// For effects whose create wants an ArgScale. A scale of 1.5 rather than 1 means that an offset
// from the point, if scaled, would still be caught by the position check, while the scale itself
// is not compared here.
template <class Effect>
bool scaled() {
    Effect effect;
    efx::ArgScale arg(kIdPoint, 1.5f);
    return effect.create(&arg);
}

// A glitter of no pellet type keeps the emitter it is built with.
bool pelletGlitter() {
    efx::TPelkira_ver01 glitter;
    glitter.setPosPtr(&kIdPoint);
    efx::ArgPelType arg(kIdPoint, -1);
    return glitter.create(&arg);
}

// The size of 1 is one of those that TheRocksHitScalesBySize goes through, where it gives a scale
// of 0.6. For the table only the id and the place matter.
bool rockHit() {
    efx::ArgKouhai arg(kIdPoint, 1);
    return efx::TKouhaiDamage().create(&arg);
}

// The crackle takes its place from a matrix it is given by pointer, so the matrix is made and
// bound before create.
bool onJoint() {
    // Static, because the effect is handed its address and the emitters are looked at after this
    // function has returned. A local matrix would be gone by then.
    static Matrix34f joint;
    joint.makeT(kIdPoint);
    efx::TEgateA crackle;
    crackle.setMtxPtr(&joint);
    efx::Arg arg(kIdPoint);
    return crackle.create(&arg);
}

// Runs the same steps as atPoint. The separate name marks the rows whose effects an owner keeps,
// and ZB_TEST_MAKER_Kept picks it for the catalogue rows of that shape.
template <class Effect>
bool kept() {
    Effect effect;
    efx::Arg arg(kIdPoint);
    return effect.create(&arg);
}

// A kept effect on a matrix standing at the point.
template <class Effect>
bool onMatrixKept() {
    // Each Effect gets its own static matrix, since each instantiation of the template has its
    // own. It outlives the effect that points to it, and makeT sets it afresh on every call.
    static Matrix34f at;
    at.makeT(kIdPoint);
    Effect effect;
    effect.setMtxPtr(&at);
    efx::Arg arg(kIdPoint);
    return effect.create(&arg);
}

// The onion's glows of the blue onion (type 0).
template <class Effect>
bool ofOnionType() {
    Effect effect;
    efx::ArgType arg(kIdPoint, 0);
    return effect.create(&arg);
}

// The kept effects that follow the point at a scale.
template <class Effect>
bool followingScaled() {
    Effect effect;
    effect.setPosPtr(&kIdPoint);
    // The scale travels in the argument while the position is bound by pointer, so this maker
    // joins the steps of following and scaled.
    efx::ArgScale arg(kIdPoint, 1.5f);
    return effect.create(&arg);
}

// The floaters' eyes: one on each feeler.
template <class Effect>
bool twoOnMatrix() {
    // The list's row for such a class holds the ids of both eyes, so one call has to leave both
    // sets of emitters alive. The second is made only if the first succeeded, and a failure of
    // either fails the row. Both stand on the same static matrix.
    return onMatrixKept<Effect>() && onMatrixKept<Effect>();
}

// The vent needs its own argument kind: a plain Arg stops it with Z2Assert, as the argument checks
// test expects.
bool gasVent() {
    efx::TGasuHiba vent;
    efx::ArgGasuHiba arg(kIdPoint, 0);
    return vent.create(&arg);
}

// A wire and a pair with both poles at the point.
template <class Effect>
bool betweenPoles() {
    Effect effect;
    // All three positions are the same point, so emitters set at either pole or between them still
    // pass the single-position check.
    efx::ArgDenkiHiba arg(kIdPoint, kIdPoint, kIdPoint, 0);
    return effect.create(&arg);
}

// An arc with both of its ends at the point.
template <class Effect>
bool betweenPoints() {
    Effect effect;
    // The two ends are bound as pointers before create, unlike in stretched, where they travel
    // inside the argument.
    effect.setPosPtr(&kIdPoint, &kIdPoint);
    efx::Arg arg(kIdPoint);
    return effect.create(&arg);
}

bool podSpot() {
    // Static for the same reason as the matrices above: the parts keep its address, and the test
    // looks at their emitters after the return.
    static const float angle = 0.0f;
    efx::TPodSpot spot;
    // The spot is made of several parts that each follow a position and an angle. Every part needs
    // both pointers before create, so the loop fills them in directly.
    for (efx::TChasePosYRot& part : spot.mItems) part.mPosition = &kIdPoint, part.mAngle = &angle;
    efx::Arg arg(kIdPoint);
    return spot.create(&arg);
}

// A scaled effect on a matrix standing at the point.
template <class Effect>
bool scaledOnMatrix() {
    static Matrix34f at;
    at.makeT(kIdPoint);
    // The matrix goes in through the constructor here and not through setMtxPtr, so it has to be
    // set to the point before the effect is built.
    Effect effect(&at);
    efx::ArgScale arg(kIdPoint, 1.5f);
    return effect.create(&arg);
}

template <class Effect>
bool upright() {
    Effect effect;
    // The direction is a unit vector straight up, which brings in no scaling of its own.
    efx::ArgDir arg(kIdPoint, Vector3f(0.0f, 1.0f, 0.0f));
    return effect.create(&arg);
}

template <class Effect>
bool inColour() {
    Effect effect;
    // Every colour component is at its full 255. The colour is not compared, as the table test
    // looks only at ids and positions.
    efx::ArgPrmColor arg(kIdPoint, 255, 255, 255, 255);
    return effect.create(&arg);
}

// Debris from the point to itself.
template <class Effect>
bool stretched() {
    // The ends go in by ArgPosPos and no pointer is bound. With both ends equal the length is
    // zero, and the effect must still make its emitters at the point.
    Effect effect;
    efx::ArgPosPos arg(kIdPoint, kIdPoint);
    return effect.create(&arg);
}

// A kept effect following a position and an angle.
template <class Effect>
bool turnedFollowing() {
    static const float angle = 0.0f;
    // Both pointers are constructor arguments, so there is no separate binding step. The angle is
    // static and the point has static storage, so both stay valid after the return.
    Effect effect(&kIdPoint, &angle);
    efx::Arg arg(kIdPoint);
    return effect.create(&arg);
}

// One row of the table test: the key to look up, the way to make one instance, and how many ids
// that instance accounts for.
struct BuiltClass {
    // Must match the name in the effect list exactly, since effectClass looks the row up by it.
    std::string_view name;
    // Makes one instance in the current test world and answers whether create succeeded.
    std::function<bool()> make;
    // The ids one of it makes, where its owner keeps several of it (the
    // list names them all); 0: one of it.
    size_t ownIds = 0;
};

// The classes as their owners build them.
const BuiltClass kBuilt[] = {
    {"ZibbiDamage", atPoint<efx::ZibbiDamage>},
    {"TZbkAttackDP", atPoint<efx::TZbkAttackDP>},
    {"TGate1Attack", atPoint<efx::TGate1Attack>},
    {"TGate2Attack", atPoint<efx::TGate2Attack>},
    {"TBridgeAttack", atPoint<efx::TBridgeAttack>},
    {"TStoneAttack", atPoint<efx::TStoneAttack>},
    {"TKestopunch", atPoint<efx::TKestopunch>},
    {"TPkGlow2", atPoint<efx::TPkGlow2>},
    {"TFruitsDownP", atPoint<efx::TFruitsDownP>},
    {"TFruitsDownR", atPoint<efx::TFruitsDownR>},
    {"TTsuyuGrowon", atPoint<efx::TTsuyuGrowon>},
    {"THoneydownY", atPoint<efx::THoneydownY>},
    {"THoneydownR", atPoint<efx::THoneydownR>},
    {"THoneydownB", atPoint<efx::THoneydownB>},
    {"TKouhaiFuku", atPoint<efx::TKouhaiFuku>},
    {"TKouhai1", kept<efx::TKouhai1>},
    {"TKouhai2", kept<efx::TKouhai2>},
    {"TKouhai3", kept<efx::TKouhai3>},
    {"TGate1Down", onMatrix<efx::TGate1Down>},
    {"TGate2Down", onMatrix<efx::TGate2Down>},
    {"TBridgeSet", onMatrix<efx::TBridgeSet>},
    {"TGeyserAct", kept<efx::TGeyserAct>},
    {"TDownf1On", onMatrix<efx::TDownf1On>},
    {"TDownf1Updown", onMatrix<efx::TDownf1Updown>},
    {"TDownf1WOn", onMatrix<efx::TDownf1WOn>},
    {"TDownf1WUpdown", onMatrix<efx::TDownf1WUpdown>},
    {"TDownf2On", onMatrix<efx::TDownf2On>},
    {"TDownf2Updown", onMatrix<efx::TDownf2Updown>},
    {"TDownf2WOn", onMatrix<efx::TDownf2WOn>},
    {"TDownf2WUpdown", onMatrix<efx::TDownf2WUpdown>},
    {"TDownf3Updown", onMatrix<efx::TDownf3Updown>},
    {"TDownf3WOn", onMatrix<efx::TDownf3WOn>},
    {"TDownf3WUpdown", onMatrix<efx::TDownf3WUpdown>},
    {"TPbagOn", onMatrix<efx::TPbagOn>},
    {"TPbagDown", onMatrix<efx::TPbagDown>},
    {"TBarrelDead", atPoint<efx::TBarrelDead>},
    {"TTsuyuGrow0", turned<efx::TTsuyuGrow0>},
    {"TTsuyuGrow1", onMatrix<efx::TTsuyuGrow1>},
    {"TTsuyuGrow2", onMatrix<efx::TTsuyuGrow2>},
    {"TEgateA", onJoint},
    {"TEgateBC", turned<efx::TEgateBC>},
    {"TKouhaiDamage", rockHit},
    {"TZudarurApS", scaled<efx::TZudarurApS>},
    {"TZudarurApL", scaled<efx::TZudarurApL>},
    {"TZudarurDive", scaled<efx::TZudarurDive>},
    {"TOnyonEatAB", onMatrix<efx::TOnyonEatAB>},
    {"TOnyonEatC", onMatrix<efx::TOnyonEatC>},
    {"TOnyonLay", atPoint<efx::TOnyonLay>},
    {"TOnyonPuffKira", atPoint<efx::TOnyonPuffKira>},
    {"TOnyonPuffPuff", onMatrix<efx::TOnyonPuffPuff>},
    {"TPodGepu", atPoint<efx::TPodGepu>},
    {"TPodSuck", atPoint<efx::TPodSuck>},
    {"TUfoPodGepu", onMatrix<efx::TUfoPodGepu>},
    {"TUfoPodSuck", onMatrix<efx::TUfoPodSuck>},
    {"TPplGrow1", atPoint<efx::TPplGrow1>},
    {"TPplGrow2", atPoint<efx::TPplGrow2>},
    {"TPpl5Grow2", atPoint<efx::TPpl5Grow2>},
    {"TPpl10Grow2", atPoint<efx::TPpl10Grow2>},
    {"TPpl20Grow2", atPoint<efx::TPpl20Grow2>},
    {"TTutorialSnow", following<efx::TTutorialSnow>},
    {"TForestSakura", following<efx::TForestSakura>},
    {"TLastMomiji", following<efx::TLastMomiji>},
    {"TPelkira_ver01", pelletGlitter},
    {"Container", ofOnionType<efx::Container>},
    {"ContainerAct", ofOnionType<efx::ContainerAct>},
    {"TPodKira", onMatrixKept<efx::TPodKira>},
    {"TPodOpenA", kept<efx::TPodOpenA>},
    {"TPodOpenB", onMatrixKept<efx::TPodOpenB>},
    {"TPodSpot", podSpot},
    {"TUfoGasIn", onMatrixKept<efx::TUfoGasIn>},
    {"TUfoGasOut", onMatrixKept<efx::TUfoGasOut>},
    {"TUfoPodOpenSuck", onMatrixKept<efx::TUfoPodOpenSuck>},
    {"TUfoPodOpen", onMatrixKept<efx::TUfoPodOpen>},
    {"TUfoSpotact_ver01", onMatrixKept<efx::TUfoSpotact_ver01>},
    {"TUfoSpot", onMatrixKept<efx::TUfoSpot>},
    {"TFrogPota", following<efx::TFrogPota>},
    {"TFrogDive", atPoint<efx::TFrogDive>},
    {"TFrogLanddrop", atPoint<efx::TFrogLanddrop>},
    {"TKabutoAttack", onMatrix<efx::TKabutoAttack>},
    {"TKkabutoRot", following<efx::TKkabutoRot>},
    {"TKkabutoWait", following<efx::TKkabutoWait>},
    {"TKoganeDive", scaled<efx::TKoganeDive>},
    {"TKoganeHit", scaled<efx::TKoganeHit>},
    {"TBabaFly_ver01", followingScaled<efx::TBabaFly_ver01>},
    {"THibaFire", kept<efx::THibaFire>},
    {"TGasuHiba", gasVent},
    {"TDenkiHiba", betweenPoles<efx::TDenkiHiba>},
    {"TDenkiPole", kept<efx::TDenkiPole>},
    {"TDenkipoleSign", kept<efx::TDenkipoleSign>},
    {"TDenkiHibaMgr", betweenPoles<efx::TDenkiHibaMgr>},
    {"THebiAphd_appear1", atPoint<efx::THebiAphd_appear1>},
    {"THebiAphd_appear2_first", atPoint<efx::THebiAphd_appear2_first>},
    {"THebiAphd_appear2_late", atPoint<efx::THebiAphd_appear2_late>},
    {"THebiAphd_dive", atPoint<efx::THebiAphd_dive>},
    {"THebiAphd_kkabuto_appear", atPoint<efx::THebiAphd_kkabuto_appear>},
    {"THebiAphd_kkabuto_dive", atPoint<efx::THebiAphd_kkabuto_dive>},
    {"TNewkurageBomb", atPoint<efx::TNewkurageBomb>},
    {"TNewkurageDeadrun", onMatrixKept<efx::TNewkurageDeadrun>},
    {"TNewkurageEye", twoOnMatrix<efx::TNewkurageEye>},
    {"TNewkurageFlick", atPoint<efx::TNewkurageFlick>},
    {"TNewkurageHire", onMatrixKept<efx::TNewkurageHire>},
    {"TNewkurageKira", following<efx::TNewkurageKira>},
    {"TNewkurageSui", kept<efx::TNewkurageSui>},
    {"TKurageBomb", atPoint<efx::TKurageBomb>},
    {"TKurageDeadrun", onMatrixKept<efx::TKurageDeadrun>},
    {"TKurageEye", twoOnMatrix<efx::TKurageEye>},
    {"TKurageFlick", atPoint<efx::TKurageFlick>},
    {"TKurageGepu", following<efx::TKurageGepu>},
    {"TKurageHire", onMatrixKept<efx::TKurageHire>},
    {"TKurageKira", following<efx::TKurageKira>},
    {"TKurageSui", kept<efx::TKurageSui>},
    {"TOtaChargeelec", onMatrixKept<efx::TOtaChargeelec>},
    {"TOtaChargefire", onMatrixKept<efx::TOtaChargefire>},
    {"TOtaChargegas", onMatrixKept<efx::TOtaChargegas>},
    {"TOtaChargewat", onMatrixKept<efx::TOtaChargewat>},
    {"TOtaElec", atPoint<efx::TOtaElec>},
    {"TOtaFire", atPoint<efx::TOtaFire>},
    {"TOtaGas", atPoint<efx::TOtaGas>},
    {"TOtaWat", atPoint<efx::TOtaWat>},
    {"TOtaPartsoff", scaled<efx::TOtaPartsoff>},
    {"TTankFireIND", onMatrixKept<efx::TTankFireIND>},
    {"TTankFireYodare", onMatrixKept<efx::TTankFireYodare>},
    {"TTankWatYodare", onMatrixKept<efx::TTankWatYodare>},
    {"TOoganeKira", onMatrixKept<efx::TOoganeKira>},
    {"TRockRun", following<efx::TRockRun>},
    {"TRockGrRun", following<efx::TRockGrRun>},
    {"TRockWRun", following<efx::TRockWRun>},
    {"TRockDead", atPoint<efx::TRockDead>},
    {"TDnkmsHoudenA", following<efx::TDnkmsHoudenA>},
    {"TDnkmsHoudenB", following<efx::TDnkmsHoudenB>},
    {"TDnkmsThunderA", betweenPoints<efx::TDnkmsThunderA>},
    {"TDnkmsThunderB", betweenPoints<efx::TDnkmsThunderB>},
    {"TQuriGlow", onMatrixKept<efx::TQuriGlow>},
    {"TQuriApp", onMatrixKept<efx::TQuriApp>},
    {"TQuriDisap", onMatrixKept<efx::TQuriDisap>},
    {"TQuriHit", atPoint<efx::TQuriHit>},
    {"TBabyBorn", following<efx::TBabyBorn>},
    {"TBabyBecha", atPoint<efx::TBabyBecha>},
    {"TBsaraiSupli", onMatrixKept<efx::TBsaraiSupli>},
    {"TBsaraiDead", atPoint<efx::TBsaraiDead>},
    {"TUjinkoAp", onMatrix<efx::TUjinkoAp>},
    {"TUjinkoHd", onMatrix<efx::TUjinkoHd>},
    {"TUjinkoEat", atPoint<efx::TUjinkoEat>},
    {"TUjinkoZbkate", atPoint<efx::TUjinkoZbkate>},
    {"TYakiBody", onMatrixKept<efx::TYakiBody>},
    {"TKederedeTest", onMatrixKept<efx::TKederedeTest>},
    {"TChibiHit", scaled<efx::TChibiHit>},
    {"TKchDamage", scaledOnMatrix<efx::TKchDamage>},
    {"TKchDownsmoke", scaled<efx::TKchDownsmoke>},
    {"TUmiFlick", scaled<efx::TUmiFlick>},
    {"TUmiAttack", scaledOnMatrix<efx::TUmiAttack>},
    {"TUmiDeadmelt", scaled<efx::TUmiDeadmelt>},
    {"TOootaFire", scaledOnMatrix<efx::TOootaFire>},
    {"TDangoTurn", turned<efx::TDangoTurn>},
    {"THdamaHit2W", upright<efx::THdamaHit2W>},
    {"THdamaSight", kept<efx::THdamaSight>},
    {"TKageDead2", inColour<efx::TKageDead2>},
    {"TOootaBombLeg", stretched<efx::TOootaBombLeg>},
};

// The catalogues' rows, each made the way its shape is owned.
#define ZB_TEST_MAKER_Shot atPoint
#define ZB_TEST_MAKER_ShotMtx onMatrix
#define ZB_TEST_MAKER_Kept kept
#define ZB_TEST_MAKER_Follow following
#define ZB_TEST_MAKER_OnMtx onMatrixKept
#define ZB_TEST_MAKER_YRot turnedFollowing
#define ZB_TEST_MAKER_PosPos betweenPoints
// Catalogue rows of this shape bind both ends by pointer, so they go to betweenPoints. The maker
// named stretched is for a class that takes its ends in the argument.
#define ZB_TEST_MAKER_Stretch betweenPoints
// Turns a catalogue row into a BuiltClass. The shape is pasted onto ZB_TEST_MAKER_ to choose the
// maker, and the row's trailing ids are counted through an initializer list: a row ending in two
// ids gets ownIds 2, and one without ids gets 0, which means a single instance.
#define ZB_TEST_BUILT(Shape, Name, Base, ...) \
    {#Name, ZB_TEST_MAKER_##Shape<efx::Name>, std::initializer_list<int>{__VA_ARGS__}.size()},
// clang-format off
const BuiltClass kCatalogued[] = {ZB_EFX_SPECIES_CATALOGUE(ZB_TEST_BUILT) ZB_EFX_BOSS_CATALOGUE(ZB_TEST_BUILT)};
// clang-format on

std::vector<uint16_t> sorted(std::vector<uint16_t> ids) {
    // Takes its vector by value, so sorting leaves the list's own row in its order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Checks the hand-written table and the catalogues in one pass. A class passes if the emitters
// alive after making it are the list's ids, repeats included, and all stand at kIdPoint.
TEST(EffectIds, EveryBuiltClassMakesTheListsEmittersAtItsPoint) {
    std::vector<BuiltClass> built(std::begin(kBuilt), std::end(kBuilt));
    built.insert(built.end(), std::begin(kCatalogued), std::end(kCatalogued));
    for (const BuiltClass& c : built) {
        SCOPED_TRACE(std::string(c.name));
        const zbtest::effects::EffectClass* listed = effectClass(c.name);
        // The row is dereferenced below, so a missing one has to stop here. This ends the whole
        // test, and the classes after it are not tried, whereas the EXPECT checks let the loop go
        // on.
        ASSERT_NE(listed, nullptr) << "not in the effect list";
        // A new world for each class, so emitters of the class before are not counted.
        TestWorldEffects world;
        // With six listed ids and two per instance, three are made. The division drops a
        // remainder: five ids with two each make two instances and four emitters, and the id
        // comparison then fails.
        const size_t made = c.ownIds ? listed->ids.size() / c.ownIds : 1;
        for (size_t i = 0; i < made; ++i) EXPECT_TRUE(c.make());
        // Only the list's side is sorted here, so liveIds has to give its ids in ascending order.
        EXPECT_EQ(liveIds(), sorted(listed->ids));
        EXPECT_TRUE(zbtest::effects::allLiveAt(kIdPoint));
    }
}

// The list names each class once, every class some id, and the sample
// disc's archive only ids of the list.
TEST(EffectIds, TheListIsOneRowPerClassAndCoversTheDisc) {
    const auto& classes = zbtest::effects::effectClasses();
    for (size_t i = 0; i < classes.size(); ++i) {
        // A class may have no ids of its own as long as its row names some under also.
        EXPECT_FALSE(classes[i].ids.empty() && classes[i].also.empty()) << classes[i].name;
        // Starting at i + 1 compares each pair once and keeps a row from being compared with
        // itself.
        for (size_t j = i + 1; j < classes.size(); ++j) EXPECT_NE(classes[i].name, classes[j].name);
    }
    // The binary search below is valid only if these ids come in ascending order.
    const std::vector<uint16_t> all = zbtest::effects::allEffectIds();
    for (const zbtest::effects::EffectId& e : zbtest::effects::gameIds())
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), e.id)) << e.id;
}

// Below 35 the small appearance, from 35 on the large one, each emitter
// scaled by size / 35.
TEST(EffectIds, TheTreasuresAppearanceBySize) {
    const struct {
        float size;
        std::vector<uint16_t> ids;
        float scale;
    } cases[] = {{34.9f, {298, 299}, 34.9f / 35.0f}, {35.0f, {295, 296, 297}, 1.0f}, {70.0f, {295, 296, 297}, 2.0f}};
    // The rows sit on both sides of the threshold: 34.9 gives the small pair at about 0.997, 35
    // the large three at exactly 1, and 70 the same three at 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TestWorldEffects world;
        efx::ArgScale arg(kIdPoint, c.size);
        EXPECT_TRUE(efx::TZudarurAp().create(&arg));
        EXPECT_EQ(liveIds(), c.ids);
        for (const auto& e : liveEmitters()) {
            EXPECT_FLOAT_EQ(e.scale.x, c.scale);
            EXPECT_FLOAT_EQ(e.scale.z, c.scale);
        }
    }
}

TEST(EffectIds, TheRocksHitScalesBySize) {
    const struct {
        uint32_t size;
        float scale;
    } cases[] = {{0, 0.35f}, {1, 0.6f}, {2, 1.0f}, {3, 1.0f}};
    // The scale grows up to size 2 and stays at 1 for size 3, so a size past the last step must
    // not read on beyond it.
    for (const auto& c : cases) {
        TestWorldEffects world;
        efx::ArgKouhai arg(kIdPoint, c.size);
        EXPECT_TRUE(efx::TKouhaiDamage().create(&arg));
        // Stops unless exactly one emitter is alive, because the next line reads the first one.
        ASSERT_EQ(liveIds(), std::vector<uint16_t>{205});
        EXPECT_FLOAT_EQ(liveEmitters()[0].scale.y, c.scale) << c.size;
    }
}

// The onion's glows by onion type; a type that is not an onion's keeps the
// ids the effect holds.
TEST(EffectIds, TheOnionsGlowsByType) {
    const struct {
        uint16_t type;
        std::vector<uint16_t> glow, active;
    } cases[] = {{0, {261}, {248, 249}}, {1, {262}, {250, 251}}, {2, {263}, {252, 253}}, {3, {261}, {248, 249}}};
    // Type 3 expects the same ids as type 0, which shows that the ids a new effect holds are those
    // of type 0.
    for (const auto& c : cases) {
        TestWorldEffects world;
        efx::ArgType arg(kIdPoint, c.type);
        EXPECT_TRUE(efx::Container().create(&arg));
        EXPECT_EQ(liveIds(), c.glow) << c.type;
        // Removes the glow's emitters, so the second id comparison sees those of ContainerAct
        // alone.
        world.clear();
        EXPECT_TRUE(efx::ContainerAct().create(&arg));
        EXPECT_EQ(liveIds(), c.active) << c.type;
    }
}

// Each of these creates needs a special argument kind and must stop on a plain one. EXPECT_DEATH
// runs the statement in a child process, so one world serves all five and stays unchanged in the
// parent.
TEST(EffectIdsDeathTest, TheObjectEffectsRefuseAnotherArgument) {
    TestWorldEffects world;
    efx::Arg plain(kIdPoint);
    EXPECT_DEATH(efx::Container().create(&plain), "Z2Assert");
    EXPECT_DEATH(efx::ContainerAct().create(&plain), "Z2Assert");
    EXPECT_DEATH(efx::TPelkira_ver01().create(&plain), "Z2Assert");
    EXPECT_DEATH(efx::TZudarurAp().create(&plain), "Z2Assert");
    EXPECT_DEATH(efx::TKouhaiDamage().create(&plain), "Z2Assert");
}

// A bridge's stage turned a quarter about Y: the emitter's X axis is the
// world's -Z.
TEST(EffectIds, AOneShotTurnedOnItsMatrix) {
    TestWorldEffects world;
    efx::TBridgeSet set;
    // The angle is a quarter turn, pi / 2. About Y it takes the X axis (1, 0, 0) to (cos, 0,
    // -sin), which is (0, 0, -1).
    EXPECT_TRUE(efx::createTurnedAt(set, kIdPoint, 1.5707964f));
    ASSERT_NE(set.mEmitters[0], nullptr);
    // Indexed by row and then column, so column 0 is where the X axis ends up: r[2][0] is its Z
    // part, -1, and r[0][0] its X part, 0.
    const pc_mtx34& r = set.mEmitters[0]->mGlobalRotation;
    EXPECT_NEAR(r[2][0], -1.0f, 1e-5f);
    EXPECT_NEAR(r[0][0], 0.0f, 1e-5f);
    EXPECT_TRUE(zbtest::effects::allLiveAt(kIdPoint));
    // The effect must not hold on to the matrix after createTurnedAt returns, so its pointer is
    // expected to be null again.
    EXPECT_EQ(set.mMtx, nullptr);
}
