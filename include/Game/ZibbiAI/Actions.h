// The actions of the brain's table beyond following a captain, one header
// each. Each answers the brain as its kind does (name, follow-up, the cheer
// when it succeeds).
#pragma once

#include "Game/ZibbiAI/ActAttack.h"
#include "Game/ZibbiAI/ActBattle.h"
#include "Game/ZibbiAI/ActBreakGate.h"
#include "Game/ZibbiAI/ActBreakRock.h"
#include "Game/ZibbiAI/ActBridge.h"
#include "Game/ZibbiAI/ActCrop.h"
#include "Game/ZibbiAI/ActEnter.h"
#include "Game/ZibbiAI/ActExit.h"
#include "Game/ZibbiAI/ActFree.h"
#include "Game/ZibbiAI/ActRescue.h"
#include "Game/ZibbiAI/ActTeki.h"
#include "Game/ZibbiAI/ActTransport.h"
#include "Game/ZibbiAI/ActWeed.h"
