// The species' and bosses' effects that are nothing but a base and its
// emitter ids (and, for some kept ones, a setter their owner calls), as
// tables of rows `X(Shape, Name, Base, ids...)` (shapes in efx/TCatalogue.h).
// The classes with creates of their own are written out in efx/TEnemy.h and
// efx/TEnemyBoss.h.
#pragma once

#include "efx/TCatalogue.h"

// The MiniHoudai, the balloon blowers, the FireDerede, the Deredes' and the
// Hana's flowers, the Pom.
#define ZB_EFX_SPECIES_CATALOGUE(X)                     \
    X(OnMtx, TChibiCharge, TChaseMtx, 560)              \
    X(OnMtx, TChibiDeadLight, TChaseMtx, 561)           \
    X(ShotMtx, TChibiDeadMouth, TSimpleMtx1, 562)       \
    X(ShotMtx, TChibiDeadSe, TSimpleMtx2, 563, 564)     \
    X(Follow, TChibiShell, TChasePos, 569)              \
    X(ShotMtx, TChibiShoot, TSimpleMtx3, 570, 571, 572) \
    X(ShotMtx, TChibiSmokeL, TSimpleMtx1, 573)          \
    X(ShotMtx, TChibiSmokeS, TSimpleMtx1, 574)          \
    X(OnMtx, TFusenAir, TChaseMtx3, 110, 111, 112)      \
    X(YRot, TFusenAirhit, TChasePosYRot2, 108, 109)     \
    X(OnMtx, TFusenhAir, TChaseMtx3, 596, 597, 598)     \
    X(YRot, TFusenhAirhit, TChasePosYRot2, 594, 595)    \
    X(OnMtx, TFusenDead, TChaseMtx2, 113, 114)          \
    X(OnMtx, TFusenSui, TChaseMtx, 115)                 \
    X(OnMtx, TYakiDeadsmoke, TChaseMtxT, 577)           \
    X(OnMtx, TYakiFlick, TChaseMtx, 578)                \
    X(OnMtx, TYakiSteam, TChaseMtx, 646)                \
    X(OnMtx, THanachoY, TChaseMtx, 140)                 \
    X(OnMtx, THanachoN, TChaseMtx, 139)                 \
    X(ShotMtx, TKederedeOff, TSimpleMtx1, 660)          \
    X(Shot, TPonDead, TSimple1, 625)                    \
    X(ShotMtx, THanaMiss, TSimpleMtx2, 600, 601)

