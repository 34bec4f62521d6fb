// The sky the hand camera paints behind a photo or its live view, whose
// renderer sky was drawn for the head, not the lens: a horizon-to-zenith
// gradient following the game's clock, a sun that rises at 6:00 towards +x
// and sets at 19:30, clouds thinning after 18:00, near black in a cave.
#pragma once

#include "pc_port/vr/vr_vec3.h"

namespace pcvr::photo {

// The sky program's values that follow the clock.
struct SkyValues {
    pcvr::Vec3 horizon;
    pcvr::Vec3 zenith;
    pcvr::Vec3 sunDir;
    pcvr::Vec3 sunColour;
    float clouds = 0;
};

enum class SkyPlace { Outdoors, Cave };

// `hour` is the game's clock in hours (negative: no clock, noon's sky).
SkyValues bw_photo_sky_values(SkyPlace place, float hour);
// The hour the sky shows: BRIMWATER_SKY_HOUR when set and not empty (read
// once, the first time; text that is no number reads as 0), else `clockHour`,
// else 12 with no clock.
float bw_photo_sky_hour(float clockHour);
// The same choice with the variable's text given (null: unset).
float bw_photo_sky_hour_from(const char* skyHourText, float clockHour);

// The sky program's sources: a full-screen triangle on the far plane whose
// rays come from the view's four tangents and rotation.
extern const char* const kPhotoSkyVertexShader;
extern const char* const kPhotoSkyFragmentShader;

} // namespace pcvr::photo
