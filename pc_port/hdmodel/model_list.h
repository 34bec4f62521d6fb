// The six HD models the installer knows: the member that marks each one's
// archive, its folder under Load/Models, the mesh files its conversion
// writes, and the conversion itself. Rows are model numbers (the settings
// menu's entries and "--hdmodel-install N").
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace hdmodels {

class Source;

using Conversion = void (*)(Source& source, const std::filesystem::path& folder);

struct HdModel {
    const char* marker;
    const char* name; // folder under Load/Models
    std::vector<const char*> outputs;
    Conversion convert;
};

inline constexpr int kHdModelCount = 6;

extern const std::array<HdModel, kHdModelCount> hdmodels_list;
extern const std::array<const char*, kHdModelCount> hdmodels_display_names;
// The game model's eleven joints, in the order the mesh files index them.
extern const std::vector<std::string> hdmodels_joint_names;
extern const std::vector<float> hdmodels_identity_matrix;

// The shared body of the "playerE" and "playerD" conversions.
void hdmodels_convert_player_model(Source& source, const std::filesystem::path& folder, const std::string& model,
                                   const std::string& file);
void hdmodels_convert_kestor_hd(Source& source, const std::filesystem::path& folder);
void hdmodels_convert_wemmet(Source& source, const std::filesystem::path& folder);
void hdmodels_convert_wemmet_hd(Source& source, const std::filesystem::path& folder);
void hdmodels_convert_zibbet(Source& source, const std::filesystem::path& folder);
void hdmodels_convert_spottle(Source& source, const std::filesystem::path& folder);
void hdmodels_convert_dwarf_spottle(Source& source, const std::filesystem::path& folder);

} // namespace hdmodels
