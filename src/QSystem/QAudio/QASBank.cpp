/*
 * Turns bank files into instrument objects and starts notes from them. A file is first checked as
 * a whole, then built into a chain of heap blocks that the finished bank owns, and a failure at
 * either stage yields no bank. One shared state holds the bank table, the map from bank numbers to
 * table indices, the parser's heap and the random generator. The table must be set up before banks
 * are registered, and a bank needs a wave bank before its notes can sound. Starting a note goes
 * from bank to instrument to region to wave, and ends in a new channel.
 */
#include "QSystem/QAudio/QASBank.h"

#include <cstdio>
#include <new>

#include "QSystem/QAudio/QASDriver.h"
#include "QASFileView.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"

namespace {

// Drop causes of a note start.
enum DropCause : uint32_t {
    kDropBankNote = 4,
    kDropNoBank = 5,
    kDropNoInst = 6,
    kDropNoRegion = 7,
    kDropNoWaveBank = 8,
    kDropNoHandle = 9,
    kDropNoInfo = 10,
    kDropNoAddress = 11,
    kDropNotStarted = 13,
};

constexpr float kRandomSpan = 0.99999988f; // the second float below 1
constexpr float kNoWaveRate = 16736.015625f;

// Both arrays have count entries: banks is indexed by table position, numbers by bank number and
// gives a table position. A count of 0 makes the range tests of the lookups fail, so the null
// arrays are not touched.
struct BankState {
    QASBank** banks = nullptr;
    uint16_t* numbers = nullptr;
    int count = 0;
    QKRHeap* parserHeap = nullptr;
    uint32_t parserUsed = 0;
    uint32_t randomState = 0;
};

BankState& bankState() {
    static BankState state;
    return state;
}

QASLog::Budget gLookupTrace{20};
QASLog::Budget gStartTrace{20};

// Returns null so that a note start can count the cause and give up in one statement.
QASChannel* dropped(uint32_t cause) {
    QASHost::countDrop(cause);
    return nullptr;
}

void refuse(const char* what, const char* why) {
    if (what)
        std::fprintf(stderr, "[qaudio] bank file in %s refused: %s\n", what, why);
    else
        std::fprintf(stderr, "[qaudio] bank file refused: %s\n", why);
}

// ----------------------------------------------------------- file layout

constexpr uint32_t kNumberAt = 8;
constexpr uint32_t kInstListAt = 36;
constexpr uint32_t kPercListAt = 948;
// 948 + 4 * 12 = 996 bytes, which takes in both offset lists.
constexpr uint32_t kHeaderBytes = kPercListAt + 4 * 12;
constexpr uint32_t kFilePrograms = 128;
constexpr uint32_t kFilePercSets = 12;

constexpr uint32_t kInstRegionsAt = 44;
constexpr uint32_t kKeyRegionsAt = 8;
constexpr uint32_t kVelRegionBytes = 16;
constexpr uint32_t kEnvDefBytes = 24;
constexpr uint32_t kEffectBytes = 12;
constexpr uint32_t kEnvRowBytes = 6;
// A row whose kind is above this ends an envelope table and still belongs to it.
constexpr int16_t kLastRowKindAbove = 10;
constexpr uint32_t kPercEntriesAt = 136;
constexpr uint32_t kPercPansAt = 648;
constexpr uint32_t kPercReleasesAt = 776;
// 776 + 2 * 128 = 1032 bytes: one 16-bit release for each of the 128 keys after the pans.
constexpr uint32_t kPer2Bytes = kPercReleasesAt + 2 * 128;
constexpr uint32_t kPercRegionsAt = 20;
constexpr uint32_t kPer2Tag = 0x50455232; // "PER2"

// Offsets of the optional records of an instrument record.
enum InstField : uint32_t {
    kEnv0 = 16,
    kEnv1 = 20,
    kRand0 = 24,
    kRand1 = 28,
    kSense0 = 32,
    kSense1 = 36,
    kRegionCount = 40,
};

// ------------------------------------------------------------- checking

struct Checker {
    // The builder follows offsets and counts without testing them, so whatever it reads must be
    // tested here first. A new field in the builder needs its test in this struct.
    const QASFileView& f;

