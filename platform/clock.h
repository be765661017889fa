#pragma once
// The device's local calendar date. The game reads only the date (the daily gift compares days
// of the month), so the interface offers nothing finer. The system clock reads the local time
// zone; tests provide a ManualClock through engine.services() and move it by hand.

namespace platform {

struct LocalDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // day of the month, 1 to 31

  bool operator==(const LocalDate&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date in the device's local time zone.
  virtual LocalDate today() const = 0;
};

// The real clock: the current time converted to the local time zone.
class SystemClock : public Clock {
 public:
  LocalDate today() const override;
};

// A clock that shows whatever date it was last set to.
class ManualClock : public Clock {
 public:
  explicit ManualClock(LocalDate date = {}) : date_(date) {}
  LocalDate today() const override { return date_; }
  void set(LocalDate date) { date_ = date; }

 private:
  LocalDate date_;
};

}  // namespace platform
