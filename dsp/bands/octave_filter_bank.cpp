#include "dsp/bands/octave_filter_bank.h"

#include <algorithm>
#include <cmath>

#include "dsp/coef/decimation_taps.h"
#include "dsp/coef/octave_sections.h"

namespace {

// The amplitude error left to a band value after the run-in, for a unit tone.
constexpr double kRunInError = 1e-3;

// How far the tail of a response reaches: the least n with sum over m >= n of |h[m]| at most
// `tail` (for a unit input, the most a tone's amplitude is off while its start lies n behind).
int tail_length(const std::vector<double>& h, double tail) {
    double sum = 0.0;
    for (int n = static_cast<int>(h.size()); n > 0; --n) {
        sum += std::fabs(h[static_cast<std::size_t>(n - 1)]);
        if (sum > tail) return n;
    }
    return 0;
}

// The impulse response of a band's five sections, long enough for its tail to end in it (the
// narrowest band, a 1/24 octave, rings for a few thousand samples of its octave's rate).
std::vector<double> band_impulse_response(const coef::OctaveBandSections& bs) {
    constexpr int kLength = 1 << 14;
    std::vector<double> h(kLength, 0.0);
    h[0] = 1.0;
    for (const coef::OctaveSection& q : bs.s) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : h) {
            const double y = q.b0 * (v - x2) - q.a1 * y1 - q.a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    return h;
}

}  // namespace

bool OctaveFilterBank::Init(const double* input, int n, const OctaveSettings& settings) {
    Free();
    const coef::OctaveBandSections* set = coef::octave_sections(settings.bandsPerOctave);
    if (!set || !input || n < 1 || settings.stages < 0 || settings.stages > kMaxStages) return false;
    const int t = std::max(1 << settings.stages, n);
    if (t % n != 0) return false;
    input_ = input;
    n_ = n;
    settings_ = settings;
    blockLength_ = t;
    fill_ = 0;
    inputBuffer_.assign(t, 0.0);
    for (int s = 0; s < settings.stages; ++s) {
        auto f = std::make_unique<FirFilter>();
        f->Init(coef::decimate2_taps(), coef::kHalfBandTaps);
        decimators_.push_back(std::move(f));
    }
    const int B = settings.bandsPerOctave;
    const int K = B * (settings.stages + 1);
    for (int k = 0; k < K; ++k) {
        const coef::OctaveBandSections& bs = set[k % B];
        double taps[30];
        for (int s = 0; s < 5; ++s) {
            const coef::OctaveSection& q = bs.s[s];
            double* t6 = taps + 6 * s;
            t6[0] = q.b0;
            t6[1] = 0.0;
            t6[2] = -q.b0;
            t6[3] = 1.0;
            t6[4] = q.a1;
            t6[5] = q.a2;
        }
        auto f = std::make_unique<IirFilter>();
        f->InitBiquad(taps, 5);
        bandFilters_.push_back(std::move(f));
    }
    work1_.assign(t, 0.0);
    work2_.assign(t, 0.0);
    work3_.assign(t, 0.0);
    bands_.assign(K, 0.0);
    // The lowest octave lies behind every decimator, each reaching its taps' tail at its own
    // input rate, and its band filters run at 2^S times the input's sample spacing. The
    // decimators' tails add up over the stages: each gets a tenth of the band's share.
    const std::vector<double> fir(coef::decimate2_taps(), coef::decimate2_taps() + coef::kHalfBandTaps);
    const int firTail = tail_length(fir, kRunInError / 10);
    int bandTail = 0;
    for (int b = 0; b < B; ++b) bandTail = std::max(bandTail, tail_length(band_impulse_response(set[b]), kRunInError));
    const long long spacing = 1LL << settings.stages;
    runIn_ = static_cast<long long>(firTail) * (spacing - 1) + static_cast<long long>(bandTail) * spacing;
    processed_ = 0;
    return true;
}

void OctaveFilterBank::Free() {
    input_ = nullptr;
    n_ = 0;
    settings_ = OctaveSettings{};
    settings_.bandsPerOctave = 0;
    blockLength_ = 0;
    fill_ = 0;
    processed_ = 0;
    runIn_ = 0;
    inputBuffer_.clear();
    decimators_.clear();
    bandFilters_.clear();
    work1_.clear();
    work2_.clear();
    work3_.clear();
    bands_.clear();
}

// The B band values of one octave; firstBand is the index of its lowest band.
void OctaveFilterBank::BandValues(const double* x, int len, int firstBand) {
    const int B = settings_.bandsPerOctave;
    for (int b = B - 1; b >= 0; --b) {
        const int k = firstBand + b;
        bandFilters_[k]->Filter(x, work3_.data(), len);
        double sum = 0.0;
        for (int i = 0; i < len; ++i) sum += work3_[i] * work3_[i];
        bands_[k] = std::sqrt(sum / len);
    }
}

void OctaveFilterBank::Process() {
    if (!input_ || blockLength_ == 0) return;
    std::copy(input_, input_ + n_, inputBuffer_.begin() + fill_);
    fill_ += n_;
    processed_ += n_;
    if (fill_ < blockLength_) return;
    const int B = settings_.bandsPerOctave;
    const int K = BandCount();
    int len = blockLength_;
    std::copy(inputBuffer_.begin(), inputBuffer_.end(), work1_.begin());
    BandValues(work1_.data(), len, K - B);
    for (int s = 0; s < settings_.stages; ++s) {
        decimators_[s]->Filter(work1_.data(), work2_.data(), len);
        len /= 2;
        for (int i = 0; i < len; ++i) work1_[i] = work2_[2 * i];
        BandValues(work1_.data(), len, K - B * (s + 2));
    }
    fill_ = 0;
}

bool OctaveFilterBank::CopyBands(double* dst, int k) const {
    if (!dst || k != BandCount() || k == 0) return false;
    std::copy(bands_.begin(), bands_.end(), dst);
    return true;
}

int OctaveFilterBank::BlocksPerLowestOctave() const { return blockLength_ >> settings_.stages; }

bool OctaveFilterBank::IsSameSettings(const double* input, int n, const OctaveSettings& settings) const {
    return input == input_ && n == n_ && settings == settings_;
}

int OctaveFilterBank::RateFactor() const {
    long long r = settings_.rate;
    if (r <= 0) return 1;
    int x = 1;
    while (r < 65536 && x < 10) {
        r *= 2;
        x *= 2;
    }
    return std::min(x, 10);
}
