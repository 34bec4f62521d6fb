// The seed corpus of the animation-file harnesses (the 3D library's and the
// 2D library's, which read the same container): a file of every kind with
// its blocks, and damaged copies (cut short, a block size past the end, a
// table offset past its block, and for the 2D harness a block of size 4).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/anm_file_writer.h"
#include "tests/support/seed_folder.h"

namespace zbtest {

// One file of each kind; the cluster kinds only where the harness reads them.
inline std::vector<std::pair<std::string, Bytes>> anm_seed_files(bool withClusters) {
    AnfBlock anf;
    anf.frames = 2;
    anf.scales = {1, 2};
    anf.rotations = {0, 100};
    anf.translations = {0, 5};
    anf.table = {{2, 0}, {2, 0}, {2, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    AnkBlock ank;
    ank.frames = 10;
    ank.shift = 1;
    ank.table = std::vector<AnmTrack>(9, {1, 0, 0});
    ank.table[0] = {2, 0, 1};
    ank.scales = {0, 1, 0, 0, 10, 2, 0, 0};
    ank.rotations = {5};
    ank.translations = {3};
    PaBlock paf;
    paf.names = {"body"};
    paf.table = beChannels({{2, 0}, {1, 0}, {1, 0}, {1, 0}});
    paf.values = {std::vector<int16_t>{1, 2}, {3}, {4}, {5}};
    PaBlock pak = paf;
    pak.key = true;
    pak.table = beTracks({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    TrkBlock trk;
    trk.color.names = {"body"};
    trk.color.entries = {{{AnmTrack{1, 0, 0}, AnmTrack{}, AnmTrack{}, AnmTrack{}}, 1}};
    trk.color.values[0] = {7};
    trk.konst = trk.color;
    TtkBlock ttk;
    ttk.first.names = {"body"};
    ttk.first.table = std::vector<AnmTrack>(9, {0, 0, 0});
    ttk.first.texMtxIds = {0};
    ttk.first.centres = {0.5f, 0.5f, 0};
    ttk.second = ttk.first;
    TptBlock tpt;
    tpt.names = {"body"};
    tpt.table = {{2, 0}};
    tpt.numbers = {0, 1};
    VafBlock vaf;
    vaf.table = {{2, 0}};
    vaf.values = {0, 1};
    ClBlock clf;
    clf.clusters = 1;
    clf.table = beChannels({{1, 0}});
    clf.weights = {0.5f};
    ClBlock clk = clf;
    clk.key = true;
    clk.table = beTracks({{1, 0, 0}});
    VcBlock vcf;
    vcf.entries[0] = beChannels({{1, 0}, {1, 0}, {1, 0}, {1, 0}});
    vcf.vertexLists[0] = {{2, 0}};
    vcf.vertexIndices[0] = {1, 3};
    vcf.values = {std::vector<int16_t>{9}, {9}, {9}, {9}};
    VcBlock vck = vcf;
    vck.key = true;
    vck.entries[0] = beTracks({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    std::vector<std::pair<std::string, Bytes>> files = {
        {"bca1", anmFile("bca1", {anf.bytes()})}, {"bck1", anmFile("bck1", {ank.bytes()})},
        {"bpa1", anmFile("bpa1", {paf.bytes()})}, {"bpk1", anmFile("bpk1", {pak.bytes()})},
        {"brk1", anmFile("brk1", {trk.bytes()})}, {"btk1", anmFile("btk1", {ttk.bytes()})},
        {"btp1", anmFile("btp1", {tpt.bytes()})}, {"bva1", anmFile("bva1", {vaf.bytes()})}};
    if (withClusters) {
        files.push_back({"bla1", anmFile("bla1", {clf.bytes()})});
        files.push_back({"blk1", anmFile("blk1", {clk.bytes()})});
    }
    files.push_back({"bxa1", anmFile("bxa1", {vcf.bytes()})});
    files.push_back({"bxk1", anmFile("bxk1", {vck.bytes()})});
    return files;
}

// Every file and its damaged copies into the seed folder.
inline void put_anm_seeds(SeedFolder& folder, bool withClusters, bool sizeFourBlock) {
    for (const auto& [kind, file] : anm_seed_files(withClusters)) {
        folder.put((kind + ".anm").c_str(), file);
        Bytes cut = file;
        cut.resize(cut.size() - 6);
        folder.put((kind + "-cut.anm").c_str(), cut);
        Bytes big = file;
        big[32 + 4] = 0x7F; // the first block's size
        folder.put((kind + "-bigblock.anm").c_str(), big);
        Bytes far = file;
        far[32 + 20] = 0x40; // a table offset at 20
        folder.put((kind + "-faroffset.anm").c_str(), far);
        if (sizeFourBlock) {
            Bytes four = file;
            four[32 + 7] = 4;
            folder.put((kind + "-size4.anm").c_str(), four);
        }
    }
}

} // namespace zbtest
