#pragma once
// DateTime: a local calendar date and time kept together with its running count of seconds since
// 1 January 1990 00:00:00. Arithmetic works on the count; the calendar fields follow from it.

#include <compare>
#include <cstdint>
#include <string>

class DateTime {
public:
    uint8_t Day = 1;
    uint8_t Month = 1;
    uint16_t Year = 1990;
    uint8_t Hour = 0;
    uint8_t Minute = 0;
    uint8_t Second = 0;
    /// Seconds since 1 January 1990 00:00:00; negative before it.
    int32_t Total = 0;

    static bool IsLeapYear(int year);
    static int MonthLength(int month, int year);

    /// Stores the fields and computes the total. Fields outside their range carry over (month 13
    /// is January of the next year, 32 January is 1 February), so the stored fields are always a
    /// real calendar date.
    void Set(int day, int month, int year, int hour, int minute, int second);
    /// Sets the total and recomputes the fields from it.
    void SetTotal(int32_t total);
    static DateTime Now();

    void AddSeconds(int64_t n);
    void AddMinutes(int64_t n) { AddSeconds(n * 60); }
    void AddHours(int64_t n) { AddSeconds(n * 3600); }
    void AddDays(int64_t n) { AddSeconds(n * 86400); }
    /// Forward by the length of the current month, n times; backward by the previous month's.
    void AddMonths(int n);
    /// Forward by 366 days when the coming end of February is in a leap year, else 365, n times;
    /// backward the same way with the February passed last.
    void AddYears(int n);

    /// Seconds from other to this.
    int64_t Difference(const DateTime& other) const { return int64_t{Total} - other.Total; }
    bool operator==(const DateTime& other) const { return Total == other.Total; }
    std::strong_ordering operator<=>(const DateTime& other) const { return Total <=> other.Total; }

    /// "dd.mm.yyyy"
    std::string DateText() const;
    /// "dd.mm.yyyy hh:mm:ss"
    std::string DateTimeText() const;
    /// Reads the DateTimeText form by position; an unreadable part gives day 1, month 1, year 1990
    /// or 0 for the time fields.
    void Parse(const std::string& text);

private:
    void FieldsFromTotal();
};
