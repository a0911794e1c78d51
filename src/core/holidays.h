#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Japanese national holidays for the calendar panel, the day file's
// anniversary field and the event transfer.
//
// The table is indexed by (year, month, day) for the years 2007 to 2099; it
// holds entries from 2016 on, computed from the holiday law's rules (the
// equinox days by the usual formula, which holds until 2099). Any other date,
// including impossible ones such as April 31 and years outside the table,
// simply has no holiday: a day file grows past any fixed year, and those days
// must still be created.
class HolidayTable {
 public:
  static constexpr int kFirstYear = 2007;
  static constexpr int kLastYear = 2099;

  HolidayTable();

  // Fills the table. Calling it again gives the same table.
  void Load();

  // The holiday's name, or an empty string for an ordinary day, a date
  // outside the table, or before Load().
  QString HolidayName(int year, int month, int day) const;

 private:
  static constexpr int kYears = kLastYear - kFirstYear + 1;
  static constexpr int kSize = kYears * 12 * 31;

  static int IndexOf(int year, int month, int day);  // -1 when out of range
  void Set(int year, int month, int day, std::uint8_t name);
  std::uint8_t Get(int year, int month, int day) const;
  void LoadYear(int year);

  // One name code per (year, month, day); 0 means no holiday. Codes keep the
  // table small and let lookups hand out the names without copying text.
  std::array<std::uint8_t, kSize> codes_;
};