    // Offset 0 stands for an absent record and passes.
    bool optional(uint32_t at, uint32_t bytes) const { return at == 0 || f.holds(at, bytes); }
    bool list(uint32_t at, uint32_t countAt, uint32_t itemsAt) const {
        // The count must be known to lie in the file before the next line reads it. The sums and
        // the product are made in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass.
        if (!f.holds(at + uint64_t(countAt), 4)) return false;
        return f.holds(at + uint64_t(itemsAt), 4ull * f.u32(at + countAt));
    }
    bool table(uint32_t at) const {
        if (at == 0) return true;
        // Walks the rows until one ends the table. A table that reaches the end of the file
        // without such a row fails, which is what lets the builder count rows without a limit.
        for (uint64_t row = at; f.holds(row, kEnvRowBytes); row += kEnvRowBytes)
            if (f.s16(row) > kLastRowKindAbove) return true;
        return false;
    }
    bool envelope(uint32_t at) const {
        if (at == 0) return true;
        // The fixed part is tested first because the two table offsets, at 8 and 12, are read from
        // it.
        return f.holds(at, kEnvDefBytes) && table(f.u32(at + 8)) && table(f.u32(at + 12));
    }
    bool velRegions(uint32_t at, uint32_t countAt, uint32_t itemsAt) const {
        if (!list(at, countAt, itemsAt)) return false;
        const uint32_t n = f.u32(at + countAt);
        for (uint32_t i = 0; i < n; ++i)
            if (!f.holds(f.u32(at + itemsAt + 4 * i), kVelRegionBytes)) return false;
        return true;
    }
    bool instrument(uint32_t at) const {
        // The fixed part ends at 44, where the list of key region offsets starts, and its last
        // word is the region count at 40.
        if (!f.holds(at, kInstRegionsAt) || !list(at, kRegionCount, kInstRegionsAt)) return false;
        if (!envelope(f.u32(at + kEnv0)) || !envelope(f.u32(at + kEnv1))) return false;
        for (uint32_t field : {kRand0, kRand1, kSense0, kSense1})
            if (!optional(f.u32(at + field), kEffectBytes)) return false;
        const uint32_t n = f.u32(at + kRegionCount);
        for (uint32_t i = 0; i < n; ++i)
            if (!velRegions(f.u32(at + kInstRegionsAt + 4 * i), 4, kKeyRegionsAt)) return false;
        return true;
    }
    bool percSet(uint32_t at) const {
        if (!f.holds(at, kPercPansAt)) return false;
        // Pans and releases are read only from a set with the tag, so a set without it may end at
        // 648.
        if (f.u32(at) == kPer2Tag && !f.holds(at, kPer2Bytes)) return false;
        for (uint32_t k = 0; k < 128; ++k) {
            const uint32_t entry = f.u32(at + kPercEntriesAt + 4 * k);
            if (entry == 0) continue;
            // The velocity region count at 16 is the last word of the 20 fixed bytes, and the
            // offsets follow it.
            if (!f.holds(entry, kPercRegionsAt) || !velRegions(entry, 16, kPercRegionsAt)) return false;
            if (!optional(f.u32(entry + 8), kEffectBytes) || !optional(f.u32(entry + 12), kEffectBytes)) return false;
        }
        return true;
    }
    bool file() const {
        // The two offset lists lie inside the header, so the loops below may read them without
        // further tests.
        if (!f.holds(0, kHeaderBytes)) return false;
        for (uint32_t p = 0; p < kFilePrograms; ++p) {
            const uint32_t at = f.u32(kInstListAt + 4 * p);
            if (at && !instrument(at)) return false;
        }
        for (uint32_t s = 0; s < kFilePercSets; ++s) {
            const uint32_t at = f.u32(kPercListAt + 4 * s);
            if (at && !percSet(at)) return false;
        }
        return true;
    }
};

// ------------------------------------------------------------- building

// Builds from a file the checker passed; null from `alloc` when the heap is
// full ends the build.
// Each block a bank is built in is led by a link to the block made before
// it; the head is large enough to keep the data as aligned as the block.
constexpr uint32_t kBlockHead = 16;

void freeBlocks(void* blocks, QKRHeap* heap) {
    while (blocks) {
        // The link lies in the block itself and must be read before the block is freed.
        void* next = *static_cast<void**>(blocks);
        QKRHeap::free(blocks, heap);
        blocks = next;
    }
}

// Once an allocation fails, full stays set and later ones return null at once. The methods then
// return partly built objects, so the result may be used only if full is still false at the end.
struct Builder {
    const QASFileView& f;
    bool full = false;
    QKRHeap* heap = bankState().parserHeap ? bankState().parserHeap : QASKernel::getSystemHeap();
    void* blocks = nullptr;
    // Envelope records already built, by their offset in the file.
    struct SharedEnv {
        uint32_t offset;
        QASEnvelope::Data* data;
    };
    // Two envelopes for each of 128 programs make 256 entries at most, as percussion sets do not
    // use this list.
    SharedEnv shared[2 * kFilePrograms] = {};
    uint32_t sharedCount = 0;

