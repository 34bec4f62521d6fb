// Audio output device of the console host.
#pragma once

// Called by the quit path: shuts the audio output down.
void pc_audio_shutdown();
