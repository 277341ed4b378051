#pragma once

#include <cstdint>

// Progress of long work, told after each step; the user may cancel it.
class IProgress
{
public:
    virtual ~IProgress();

    // Reports done of total; false once the user has cancelled.
    virtual bool Step(std::int64_t done, std::int64_t total) = 0;
};
