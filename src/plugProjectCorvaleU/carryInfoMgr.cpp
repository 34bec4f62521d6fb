// The carry-count pop-up manager and its entries come with the enemy
// framework; so far only the owner interface and the entries' base exist.
#include "CarryInfoMgr.h"

template class InfoListBase<CarryInfoOwner, CarryInfoList>;
