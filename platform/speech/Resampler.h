#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Converts mono 16-bit samples between two rates by a rational factor with a
// Kaiser-windowed sinc low-pass (cut-off at 45 % of the lower rate), so that
// a lower target rate gets no aliasing. Output sample k is taken at input time
// k x inRate / outRate, so n input samples give exactly
// outputCount(n) = ceil(n x outRate / inRate) output samples, with no delay.
class Resampler {
public:
    Resampler(int inRate, int outRate);

    // Appends to out what the input so far determines.
    void push(const int16_t* samples, std::size_t count, std::vector<int16_t>& out);
    // Ends the input (as if followed by silence) and appends the rest.
    void finish(std::vector<int16_t>& out);

    std::size_t outputCount(std::size_t inputCount) const;

private:
    void produce(std::vector<int16_t>& out, bool final);

    struct Kernel;
    static std::shared_ptr<const Kernel> kernel(int inRate, int outRate);

    bool m_identity = false;
    std::shared_ptr<const Kernel> m_kernel; // shared by all resamplers of one rate pair
    std::int64_t m_up = 1; // output rate / gcd
    std::int64_t m_down = 1; // input rate / gcd
    int m_halfWidth = 0; // filter taps on each side of the output time
    std::vector<float> m_input; // input from m_inputStart on
    std::int64_t m_inputStart = 0; // absolute index of m_input[0]
    std::int64_t m_inputCount = 0; // input samples pushed so far
    std::int64_t m_next = 0; // next output index
};