    void* alloc(size_t bytes) {
        if (full) return nullptr;
        // The head is counted in the used total as well: an object of 24 bytes adds 40.
        const uint32_t taken = uint32_t(bytes) + kBlockHead;
        void* p = QKRHeap::alloc(taken, 4, heap);
        if (!p) {
            full = true;
            return nullptr;
        }
        bankState().parserUsed += taken;
        *static_cast<void**>(p) = blocks;
        blocks = p;
        return static_cast<uint8_t*>(p) + kBlockHead;
    }
    template <class T>
    T* make() {
        void* p = alloc(sizeof(T));
        return p ? new (p) T() : nullptr;
    }
    template <class T>
    T* array(uint32_t n) {
        // Null can mean an empty list or a full heap, so callers test the count along with the
        // pointer.
        if (n == 0) return nullptr;
        void* p = alloc(sizeof(T) * n);
        if (!p) return nullptr;
        T* items = static_cast<T*>(p);
        for (uint32_t i = 0; i < n; ++i) new (&items[i]) T();
        return items;
    }

    QASEnvelope::Table table(uint32_t at) {
        if (at == 0) return {};
        // Counts first, then copies, since the file gives no row count. Kinds 0, 1 and 15 give
        // three rows, as the ending row is kept.
        uint32_t rows = 1;
        while (f.s16(at + kEnvRowBytes * uint64_t(rows - 1)) <= kLastRowKindAbove) ++rows;
        auto* entries = array<QASEnvelope::Entry>(rows);
        if (!entries) return {};
        for (uint32_t i = 0; i < rows; ++i) {
            const uint64_t row = at + uint64_t(kEnvRowBytes) * i;
            entries[i] = {f.s16(row), f.s16(row + 2), f.s16(row + 4)};
        }
        return {entries, rows};
    }
    const QASEnvelope::Data* envelope(uint32_t at) {
        // Instruments that name the same envelope offset get the same object, so a built envelope
        // must not be changed for one instrument alone.
        for (uint32_t i = 0; i < sharedCount; ++i)
            if (shared[i].offset == at) return shared[i].data;
        auto* d = make<QASEnvelope::Data>();
        if (!d) return nullptr;
        d->target = f.u8(at);
        d->rate = f.f32(at + 4);
        d->table = table(f.u32(at + 8));
        d->release = table(f.u32(at + 12));
        d->width = f.f32(at + 16);
        d->offset = f.f32(at + 20);
        if (sharedCount < 2 * kFilePrograms) shared[sharedCount++] = {at, d};
        return d;
    }
    QASInstEffect* random(uint32_t at) {
        if (at == 0) return nullptr;
        auto* e = make<QASInstRand>();
        if (!e) return nullptr;
        e->target = f.u8(at);
        e->floor = f.f32(at + 4);
        e->width = f.f32(at + 8);
        return e;
    }
    QASInstEffect* sense(uint32_t at) {
        if (at == 0) return nullptr;
        auto* e = make<QASInstSense>();
        if (!e) return nullptr;
        e->target = f.u8(at);
        e->source = f.u8(at + 1);
        e->split = f.u8(at + 2);
        e->low = f.f32(at + 4);
        e->high = f.f32(at + 8);
        return e;
    }
    void velRegions(uint32_t at, uint32_t countAt, uint32_t itemsAt, QASInstVelRegion** out, uint32_t* count) {
        const uint32_t n = f.u32(at + countAt);
        QASInstVelRegion* regions = array<QASInstVelRegion>(n);
        // On a full heap the caller's pointer and count stay as they were, so no count is left
        // without its regions.
        if (n && !regions) return;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t r = f.u32(at + itemsAt + 4 * i);
            // Only the low 16 bits of the second word are the wave id.
            regions[i] = {f.u8(r), f.u32(r + 4) & 0xffff, f.f32(r + 8), f.f32(r + 12)};
        }
        *out = regions;
        *count = n;
    }
    QASBasicInst* instrument(uint32_t at) {
        auto* inst = make<QASBasicInst>();
        if (!inst) return nullptr;
        inst->volume = f.f32(at + 8);
        inst->pitch = f.f32(at + 12);
        for (uint32_t field : {kEnv0, kEnv1}) {
            const uint32_t env = f.u32(at + field);
            // Envelopes are packed: if only the second one is present, it lands in place 0.
            if (env) inst->envs[inst->envCount++] = envelope(env);
        }
        // These four places are fixed and may hold null, unlike the packed effects of a percussion
        // entry, so the reader has to test each one.
        inst->effects[0] = random(f.u32(at + kRand0));
        inst->effects[1] = random(f.u32(at + kRand1));
        inst->effects[2] = sense(f.u32(at + kSense0));
        inst->effects[3] = sense(f.u32(at + kSense1));
        const uint32_t n = f.u32(at + kRegionCount);
        inst->keyRegions = array<QASInstKeyRegion>(n);
        // keyCount is set only after the array exists, so an instrument cut short here has no
        // regions to search.
        if (n && !inst->keyRegions) return inst;
        inst->keyCount = n;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t k = f.u32(at + kInstRegionsAt + 4 * i);
            QASInstKeyRegion& region = inst->keyRegions[i];
            region = {f.u8(k), nullptr, 0};
            velRegions(k, 4, kKeyRegionsAt, &region.velRegions, &region.velCount);
        }
        return inst;
    }
    QASDrumSet* percSet(uint32_t at) {
        auto* set = make<QASDrumSet>();
        if (!set) return nullptr;
        const bool per2 = f.u32(at) == kPer2Tag;
        for (uint32_t k = 0; k < 128; ++k) {
            const uint32_t entry = f.u32(at + kPercEntriesAt + 4 * k);
            if (entry == 0) continue;
            QASDrumSet::Perc& p = set->percs[k];
            p.volume = f.f32(entry);
            p.pitch = f.f32(entry + 4);
            // Absent effects are left out, which lets the drum set apply the first effectCount
            // entries without a null test.
            for (uint32_t field : {8u, 12u})
                if (QASInstEffect* e = random(f.u32(entry + field))) p.effects[p.effectCount++] = e;
            velRegions(entry, 16, kPercRegionsAt, &p.velRegions, &p.velCount);
            if (per2) {
                // The pan byte is read as signed: 127 gives 1.0 and 64 about 0.504. A set without
                // the tag keeps the defaults for pan and release.
                p.pan = float(int8_t(f.u8(at + kPercPansAt + k))) / 127.0f;
                p.release = f.u16(at + kPercReleasesAt + 2 * k);
            }
        }
        return set;
    }
    QASBasicBank* bank() {
        auto* b = make<QASBasicBank>();
        if (!b) return nullptr;
        for (uint32_t p = 0; p < kFilePrograms; ++p)
            if (const uint32_t at = f.u32(kInstListAt + 4 * p)) b->insts[p] = instrument(at);
        // Percussion sets share the instrument table with the programs, placed from
        // kFirstPercussion on; set 2 goes to kFirstPercussion + 2.
        for (uint32_t s = 0; s < kFilePercSets; ++s)
            if (const uint32_t at = f.u32(kPercListAt + 4 * s))
                b->insts[QASBasicBank::kFirstPercussion + s] = percSet(at);
        return b;
    }
};

