#pragma once

#include <algorithm>

// The median of a benchmark's runs (of an even count, the upper of the two
// middle values); -1 when there were none. Takes a copy: the runs keep
// their order for printing.
template <typename Runs> typename Runs::value_type median(Runs runs)
{
    if (runs.empty())
        return typename Runs::value_type(-1);
    const auto middle = runs.begin() + runs.size() / 2;
    std::nth_element(runs.begin(), middle, runs.end());
    return *middle;
}
