// Message tables parsed into a container of the test's own, and game
// controls bound to it in place of the manager's (the manager is tested on
// its own with its files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QMessage/QMSResource.h"
#include "Z2QME/TRenderingProcessor.h"
#include "Z2QME/messageObj.h"
#include "Z2QME/messageSequence.h"
#include "tests/support/bmg_writer.h"
#include "tests/support/fake_font.h"

namespace msgtest {

struct Tables {
    std::vector<std::vector<uint8_t>> files;
    QMessage::TResourceContainer container;
    Z2QME::TReference reference;

    explicit Tables(std::vector<std::vector<uint8_t>> tables, std::vector<uint8_t> colours = {})
        : files(std::move(tables)) {
        reference.mContainer = &container;
        for (auto& f : files) EXPECT_TRUE(QMessage::TParse(&container).parseResource(f.data(), uint32_t(f.size()), 0));
        if (!colours.empty()) {
            files.push_back(std::move(colours));
            auto& c = files.back();
            EXPECT_TRUE(QMessage::TParse_color(&container).parseResource(c.data(), uint32_t(c.size()), 0x20));
        }
    }
};

// What the sequence hooks were called with.
struct RecordingSequence : Z2QME::TSequenceProcessor {
    using TSequenceProcessor::TSequenceProcessor;
    int skips = 0, pageAdvances = 0, waits = 0;
    void onSkip() override { ++skips; }
    void onPageAdvance() override {
        ++pageAdvances;
        TSequenceProcessor::onPageAdvance();
    }
    void onPageEndWait() override { ++waits; }
};

template <class Sequence = RecordingSequence>
struct Control : Z2QME::TControl {
    Tables* tables;
    explicit Control(Tables* t) : tables(t) { init(); }
    Z2QME::TReference* getReference() override { return &tables->reference; }
    QMessage::TResourceContainer* getContainer() override { return &tables->container; }
    Z2QME::TSequenceProcessor* createSequenceProcessor() override { return new Sequence(mReference, this); }
    Sequence* seq() { return static_cast<Sequence*>(sequence()); }
};

} // namespace msgtest