// The plain envelope a percussion note gets.
QASEnvelope::Data gPercEnvelope;
const QASEnvelope::Data* const gPercEnvelopes[1] = {&gPercEnvelope};

// The envelope of a source without wave data.
constexpr QASEnvelope::Entry kNoWaveRelease[] = {{QASEnvelope::kSquareRoot, 10, 0}, {QASEnvelope::kEnd, 0, 0}};
const QASEnvelope::Data kNoWaveEnvelope{QASEnvelope::kVolume, 1.0f, {}, {kNoWaveRelease, 2}, 1.0f, 0.0f};

template <class Region>
const QASInstVelRegion* findVelocity(const Region* regions, uint32_t count, int velocity) {
    // The first region that reaches the velocity wins, so regions must be stored by rising top.
    // With tops 60 and 127, velocity 60 takes the first and 61 the second; a velocity above the
    // last top finds none.
    for (uint32_t i = 0; i < count; ++i)
        if (regions[i].topVelocity >= velocity) return &regions[i];
    return nullptr;
}

QASChannel* startNoWave(int program, int key, float v, uint16_t priorityWord, QASChannel::Callback callback,
                        void* userData) {
    auto* ch = new QASChannel(callback, userData);
    if (!ch) return nullptr;
    ch->setPanWeights(1.0f, 1.0f, 1.0f);
    // There is no wave handle here: the program's distance from the first such program takes the
    // place of the wave address.
    ch->setWave(nullptr, uintptr_t(program - QASBankMgr::kFirstNoWaveProgram), QASChannel::kNoWaveData);
    ch->setPriorityWord(priorityWord);
    const float base = kNoWaveRate / QASDriver::getOutputRate();
    ch->setBasePitch(base);
    ch->setPitch(base * QASDriver::keyPitch(key));
    ch->setInstrumentVolume(1.0f);
    // Loudness follows the square of the velocity: 64 of 127 gives about 0.254.
    ch->setNoteVolume(v * v);
    ch->setEnvelope(0, &kNoWaveEnvelope);
    return ch->playWaiting() ? ch : nullptr;
}

} // namespace

