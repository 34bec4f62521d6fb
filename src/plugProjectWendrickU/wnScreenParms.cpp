/*
 * Defines the shared parameter objects of the screens; constinit makes the compiler reject one
 * that would need construction at run time, so they hold their values before any dynamic
 * initialiser reads them.
 */
#include "wn/ScreenParms.h"

namespace wn::Screen {

constinit ObjPayDeptParms objPayDeptParms;
constinit ObjCaveResultParms objCaveResultParms;
constinit ObjCaveResultParms2 objCaveResultParms2;
constinit ObjCaveResultParms3 objCaveResultParms3;
constinit ObjDayEndResultTitlParms objDayEndResultTitlParms;
constinit ObjDayEndResultBaseParms objDayEndResultBaseParms;
constinit ObjFinalFloorParms objFinalFloorParms;
constinit ObjFinalResultParms objFinalResultParms;
constinit ObjWinLoseParms objWinLoseParms;
constinit ObjWinLoseReasonParms objWinLoseReasonParms;
constinit WorldMapParms worldMapParms;
constinit ObjReadyGoParms objReadyGoParms;

} // namespace wn::Screen
