/*
 * Ties each HD model to the archive member that identifies it, its folder under Load/Models, the
 * files it gets and its converter. The row number is the model index that callers pass, so the
 * display names must keep the same order.
 */
#include "pc_port/hdmodel/model_list.h"

namespace hdmodels {

// Row 4's marker includes its folder, so a model.dae elsewhere in an archive is not taken for it.
const std::array<HdModel, kHdModelCount> hdmodels_list = {{
    {"playerE.dae", "KestorHD", {"kestor_hd.nhm"}, hdmodels_convert_kestor_hd},
    {"wemka_565.png", "Wemmet", {"wemmet.nhm"}, hdmodels_convert_wemmet},
    {"playerD.dae", "WemmetHD", {"wemmet_hd.nhm"}, hdmodels_convert_wemmet_hd},
    {"zibbi_z3_red.dae",
     "ZibbetHD",
     {"zibbi_red.nhm", "zibbi_yellow.nhm", "zibbi_blue.nhm", "happa_leaf.nhm", "happa_bud.nhm", "happa_flower.nhm"},
     hdmodels_convert_zibbet},
    // Rows 4 and 5 share a folder and write different files into it.
    {"red spottle/model.dae", "SpottleHD", {"spottle.nhm"}, hdmodels_convert_spottle},
    {"koderede.dae", "SpottleHD", {"spottle_dwarf.nhm"}, hdmodels_convert_dwarf_spottle},
}};

const std::array<const char*, kHdModelCount> hdmodels_display_names = {"Kestor", "Wemmet",  "Wemmet HD",
                                                                       "Zibbet", "Spottle", "Dwarf Spottle"};

const std::vector<std::string> hdmodels_joint_names = {"kosinull",  "legcentre", "llegjnt",   "rlegjnt",
                                                       "sebonjnt",  "headjnt",   "happajnt1", "happajnt2",
                                                       "happajnt3", "lhandjnt",  "rhandjnt"};

// The ones stand at 0, 5, 10 and 15, so it reads the same by rows or by columns.
const std::vector<float> hdmodels_identity_matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace hdmodels
