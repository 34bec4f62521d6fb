/*
 * Computes the level of an envelope that walks rows of kind, time and value, one update per
 * advance. init picks the data and loads the first row, advance lowers a timer and steps the table
 * that fits the state, and release switches to the release table or a plain ramp to zero. Within a
 * segment the level is worked out from the time left, the target and the change, so these three
 * must be set together. The data record is held by pointer unless keepOwnRecord copies it.
 */
#include "QSystem/QAudio/QASEnvelope.h"

#include <cmath>

namespace {

// A row time of 600 lasts 32028.5 / 80, about 400.4 updates at rate 1.
constexpr float kUpdatesPerUnit = 32028.5f / 80.0f / 600.0f;
constexpr float kQASEnvelopeLevelScale = 32768.0f;
constexpr uint16_t kRampTimeMask = 0x3fff;
constexpr int kRampCurveShift = 14;
constexpr uint16_t kDefaultRamp = 16;
constexpr int kCurvePoints = 17;

// Each curve falls from 1 to 0 over sixteen sixteenths.
struct CurveTables {
    float rows[4][kCurvePoints];
    CurveTables() {
        for (int i = 0; i < kCurvePoints; ++i) {
            const float x = float(16 - i) / 16.0f;
            rows[QASEnvelope::kLinear][i] = x;
            rows[QASEnvelope::kSquareRoot][i] = std::sqrt(x);
            rows[QASEnvelope::kSquare][i] = x * x;
        }
        static constexpr float kSampled[kCurvePoints] = {
            1.0f,       0.970489f,  0.781274f,  0.546281f,  0.399792f,  0.289315f,  0.212104f,   0.157476f, 0.112613f,
            0.0817896f, 0.0579852f, 0.0436415f, 0.0308237f, 0.0237129f, 0.0152593f, 0.00915555f, 0.0f};
        for (int i = 0; i < kCurvePoints; ++i) rows[QASEnvelope::kSampled][i] = kSampled[i];
    }
};

const CurveTables& curves() {
    static const CurveTables tables;
    return tables;
}

// The curve read between its sixteenths.
float curveAt(const float* t, float x) {
    // Written as a negated test so that NaN also takes the first point. The test on i below keeps
    // t[i + 1] inside the seventeen points.
    if (!(x > 0.0f)) return t[0];
    const int i = int(x);
    if (i > 15) return t[16];
    return t[i] + (t[i + 1] - t[i]) * (x - float(i));
}

bool isCurved(uint8_t curve) {
    return curve == QASEnvelope::kSquareRoot || curve == QASEnvelope::kSquare || curve == QASEnvelope::kSampled;
}

constexpr QASEnvelope::Entry kFadeRows[] = {{QASEnvelope::kLinear, 15, 0}, {QASEnvelope::kEnd, 0, 0}};

} // namespace

float QASEnvelope::updatesFor(uint32_t time) { return kUpdatesPerUnit * float(time); }

const QASEnvelope::Table& QASEnvelope::fadeTable() {
    static const Table table{kFadeRows, 2};
    return table;
}

void QASEnvelope::clear() { *this = QASEnvelope(); }

void QASEnvelope::init(const Data* data) {
    if (!data) {
        mState = kOff;
        return;
    }
    mState = kRunning;
    mData = data;
    mReleaseSetting = 0;
    if (data->table) {
        mIndex = 0;
        mTarget = 0.0f;
        // The timer starts at or below zero for a rate that is not negative, so the step below
        // loads the first row at once.
        mTimer = -2.0f * data->rate;
        step(data->table);
    } else {
        mCurrent = 0.0f;
    }
}

namespace {

bool lies(const void* p, const void* from, const void* to) {
    const auto* at = static_cast<const unsigned char*>(p);
    return at >= static_cast<const unsigned char*>(from) && at < static_cast<const unsigned char*>(to);
}

// The table's rows copied into `rows` when they lie in the range; else the
// table as it was.
QASEnvelope::Table ownTable(const QASEnvelope::Table& table, QASEnvelope::Entry* rows, const void* from,
                            const void* to) {
    if (!table || !lies(table.entries, from, to)) return table;
    const uint32_t n = table.count < QASEnvelope::kOwnRows ? table.count : QASEnvelope::kOwnRows;
    for (uint32_t i = 0; i < n; ++i) rows[i] = table.entries[i];
    return {rows, n};
}

} // namespace

// Copies the record and its rows into the envelope when the record lies in the range from `from`
// up to, not including, `to`, so that memory can go away. Rows beyond kOwnRows are cut, and the
// walk then ends at the shorter count.
void QASEnvelope::keepOwnRecord(const void* from, const void* to) {
    if (!mData || mData == &mOwnData || !lies(mData, from, to)) return;
    const Data kept = *mData;
    const bool shared = kept.release == kept.table;
    mOwnData = kept;
    mOwnData.table = ownTable(kept.table, mOwnRows[0], from, to);
    // A shared table must stay shared after the copy, because release compares the two to decide
    // whether to restart the walk.
    mOwnData.release = shared ? mOwnData.table : ownTable(kept.release, mOwnRows[1], from, to);
    mData = &mOwnData;
}

