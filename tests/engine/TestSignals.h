#pragma once

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

// Reproducible white noise, uniform in [-amplitude, amplitude].
inline std::vector<float> whiteNoise (size_t numSamples, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> samples (numSamples);

    for (auto& sample : samples)
        sample = distribution (generator);

    return samples;
}

// Mean power of samples [begin, end), in dB.
inline double powerDb (const std::vector<float>& samples, size_t begin, size_t end)
{
    double sum = 0.0;

    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];

    return 10.0 * std::log10 (sum / static_cast<double> (end - begin));
}