// --------------------------------------------------------------- effects

void QASInstEffect::apply(int key, int velocity, QASInstParam* param) const {
    // A target past the last known one is ignored; without this test the default case would add it
    // to the surround.
    if (target > kSurround) return;
    const float v = getValue(key, velocity);
    switch (target) {
    case kVolume: param->volume *= v; break;
    case kPitch: param->pitch *= v; break;
    // Pan effects are centred on 0.5, so a value of 0.5 leaves the pan alone and 0.7 moves it up
    // by 0.2.
    case kPan: param->pan += v - 0.5f; break;
    case kEffectSend: param->effectSend += v; break;
    default: param->surround += v; break;
    }
}

float QASInstRand::nextUnit() {
    // One generator serves all random effects, so a note's values depend on how many were drawn
    // before it. The top 23 bits divided by 2^23 give a value from 0 up to, but not including, 1.
    // From state 0 the first result is about 0.236.
    uint32_t& s = bankState().randomState;
    s = s * 1664525u + 1013904223u;
    return float(s >> 9) / 8388608.0f;
}

void QASInstRand::resetGenerator() { bankState().randomState = 0; }

// Despite its name, floor is the middle of the range: the result lies between floor - width and
// floor + width. A draw of 0.236 gives about floor - 0.528 * width.
float QASInstRand::getValue(int, int) const { return (2.0f * nextUnit() - kRandomSpan) * width + floor; }

