// The evaluation rules of the function values and their attributes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "QSystem/QStudio/QSTFunctionValue.h"

namespace QStudio {

namespace {

// Marks bounds and values that no data has set yet. Comparisons with NaN are false and arithmetic
// passes it on, so the tests below are written with care for which branch a NaN falls into.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// (3 - 2s)s²: the plateau's smooth step.
double plateau(double s) { return (3.0 - 2.0 * s) * s * s; }

// n mod m made non-negative (m > 0).
std::int64_t positiveModulo(std::int64_t n, std::int64_t m) {
    // The % operator takes the sign of n: -1 % 3 is -1, and adding m gives 2, so a count running
    // below zero continues the cycle backwards.
    const std::int64_t r = n % m;
    return r < 0 ? r + m : r;
}

[[noreturn]] void unimplemented(const char* signature) {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n", signature);
    std::abort();
}

} // namespace

namespace functionvalue {

// Folds an offset u, measured from the start of a range of length d, back into that range. A mode
// outside the known span leaves u as it is, so the result may still lie beyond the range and
// callers have to cope with that.
double extrapolate(std::int32_t outside, double u, double d) {
    if (outside < TFunctionValue::kOutsideRepeat || outside > TFunctionValue::kOutsideBorder) return u;
    // Written as a negation so that a NaN length is caught along with zero and negative ones;
    // without it fmod would divide by zero.
    if (!(d > 0.0)) return 0.0;
    switch (outside) {
    // fmod keeps the sign of u, hence the correction: with d = 4, u = 5 gives 1, and u = -1 gives
    // -1, then 3.
    case TFunctionValue::kOutsideRepeat: {
        const double r = std::fmod(u, d);
        return r < 0.0 ? r + d : r;
    }
    // One period is there and back, 2d long. With d = 4, u = 5 lies on the way back and gives 8 -
    // 5 = 3; u = -1 becomes 7 and then 1.
    case TFunctionValue::kOutsideReverse: {
        double r = std::fmod(u, 2.0 * d);
        if (r < 0.0) r += 2.0 * d;
        return r >= d ? 2.0 * d - r : r;
    }
    default: return u < 0.0 ? 0.0 : (u > d ? d : u);
    }
}

// Returns how many keys have a time at or before x, provided the times ascend. x then lies between
// keys k - 1 and k; 0 means before the first key and the count means at or past the last. Times 0,
// 10, 20 with x = 10 give 2, so a key's own time belongs to the stretch that it starts.
std::uint32_t bisectKey(const TKeyTable& table, double x) {
    std::uint32_t lo = 0;
    std::uint32_t hi = table.mCount;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (table.time(mid) <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Gives the same answer as bisectKey but starts from the hint, which is cheap when x moves little
// between calls. Strides of 1, 8, 64 and so on bracket the answer, then a bisection finishes it. A
// wrong hint costs time and not correctness. With time(i) = i, hint 2 and x = 9.5, it probes 3 and
// 11, then bisects 4 to 11 and returns 10.
std::uint32_t searchKey(const TKeyTable& table, std::uint32_t hint, double x) {
    const std::uint32_t count = table.mCount;
    if (hint > count) hint = count;
    std::uint32_t lo = 0;
    std::uint32_t hi = count;
    std::uint32_t step = 1;
    // A NaN x fails this test and each one on the way back, so it ends at 0, before the first key.
    if (hint < count && table.time(hint) <= x) {
        // Forward: the answer lies after the hint.
        lo = hint + 1;
        std::uint32_t probe = hint;
        for (;;) {
            // Compares the stride with the keys left instead of adding first, so probe + step can
            // neither overflow nor index past the table.
            if (step >= count - probe) {
                hi = count;
                break;
            }
            const std::uint32_t next = probe + step;
            if (table.time(next) > x) {
                hi = next;
                break;
            }
            // Key next is known to be at or before x, so the answer is at least one past it.
            lo = next + 1;
            probe = next;
            // The stride stops growing once it reaches this bound; the largest product is 2^27 * 8
            // = 2^30, which still fits in 32 bits.
            step = step < 0x10000000u ? step * 8 : step;
        }
    } else {
        // Backward: the answer is the hint or before it.
        hi = hint;
        std::uint32_t probe = hint;
        for (;;) {
            if (probe == 0) {
                lo = 0;
                break;
            }
            // Stops at key 0 instead of letting the unsigned subtraction wrap.
            const std::uint32_t next = probe > step ? probe - step : 0;
            if (table.time(next) <= x) {
                lo = next + 1;
                break;
            }
            hi = next;
            probe = next;
            step = step < 0x10000000u ? step * 8 : step;
        }
    }
    // On entry the keys before lo are at or before x, and those from hi on are after it; the loop
    // narrows the gap while keeping both true.
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (table.time(mid) <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Needs 1 <= k < count and time(k - 1) <= x < time(k), as searchKey and evaluateKeys arrange. Keys
// that share a time are stepped over together by the search, so b - a is above zero here.
double hermiteBetween(const TKeyTable& table, std::uint32_t k, double x) {
    const double a = table.time(k - 1);
    const double p = table.get(k - 1, 1);
    const double m0 = table.get(k - 1, table.mStride - 1); // the outgoing tangent is the key's last float
    const double b = table.time(k);
    const double q = table.get(k, 1);
    // With a stride of 3 this is also the key's last float, so one tangent serves both sides; with
    // 4, float 2 is the incoming tangent and float 3 the outgoing one.
    const double m1 = table.get(k, 2);
    const double dx = x - a;
    const double s = dx / (b - a);
    const double h = plateau(s);
    // The tangent terms are scaled by dx and not by s, so tangents are slopes in value per unit of
    // time. With values 0 and 100 and both slopes 0, the halfway point has h = 0.5 and gives 50.
    return p * (1.0 - h) + q * h + m0 * (s - 1.0) * (s - 1.0) * dx + m1 * dx * (s - 1.0) * s;
}

double interpolateValue_BSpline_uniform_first1(double, double, double, double, double) {
    unimplemented("f64 QStudio::functionvalue::interpolateValue_BSpline_uniform_first1(f64, f64, f64, f64, f64)");
}
double interpolateValue_BSpline_uniform_first2(double, double, double, double, double) {
    unimplemented("f64 QStudio::functionvalue::interpolateValue_BSpline_uniform_first2(f64, f64, f64, f64, f64)");
}
double interpolateValue_BSpline_uniform_last1(double, double, double, double, double) {
    unimplemented("f64 QStudio::functionvalue::interpolateValue_BSpline_uniform_last1(f64, f64, f64, f64, f64)");
}
double interpolateValue_BSpline_uniform_last2(double, double, double, double, double) {
    unimplemented("f64 QStudio::functionvalue::interpolateValue_BSpline_uniform_last2(f64, f64, f64, f64, f64)");
}

} // namespace functionvalue

// ---- range ----

void TFunctionValueAttribute_range::range_initialize() {
    mBegin = mEnd = mDifference = kNaN;
    mProgress = TFunctionValue::kProgressNormal;
    mAdjust = TFunctionValue::kAdjustNone;
    // These stay NaN until range_prepare derives them, so a value must be prepared before it is
    // evaluated.
    mOrigin = mScale = kNaN;
    mOutsideBegin = mOutsideEnd = TFunctionValue::kOutsideNone;
}

// The length is stored with the bounds because range_getOutside folds against it; changing mBegin
// or mEnd directly would leave it stale.
void TFunctionValueAttribute_range::range_set(double begin, double end) {
    mBegin = begin;
    mEnd = end;
    mDifference = end - begin;
}

// Turns the progress mode into an origin and a scale once, ahead of evaluation. Three of the
// origins are taken from the bounds, so this has to run again after range_set or a change of
// mProgress. Bounds of 10 and 30 give a middle origin of 20.
void TFunctionValueAttribute_range::range_prepare() {
    switch (mProgress) {
    case TFunctionValue::kProgressReverse:
        mOrigin = 0.0;
        mScale = -1.0;
        break;
    case TFunctionValue::kProgressReverseBegin:
        mOrigin = mBegin;
        mScale = -1.0;
        break;
    case TFunctionValue::kProgressReverseEnd:
        mOrigin = mEnd;
        mScale = -1.0;
        break;
    case TFunctionValue::kProgressReverseMiddle:
        mOrigin = (mBegin + mEnd) / 2.0;
        mScale = -1.0;
        break;
    default:
        mOrigin = 0.0;
        mScale = 1.0;
        break;
    }
}

// Takes an offset from mBegin, not a time. The range is half open: with a length of 10, u = 10
// already counts as outside, giving 0 when repeating and 10 at a border. A NaN passes through
// unchanged.
double TFunctionValueAttribute_range::range_getOutside(double u) const {
    if (u < 0.0) return functionvalue::extrapolate(mOutsideBegin, u, mDifference);
    if (u >= mDifference) return functionvalue::extrapolate(mOutsideEnd, u, mDifference);
    return u;
}

// Maps a time to a position on the key axis. The adjust mode says where time 0 lands: at the
// begin, end or middle of the range, or, by default, at 0 itself. With a range of 10 to 20, time 5
// under begin gives offset 5 and position 15.
double TFunctionValueAttribute_range::range_getParameter(double t, double x0, double x1) const {
    const double progressed = range_getProgress(t);
    double u;
    switch (mAdjust) {
    case TFunctionValue::kAdjustBegin: u = progressed; break;
    case TFunctionValue::kAdjustEnd: u = progressed + mEnd - mBegin; break;
    case TFunctionValue::kAdjustMiddle: u = progressed + (mBegin + mEnd) / 2.0 - mBegin; break;
    default: u = progressed - mBegin; break;
    }
    u = range_getOutside(u);
    // Scaling stretches the range over x0 to x1. With a range of 10 to 20 and keys from 0 to 100,
    // time 15 has offset 5 and lands at 50.
    if (mAdjust == TFunctionValue::kAdjustScale) return x0 + (x1 - x0) * u / mDifference;
    return u + mBegin;
}

// ---- composite ----

void TFunctionValue_composite::initialize() {
    refer_initialize();
    mOperation = kOperationNone;
    mOperandWord = 0;
    mOperand = 0.0;
}

// The operand comes both as a word and as a float; the operation decides which one getValue reads.
void TFunctionValue_composite::setData(std::uint32_t operation, std::uint32_t operandWord, float operandFloat) {
    mOperation = operation;
    mOperandWord = operandWord;
    mOperand = operandFloat;
}

// Child 0 is the selector: its value, rounded down, picks one of the remaining children, which is
// then evaluated at the same time.
double TFunctionValue_composite::getParameterChoice(double time) {
    const std::uint32_t count = size();
    if (count < 2) return 0.0;
    const double first = std::floor((*this)[0]->getValue(time));
    // Far outside any list of choices; kept in range before the integer cut.
    const std::int64_t n = std::isfinite(first) ? std::int64_t(std::fmax(-1e15, std::fmin(1e15, first))) : 0;
    const std::int64_t m = count - 1;
    std::int64_t choice;
    switch (mOperandWord) {
    case kOutsideRepeat: choice = positiveModulo(n, m); break;
    case kOutsideReverse:
        // With one choice the period 2m - 2 would be 0, and the modulo would divide by it.
        if (m == 1) {
            choice = 0;
        } else {
            // The end choices are not repeated at the turn. Four choices have a period of 6 and
            // run 0, 1, 2, 3, 2, 1: n = 4 gives 6 - 4 = 2.
            const std::int64_t r = positiveModulo(n, 2 * m - 2);
            choice = r >= m ? 2 * m - 2 - r : r;
        }
        break;
    default: choice = n < 0 ? 0 : (n < m ? n : m - 1); break;
    }
    // The 1 steps over the selector in slot 0.
    return (*this)[std::uint32_t(1 + choice)]->getValue(time);
}

double TFunctionValue_composite::getValue(double time) {
    const std::uint32_t count = size();
    switch (mOperation) {
    case kOperationIndex: return mOperandWord < count ? (*this)[mOperandWord]->getValue(time) : 0.0;
    case kOperationParameter: return getParameterChoice(time);
    // A chain, not a sum: the operand delays the time given to the first child, and each result is
    // the time for the next one. With an operand of 2, time 5 evaluates child 0 at 3.
    case kOperationCompose: {
        if (count == 0) return 0.0;
        double x = time - mOperand;
        for (std::uint32_t i = 0; i < count; ++i) x = (*this)[i]->getValue(x);
        return x;
    }
    // Starts from the operand, so an empty list returns the operand itself; the product below does
    // the same.
    case kOperationAdd: {
        double sum = mOperand;
        for (std::uint32_t i = 0; i < count; ++i) sum += (*this)[i]->getValue(time);
        return sum;
    }
    case kOperationSubtract: {
        if (count == 0) return 0.0;
        double value = (*this)[0]->getValue(time);
        for (std::uint32_t i = 1; i < count; ++i) value -= (*this)[i]->getValue(time);
        return value - mOperand;
    }
    case kOperationMultiply: {
        double product = mOperand;
        for (std::uint32_t i = 0; i < count; ++i) product *= (*this)[i]->getValue(time);
        return product;
    }
    // The operand divides last: children 24 and 3 with an operand of 2 give 4.
    case kOperationDivide: {
        if (count == 0) return 0.0;
        double value = (*this)[0]->getValue(time);
        for (std::uint32_t i = 1; i < count; ++i) value /= (*this)[i]->getValue(time);
        return value / mOperand;
    }
    default:
        // No operation was set: nothing to compose.
        return 0.0;
    }
}

// ---- constant and transition ----

void TFunctionValue_constant::initialize() { mValue = kNaN; }

void TFunctionValue_transition::initialize() {
    range_initialize();
    interpolate_initialize();
    mValueBegin = mValueEnd = kNaN;
}

// Here the adjust mode moves the jump between the two values and does not shift the time, unlike
// range_getParameter. The jump lies at the end, the middle or, by default, the begin; only scaling
// blends across the range.
double TFunctionValue_transition::getValue(double time) {
    const double t = range_getOutside(range_getProgress(time) - mBegin) + mBegin;
    const double middle = (mBegin + mEnd) / 2.0;
    switch (mAdjust) {
    case kAdjustEnd: return t < mEnd ? mValueBegin : mValueEnd;
    case kAdjustMiddle: return t < middle ? mValueBegin : mValueEnd;
    case kAdjustScale:
        // A range with no folding mode lets t leave it, so both ends are held before the blend is
        // computed.
        if (t < mBegin) return mValueBegin;
        if (t >= mEnd) return mValueEnd;
        switch (mInterpolate) {
        case kInterpolatePlateau: {
            // For a range of 10 to 20 and values 0 to 100, t = 12.5 gives h = 0.15625 and a value
            // of 15.625, where the linear case gives 25.
            const double h = plateau((t - mBegin) / (mEnd - mBegin));
            return (1.0 - h) * mValueBegin + h * mValueEnd;
        }
        case kInterpolateLinear:
        case kInterpolateBSpline: return mValueBegin + (t - mBegin) * (mValueEnd - mValueBegin) / mDifference;
        default: return t < middle ? mValueBegin : mValueEnd;
        }
    default: return t < mBegin ? mValueBegin : mValueEnd;
    }
}

// ---- list ----

namespace {

double listStep(const TFunctionValue_list& list, std::uint32_t i, double) { return list.sample(i); }

// Reads sample i + 1 without a check; getValue calls a sampler only when i is below the last
// index.
double listLinear(const TFunctionValue_list& list, std::uint32_t i, double f) {
    const double a = list.sample(i);
    return a + (list.sample(i + 1) - a) * f;
}

double listPlateau(const TFunctionValue_list& list, std::uint32_t i, double f) {
    const double h = plateau(f);
    return list.sample(i) * (1.0 - h) + list.sample(i + 1) * h;
}

// A uniform cubic B-spline over four neighbouring samples. Inner samples attract the curve but are
// not hit: samples 0, 6, 0 give 4 at the middle one.
double listBSpline(const TFunctionValue_list& list, std::uint32_t i, double f) {
    if (list.mCount == 2) return listLinear(list, i, f);
    const double a = list.sample(i);
    const double b = list.sample(i + 1);
    // A missing neighbour is mirrored through the end sample. At i = 0 and f = 0 the sum is (2a -
    // b + 4a + b) / 6 = a, so the curve does start on the first sample.
    const double c = i == 0 ? 2.0 * a - b : list.sample(i - 1);
    const double d = i + 2 < list.mCount ? list.sample(i + 2) : 2.0 * b - a;
    const double g = 1.0 - f;
    const double f2 = f * f;
    const double f3 = f2 * f;
    return (g * g * g * c + f3 * d) / 6.0 + (f3 / 2.0 - f2 + 2.0 / 3.0) * a + ((f + f2 - f3) / 2.0 + 1.0 / 6.0) * b;
}

} // namespace

void TFunctionValue_list::initialize() {
    range_initialize();
    interpolate_initialize();
    mSamples = nullptr;
    mCount = 0;
    mInterval = 1.0;
    mSampler = listStep;
}

// Keeps a pointer into the caller's bytes, which must outlive the function value.
void TFunctionValue_list::setData(const std::uint8_t* samples, std::uint32_t count, float interval) {
    mSamples = samples;
    mCount = count;
    mInterval = interval;
}

// Chooses the sampler once so that getValue need not switch on each call; a later change of
// mInterpolate has no effect until this runs again.
void TFunctionValue_list::prepare() {
    range_prepare();
    switch (mInterpolate) {
    case kInterpolateLinear: mSampler = listLinear; break;
    case kInterpolatePlateau: mSampler = listPlateau; break;
    case kInterpolateBSpline: mSampler = listBSpline; break;
    default: mSampler = listStep; break;
    }
}

double TFunctionValue_list::getValue(double time) {
    if (mCount == 0) return 0.0;
    const double t = range_getProgress(time);
    double u;
    switch (mAdjust) {
    case kAdjustBegin: u = t; break;
    case kAdjustEnd: u = t + mEnd - mBegin; break;
    case kAdjustMiddle: u = t + (mBegin + mEnd) / 2.0 - mBegin; break;
    default: u = t - mBegin; break;
    }
    u = range_getOutside(u);
    // Converts to a fractional sample index. Scaled, five samples over a range of 10 put u = 5 at
    // index 2; otherwise the index is the time over the interval, so 1.25 at an interval of 0.5
    // gives 2.5, halfway between samples 2 and 3.
    const double e = mAdjust == kAdjustScale ? u * double(mCount - 1) / mDifference : (u + mBegin) / mInterval;
    // Negated so that NaN is caught too; it must not reach the conversion to an unsigned index.
    if (!(e >= 0.0)) return sample(0);
    // Keeps i + 1 valid for the samplers, and also settles a list with a single sample.
    if (e >= double(mCount - 1)) return sample(mCount - 1);
    const double whole = std::floor(e);
    return mSampler(*this, std::uint32_t(whole), e - whole);
}

// ---- list with parameters ----

namespace {

using functionvalue::TKeyTable;

// In these functions k is the key after x, so the value held is that of k - 1.
double pairsStep(const TKeyTable& pairs, std::uint32_t k, double) { return pairs.get(k - 1, 1); }

double pairsLinear(const TKeyTable& pairs, std::uint32_t k, double x) {
    const double a = pairs.time(k - 1);
    const double p = pairs.get(k - 1, 1);
    return p + (pairs.get(k, 1) - p) * (x - a) / (pairs.time(k) - a);
}

double pairsPlateau(const TKeyTable& pairs, std::uint32_t k, double x) {
    const double a = pairs.time(k - 1);
    const double h = plateau((x - a) / (pairs.time(k) - a));
    return pairs.get(k - 1, 1) * (1.0 - h) + pairs.get(k, 1) * h;
}

// The de Boor form of the cubic B-spline over the pairs' times, with the
// neighbours that the ends lack reflected.
double pairsBSpline(const TKeyTable& pairs, std::uint32_t k, double x) {
    const std::uint32_t n = pairs.mCount;
    // Two pairs make a straight line. Leaving them here also ensures that the last stretch has k
    // >= 2, which T(k - 2) below relies on.
    if (n == 2) return pairsLinear(pairs, k, x);
    auto T = [&](std::uint32_t i) { return double(pairs.time(i)); };
    auto V = [&](std::uint32_t i) { return double(pairs.get(i, 1)); };
    const double tk = T(k);
    const double tk1 = T(k - 1);
    const bool last = k + 1 >= n;
    // Missing times are mirrored about the end key. For times 0, 10, 20 and k = 1, the two times
    // before the first become -10 and -20.
    const double tp1 = last ? 2.0 * tk - tk1 : T(k + 1);
    const double tp2 = k + 2 < n ? T(k + 2) : (last ? 2.0 * tk - T(k - 2) : 2.0 * T(k + 1) - tk);
    const double tm2 = k >= 2 ? T(k - 2) : 2.0 * tk1 - tk;
    const double tm3 = k >= 3 ? T(k - 3) : (k == 2 ? 2.0 * T(0) - T(1) : 2.0 * tk1 - tp1);
    const double vm2 = k >= 2 ? V(k - 2) : 2.0 * V(k - 1) - V(k);
    const double vm1 = V(k - 1);
    const double v0 = V(k);
    const double vp1 = last ? 2.0 * v0 - vm1 : V(k + 1);
    // Builds the basis weights degree by degree, sharing the partial terms. With evenly spaced
    // times and x on key k - 1 the weights are 1/6, 4/6, 1/6 and 0, the same as in listBSpline.
    const double o = 1.0 / (tk - tk1);
    const double r = (tk - x) * o / (tk - tm2);
    const double w = (tk - x) * r / (tk - tm3);
    const double o1 = (x - tk1) * o / (tp1 - tk1);
    const double r1 = (r * (x - tm2) + (tp1 - x) * o1) / (tp1 - tm2);
    const double o2 = (x - tk1) * o1 / (tp2 - tk1);
    return (tk - x) * w * vm2 + ((tp1 - x) * r1 + (x - tm3) * w) * vm1 + ((tp2 - x) * o2 + (x - tm2) * r1) * v0 +
           (x - tk1) * o2 * vp1;
}

// The keys' search and ends, shared by the list with parameters and the
// hermite: the value at x, with the search position kept.
template <class Between>
double evaluateKeys(const TKeyTable& keys, std::uint32_t* position, double x, Between between) {
    // Needs at least one key, which both callers check. The position found is kept as the next
    // call's hint.
    const std::uint32_t k = functionvalue::searchKey(keys, *position, x);
    if (k == 0) {
        *position = 0;
        return keys.get(0, 1);
    }
    // Reached from the last key's own time onwards, so its value is held. What remains is 1 <= k <
    // count, the condition the between functions need.
    if (k >= keys.mCount) {
        *position = keys.mCount - 1;
        return keys.get(keys.mCount - 1, 1);
    }
    *position = k;
    return between(keys, k, x);
}

} // namespace

void TFunctionValue_list_parameter::initialize() {
    range_initialize();
    interpolate_initialize();
    mPairs = {};
    mPosition = 0;
    mBetween = pairsStep;
}

// Each pair is two floats, time then value. The position restarts because the old one belonged to
// another table.
void TFunctionValue_list_parameter::setData(const std::uint8_t* pairs, std::uint32_t count) {
    mPairs = {pairs, count, 2};
    mPosition = 0;
}

void TFunctionValue_list_parameter::prepare() {
    range_prepare();
    switch (mInterpolate) {
    case kInterpolateLinear: mBetween = pairsLinear; break;
    case kInterpolatePlateau: mBetween = pairsPlateau; break;
    case kInterpolateBSpline: mBetween = pairsBSpline; break;
    default: mBetween = pairsStep; break;
    }
}

double TFunctionValue_list_parameter::getValue(double time) {
    if (mPairs.mCount == 0) return 0.0;
    // The first and last key times matter when the adjust mode is scaling; they are what the range
    // is stretched over.
    const double x = range_getParameter(time, mPairs.time(0), mPairs.time(mPairs.mCount - 1));
    return evaluateKeys(mPairs, &mPosition, x, mBetween);
}

// ---- hermite ----

void TFunctionValue_hermite::initialize() {
    range_initialize();
    mKeys = {};
    mPosition = 0;
}

// The stride counts floats per key and must be 3 or 4, as hermiteBetween reads floats 1, 2 and the
// last; the block parser refuses others.
void TFunctionValue_hermite::setData(const std::uint8_t* keys, std::uint32_t count, std::uint32_t stride) {
    mKeys = {keys, count, stride};
    mPosition = 0;
}

double TFunctionValue_hermite::getValue(double time) {
    if (mKeys.mCount == 0) return 0.0;
    const double x = range_getParameter(time, mKeys.time(0), mKeys.time(mKeys.mCount - 1));
    return evaluateKeys(mKeys, &mPosition, x, functionvalue::hermiteBetween);
}

} // namespace QStudio
