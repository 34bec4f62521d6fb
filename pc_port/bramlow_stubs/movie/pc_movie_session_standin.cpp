// The player keeps nothing beyond the open movie, so shutting it down closes
// that; the master volume is the software mixer's.
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/movie/pc_movie_session.h"
#include "pc_port/bramlow_stubs/movie/pc_thp.h"

void pc_thp_quit() { pc_thp_close(); }

void pc_audio_set_master_volume(int volume, int) {
    if (volume < 0) volume = 0;
    if (volume > 127) volume = 127;
    pc_dsp_set_master_volume(float(volume) / 127.0f);
}
