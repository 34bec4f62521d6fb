// The stage select's source name, picture lookup and whole-screen box,
// shared by the select (vsSelectScreen.cpp) and its screens and parts
// (vsSelectParts.cpp). Only constants and stateless helpers live here.
#pragma once

#include "Halvick/ScreenParts.h"
#include "Halvick/VsSelect2D.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/ScreenMgr.h"

namespace Halvick {

namespace {

const char* const kVsScreenSource = "vsSelect2D";

Q2DPicture* requireVsPicture(Q2DScreen* screen, const char* tag) {
    Q2DPane* pane = requirePane(screen, ::Screen::tag(tag), kVsScreenSource);
    if (pane->getTypeID() != Q2DPane::TypePicture) QUTException::panic(kVsScreenSource, __LINE__, "Z2Assert");
    return static_cast<Q2DPicture*>(pane);
}

constexpr float kWholeScreen[4] = {0.0f, 0.0f, 640.0f, 480.0f};

} // namespace

} // namespace Halvick
