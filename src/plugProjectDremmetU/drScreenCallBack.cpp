#include "dr/ScreenCallBack.h"

namespace dr {
namespace Screen {

// The 2D library that shares the message renderer is not built yet.
CallBack_Message::CallBack_Message() : renderer(nullptr) {}

// Draws nothing until the 2D library and its message renderer exist.
void CallBack_Message::draw(Graphics&, Q2DGrafContext&) {}

void CallBack_MessageAndShadow::draw(Graphics&, Q2DGrafContext&) {}

} // namespace Screen
} // namespace dr
