// Medians over benchmark repetitions, for the summary lines a benchmark prints after its table.
// The library first calls each benchmark function with a few iterations to size the real runs;
// only the calls with the final (largest) iteration count are repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace Bench
{

// One figure per call of a benchmark function, with the iteration count of that call.
struct Sample
{
    benchmark::IterationCount Iterations;
    double Value;
};

// The median of the repetitions' figures (0 when there are none).
inline double Median(const std::vector<Sample>& samples)
{
    benchmark::IterationCount most = 0;
    for (const Sample& sample : samples)
    {
        most = std::max(most, sample.Iterations);
    }
    std::vector<double> values;
    for (const Sample& sample : samples)
    {
        if (sample.Iterations == most)
        {
            values.push_back(sample.Value);
        }
    }
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

} // namespace Bench
