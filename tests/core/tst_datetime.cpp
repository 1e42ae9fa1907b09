#include "DateTime.h"
#include "Errors.h"
#include "QsoClock.h"

#include <QDate>
#include <QTest>
#include <cmath>

class TestDateTime : public QObject
{
    Q_OBJECT

private slots:
    void encodeIsDaysSince1899()
    {
        QCOMPARE(EncodeDateTime(1899, 12, 30), 0.0);
        QCOMPARE(EncodeDateTime(1900, 1, 1, 12), 2.5);
        QCOMPARE(EncodeDateTime(2016, 8, 20), 42602.0);
    }

    void formatRoundTrip()
    {
        const TDateTime dt = EncodeDateTime(2016, 8, 20, 8, 30, 5);
        QCOMPARE(FormatDateTime(DbDateTimeFormat, dt), QStringLiteral("2016-08-20 08:30:05"));
        QCOMPARE(FormatDateTime(LogLineDateTimeFormat, dt), QStringLiteral("2016-08-20 08:30"));
        QCOMPARE(FormatDateTime(WriteLogTimeFormat, dt), QStringLiteral("2016.08.20 08:30"));
        QCOMPARE(FormatDateTime("yyyymmdd", dt), QStringLiteral("20160820"));
        QCOMPARE(FormatDateTime("hhnn", dt), QStringLiteral("0830"));
        QCOMPARE(ParseDateTime("2016-08-20 08:30:05", DbDateTimeFormat), dt);
        // 23:59:59 must not round over into the next day
        const TDateTime late = EncodeDateTime(2020, 12, 31, 23, 59, 59);
        QCOMPARE(FormatDateTime(DbDateTimeFormat, late), QStringLiteral("2020-12-31 23:59:59"));
    }

