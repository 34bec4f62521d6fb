#include "QSystem/Q2D/Q2DScreen.h"

#include "QSystem/QKernel/QKRFileLoader.h"

void* Q2DScreen::findResource(const char* name) {
    return name ? QKRFileLoader::getGlobalResource(name, nullptr) : nullptr;
}
