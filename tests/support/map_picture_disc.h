// The map pictures the pause menu's map page mounts once its archive is
// loaded, as empty archives on a temporary disc, with the archive loader
// over that disc: a test that opens the map page makes one in its child.
#pragma once

#include <string>

#include "LoadResource.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"

namespace zbtest {

class MapPictureDisc {
public:
    MapPictureDisc() {
        for (const char* area : {"tutorial", "forest", "yakushima", "last"})
            tree.write(std::string("new_screen/cmn/res_map_image_") + area + ".szs", RarcWriter("arc").build());
        if (!LoadResource::mgr) LoadResource::Mgr::create();
    }

    AssetsTree tree;
};

} // namespace zbtest
