#pragma once

#include <string>
#include <vector>

// A value axis: its ends and the step between its ticks.
struct ValueAxis
{
    double low = 0.0;
    double high = 1.0;
    double step = 1.0;

    bool operator==(const ValueAxis&) const = default;
};

// The axis for values from low to high: their range with a twentieth of it added on either
// side (a single value gets a margin of its own), and the step of 1, 2 or 5 times a power of
// ten nearest, as a ratio, to the range divided into intervals.
ValueAxis NiceValueAxis(double low, double high, int intervals);
// The whole multiples of the axis's step between its ends.
std::vector<double> AxisTicks(const ValueAxis& axis);
// A tick's label with the decimals given; no "-0" for a value that is nothing.
std::string ValueTickText(double value, int decimals);
// The decimals that tell ticks of the step apart (0 for whole steps).
int StepDecimals(double step);
