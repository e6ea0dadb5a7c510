#include "library/DateTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

DateTime Make(int day, int month, int year, int hour = 0, int minute = 0, int second = 0) {
    DateTime d;
    d.Set(day, month, year, hour, minute, second);
    return d;
}

}  // namespace

TEST(DateTime, WorkedTotals) {
    EXPECT_EQ(Make(1, 1, 1990).Total, 0);
    EXPECT_EQ(Make(1, 3, 1992).Total, 2 * 31536000 + 60 * 86400);
    EXPECT_EQ(Make(5, 7, 2007).DateText(), "05.07.2007");
}

// The civil calendar of the C library (UTC, so no time zone shifts) is the independent reference
// for the fields recomputed from a total, across leap years including 2000.
TEST(DateTime, FieldsFromTotalMatchTheCivilCalendar) {
    const int64_t kEpoch = 631152000;  // 1990-01-01 00:00:00 UTC in Unix time
    for (int64_t total = -2000000000; total < 2100000000; total += 7777777) {
        DateTime d;
        d.SetTotal(static_cast<int32_t>(total));
        std::time_t unix = static_cast<std::time_t>(kEpoch + total);
        std::tm utc{};
        gmtime_r(&unix, &utc);
        ASSERT_EQ(d.Year, utc.tm_year + 1900) << total;
        ASSERT_EQ(d.Month, utc.tm_mon + 1) << total;
        ASSERT_EQ(d.Day, utc.tm_mday) << total;
        ASSERT_EQ(d.Hour, utc.tm_hour) << total;
        ASSERT_EQ(d.Minute, utc.tm_min) << total;
        ASSERT_EQ(d.Second, utc.tm_sec) << total;
        ASSERT_EQ(Make(d.Day, d.Month, d.Year, d.Hour, d.Minute, d.Second).Total, total);
    }
}

TEST(DateTime, CalendarSteps) {
    struct Case {
        DateTime start;
        int months, years;
        const char* expected;
    };
    // start                     months years  expected
    const Case kCases[] = {
        {Make(31, 1, 1991), 1, 0, "03.03.1991"},  // 31 days added, February is short
        {Make(31, 1, 1992), 1, 0, "02.03.1992"},  {Make(15, 1, 1991), 3, 0, "15.04.1991"},
        {Make(1, 1, 1991), -1, 0, "01.12.1990"},   // December precedes January
        {Make(31, 3, 1991), -1, 0, "03.03.1991"},  // the previous month (February) is subtracted
        {Make(1, 2, 1991), 0, 1, "01.02.1992"},    // February 1991 is coming: 365
        {Make(1, 3, 1991), 0, 1, "01.03.1992"},    // February 1992 is coming: 366
        {Make(1, 2, 1992), 0, 1, "01.02.1993"},   {Make(1, 3, 1992), 0, -1, "01.03.1991"},  // February 1992 passed: 366
        {Make(1, 2, 1993), 0, -1, "01.02.1992"},                                            // February 1992 passed: 366
        {Make(1, 2, 1992), 0, -1, "01.02.1991"},                                            // February 1991 passed: 365
        {Make(29, 2, 1992), 0, 4, "01.03.1996"},  // a leap day drifts into March after one step
    };
    for (const auto& c : kCases) {
        DateTime d = c.start;
        d.AddMonths(c.months);
        d.AddYears(c.years);
        EXPECT_EQ(d.DateText(), c.expected) << c.start.DateText() << " " << c.months << " " << c.years;
    }
}

TEST(DateTime, SecondUnitsCarryAndGoBeforeTheEpoch) {
    DateTime d = Make(31, 12, 1999, 23, 59, 59);
    d.AddSeconds(1);
    EXPECT_EQ(d.DateTimeText(), "01.01.2000 00:00:00");
    d.AddMinutes(-1);
    EXPECT_EQ(d.DateTimeText(), "31.12.1999 23:59:00");
    d.AddHours(49);
    EXPECT_EQ(d.DateTimeText(), "03.01.2000 00:59:00");
    d.AddDays(-3);
    EXPECT_EQ(d.DateTimeText(), "31.12.1999 00:59:00");

    DateTime epoch = Make(1, 1, 1990);
    epoch.AddSeconds(-1);
    EXPECT_EQ(epoch.DateTimeText(), "31.12.1989 23:59:59");
    EXPECT_EQ(epoch.Total, -1);
}

TEST(DateTime, CountStopsAtItsRangeInsteadOfWrapping) {
    DateTime d = Make(1, 1, 2038);
    d.AddYears(100);
    EXPECT_EQ(d.Total, INT32_MAX);
    d.AddSeconds(-int64_t{INT32_MAX} * 4);
    EXPECT_EQ(d.Total, INT32_MIN);
    EXPECT_GE(d.Day, 1);
    EXPECT_LE(d.Month, 12);
}

TEST(DateTime, ComparisonsUseTheTotal) {
    DateTime a = Make(5, 7, 2007, 12, 0, 0), b = Make(5, 7, 2007, 12, 0, 1);
    EXPECT_LT(a, b);
    EXPECT_LE(a, b);
    EXPECT_GT(b, a);
    EXPECT_GE(b, b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, Make(5, 7, 2007, 12, 0, 0));
    EXPECT_EQ(b.Difference(a), 1);
    EXPECT_EQ(a.Difference(b), -1);
}

TEST(DateTime, ParseReadsByPositionWithFallbacks) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // text                      expected DateTimeText
    const Case kCases[] = {
        {"05.07.2007 13:04:59", "05.07.2007 13:04:59"},
        {"05-07-2007T13-04-59", "05.07.2007 13:04:59"},  // separators are not read
        {"xx.07.2007 ab:04:59", "01.07.2007 00:04:59"},
        {"05.07.20", "05.07.1990 00:00:00"},  // too short: year and time fall back
        {"", "01.01.1990 00:00:00"},
        {"31.13.2007 00:00:00", "31.01.2008 00:00:00"},  // month 13 carries into the next year
        {"00.00.2007 00:00:00", "30.11.2006 00:00:00"},  // day and month 0 step back
        {"29.02.2007 24:00:00", "02.03.2007 00:00:00"},  // not a leap year; hour 24 carries
    };
    for (const auto& c : kCases) {
        DateTime d;
        d.Parse(c.text);
        EXPECT_EQ(d.DateTimeText(), c.expected) << c.text;
    }
    DateTime now = DateTime::Now();
    DateTime parsed;
    parsed.Parse(now.DateTimeText());
    EXPECT_EQ(parsed, now);
}
