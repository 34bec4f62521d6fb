// Writer for RARC archives, from the format's description: a 32-byte header
// ("RARC", file size, 0x20, data offset and size), the info block at 0x20
// (node count and table offset, entry count and table offset, string table
// size and offset, all relative to the info block), 16-byte directory nodes
// (root first), 20-byte file entries, the string table and the file data.
// Names carry the hash h = h * 3 + c (16 bits).
//
// Directories list their files and subdirectories in the order added; with
// `dot_entries` each also gets "." (itself) and ".." (its parent; for the root
// the all-ones node index). Files get the id of their entry index, directories
// 0xFFFF. The result can be spoiled afterwards at the offsets it reports.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

class RarcWriter {
public:
    struct Dir;
    struct File {
        std::string name;
        std::vector<uint8_t> data;
        uint8_t flags;
    };
    struct Dir {
        std::string name;
        std::string type; // four characters
        std::vector<File> files;
        std::deque<Dir> dirs;
        std::vector<int> order; // >= 0: file index, < 0: ~dir index

        Dir& dir(std::string_view n, std::string_view t) {
            dirs.push_back(Dir{std::string(n), std::string(t), {}, {}, {}});
            order.push_back(~int(dirs.size() - 1));
            return dirs.back();
        }
        Dir& file(std::string_view n, std::string_view bytes, uint8_t f = 0x01) {
            return file(n, std::vector<uint8_t>(bytes.begin(), bytes.end()), f);
        }
        Dir& file(std::string_view n, std::vector<uint8_t> bytes, uint8_t f = 0x01) {
            files.push_back(File{std::string(n), std::move(bytes), f});
            order.push_back(int(files.size() - 1));
            return *this;
        }
    };

    explicit RarcWriter(std::string_view root_name, std::string_view root_type = "ROOT")
        : root_{std::string(root_name), std::string(root_type), {}, {}, {}} {}

    Dir& root() { return root_; }
    bool dot_entries = false;

    // Where the parts landed in the last build.
    struct Layout {
        uint32_t info = 0x20, nodes = 0, entries = 0, strings = 0, data = 0;
        uint32_t num_nodes = 0, num_entries = 0;
        std::map<std::string, uint32_t> entry_index; // by path from the root, "dir/file"
    };
    const Layout& layout() const { return layout_; }

    static uint16_t hash(std::string_view s) {
        uint16_t h = 0;
        for (char c : s) h = uint16_t(h * 3 + uint8_t(c));
        return h;
    }

    std::vector<uint8_t> build() {
        layout_ = Layout{};
        nodes_.clear();
        entries_.clear();
        strings_.clear();
        data_.clear();
        string_at_.clear();
        add_string(".");
        add_string("..");

        // Nodes in breadth-first order, so every directory's node index is known
        // before its entries are written.
        struct Pending {
            const Dir* dir;
            uint32_t node;
            uint32_t parent;
            std::string path;
        };
        std::deque<Pending> queue{{&root_, 0, kNoNode, ""}};
        nodes_.push_back(NodeRec{});
        while (!queue.empty()) {
            Pending p = queue.front();
            queue.pop_front();
            NodeRec& n = nodes_[p.node];
            n.type = p.dir->type;
            n.name = add_string(p.dir->name);
            n.hash = hash(p.dir->name);
            n.first = uint32_t(entries_.size());
            for (int o : p.dir->order) {
                if (o >= 0) {
                    const File& f = p.dir->files[size_t(o)];
                    while (data_.size() % 32) data_.push_back(0);
                    EntryRec e{uint16_t(entries_.size()), hash(f.name),           f.flags,
                               add_string(f.name),        uint32_t(data_.size()), uint32_t(f.data.size())};
                    layout_.entry_index[p.path + f.name] = uint32_t(entries_.size());
                    entries_.push_back(e);
                    data_.insert(data_.end(), f.data.begin(), f.data.end());
                } else {
                    const Dir& d = p.dir->dirs[size_t(~o)];
                    const uint32_t child = uint32_t(nodes_.size());
                    nodes_.push_back(NodeRec{});
                    layout_.entry_index[p.path + d.name] = uint32_t(entries_.size());
                    entries_.push_back(EntryRec{0xFFFF, hash(d.name), 0x02, add_string(d.name), child, 0x10});
                    queue.push_back({&d, child, p.node, p.path + d.name + "/"});
                }
            }
            if (dot_entries) {
                entries_.push_back(EntryRec{0xFFFF, hash("."), 0x02, string_at_["."], p.node, 0x10});
                entries_.push_back(EntryRec{0xFFFF, hash(".."), 0x02, string_at_[".."], p.parent, 0x10});
            }
            nodes_[p.node].count = uint16_t(entries_.size() - nodes_[p.node].first);
        }
        while (data_.size() % 32) data_.push_back(0);

        BeWriter w;
        w.tag("RARC").u32(0).u32(0x20).u32(0).u32(0).u32(0).u32(0).u32(0);
        const size_t info = w.size();
        w.zeros(0x20);
        layout_.nodes = uint32_t(w.size());
        for (const NodeRec& n : nodes_) w.tag(n.type).u32(n.name).u16(n.hash).u16(n.count).u32(n.first);
        w.align(32);
        layout_.entries = uint32_t(w.size());
        for (const EntryRec& e : entries_)
            w.u16(e.id).u16(e.hash).u32(uint32_t(e.flags) << 24 | e.name).u32(e.offset).u32(e.size).u32(0);
        w.align(32);
        layout_.strings = uint32_t(w.size());
        w.bytes(strings_.data(), strings_.size());
        w.align(32);
        const uint32_t string_size = uint32_t(w.size()) - layout_.strings;
        layout_.data = uint32_t(w.size());
        w.bytes(data_.data(), data_.size());

        w.patch_u32(4, uint32_t(w.size()));
        w.patch_u32(12, layout_.data - uint32_t(info));
        w.patch_u32(16, uint32_t(data_.size()));
        w.patch_u32(info + 0, uint32_t(nodes_.size()));
        w.patch_u32(info + 4, layout_.nodes - uint32_t(info));
        w.patch_u32(info + 8, uint32_t(entries_.size()));
        w.patch_u32(info + 12, layout_.entries - uint32_t(info));
        w.patch_u32(info + 16, string_size);
        w.patch_u32(info + 20, layout_.strings - uint32_t(info));
        w.patch_u16(info + 24, uint16_t(entries_.size()));
        layout_.num_nodes = uint32_t(nodes_.size());
        layout_.num_entries = uint32_t(entries_.size());
        return w.data();
    }

    static constexpr uint32_t kNoNode = 0xFFFFFFFF;

private:
    struct NodeRec {
        std::string type = "ROOT";
        uint32_t name = 0;
        uint16_t hash = 0;
        uint16_t count = 0;
        uint32_t first = 0;
    };
    struct EntryRec {
        uint16_t id, hash;
        uint8_t flags;
        uint32_t name, offset, size;
    };

    uint32_t add_string(const std::string& s) {
        auto it = string_at_.find(s);
        if (it != string_at_.end()) return it->second;
        const uint32_t at = uint32_t(strings_.size());
        strings_.insert(strings_.end(), s.begin(), s.end());
        strings_.push_back(0);
        string_at_[s] = at;
        return at;
    }

    Dir root_;
    Layout layout_;
    std::vector<NodeRec> nodes_;
    std::vector<EntryRec> entries_;
    std::vector<uint8_t> strings_;
    std::vector<uint8_t> data_;
    std::map<std::string, uint32_t> string_at_;
};

} // namespace zbtest
