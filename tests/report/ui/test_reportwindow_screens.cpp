// The report window on the screens its users have, under a real window
// manager (openbox on Xvfb): maximised on each screen, the chart of a
// summary and of a detail is shown and large enough to read, clear of the
// grid, and every control of the filter area can be brought into view.
// Skipped when Xvfb, openbox or xdotool is not installed.
#include "../../shell/xsession.h"

#include <QTemporaryDir>
#include <QtTest>

class TestReportWindowScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QStringList missing = XSession::missingPrograms();
        if (!missing.isEmpty())
            QSKIP(
                qPrintable(QStringLiteral("not installed: ") + missing.join(QStringLiteral(", "))));
    }

    void chartAndFiltersOnEachScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("beside");
        QTest::newRow("1024x768") << QSize(1024, 768) << false;
        QTest::newRow("1366x768") << QSize(1366, 768) << false;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
    }

    void chartAndFiltersOnEachScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, beside);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        XSession x;
        QVERIFY2(x.start(home.path(), screen), "Xvfb or openbox did not start");
        QProcess program;
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(TOVALUNE_BINARY_DIR "/bin/reportwindow_onscreen"));
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        qInfo().noquote() << lines.join(u'\n');

        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.first().endsWith(QStringLiteral("maximised 1")), qPrintable(lines.first()));
        int charts = 0;
        int controls = 0;
        for (const QString& line : lines) {
            const QStringList f = line.split(u' ');
            if (f.first() == u"chart") {
                ++charts;
                QVERIFY2(f.at(3) == u"1", qPrintable(line));                   // visible
                QVERIFY2(f.at(5) == (beside ? u"1" : u"0"), qPrintable(line)); // beside
                QVERIFY2(f.at(7).toInt() >= 300, qPrintable(line));            // width
                QVERIFY2(f.at(9).toInt() >= 150, qPrintable(line));            // height
                QVERIFY2(f.at(11) == u"1", qPrintable(line));                  // clear
            } else if (f.first() == u"control") {
                ++controls;
                QVERIFY2(f.at(3) == u"1", qPrintable(line));
            }
        }
        QCOMPARE(charts, 2);
        QVERIFY(controls >= 10);
    }
};

QTEST_GUILESS_MAIN(TestReportWindowScreens)
#include "test_reportwindow_screens.moc"
