/*
 * Converts between calendar fields and a signed 32-bit count of seconds from 1 January 1990. Set
 * turns fields into a count, and SetTotal stores a count and rederives the fields through
 * FieldsFromTotal. Every change, Add methods and Parse included, therefore passes through Total,
 * and the fields always match it. ClampTotal pins overflowing results to the ends of the 32-bit
 * range, about 68 years either side of 1990.
 */
#include "library/DateTime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

constexpr int64_t kDay = 86400;
constexpr int kEpochYear = 1990;

int64_t YearSeconds(int year) { return (DateTime::IsLeapYear(year) ? 366 : 365) * kDay; }

// The count is 32-bit; arithmetic that would leave its range stops at the nearest end instead of
// wrapping to a date 136 years away.
int32_t ClampTotal(int64_t total) {
    return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A decimal number made of digits only, or the fallback.
int ReadNumber(const std::string& text, size_t from, size_t length, int fallback) {
    // A field running past the end of the text yields the fallback, as the time fields of a
    // date-only "01.02.2024" do; any non-digit does too, so "7.03.2024" reads day "7." and gets 1.
    if (from + length > text.size()) return fallback;
    int value = 0;
    for (size_t i = from; i < from + length; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string TwoDigits(int v) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return buffer;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::MonthLength(int month, int year) {
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    // Months outside 1..12 are pinned to January or December rather than indexing past the table.
    return kLengths[std::clamp(month, 1, 12) - 1];
}

void DateTime::Set(int day, int month, int year, int hour, int minute, int second) {
    // Carry a month outside 1..12 into the year so the month table is never indexed outside.
    int64_t monthIndex = int64_t{month} - 1;
    // Floor division: month 13 of 2023 gives 2024 and month 1; month 0 of 2024 gives 2023 and
    // month 12.
    int64_t y = year + (monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12);
    int m = static_cast<int>(monthIndex - (y - year) * 12) + 1;
    // Beyond these years the count is out of range anyway; the bound keeps the loop short.
    y = std::clamp<int64_t>(y, 1900, 2100);

    int64_t total = 0;
    // Whole years between the epoch and y are added going forward or subtracted going back; 64-bit
    // sums cannot wrap before the clamp.
    for (int64_t i = kEpochYear; i < y; ++i) total += YearSeconds(static_cast<int>(i));
    for (int64_t i = y; i < kEpochYear; ++i) total -= YearSeconds(static_cast<int>(i));
    for (int i = 1; i < m; ++i) total += MonthLength(i, static_cast<int>(y)) * kDay;
    total += (int64_t{day} - 1) * kDay + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    SetTotal(ClampTotal(total));
}

void DateTime::SetTotal(int32_t total) {
    Total = total;
    FieldsFromTotal();
}

// Steps a year at a time from 1990: back while the remainder is negative, forward while it spans a
// whole year, then through the months. Total -1 gives 31 December 1989 23:59:59.
void DateTime::FieldsFromTotal() {
    int64_t rest = Total;
    int year = kEpochYear;
    while (rest < 0) rest += YearSeconds(--year);
    while (rest >= YearSeconds(year)) rest -= YearSeconds(year++);
    int month = 1;
    while (month < 12 && rest >= MonthLength(month, year) * kDay)
        rest -= MonthLength(month++, year) * kDay;
    Year = static_cast<uint16_t>(year);
    Month = static_cast<uint8_t>(month);
    Day = static_cast<uint8_t>(rest / kDay + 1);
    rest %= kDay;
    Hour = static_cast<uint8_t>(rest / 3600);
    Minute = static_cast<uint8_t>(rest % 3600 / 60);
    Second = static_cast<uint8_t>(rest % 60);
}

DateTime DateTime::Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime result;
    // tm_mon counts from 0 and tm_year from 1900; a tm_sec of 60 carries into the next minute
    // through Set.
    result.Set(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
               local.tm_sec);
    return result;
}

void DateTime::AddSeconds(int64_t n) { SetTotal(ClampTotal(int64_t{Total} + n)); }

void DateTime::AddMonths(int n) {
    for (; n > 0; --n) {
        int32_t before = Total;
        // Month and Year are reread on each pass because AddDays updates them: 15 January moves 31
        // days to 15 February, and 31 January 2023 reaches 3 March.
        AddDays(MonthLength(Month, Year));
        if (Total == before) return;  // stuck at the end of the range
    }
    for (; n < 0; ++n) {
        int32_t before = Total;
        // December precedes January, taken from the stored year; its length is 31 in any year.
        AddDays(-MonthLength(Month == 1 ? 12 : Month - 1, Year));
        if (Total == before) return;
    }
}

void DateTime::AddYears(int n) {
    for (; n > 0; --n) {
        int32_t before = Total;
        // This is the next end of February reached. From 10 March 2023 that is February 2024, so
        // the step is 366 days and lands on 10 March 2024.
        int february = Month < 3 ? Year : Year + 1;
        AddDays(IsLeapYear(february) ? 366 : 365);
        if (Total == before) return;
    }
    for (; n < 0; ++n) {
        int32_t before = Total;
        int february = Month >= 3 ? Year : Year - 1;
        AddDays(-(IsLeapYear(february) ? 366 : 365));
        if (Total == before) return;
    }
}

std::string DateTime::DateText() const {
    return TwoDigits(Day) + "." + TwoDigits(Month) + "." + std::to_string(Year);
}

std::string DateTime::DateTimeText() const {
    return DateText() + " " + TwoDigits(Hour) + ":" + TwoDigits(Minute) + ":" + TwoDigits(Second);
}

void DateTime::Parse(const std::string& text) {
    // Fields sit at fixed positions: day at 0, month at 3, year at 6 to 9, and time at 11, 14 and
    // 17. The separators are not checked.
    Set(ReadNumber(text, 0, 2, 1), ReadNumber(text, 3, 2, 1), ReadNumber(text, 6, 4, 1990),
        ReadNumber(text, 11, 2, 0), ReadNumber(text, 14, 2, 0), ReadNumber(text, 17, 2, 0));
}
