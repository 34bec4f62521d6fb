// The personal best as a LiveSplit splits file (version 1.7.0 of its XML run
// format): the split names, their personal-best times and best segments.
#include <cstdio>
#include <string>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/modes/speedrun.h"

// Builds the splits file's XML from the stored records and writes it to the speedrun folder.
// speedrun_export_lss asks speedrun_lss_text for the whole text, which loads the category's
// records first and then adds one segment for each personal-best split. Names pass through the
// escaping and times through the formatter here, which pads hours to two digits and milliseconds
// to seven decimals: 3723004 ms gives "01:02:03.0040000". An empty text means there is nothing to
// export, and no file is written.
std::string speedrun_lss_time(uint64_t ms) {
    char text[48];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u0000", unsigned(ms / 3600000), unsigned(ms / 60000 % 60),
                  unsigned(ms / 1000 % 60), unsigned(ms % 1000));
    return text;
}

// Reads the input once and never rescans the output, so the ampersands it adds are not escaped
// again: "A&B" becomes "A&amp;B". `text` must not be null.
std::string speedrun_xml_escape(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += *c;
        }
    }
    return out;
}

namespace {

// The records keep one time per split, so the same value fills both the real and the game time.
void append_times(std::string& out, const char* indent, uint64_t ms) {
    const std::string t = speedrun_lss_time(ms);
    out += std::string(indent) + "<RealTime>" + t + "</RealTime>\n";
    out += std::string(indent) + "<GameTime>" + t + "</GameTime>\n";
}

void append_segment(std::string& out, const SpeedrunSplitEntry& split) {
    out += "    <Segment>\n      <Name>" + speedrun_xml_escape(split.name) +
           "</Name>\n      <Icon />\n      <SplitTimes>\n";
    out += "        <SplitTime name=\"Personal Best\">\n";
    // `split.ms` counts from the start of the run, while the best below is the length of this one
    // segment.
    append_times(out, "          ", split.ms);
    out += "        </SplitTime>\n      </SplitTimes>\n";
    uint64_t best = 0;
    // This lookup doesn't load the records; it relies on speedrun_lss_text having done so. A name
    // without a stored best gets the empty element.
    if (speedrun_best_segment(split.name, &best)) {
        out += "      <BestSegmentTime>\n";
        append_times(out, "        ", best);
        out += "      </BestSegmentTime>\n";
    } else {
        out += "      <BestSegmentTime />\n";
    }
    out += "      <SegmentHistory />\n    </Segment>\n";
}

} // namespace

std::string speedrun_lss_text() {
    speedrun_load_records();
    const SpeedrunRecords& r = speedrun_records();
    if (!r.hasPb || r.pbSplitCount == 0) return {};
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Run version=\"1.7.0\">\n  <GameIcon />\n";
    out += "  <GameName>Zibbet 2</GameName>\n  <CategoryName>" +
           speedrun_xml_escape(speedrun_category_row().liveSplitName) + "</CategoryName>\n";
    out +=
        "  <Metadata>\n    <Run id=\"\" />\n    <Platform usesEmulator=\"False\"></Platform>\n    <Region></Region>\n"
        "    <Variables />\n  </Metadata>\n";
    out += "  <Offset>00:00:00</Offset>\n  <AttemptCount>0</AttemptCount>\n  <AttemptHistory />\n";
    out += "  <Segments>\n";
    for (int i = 0; i < r.pbSplitCount; ++i) append_segment(out, r.pbSplits[i]);
    out += "  </Segments>\n  <AutoSplitterSettings />\n</Run>\n";
    return out;
}

bool speedrun_export_lss(char* name, int size) {
    PcHostHeapScope heap; // the file's text comes from the C heap
    const std::string text = speedrun_lss_text();
    if (text.empty()) return false;
    const char* file = speedrun_category_row().splitsFile;
    if (!speedrun_write_file_replacing(speedrun_folder() + "/" + file, text.data(), text.size())) {
        std::fprintf(stderr, "[Speedrun] could not write %s\n", file);
        return false;
    }
    // The caller gets the bare file name without its folder, cut to `size`. On failure `name`
    // stays untouched.
    if (name && size > 0) std::snprintf(name, size_t(size), "%s", file);
    return true;
}
