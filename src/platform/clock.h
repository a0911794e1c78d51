#pragma once
#include <QDateTime>

// Where "now" comes from. Everything that depends on the date or the time of
// day asks a Clock, so tests can stand on any day and any minute.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime Now() const = 0;
  QDate Today() const { return Now().date(); }
};

class SystemClock : public Clock {
 public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
};