float QASInstSense::getValue(int key, int velocity) const {
    float x;
    if (source == kVelocity)
        x = float(velocity);
    else if (source == kKey)
        x = float(key);
    else
        return low;
    // A split at either end means one straight line from low to high. It also keeps 127 away from
    // the last line, where the divisor would be zero.
    if (split == 0 || split == 127) return low + (high - low) * x / 127.0f;
    // Otherwise two lines meet at 1.0 on the split. With split 64, low 0.5 and high 1.5, an input
    // of 32 gives 0.75, 64 gives 1.0 and 127 gives 1.5.
    if (x < float(split)) return low + (1.0f - low) * x / float(split);
    return 1.0f + (high - 1.0f) * (x - float(split)) / float(127 - split);
}

// ----------------------------------------------------------- instruments

bool QASBasicInst::getParam(int key, int velocity, QASInstParam* param) const {
    // Pan, sends and release are not set here, and effects add to some of them, so the caller must
    // pass a fresh param for each note.
    param->type = 0;
    param->isPercussion = 0;
    param->envs = envs;
    param->envCount = envCount;
    param->volume = volume;
    param->pitch = pitch;
    for (const QASInstEffect* e : effects)
        if (e) e->apply(key, velocity, param);
    for (uint32_t i = 0; i < keyCount; ++i) {
        // The first region whose top reaches the key is the only one tried. If none of its
        // velocity regions fits, the note fails and later key regions are not searched.
        if (keyRegions[i].topKey < key) continue;
        const QASInstVelRegion* r = findVelocity(keyRegions[i].velRegions, keyRegions[i].velCount, velocity);
        if (!r) return false;
        param->waveId = r->waveId;
        param->volume *= r->volume;
        param->pitch *= r->pitch;
        return true;
    }
    return false;
}

bool QASDrumSet::getParam(int key, int velocity, QASInstParam* param) const {
    if (key < 0 || key >= kKeys) return false;
    const Perc& p = percs[key];
    param->type = 0;
    param->isPercussion = 1;
    param->volume = p.volume;
    param->pitch = p.pitch;
    param->pan = p.pan;
    param->release = p.release;
    // The reset must come before the envelope is handed out, so that each note starts from the
    // default envelope.
    gPercEnvelope = QASEnvelope::Data();
    param->envs = gPercEnvelopes;
    param->envCount = 1;
    // Effects come before the region search, but the order does not matter for the result: the
    // region only multiplies volume and pitch further.
    for (uint32_t i = 0; i < p.effectCount; ++i) p.effects[i]->apply(key, velocity, param);
    const QASInstVelRegion* r = findVelocity(p.velRegions, p.velCount, velocity);
    if (!r) return false;
    param->waveId = r->waveId;
    param->volume *= r->volume;
    param->pitch *= r->pitch;
    return true;
}

// ---------------------------------------------------------------- parser

QASBasicBank* QASBankFileParser::createBasicBank(const void* data, size_t size, const char* what) {
    if (!data) {
        refuse(what, "no data");
        return nullptr;
    }
    const QASFileView f{static_cast<const uint8_t*>(data), size};
    if (!Checker{f}.file()) {
        refuse(what, "a record lies outside the file");
        return nullptr;
    }
    Builder builder{f};
    QASBasicBank* bank = builder.bank();
    // Any failed allocation may have left gaps deep inside the bank, so the whole chain is given
    // back instead of a partial bank.
    if (builder.full) {
        freeBlocks(builder.blocks, builder.heap);
        refuse(what, "no room for the bank");
        return nullptr;
    }
    // From here the bank owns the chain, and it lies in one of those blocks itself. It also keeps
    // the heap, as setHeap may name another one before the bank is freed.
    bank->blocks = builder.blocks;
    bank->heap = builder.heap;
    return bank;
}

