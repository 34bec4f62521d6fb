// Whether VR play is on, as the particle library asks it.
#include "QSystem/QParticle/hooks/vr_controls.h"
#include "pc_port/host/hooks/vr_controls.h"

bool qpa_vr_active() { return bw_play_vr_on(); }
