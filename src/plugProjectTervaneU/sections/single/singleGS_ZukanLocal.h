// The encyclopedia viewer's constants and small helpers, shared by the
// state's frame (singleGS_Zukan.cpp) and its loader jobs
// (singleGS_ZukanJobs.cpp). Only constants and stateless helpers live here.
#pragma once

#include "Game/IllustratedBook/ZukanState.h"

#include <cmath>
#include <cstdio>

#include "Camera.h"
#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/DynParticle.h"
#include "Game/GameSystem.h"
#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/TimeMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "Screen/Game2DMgr.h"
#include "Stream.h"
#include "System.h"
#include "Viewport.h"
#include "Wipe.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "ZSM/WorkItem.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/present/post.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::SingleGame {

namespace {

constexpr const char* kSingleGS_ZukanSource = "singleGS_Zukan";
constexpr uint8_t kSystemFlagZukan = 0x20;
constexpr float kDaySpeed = 3.0f;
constexpr float kNightSpeed = 9.0f;
constexpr int kFrameWidth = 640;
constexpr uint32_t kRgb565 = 4;
constexpr int kZibbiPool = 500;
constexpr int kViews = 2;
constexpr float kCellSize = 64.0f;
constexpr float kSoundBox = 1000.0f;
constexpr uint8_t kNumberPellets = 0;

// A heap over every byte its parent has free, made current.
QKRHeap* heapOverFreeSpace(QKRHeap* parent) {
    if (!parent) return nullptr;
    QKRHeap* heap = QKRExpHeap::create(parent->getFreeSize(), parent, false);
    if (heap) heap->becomeCurrentHeap();
    return heap;
}

// A carrot Zibbi from the pool at `at`, or null when the pool is full.
Zibbi* newCarrot(const Vector3f& at, float face) {
    if (!zibbiMgr) return nullptr;
    Zibbi* zibbi = zibbiMgr->birth();
    if (!zibbi) return nullptr;
    ZibbiInitArg arg(Zibbi::kStateCarrot);
    zibbi->init(&arg);
    zibbi->changeShape(Zibbi::Carrot);
    zibbi->setPosition(at, false);
    zibbi->movieSetFaceDir(face);
    return zibbi;
}

// A manager of the world leaves the section's tree and goes.
template <typename T>
void dropNode(T*& node) {
    if (node) {
        node->removeFromParent();
        delete node;
    }
    node = nullptr;
}

} // namespace

} // namespace Game::SingleGame