void QASBankFileParser::destroyBasicBank(QASBasicBank* bank) {
    // No destructors run here, so objects built into a bank must not own anything outside its
    // blocks.
    if (bank) freeBlocks(bank->blocks, bank->heap);
}

// Applies to banks built from now on; null brings back the system heap.
void QASBankFileParser::setHeap(QKRHeap* heap) { bankState().parserHeap = heap; }
uint32_t QASBankFileParser::getUsedTotal() { return bankState().parserUsed; }

// --------------------------------------------------------------- manager

void QASBankMgr::init(int count) {
    BankState& s = bankState();
    QKRHeap* heap = QASKernel::getSystemHeap();
    s.count = count > 0 ? count : 0;
    s.banks = static_cast<QASBank**>(QKRHeap::alloc(uint32_t(sizeof(QASBank*) * s.count), 4, heap));
    s.numbers = static_cast<uint16_t*>(QKRHeap::alloc(uint32_t(sizeof(uint16_t) * s.count), 4, heap));
    if (!s.banks || !s.numbers) {
        std::fprintf(stderr, "[qaudio] no room for the table of %d banks\n", count);
        // With a count of 0 later registrations and lookups fail by their range tests and do not
        // touch a missing array.
        s.count = 0;
        return;
    }
    for (int i = 0; i < s.count; ++i) {
        s.banks[i] = nullptr;
        s.numbers[i] = kNoNumber;
    }
}

bool QASBankMgr::registBankFile(int index, const void* data, size_t size, const char* what) {
    BankState& s = bankState();
    if (index < 0 || index >= s.count) return false;
    // Null data is viewed as zero bytes, so no number is read and the parser then refuses the
    // file.
    const QASFileView f{static_cast<const uint8_t*>(data), data ? size : 0};
    if (f.holds(kNumberAt, 4)) {
        const uint32_t number = f.u32(kNumberAt);
        // The map has one entry for each table place. In a table of 10, number 9 is mapped, while
        // 10 is only reported and the bank can be reached by its index alone.
        if (number < uint32_t(s.count))
            s.numbers[number] = uint16_t(index);
        else if (number != kNoNumber)
            std::fprintf(stderr, "[qaudio] bank file %d: bank number %u is past the map, kept without one\n", index,
                         number);
    }
    QASBasicBank* bank = QASBankFileParser::createBasicBank(data, size, what);
    if (!bank) return false;
    // A bank registered again replaces the old one, which goes; a refused
    // file keeps it.
    QASBankFileParser::destroyBasicBank(static_cast<QASBasicBank*>(s.banks[index]));
    // The wave bank link is not carried over from the replaced bank, so it has to be assigned
    // again.
    s.banks[index] = bank;
    return true;
}

QASBank* QASBankMgr::getBank(int index) {
    const BankState& s = bankState();
    return index >= 0 && index < s.count ? s.banks[index] : nullptr;
}

int QASBankMgr::getBankIndex(int number) {
    const BankState& s = bankState();
    // A number outside the map and one that was never mapped give the same answer, kNoNumber.
    return number >= 0 && number < s.count ? s.numbers[number] : kNoNumber;
}

void QASBankMgr::setBankIndex(int number, int index) {
    BankState& s = bankState();
    if (number == kNoNumber || number < 0 || number >= s.count) return;
    s.numbers[number] = uint16_t(index);
}

bool QASBankMgr::assignWaveBank(int bankIndex, int waveBankIndex) {
    auto* bank = static_cast<QASBasicBank*>(getBank(bankIndex));
    QASWaveBank* waves = QASWaveBankMgr::getWaveBank(waveBankIndex);
    // Both must be registered before they can be joined; otherwise nothing changes.
    if (!bank || !waves) return false;
    bank->waveBank = waves;
    return true;
}

