#pragma once

#include <algorithm>

// A benchmark's runs at a percentile: the value that percent of the runs
// lie below (index count * percent / 100 of the sorted runs, the last at
// most); -1 when there were none. Takes a copy: the runs keep their order
// for printing.
template <typename Runs> typename Runs::value_type percentile(Runs runs, int percent)
{
    if (runs.empty())
        return typename Runs::value_type(-1);
    const auto index = std::min<std::size_t>(std::size_t(runs.size()) - 1, std::size_t(runs.size()) * percent / 100);
    const auto at = runs.begin() + index;
    std::nth_element(runs.begin(), at, runs.end());
    return *at;
}

// The median of a benchmark's runs (of an even count, the upper of the two
// middle values); -1 when there were none.
template <typename Runs> typename Runs::value_type median(Runs runs)
{
    return percentile(std::move(runs), 50);
}