// The King's kept effects and the UmiMushi's, the Houdai's, BigFoot's,
// Damagumo's, BigTreasure's, the DangoMushi's, the Queen's, the snakes', the
// water wraith's and its tyre's.
#define ZB_EFX_BOSS_CATALOGUE(X)                                            \
    X(Follow, TKchCryAB, WithParticleScale<TChasePos2>, 535, 536)           \
    X(OnMtx, TKchCryInd, WithParticleScale<TChaseMtxT>, 537)                \
    X(OnMtx, TKchSmokeHana, WithParticleScale<TChaseMtx>, 554)              \
    X(OnMtx, TKchDeadHana, WithParticleScale<TChaseMtx2>, 542, 543)         \
    X(YRot, TKchDiveSand, WithParticleScale<TChasePosYRot3>, 545, 546, 547) \
    X(YRot, TKchDiveWat, WithParticleScale<TChasePosYRot3>, 548, 549, 550)  \
    X(Follow, TUmiHamon, WithGlobalScale<TChasePos2>, 478, 479)             \
    X(OnMtx, TUmiEat, WithGlobalScale<TChaseMtx>, 470)                      \
    X(OnMtx, TUmiDeadawa, WithGlobalScale<TChaseMtx>, 468)                  \
    X(OnMtx, TUmiEyeRed, TChaseMtx2, 473, 474)                              \
    X(OnMtx, TUmiEyeBlue, TChaseMtx2, 471, 472)                             \
    X(OnMtx, TUmiWeakRed, TChaseMtx2, 482, 483)                             \
    X(OnMtx, TUmiWeakBlue, TChaseMtx2, 480, 481)                            \
    X(Shot, THdamaHit1, TSimple5, 141, 142, 143, 144, 156)                  \
    X(Shot, THdamaHit2, TSimple4, 148, 149, 150, 156)                       \
    X(Shot, THdamaHit3, TSimple4, 151, 152, 153, 154)                       \
    X(Shot, THdamaShootA, TSimple1, 156)                                    \
    X(ShotMtx, THdamaShoot, TSimpleMtx3, 157, 158, 583)                     \
    X(OnMtx, THdamaDeadbomb, TChaseMtx4, 505, 506, 507, 508)                \
    X(OnMtx, THdamaDeadSteam, TChaseMtx2, 512, 513)                         \
    X(Shot, THdamaDeadSteamT, TSimple1, 514)                                \
    X(PosPos, THdamaHahen, TChasePosPos, 515)                               \
    X(OnMtx, THdamaOnHahen1, TChaseMtx, 516)                                \
    X(PosPos, THdamaOnHahen2, TChasePosPos, 517)                            \
    X(Shot, THdamaOnSmoke, TSimple2, 518, 519)                              \
    X(OnMtx, THdamaOnSteam1, TChaseMtxT, 520)                               \
    X(Shot, THdamaOnSteam2, TSimple1, 521)                                  \
    X(Shot, THdamaOpen, TSimple1, 522)                                      \
    X(OnMtx, THdamaSteam, TChaseMtx, 523)                                   \
    X(OnMtx, THdamaSteamBd, TChaseMtxT, 524)                                \
    X(OnMtx, THdamaSteamSt, TChaseMtx, 525)                                 \
    X(Shot, TDamaDeadBomb, TSimple1, 28)                                    \
    X(PosPos, TDamaDeadElecA, TChasePosPos, 29)                             \
    X(Follow, TDamaDeadElecB, TChasePos, 30)                                \
    X(PosPos, TDamaDeadHahenA, TChasePosPos, 31)                            \
    X(PosPos, TDamaDeadHahenB, TChasePosPos, 32)                            \
    X(OnMtx, TDamaDeadHahenC1, TChaseMtx, 33)                               \
    X(OnMtx, TDamaDeadHahenC2, TChaseMtx, 34)                               \
    X(Follow, TDamaFootw, TChasePos, 35)                                    \
    X(Follow, TDamaFoot, TChasePos2, 36, 37)                                \
    X(PosPos, TDamaHahen, TChasePosPos, 38)                                 \
    X(Follow, TDamaSmoke, TChasePos, 39)                                    \
    X(Shot, TDamaWalkw, TSimple3, 40, 41, 42)                               \
    X(Shot, TDamaWalk, TSimple2, 43, 44)                                    \
    X(PosPos, TOdamaDeadHahenA, TChasePosPos, 237)                          \
    X(PosPos, TOdamaDeadHahenB, TChasePosPos, 238)                          \
    X(OnMtx, TOdamaDeadHahenC1, TChaseMtx, 239)                             \
    X(OnMtx, TOdamaDeadHahenC2, TChaseMtx, 240)                             \
    X(Follow, TOdamaFoot, TChasePos2, 241, 37)                              \
    X(OnMtx, TOdamaFur1, WithParticleScale<TChaseMtx>, 242)                 \
    X(OnMtx, TOdamaFur2, WithParticleScale<TChaseMtx>, 243)                 \
    X(PosPos, TOdamaHahen, TChasePosPos, 244)                               \
    X(Shot, TOdamaWalk, TSimple2, 245, 246)                                 \
    X(Shot, TOootaBombBody, TSimple1, 609)                                  \
    X(OnMtx, TOootaChangeBody, TChaseMtx, 631)                              \
    X(Stretch, TOootaChangeLeg, TChasePosPosLocalYScale, 632)               \
    X(OnMtx, TOootaDeadAwa, TChaseMtx, 611)                                 \
    X(OnMtx, TOootaDeadBody, TChaseMtx3, 612, 613, 637)                     \
    X(Stretch, TOootaDeadLeg, TChasePosPosLocalYScale3, 614, 615, 638)      \
    X(Stretch, TOootaElec, TChasePosPosLocalZScale3, 264, 265, 266)         \
    X(Stretch, TOootaElecLeg, TChasePosPosLocalZScale, 267)                 \
    X(Follow, TOootaFoot, TChasePos2, 273, 274)                             \
    X(YRot, TOootaGas, TChasePosYRot2, 275, 276)                            \
    X(Shot, TOootaWalk, TSimple2, 277, 278)                                 \
    X(Follow, TOootaWbomb, TChasePos4, 279, 280, 281, 282)                  \
    X(Shot, TOootaWbHit, TSimple4, 283, 284, 285, 286)                      \
    X(ShotMtx, TOootaWbShot, TSimpleMtx2, 287, 288)                         \
    X(Follow, TOootaElecparts, TChasePos, 584)                              \
    X(Shot, TOootaPdead, TSimple1, 585)                                     \
    X(Follow, TOootaPhouden, TChasePos2, 586, 587)                          \
    X(Follow, TOootaElecAttack1, TChasePos, 591)                            \
    X(Follow, TOootaElecAttack2, TChasePos2, 592, 593)                      \
    X(Shot, TOootaPartsoff, TSimple1, 616)                                  \
    X(OnMtx, TOootaStartBody, TChaseMtx, 617)                               \
    X(Stretch, TOootaStartLeg, TChasePosPosLocalYScale, 618)                \
    X(OnMtx, TOootaStartOta, TChaseMtxT, 619)                               \
    X(Shot, TOootaStartSmoke, TSimple1, 620)                                \
    X(Follow, TOootaParticle, TChasePos, 640)                               \
    X(OnMtx, TDangoAttack2, TChaseMtx, 674)                                 \
    X(ShotMtx, TDangoDamage, TSimpleMtx1, 677)                              \
    X(ShotMtx, TDangoDead, TSimpleMtx2, 678, 679)                           \
    X(ShotMtx, TDangoDeadSmoke, TSimpleMtx1, 680)                           \
    X(Follow, TDangoRun, TChasePos2, 681, 682)                              \
    X(OnMtx, TDangoWallBreak, TChaseMtx, 685)                               \
    X(Shot, TDangoFly, TSimple3, 689, 690, 691)                             \
    X(YRot, TQueenCrashL, TChasePosYRot, 396)                               \
    X(YRot, TQueenCrashR, TChasePosYRot, 397)                               \
    X(YRot, TQueenCrashRock, TChasePosYRot, 398)                            \
    X(YRot, TQueenDamage, TChasePosYRot, 399)                               \
    X(OnMtx, TQueenDead, TChaseMtx4, 400, 401, 402, 403)                    \
    X(YRot, TQueenFlick, TChasePosYRot2, 404, 405)                          \
    X(OnMtx, TQueenHanacho, TChaseMtx, 406)                                 \
    X(OnMtx, TQueenLay, TChaseMtx, 407)                                     \
    X(YRot, TQueenRoll, TChasePosYRot2, 408, 409)                           \
    X(YRot, TQueenRollCL, TChasePosYRot3, 410, 412, 414)                    \
    X(YRot, TQueenRollCR, TChasePosYRot3, 411, 413, 415)                    \
    X(YRot, TQueenWakeup, TChasePosYRot, 416)                               \
    X(OnMtx, THebiDead, TChaseMtxT4, 164, 165, 166, 167)                    \
    X(Shot, THebiDeadHane_ver01, TSimple1, 168)                             \
    X(Kept, THebiRot, TForever, 169)                                        \
    X(Kept, THebiWait, TForever, 170)                                       \
    X(OnMtx, TCphebiDead, TChaseMtx4, 498, 499, 500, 501)                   \
    X(Shot, TCphebiDeadHane, TSimple1, 502)                                 \
    X(ShotMtx, TKageBend1, TSimpleMtx2, 661, 662)                           \
    X(OnMtx, TKageDead1, WithPrmColor<TChaseMtx>, 663)                      \
    X(YRot, TKageMove, WithPrmColor<TChasePosYRot>, 665)                    \
    X(YRot, TKageRun, WithPrmColor<TChasePosYRot>, 668)                     \
    X(Follow, TKageFlick, TChasePos, 686)                                   \
    X(YRot, TKageTyreup, TChasePosYRot, 673)                                \
    X(Shot, TKageRecov, TSimple2, 666, 667)                                 \
    X(Shot, TKageTyredead, TSimple3, 669, 670, 671)                         \
    X(YRot, TKageTyresmoke, TChasePosYRot, 672)

namespace efx {

// Each row turns into one call of the macro passed in, so the first becomes ZB_EFX_DECLARE(OnMtx,
// TChibiCharge, TChaseMtx, 560). Rows carry differing numbers of ids (TChibiShoot has 570, 571 and
// 572), so that macro must accept a variable tail, and since nothing separates the rows it must
// end its own declarations. A base is a single macro argument: a template with a bare comma
// between its angle brackets would be split and its second half taken for an id. Both tables
// expand into this one namespace, so a name may stand in only one row, while an id may recur, as
// 156 does in three boss rows.
ZB_EFX_SPECIES_CATALOGUE(ZB_EFX_DECLARE)
ZB_EFX_BOSS_CATALOGUE(ZB_EFX_DECLARE)

} // namespace efx