QASChannel* QASBankMgr::noteOn(int bankIndex, int program, int key, int velocity, uint16_t priorityWord,
                               QASChannel::Callback callback, void* userData) {
    const float v = float(velocity) / 127.0f;
    // Programs from kFirstNoWaveProgram on need no bank, so they branch off before the lookup and
    // its drop counts.
    if (program >= kFirstNoWaveProgram) return startNoWave(program, key, v, priorityWord, callback, userData);
    // Counted for each note that reaches the bank lookup, including those that go on to start.
    QASHost::countDrop(kDropBankNote);
    auto* bank = static_cast<QASBasicBank*>(getBank(bankIndex));
    if (!bank) return dropped(kDropNoBank);
    const QASInst* inst = bank->getInst(program);
    if (!inst) return dropped(kDropNoInst);
    QASInstParam param;
    if (!inst->getParam(key, velocity, &param)) return dropped(kDropNoRegion);
    if (!bank->waveBank) return dropped(kDropNoWaveBank);
    const QASWaveHandle* handle = bank->waveBank->getWaveHandle(param.waveId);
    const QASWaveInfo* info = handle ? handle->getWaveInfo() : nullptr;
    const uint32_t address = info ? handle->getWavePtr() : 0;
    if (gLookupTrace.take())
        std::fprintf(stderr, "[qaudio] bank noteOn bank=%d inst=%d wave=%u handle=%p info=%p ptr=%p\n", bankIndex,
                     program, param.waveId, static_cast<const void*>(handle), static_cast<const void*>(info),
                     reinterpret_cast<void*>(uintptr_t(address)));
    if (!handle) {
        // Passes the wave id along with the cause, so that the missing wave can be told.
        QASHost::noteDrop(kDropNoHandle, param.waveId);
        return nullptr;
    }
    if (!info) return dropped(kDropNoInfo);
    if (!address) return dropped(kDropNoAddress);

    auto* ch = new QASChannel(callback, userData);
    if (!ch) return nullptr;
    ch->setPanWeights(1.0f, 1.0f, 1.0f);
    ch->setWave(handle, address, param.type);
    ch->setPriorityWord(priorityWord);
    // The ratio of the rates makes up for a wave recorded at another rate: 16000 against an output
    // of 32000 gives 0.5 at pitch 1.
    const float base = info->sampleRate / QASDriver::getOutputRate() * param.pitch;
    ch->setBasePitch(base);
    // A key equal to the wave's base key maps to 60; key 67 on base key 64 asks for keyPitch(63).
    // Percussion plays at the base pitch whatever the key.
    ch->setPitch(param.isPercussion ? base : base * QASDriver::keyPitch(key - info->baseKey + 60));
    ch->setInstrumentVolume(param.volume);
    // Example: velocity 64 with an instrument volume of 0.5 gives about 0.127.
    ch->setNoteVolume(v * v * param.volume);
    ch->setInstrumentValues(param.pan, param.effectSend, param.surround);
    // Bounded by the channel's places as well as by the instrument's count, so surplus envelopes
    // are left out.
    for (uint32_t i = 0; i < param.envCount && i < uint32_t(QASChannel::kEnvelopes); ++i)
        ch->setEnvelope(int(i), param.envs[i]);
    ch->setReleaseSetting(param.release);
    const bool started = ch->playWaiting();
    if (gStartTrace.take())
        std::fprintf(stderr, "[qaudio] bank noteOn played=%d wave=%u fmt=%u rate=%f ptr=%p pitch=%f vol=%f\n",
                     int(started), param.waveId, unsigned(info->format), double(info->sampleRate),
                     reinterpret_cast<void*>(uintptr_t(address)), double(base), double(v * v * param.volume));
    if (!started) return dropped(kDropNotStarted);
    return ch;
}

bool QASBankMgr::registBank(int, QASBank*) { QKRUnimplemented("bool QASBankMgr::registBank(int, QASBank*)"); }
uint32_t QASBankMgr::getUsedHeapSize() { QKRUnimplemented("u32 QASBankMgr::getUsedHeapSize()"); }

// Also forgets the parser heap, the used total and the random state. Nothing is freed here, and
// init must run again before banks can be registered.
void QASBankMgr::resetForTests() { bankState() = BankState{}; }
