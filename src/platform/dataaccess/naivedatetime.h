#pragma once

#include <QtGlobal>

// Naive date-times (no time zone) as the databases hold them in text:
// "yyyy-MM-dd", optionally followed by " HH:mm", ":ss" and ".zzz" (a 'T' may
// stand for the blank; fraction digits past the third are dropped). One
// reader for UTF-16 and for UTF-8 text, so that the recordsets and the
// report's own scans read a date the same way.
namespace NaiveDateTime {

struct Parts
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr qint64 daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// The date of a day counted from 1970-01-01.
constexpr void civilFromDays(qint64 days, int& y, int& m, int& d)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(qint64(yoe) + era * 400 + (m <= 2 ? 1 : 0));
}

constexpr bool isValidDate(int y, int m, int d)
{
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

constexpr qint64 MsecsPerDay = 86400000;

// Milliseconds since 1970-01-01 00:00 of the parts, read as UTC.
constexpr qint64 msecsSinceEpoch(const Parts& p)
{
    return daysFromCivil(p.year, p.month, p.day) * MsecsPerDay +
           ((p.hour * 60 + p.minute) * 60 + p.second) * 1000 + p.msec;
}

// Reads text in the form above, blanks around it ignored. False for any
// other text and for a day or time that does not exist.
template <typename Char> bool read(const Char* text, qsizetype size, Parts& out)
{
    auto blank = [](Char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    const Char* t = text + begin;
    const qsizetype n = end - begin;
    auto number = [&](qsizetype pos, qsizetype len, int& value) {
        if (pos + len > n)
            return false;
        int v = 0;
        for (qsizetype i = pos; i < pos + len; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            v = v * 10 + int(t[i] - '0');
        }
        value = v;
        return true;
    };
    Parts p;
    if (n < 10 || t[4] != '-' || t[7] != '-' || !number(0, 4, p.year) || !number(5, 2, p.month) ||
        !number(8, 2, p.day))
        return false;
    if (n > 10) {
        if ((t[10] != ' ' && t[10] != 'T') || n < 16 || t[13] != ':' || !number(11, 2, p.hour) ||
            !number(14, 2, p.minute))
            return false;
        if (n > 16) {
            if (t[16] != ':' || !number(17, 2, p.second))
                return false;
            if (n > 19) {
                if (t[19] != '.' || n == 20)
                    return false;
                int digits = 0;
                for (qsizetype i = 20; i < n; ++i, ++digits) {
                    if (t[i] < '0' || t[i] > '9')
                        return false;
                    if (digits < 3)
                        p.msec = p.msec * 10 + int(t[i] - '0');
                }
                for (; digits < 3; ++digits)
                    p.msec *= 10;
            }
        }
    }
    if (!isValidDate(p.year, p.month, p.day) || p.hour > 23 || p.minute > 59 || p.second > 59)
        return false;
    out = p;
    return true;
}

} // namespace NaiveDateTime
