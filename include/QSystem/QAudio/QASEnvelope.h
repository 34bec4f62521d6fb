// The envelope generators of a channel: each walks a table of segments once
// per channel update and gives a factor or an offset for one parameter of the
// channel (volume, pitch, pan, effect send or surround). Releasing switches
// an envelope to its release table or to a ramp down to 0.
#pragma once

#include <cstdint>

class QASEnvelope {
public:
    enum Target : uint32_t { kVolume = 0, kPitch = 1, kPan = 2, kEffectSend = 3, kSurround = 4 };
    enum State : uint8_t { kOff = 0, kRunning = 1, kHolding = 2, kReleasing = 3, kFading = 4, kRamping = 5 };
    enum Kind : int16_t { kLinear = 0, kSquareRoot = 1, kSquare = 2, kSampled = 3, kLoop = 13, kHold = 14, kEnd = 15 };

    // One table row, in host order.
    struct Entry {
        int16_t kind;
        int16_t time; // in 1/600 s
        int16_t value;
    };
    // The count bounds every index the walk reads; a table without its own
    // end behaves as if one followed its last row.
    struct Table {
        const Entry* entries = nullptr;
        uint32_t count = 0;
        bool operator==(const Table& o) const { return entries == o.entries && count == o.count; }
        explicit operator bool() const { return entries != nullptr; }
    };
    struct Data {
        uint32_t target = kVolume;
        float rate = 1.0f;
        Table table;
        Table release;
        float width = 1.0f;
        float offset = 0.0f;
    };

    // Rows a single step may walk: a loop over rows of no time would spin
    // for ever otherwise, with the audio thread holding the interrupt lock.
    static constexpr int kStepRowLimit = 64;

    // Rows of a table a record of its own keeps (a track's tables hold no
    // more).
    static constexpr uint32_t kOwnRows = 32;

    void clear();
    void init(const Data* data);
    // The owner of the record followed lets the channel go while it still
    // sounds (a closed track, whose record its next user rewrites): a record
    // and table rows lying in [from, to) are copied into the envelope's own,
    // so that it goes on as it would have.
    void keepOwnRecord(const void* from, const void* to);
    float value() const;
    void advance();
    int release();
    float step(const Table& table);

    void setReleaseSetting(uint16_t setting) { mReleaseSetting = setting; }
    const Data* getData() const { return mData; }
    uint8_t getState() const { return mState; }
    float getCurrent() const { return mCurrent; }
    float getTimer() const { return mTimer; }
    uint16_t getReleaseSetting() const { return mReleaseSetting; }
    void setStateForTests(uint8_t state) { mState = state; }

    // Updates of one segment of `time` units at normal rate.
    static float updatesFor(uint32_t time);
    // The built-in fade of state 4.
    static const Table& fadeTable();

private:
    bool walk(const Table& table);
    void startSegment(const Entry& e);
    float curveValue() const;
    float output() const { return mCurrent * mData->width + mData->offset; }

    const Data* mData = nullptr;
    Data mOwnData;
    Entry mOwnRows[2][kOwnRows] = {};
    float mTimer = 0.0f;
    float mCurrent = 0.0f;
    float mTarget = 0.0f;
    float mDelta = 0.0f;
    float mLength = 0.0f;
    uint16_t mIndex = 0;
    uint16_t mReleaseSetting = 0;
    uint8_t mState = kOff;
    uint8_t mCurve = 0;
};