// An envelope that is off or has no data gives 1, which leaves a level multiplied by it unchanged.
float QASEnvelope::value() const { return mState == kOff || !mData ? 1.0f : output(); }

void QASEnvelope::advance() {
    if (!mData) return;
    switch (mState) {
    case kReleasing:
        if (mData->release) {
            mTimer -= mData->rate;
            step(mData->release);
        } else {
            mCurrent = 1.0f;
        }
        break;
    case kFading:
        // Fading counts whole updates and ignores the rate in the data.
        mTimer -= 1.0f;
        step(fadeTable());
        break;
    case kRunning:
    case kRamping:
        if (mData->table) {
            mTimer -= mData->rate;
            step(mData->table);
        } else if (mState == kRamping) {
            mTimer -= mData->rate;
            // The empty table is never read, since walk ends a ramp before it looks at rows.
            step(Table{});
        } else {
            mCurrent = 1.0f;
        }
        break;
    default: break;
    }
}

void QASEnvelope::startSegment(const Entry& e) {
    mTimer = mLength = updatesFor(uint32_t(e.time < 0 ? 0 : e.time));
    mTarget = float(e.value) / kQASEnvelopeLevelScale;
    mDelta = mTarget - mCurrent;
    // Linear segments keep the change per update, curved ones the whole change; curveValue relies
    // on this split. A negative time gives length zero, for which curveValue returns the target
    // without using mDelta.
    if (!isCurved(mCurve)) mDelta /= mLength;
    ++mIndex;
}

// The rows due now; false when a hold row already gave the output.
bool QASEnvelope::walk(const Table& table) {
    for (int rows = 0; mTimer <= 0.0f; ++rows) {
        mCurrent = mTarget;
        // The row limit ends tables that loop through rows without time. An index past the table,
        // also one set by a loop row, ends the envelope too.
        if (mState == kRamping || rows >= kStepRowLimit || mIndex >= table.count) {
            mState = kOff;
            return true;
        }
        const Entry& e = table.entries[mIndex];
        if (e.kind == kLoop) {
            mIndex = uint16_t(e.value);
            continue;
        }
        if (e.kind == kEnd) {
            mState = kOff;
            return true;
        }
        if (e.kind == kHold) {
            mState = kHolding;
            return false;
        }
        mCurve = uint8_t(e.kind);
        // A row without time is a jump: its value becomes current on the next pass and the
        // following row is read in the same update.
        if (e.time == 0) {
            ++mIndex;
            mTarget = float(e.value) / kQASEnvelopeLevelScale;
            continue;
        }
        startSegment(e);
        return true;
    }
    return true;
}

float QASEnvelope::curveValue() const {
    if (mLength == 0.0f) return mTarget;
    if (!isCurved(mCurve) || mDelta == 0.0f) return mTarget - mTimer * mDelta;
    const float* t = curves().rows[mCurve];
    const float r = mTimer / mLength;
    if (mDelta >= 0.0f) return mTarget - mDelta + curveAt(t, 16.0f * r) * mDelta;
    return mTarget + curveAt(t, 16.0f * (1.0f - r)) * std::fabs(mDelta);
}

float QASEnvelope::step(const Table& table) {
    if (!walk(table)) return mTarget * mData->width + mData->offset;
    if (mData->width == 0.0f) return mData->offset;
    mCurrent = curveValue();
    return output();
}

int QASEnvelope::release() {
    if (mState == kFading) return 0;
    if (!mData) return 1;
    if (!(mData->release == mData->table)) {
        mTimer = 0.0f;
        mIndex = 0;
        // With the target set to the current level, the first step of the new table starts from
        // there without a jump.
        mTarget = mCurrent;
    }
    if (mData->release && mReleaseSetting == 0) {
        mState = kReleasing;
        return 1;
    }
    if (!mData->release && mReleaseSetting == 0) mReleaseSetting = kDefaultRamp;
    mState = kRamping;
    // The top two bits pick the curve and the low fourteen the time: 0x400a is curve 1 with time
    // 10. The length is at least one update, which keeps the divisions by it valid.
    mCurve = uint8_t(mReleaseSetting >> kRampCurveShift);
    const float updates = updatesFor(mReleaseSetting & kRampTimeMask);
    mTimer = mLength = updates > 1.0f ? updates : 1.0f;
    mTarget = 0.0f;
    mDelta = -mCurrent;
    if (!isCurved(mCurve)) mDelta /= mLength;
    return 1;
}
