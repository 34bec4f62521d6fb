/*
 * Defines the shared parameter objects of the dr screens, one instance per type. With constinit
 * the compiler rejects any of them that would need code at start-up, so static initialisers
 * elsewhere can read them whatever order they run in. It does not make them const, though: a value
 * changed at run time is seen by all users of that object.
 */
#include "dr/ScreenParms.h"

namespace dr::newScreen {

constinit ObjKanteiParms objKanteiParms;
constinit ObjAnaDemoParms objAnaDemoParms;
constinit ObjCaveParms objCaveParms;
constinit ObjChallenge1PParms objChallenge1PParms;
constinit ObjChallenge2PParms objChallenge2PParms;
constinit ObjChallenge2PParms2 objChallenge2PParms2;
constinit ObjChallengeBaseParms objChallengeBaseParms;
constinit ObjContenaParms objContenaParms;
constinit ObjCourseNameParms objCourseNameParms;
constinit ObjFloorParms objFloorParms;
constinit ObjGroundParms objGroundParms;
constinit ObjSMenuBaseParms objSMenuBaseParms;
constinit ObjSMenuContParms objSMenuContParms;
constinit ObjSMenuItemParms objSMenuItemParms;
constinit ObjSMenuMapParms objSMenuMapParms;
constinit ObjSMenuPauseParms objSMenuPauseParms;
constinit ObjSMenuPauseDoukutuParms objSMenuPauseDoukutuParms;
constinit ObjUfoMenuParms objUfoMenuParms;
constinit ObjVsParms objVsParms;

} // namespace dr::newScreen

namespace dr::Screen {

constinit CallBackCounterParms callBackCounterParms;
constinit NaviLifeGaugeParms naviLifeGaugeParms;
constinit NaviLifeGaugeParms2 naviLifeGaugeParms2;
constinit NaviLifeGaugeParms3 naviLifeGaugeParms3;

} // namespace dr::Screen
