// A file loader (an archive as the readers see it) over files held in memory:
// getResource by name answers a file's bytes and getResSize its length, for
// tests and harnesses of readers that take their file from an archive. It is
// never mounted; everything else answers nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QSystem/QKernel/QKRFileLoader.h"

namespace zbtest {

class MemoryFileLoader final : public QKRFileLoader {
public:
    // An empty file still has an address, so that it is found.
    void put(const std::string& name, std::vector<uint8_t> bytes) {
        bytes.reserve(bytes.size() + 1);
        files_[name] = std::move(bytes);
    }
    void put(const std::string& name, const std::string& text) {
        put(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    bool becomeCurrent(const char*) override { return false; }
    void* getResource(const char* path) override {
        auto it = files_.find(path);
        return it == files_.end() ? nullptr : it->second.data();
    }
    void* getResource(uint32_t, const char* name) override { return getResource(name); }
    uint32_t readResource(void*, uint32_t, const char*) override { return 0; }
    uint32_t readResource(void*, uint32_t, uint32_t, const char*) override { return 0; }
    void removeResourceAll() override {}
    bool removeResource(void*) override { return false; }
    bool detachResource(void*) override { return false; }
    int32_t getResSize(const void* resource) const override {
        for (const auto& [name, bytes] : files_)
            if (bytes.data() == resource) return int32_t(bytes.size());
        return -1;
    }
    uint32_t countFile(const char*) const override { return 0; }
    QKRFileFinder* getFirstFile(const char*) const override { return nullptr; }

private:
    std::map<std::string, std::vector<uint8_t>> files_;
};

} // namespace zbtest
