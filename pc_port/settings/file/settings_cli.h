// The game program as a settings tool that another program drives: started
// with one of its options it loads the settings, makes one change (or
// none), prints every row of the F1 menu as one JSON document and ends,
// without a window, the renderer or the VR layer.
#pragma once

#include <string>
#include <vector>

inline constexpr std::size_t kInstallMessageBytes = 192;

// -1 when no argument from argv[1] on is a tool option; otherwise the exit
// status (0) after the document was written to standard output. The run's
// log lines go to standard error, so standard output holds the document
// alone.
int settings_cli_main(int argc, char** argv);

// The option's work without the process around it: the option and its
// arguments (everything after the option on the command line) in, the
// document out. False when `option` is no tool option. Expects tool mode,
// the loaded settings and the resolution list (settings_cli_main sets them).
bool settings_cli_act(const std::string& option, const std::vector<std::string>& args, std::string& document);

// The document of the settings as they stand, with the tool's message.
std::string settings_cli_document(const std::string& message, bool messageError);
