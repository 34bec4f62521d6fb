/*
 * Gives the texture table's defaulted destructor its out-of-line definition.
 */
#include "QSystem/Q3D/Q3DTexture.h"

Q3DTexture::~Q3DTexture() = default;