    void parseDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected"); // as yyyy-mm-dd hh:nn:ss
        QTest::newRow("write-log time") << "2016.08.20 08:30"
                                        << "yyyy.mm.dd hh:nn"
                                        << "2016-08-20 08:30:00";
        QTest::newRow("two-digit year gets the century") << "16.08.20 08:30"
                                                         << "yy.mm.dd hh:nn"
                                                         << "2016-08-20 08:30:00";
        QTest::newRow("yy-mm-dd") << "16-02-09"
                                  << "yy-mm-dd"
                                  << "2016-02-09 00:00:00";
        QTest::newRow("one-digit day at the end") << "16-02-9"
                                                  << "yy-mm-dd"
                                                  << "2016-02-09 00:00:00";
        QTest::newRow("missing time keeps the century") << "16-02-09"
                                                        << "yy-mm-dd hh:nn"
                                                        << "2016-02-09 00:00:00";
        QTest::newRow("time not a number keeps the century") << "16-02-09 xx:30"
                                                             << "yy-mm-dd hh:nn"
                                                             << "2016-02-09 00:00:00";
        QTest::newRow("minute not a number keeps the hour") << "16-02-09 08:xx"
                                                            << "yy-mm-dd hh:nn"
                                                            << "2016-02-09 08:00:00";
        QTest::newRow("adif date") << "20231125"
                                   << "yyyymmdd"
                                   << "2023-11-25 00:00:00";
        QTest::newRow("only the letter's last run counts") << "x/2016-08-20"
                                                           << "y/yyyy-mm-dd"
                                                           << "2016-08-20 00:00:00";
        QTest::newRow("only four characters of a field are read") << "201699-08-20"
                                                                  << "yyyyyy-mm-dd"
                                                                  << "2016-08-20 00:00:00";
    }
    void parseDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(FormatDateTime(DbDateTimeFormat, ParseDateTime(text, format, 2026)), expected);
    }

    // The last second of a day stays on that day through formatting and reading back.
    void lastSecondOfTheDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("format");
        QTest::newRow("database") << QDate(2020, 12, 31) << DbDateTimeFormat;
        QTest::newRow("leap day") << QDate(2016, 2, 29) << DbDateTimeFormat;
        QTest::newRow("log line") << QDate(2016, 8, 20) << LogLineDateTimeFormat;
        QTest::newRow("write-log time") << QDate(2016, 8, 20) << WriteLogTimeFormat;
        QTest::newRow("two-digit year") << QDate(2016, 8, 20) << QStringLiteral("yymmddhhnnss");
    }
    void lastSecondOfTheDay()
    {
        QFETCH(QDate, date);
        QFETCH(QString, format);
        const TDateTime day = EncodeDateTime(date.year(), date.month(), date.day());
        const TDateTime late = EncodeDateTime(date.year(), date.month(), date.day(), 23, 59, 59);
        const QString text = FormatDateTime(format, late);
        const TDateTime parsed = ParseDateTime(text, format, 2026);
        QCOMPARE(FormatDateTime(format, parsed), text);
        QCOMPARE(std::floor(parsed), day);
        QVERIFY(parsed < day + 1);
        const TDateParts parts = DecodeDateTime(parsed);
        QCOMPARE(QDate(parts.year, parts.month, parts.day), date);
        QCOMPARE(parts.hour, 23);
        QCOMPARE(parts.minute, 59);
        if (format.contains("ss")) {
            QCOMPARE(parsed, late);
            QCOMPARE(parts.second, 59);
        }
        // Nor does the last millisecond round over into the next day.
        const TDateParts last =
            DecodeDateTime(EncodeDateTime(date.year(), date.month(), date.day(), 23, 59, 59, 999));
        QCOMPARE(QDate(last.year, last.month, last.day), date);
        QCOMPARE(last.msec, 999);
    }

    void twoDigitYearUsesTheLocalCentury()
    {
        const int century = QDate::currentDate().year() / 100 * 100;
        const TDateTime dt = ParseDateTime("16.08.20 08:30", "yy.mm.dd hh:nn");
        QCOMPARE(FormatDateTime("yyyy", dt), QString::number(century + 16));
    }

    void parseDateTimeRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::newRow("absent marker stops at the year") << "{}"
                                                         << "yyyy.mm.dd hh:nn";
        QTest::newRow("february 30") << "2016-02-30 00:00:00" << DbDateTimeFormat;
        QTest::newRow("hour 24") << "2016-02-03 24:00:00" << DbDateTimeFormat;
        QTest::newRow("text too short") << "2016-02" << DbDateTimeFormat;
        QTest::newRow("sign is not a digit") << "+016-02-03 00:00:00" << DbDateTimeFormat;
        QTest::newRow("empty") << "" << DbDateTimeFormat;
    }
    void parseDateTimeRefuses()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QVERIFY_THROWS_EXCEPTION(TConversionError, ParseDateTime(text, format));
    }

    void parseTime()
    {
        QCOMPARE(ParseTime("0830", "hhnn"), EncodeDateTime(1899, 12, 30, 8, 30));
        QCOMPARE(ParseTime("08:30:15", "hh:nn:ss"), EncodeDateTime(1899, 12, 30, 8, 30, 15));
        // A field that is not a number leaves it and the later ones at 0.
        QCOMPARE(ParseTime("08:xx:15", "hh:nn:ss"), EncodeDateTime(1899, 12, 30, 8));
        QVERIFY_THROWS_EXCEPTION(TConversionError, ParseTime("2500", "hhnn"));
        QVERIFY_THROWS_EXCEPTION(TConversionError, ParseTime("0875", "hhnn"));
    }

    void qsoNowTruncatesToWholeSeconds()
    {
        const QDateTime fixed(QDate(2016, 8, 20), QTime(8, 30, 0, 999), Qt::UTC);
        TQsoClock clock([&] { return fixed; });
        QCOMPARE(FormatDateTime(DbDateTimeFormat, clock.QsoNow()),
                 QStringLiteral("2016-08-20 08:30:00"));
        QCOMPARE(clock.QsoNow(), EncodeDateTime(2016, 8, 20, 8, 30));
        QVERIFY(clock.UtcNow() > clock.QsoNow());
    }

    void writeLogClock()
    {
        const QDateTime fixed(QDate(2016, 8, 20), QTime(8, 30), Qt::UTC);
        TQsoClock clock([&] { return fixed; });
        QVERIFY(!clock.WriteLogClockOn());
        clock.StepQsoClock(-1); // off: starts one minute before UTC
        QVERIFY(clock.WriteLogClockOn());
        QCOMPARE(FormatDateTime(DbDateTimeFormat, clock.QsoNow()),
                 QStringLiteral("2016-08-20 08:29:00"));
        clock.StepQsoClock(+1);
        clock.StepQsoClock(+1);
        QCOMPARE(FormatDateTime(DbDateTimeFormat, clock.QsoNow()),
                 QStringLiteral("2016-08-20 08:31:00"));
        clock.ResetQsoClock(true); // a typed-in contest keeps its clock
        QVERIFY(clock.WriteLogClockOn());
        clock.ResetQsoClock(false);
        QVERIFY(!clock.WriteLogClockOn());
        QCOMPARE(clock.QsoNow(), EncodeDateTime(2016, 8, 20, 8, 30));
    }

    void steppingOverMidnight()
    {
        TQsoClock clock;
        clock.SetWriteLogClock(EncodeDateTime(2016, 8, 20, 23, 59));
        clock.StepQsoClock(+1);
        QCOMPARE(FormatDateTime(DbDateTimeFormat, clock.QsoNow()),
                 QStringLiteral("2016-08-21 00:00:00"));
    }
};

QTEST_APPLESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
