#include "DvdStatus.h"

#include "QSystem/QUtility/QUTFader.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

DvdStatus::DvdStatus() = default;

// The drive answers 0 (ready) on this host; a disc screen would only come up
// for a drive that is not ready, which never happens here.
bool DvdStatus::update() {
    if (pc_dvd_get_drive_status() == 0) status = -1;
    return fader != nullptr;
}

void DvdStatus::draw() {
    if (fader) fader->draw();
}
