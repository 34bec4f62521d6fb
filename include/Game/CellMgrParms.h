// The cell pyramid's switches: one process-wide parameter set "CellMgr" that
// the game system makes and the pyramid's collision pass reads. No file
// sets them, so their defaults decide. The set goes with the heap that
// holds it, and with it the instance pointer.
#pragma once

#include "Parameters.h"
#include "QSystem/QKernel/QKRDisposer.h"

namespace Game {

class CellMgrParms : public Parameters, public QKRDisposer {
public:
    CellMgrParms();
    ~CellMgrParms() override;

    // Makes the set in the current heap when there is none; a second call
    // keeps the one there is and its values.
    static void createInstance();
    static CellMgrParms* getInstance() { return sInstance; }
    // "マジックナンバー" (on when there is no set): the buffered pair pass
    // skips and sets pair marks.
    static bool usesPairMarks();

    Parm<bool> mUseBuffer;   // p000 "バッファを使う"
    Parm<bool> mMagicNumber; // p001 "マジックナンバー"
    Parm<bool> mGHalf;       // p002, read by nothing
    Parm<bool> mUpdateMgr;   // p003, read by nothing

    static CellMgrParms* sInstance;
};

} // namespace Game
