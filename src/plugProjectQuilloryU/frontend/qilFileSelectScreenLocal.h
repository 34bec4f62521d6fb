// The file-select screen's source name, blank message and pane and animation
// helpers, shared by its set-up, plates and effects (qilFileSelectScreen.cpp)
// and its messages, data windows and phases (qilFileSelectPhases.cpp). Only
// constants and stateless helpers live here.
#pragma once

#include "qil/FileSelectScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Game/PlayData/MemoryCard.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/QFramework/QFWSystem.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAResource.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "ZSM/WorkItem.h"
#include "dr/CaveNames.h"
#include "dr/Counter.h"
#include "dr/ScreenUtil.h"
#include "pc_port/bramlow_stubs/hooks/modes.h"
#include "qil/2DGraph.h"
#include "qil/hooks/modes.h"

namespace qil::Screen::FileSelect {

namespace {

constexpr const char* kQilFileSelectScreenSource = "qilFileSelectScreen";
constexpr std::uint64_t kBlankMessage = ::Screen::tag("5479_00");

void setVisible(Q2DPane* pane, bool visible) {
    if (pane) pane->setVisible(visible);
}

void setAlpha(Q2DPane* pane, std::uint8_t alpha) {
    if (pane) pane->setAlpha(alpha);
}

void setText(Q2DPane* pane, std::uint64_t id) {
    if (pane) pane->setUserInfo(id);
}

void playOnce(PaneAnim& target) {
    if (target.bound) {
        target.anim.play(animRate(), Q3DFrameCtrl::kOnce, true);
    } else {
        target.anim.finished = true;
    }
}

void stopAnim(PaneAnim& target) { target.anim.stop(); }

bool animDone(const PaneAnim& target) { return !target.bound || target.anim.isFinish(); }

} // namespace

} // namespace qil::Screen::FileSelect
