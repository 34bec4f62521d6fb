/*
 * Holds the one shared set of cell manager switches, made on demand and forgotten again when it is
 * destroyed.
 */
#include "Game/CellMgrParms.h"

namespace Game {

CellMgrParms* CellMgrParms::sInstance = nullptr;

CellMgrParms::CellMgrParms()
    : Parameters("CellMgr"),
      mUseBuffer(this, makeID32("p000"), "バッファを使う", false, false, true),
      mMagicNumber(this, makeID32("p001"), "マジックナンバー", true, false, true),
      mGHalf(this, makeID32("p002"), "G-Half", false, false, true),
      mUpdateMgr(this, makeID32("p003"), "UpdateMgr", false, false, true) {}

// Also the way out when the heap holding the set is destroyed.
CellMgrParms::~CellMgrParms() {
    if (sInstance == this) sInstance = nullptr;
}

void CellMgrParms::createInstance() {
    if (!sInstance) sInstance = new CellMgrParms;
}

// Without a set the answer is true, the same as mMagicNumber's default, so creating the set
// changes nothing by itself.
bool CellMgrParms::usesPairMarks() { return !sInstance || sInstance->mMagicNumber.value; }

} // namespace Game
