/*
 * Sorts a copy of the samples and picks the one nearest each rank, so results are measured values,
 * not averages; no samples give zeros.
 */
#pragma once
// Median, percentiles and maximum of a benchmark's samples.
#include <algorithm>
#include <cstddef>
#include <vector>

struct Percentiles {
    double median = 0;
    double p95 = 0;
    double p99 = 0;
    double max = 0;
};

inline Percentiles percentilesOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    // With ten samples p95 is 0.95 * 9 + 0.5 = 9.05, index 9; the median is 5.0, index 5, the
    // upper middle one.
    const auto at
        = [&](double q) { return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))]; };
    return { at(0.5), at(0.95), at(0.99), v.back() };
}
