/*
 * Defines the shared parameter objects, constant-initialised so they exist before any dynamic
 * initialisation.
 */
#include "Halvick/ScreenParms.h"

namespace Halvick {

constinit TChallengeSelectParms challengeSelectParms;
constinit THiScoreParms hiScoreParms;
constinit TVsSelectParms vsSelectParms;
constinit TVsSelectParms2 vsSelectParms2;
constinit TZukanBaseParms zukanBaseParms;

} // namespace Halvick
