#include "platform/speech/Resampler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>

namespace {

double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-12)
            break;
    }
    return sum;
}

int16_t toSample(float value)
{
    const float rounded = std::nearbyint(value);
    return int16_t(std::clamp(rounded, -32768.0f, 32767.0f));
}

constexpr int ZeroCrossings = 16; // on each side of the filter centre
constexpr double KaiserBeta = 8.6; // about 90 dB stop-band attenuation

} // namespace

struct Resampler::Kernel {
    std::int64_t up = 1;
    std::int64_t down = 1;
    int halfWidth = 0;
    std::vector<float> table; // up phases x 2 halfWidth taps
};

std::shared_ptr<const Resampler::Kernel> Resampler::kernel(int inRate, int outRate)
{
    // Building the table takes longer than resampling a short text, and every
    // text of a file is resampled on its own, so each rate pair is built once.
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::shared_ptr<const Kernel>> cache;
    std::lock_guard lock(mutex);
    auto& cached = cache[{ inRate, outRate }];
    if (cached)
        return cached;

    auto k = std::make_shared<Kernel>();
    const std::int64_t g = std::gcd(inRate, outRate);
    k->up = outRate / g;
    k->down = inRate / g;
    // Cut-off in cycles per input sample.
    const double cutoff = 0.45 * std::min(inRate, outRate) / double(inRate);
    k->halfWidth = int(std::ceil(ZeroCrossings / (2.0 * cutoff)));
    const int taps = 2 * k->halfWidth;
    k->table.resize(std::size_t(k->up) * taps);
    const double i0Beta = besselI0(KaiserBeta);
    for (std::int64_t phase = 0; phase < k->up; ++phase) {
        // Output time = base + frac; tap j multiplies input base - halfWidth + 1 + j.
        const double frac = double(phase) / double(k->up);
        double sum = 0.0;
        std::vector<double> row(std::size_t(taps), 0.0);
        for (int j = 0; j < taps; ++j) {
            const double x = double(j - k->halfWidth + 1) - frac; // input minus output time
            double h = 2.0 * cutoff;
            if (x != 0.0)
                h = std::sin(2.0 * M_PI * cutoff * x) / (M_PI * x);
            const double r = x / (k->halfWidth + 1);
            const double w = std::fabs(r) >= 1.0 ? 0.0 : besselI0(KaiserBeta * std::sqrt(1.0 - r * r)) / i0Beta;
            row[std::size_t(j)] = h * w;
            sum += h * w;
        }
        // Unit gain at DC in every phase, so a constant stays a constant.
        for (int j = 0; j < taps; ++j)
            k->table[std::size_t(phase * taps + j)] = float(row[std::size_t(j)] / sum);
    }
    cached = k;
    return cached;
}

Resampler::Resampler(int inRate, int outRate)
{
    if (inRate == outRate || inRate <= 0 || outRate <= 0) {
        m_identity = true;
        return;
    }
    m_kernel = kernel(inRate, outRate);
    m_up = m_kernel->up;
    m_down = m_kernel->down;
    m_halfWidth = m_kernel->halfWidth;
}

std::size_t Resampler::outputCount(std::size_t inputCount) const
{
    if (m_identity)
        return inputCount;
    return std::size_t((std::int64_t(inputCount) * m_up + m_down - 1) / m_down);
}

void Resampler::push(const int16_t* samples, std::size_t count, std::vector<int16_t>& out)
{
    if (m_identity) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    m_input.insert(m_input.end(), samples, samples + count);
    m_inputCount += std::int64_t(count);
    produce(out, false);
}

void Resampler::finish(std::vector<int16_t>& out)
{
    if (m_identity)
        return;
    produce(out, true);
    m_input.clear();
    m_inputStart = m_inputCount;
}

void Resampler::produce(std::vector<int16_t>& out, bool final)
{
    const int taps = 2 * m_halfWidth;
    const std::int64_t total = std::int64_t(outputCount(std::size_t(m_inputCount)));
    for (; m_next < total; ++m_next) {
        const std::int64_t position = m_next * m_down;
        const std::int64_t base = position / m_up;
        const std::int64_t phase = position % m_up;
        const std::int64_t last = base + m_halfWidth; // newest input the output needs
        if (!final && last >= m_inputCount)
            break;
        const float* row = &m_kernel->table[std::size_t(phase) * taps];
        const std::int64_t first = base - m_halfWidth + 1;
        // Taps before the start or after the end of the input meet silence.
        const int from = int(std::max<std::int64_t>(0, m_inputStart - first));
        const int to = int(std::min<std::int64_t>(taps, m_inputCount - first));
        const float* in = m_input.data() + (first - m_inputStart);
        // Eight independent sums, which the compiler can keep in vector registers.
        float acc[8] = {};
        int j = from;
        for (; j + 8 <= to; j += 8) {
            for (int l = 0; l < 8; ++l)
                acc[l] += row[j + l] * in[j + l];
        }
        for (; j < to; ++j)
            acc[0] += row[j] * in[j];
        const float sum = ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
        out.push_back(toSample(sum));
    }
    // Keep only the input that later outputs can still reach.
    const std::int64_t keepFrom = (m_next * m_down) / m_up - m_halfWidth + 1;
    if (keepFrom > m_inputStart) {
        const std::int64_t drop = std::min<std::int64_t>(keepFrom - m_inputStart, std::int64_t(m_input.size()));
        m_input.erase(m_input.begin(), m_input.begin() + drop);
        m_inputStart += drop;
    }
}
