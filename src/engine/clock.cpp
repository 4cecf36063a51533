/*
 * Converts date-times to a count of seconds and back, and reads the wall clock on that scale.
 * Adding time goes through ToSeconds and FromSeconds, so carries into days, months and leap years
 * come out of the day count. Virtual time is the start plus frame time, real time comes from the
 * system, and both add wallOffset_.
 */
#include "engine/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {
// Howard Hinnant's civil-date algorithms: exact over the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, which puts the leap day last. For 1970-01-01 y becomes 1969, so era
  // is 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 gives day 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so 10 and 11 are January and February, which belong to the next
  // calendar year; hence the m <= 2 added below.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int dim = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  return day >= 1 && day <= dim && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
         second < 60;
}

std::int64_t DateTime::ToSeconds() const {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
         minute * 60 + second;
}

DateTime DateTime::FromSeconds(std::int64_t s) {
  // Rounds down, also before 1970, so rest stays within 0..86399: -1 gives day -1 and rest 86399,
  // which is 1969-12-31 23:59:59.
  std::int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  std::int64_t rest = s - days * 86400;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::string DateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

DateTime DateTime::LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void Clock::UseRealTime() { virtual_ = false; }
void Clock::UseVirtualTime(DateTime start) {
  virtual_ = true;
  virtualStart_ = start;
  virtualStartSeconds_ = start.ToSeconds();
  wallOffset_ = 0;
}

DateTime Clock::Now() const {
  if (!virtual_) return DateTime::LocalNow().AddSeconds(static_cast<std::int64_t>(std::floor(wallOffset_)));
  // The sum is floored, not its parts: 0.6 s of frame time and a jump of 0.6 s make one full
  // second.
  return virtualStart_.AddSeconds(static_cast<std::int64_t>(std::floor(time_ + wallOffset_)));
}

double Clock::RealNowSeconds() const {
  const auto now = std::chrono::system_clock::now();
  const auto whole = std::chrono::floor<std::chrono::seconds>(now);
  const std::time_t t = std::chrono::system_clock::to_time_t(whole);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The local fields go through ToSeconds to land on DateTime's scale; the raw system count would
  // be off by the time zone.
  const DateTime local{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  const double fraction = std::chrono::duration<double>(now - whole).count();
  return static_cast<double>(local.ToSeconds()) + fraction + std::floor(wallOffset_);
}

}  // namespace engine
