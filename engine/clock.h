#pragma once

#include <string>

namespace talmiro {

/// Where a check log's date comes from; tests give a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    /// Returns today's local date in the user's short date format.
    virtual std::string ShortDate() const = 0;
};

/// Today's date from the system clock, in the short date format of the user's locale.
class SystemClock : public Clock {
public:
    std::string ShortDate() const override;
};

}  // namespace talmiro
