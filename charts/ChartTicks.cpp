/*
 * Works out value axes for the charts: it pads the ends, picks a step, lists the ticks at that
 * step, and labels them. StepDecimals gives the decimals that ValueTickText takes for an axis's
 * step.
 */
#include "charts/ChartTicks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

ValueAxis NiceValueAxis(double low, double high, int intervals)
{
    // Input that is not finite, or that is reversed, gives the default axis: 0 to 1 by 1.
    if (!std::isfinite(low) || !std::isfinite(high) || low > high)
        return {};
    // A range narrower than 1e-9 gets a margin of 5% of the value on each side, at least 1. A flat
    // 50 gives 47.5 to 52.5.
    const double margin = high - low < 1e-9 ? std::max(std::abs(low) * 0.05, 1.0) : (high - low) / 20;
    low -= margin;
    high += margin;
    const double rough = (high - low) / std::max(intervals, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    // Comparing logarithms picks the candidate nearest by ratio. For example, a rough step of 3.4
    // with power 1 picks 5 (ratio 1.47) over 2 (ratio 1.7).
    for (double nice : {2.0, 5.0, 10.0})
        if (std::abs(std::log(nice * power / rough)) < std::abs(std::log(step / rough)))
            step = nice * power;
    return {low, high, step};
}

std::vector<double> AxisTicks(const ValueAxis& axis)
{
    std::vector<double> ticks;
    if (axis.step <= 0)
        return ticks;
    // Counted in whole steps, with a little slack so that rounding loses no end.
    const double first = std::ceil(axis.low / axis.step - 1e-9);
    const double last = std::floor(axis.high / axis.step + 1e-9);
    for (double i = first; i <= last; ++i)
        ticks.push_back(i * axis.step);
    return ticks;
}

std::string ValueTickText(double value, int decimals)
{
    // Values within 1e-9 of zero become 0, so no "-0.00" is printed.
    if (std::abs(value) < 1e-9)
        value = 0;
    return fmt::format("{:.{}f}", value, decimals);
}

int StepDecimals(double step)
{
    if (step <= 0)
        return 0;
    // Gives one decimal per power of ten below 1: 0.5 gives 1 and 0.05 gives 2. The 1e-9 slack
    // keeps 0.1 at 1 when the logarithm rounds just above 1.
    return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}
