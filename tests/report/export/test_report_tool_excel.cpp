// tovalune-report --saida FILE.xls / FILE.xlsx on the fixture database: the
// workbook of the report window's export, written headless.

#include "platform/spreadsheet/spreadsheetexport.h"
#include "support/readback.h"
#include "support/reporttool.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the report tool as a separate process against the fixture database and checks the workbook
// it leaves, as .xls and as .xlsx. Each data row gives the arguments, the file name and the cells
// to find; the test adds the output path, runs the tool and looks for the cells in the text lines
// read back. One further test makes the write fail and checks the status and message. The
// configuration is written once in initTestCase, and every run depends on it.
struct Run
{
    int status = -1;
    QString err;
};

} // namespace

class TestReportToolExcel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_config;

    // Puts the configuration and a fixed reference date before the caller's arguments. The ageing
    // columns depend on that date, so the amounts expected below hold only for 2024-01-31.
    Run run(const QStringList& arguments) const
    {
        const ReportTool::Run r = ReportTool::run(
            m_dir.path(), QStringList{QStringLiteral("--config"), m_config,
                                      QStringLiteral("--data"), QStringLiteral("2024-01-31")} +
                              arguments);
        // The tool's error output is decoded as UTF-8 so that it can be searched for QString
        // texts.
        return {r.status, QString::fromUtf8(r.err)};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A missing program is reported here once, before any test tries to start it.
        QVERIFY(QFile::exists(ReportTool::program()));
        m_config = ReportTool::fixtureConfig(m_dir.path());
    }

    void workbook_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("cells");
        // H1 alone: 101.00 overdue, 699.00 not yet due; its % row rounds
        // 12.625 to 12.62 and 87.375 to 87.38.
        const QStringList summary{
            QStringLiteral("size 5 15"),
            QStringLiteral("0,0\ttext\tFornec.\tGeneral\tbold"),
            QStringLiteral("0,4\ttext\tPor Vencer\tGeneral\tbold"),
            QStringLiteral("0,5\ttext\tVencido >180 dias\tGeneral\tbold"),
            QStringLiteral("0,10\ttext\ta Vencer até 30 dias\tGeneral\tbold"),
            QStringLiteral("1,0\ttext\tH1\tGeneral"),
            QStringLiteral("1,1\ttext\tMetades\tGeneral"),
            QStringLiteral("1,2\tnumber\t800\t#,###.00"),
            QStringLiteral("1,3\tnumber\t101\t#,###.00"),
            QStringLiteral("1,9\tnumber\t101\t#,###.00"),
            QStringLiteral("1,10\tnumber\t699\t#,###.00"),
            QStringLiteral("3,1\ttext\tTOTAL\tGeneral"),
            QStringLiteral("3,2\tnumber\t800\t#,###.00"),
            QStringLiteral("4,1\ttext\t%\tGeneral"),
            QStringLiteral("4,2\tnumber\t100\t#,###.00"),
            QStringLiteral("4,9\tnumber\t12.62\t#,###.00"),
            QStringLiteral("4,10\tnumber\t87.38\t#,###.00"),
        };
        // The same code at both ends of the range leaves a single supplier, so the totals row
        // repeats its amounts.
        const QStringList rangeH1{QStringLiteral("--de"), QStringLiteral("H1"),
                                  QStringLiteral("--ate"), QStringLiteral("H1")};
        // Both formats share one list of cells. The two halves in the % row go to the even digit,
        // one down and one up, so they still add up to 100.00.
        QTest::newRow("summary xls") << rangeH1 << "resumo.xls" << summary;
        QTest::newRow("summary xlsx") << rangeH1 << "resumo.xlsx" << summary;

        // B01's four document lines under its group (due dates 10 days before,
        // 10 and 40 days after R), then the totals group.
        const QStringList detail{
            QStringLiteral("size 8 13"),
            QStringLiteral("0,0\ttext\tIdDoc\tGeneral\tbold"),
            QStringLiteral("0,1\ttext\tData Doc.\tGeneral\tbold"),
            QStringLiteral("0,7\ttext\tVencido <=30 dias\tGeneral\tbold"),
            QStringLiteral("1,0\ttext\tB01/Sinais\tGeneral\tbold"),
            QStringLiteral("2,1\tdate\t2023-07-01T00:00:00\tdd-mm-yyyy"),
            QStringLiteral("2,2\tdate\t2024-01-21T00:00:00\tdd-mm-yyyy"),
            QStringLiteral("2,0\ttext\tFT/1/10\tGeneral"),
            QStringLiteral("2,7\tnumber\t100\t#,###.00"),
            QStringLiteral("3,0\ttext\tFT/1/13\tGeneral"),
            QStringLiteral("3,2\tdate\t2024-02-10T00:00:00\tdd-mm-yyyy"),
            QStringLiteral("3,8\tnumber\t30\t#,###.00"),
            QStringLiteral("4,2\tdate\t2024-03-11T00:00:00\tdd-mm-yyyy"),
            QStringLiteral("4,9\tnumber\t70\t#,###.00"),
            QStringLiteral("5,0\ttext\tNC/1/11\tGeneral"),
            QStringLiteral("5,7\tnumber\t-40\t#,###.00"),
            QStringLiteral("6,0\ttext\tz/TOTAL\tGeneral\tbold"),
            QStringLiteral("7,7\tnumber\t60\t#,###.00"),
            QStringLiteral("7,8\tnumber\t30\t#,###.00"),
            QStringLiteral("7,9\tnumber\t70\t#,###.00"),
        };
        const QStringList rangeB01{QStringLiteral("--detalhe"), QStringLiteral("--de"),
                                   QStringLiteral("B01"), QStringLiteral("--ate"),
                                   QStringLiteral("B01")};
        // The totals follow from the lines above: column 7 holds 100 from FT/1/10 and -40 from
        // NC/1/11, which gives 60. The second file name also checks that an extension in capitals
        // is accepted.
        QTest::newRow("detail xls") << rangeB01 << "detalhe.xls" << detail;
        QTest::newRow("detail xlsx") << rangeB01 << "detalhe.XLSX" << detail;
    }

    void workbook()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fileName);
        QFETCH(QStringList, cells);
        const QString path = m_dir.filePath(fileName);
        const Run r = run(arguments + QStringList{QStringLiteral("--saida"), path});
        // Status and size are checked before the read-back, so they still count where the
        // read-back is skipped.
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(path).size() > 0);
        SKIP_READBACK_ON_WINDOWS();
        const QStringList lines = readBack(path);
        // Each expected line only has to occur somewhere: the lists are a selection, and their
        // order does not matter.
        for (const QString& cell : cells)
            QVERIFY2(lines.contains(cell),
                     qPrintable(cell + QStringLiteral("\n---\n") + lines.join(u'\n')));
    }

    void failedWriteReportsTheExportFailure()
    {
        // An ordinary file takes the place of a folder, so no file can be created below it,
        // whatever the user's permissions.
        const QString notAFolder = m_dir.filePath(QStringLiteral("ficheiro"));
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const Run r = run({QStringLiteral("--saida"), notAFolder + QStringLiteral("/saida.xls")});
        QCOMPARE(r.status, 3);
        // The message must hold both the export's general failure text and the number of the error
        // behind it.
        QVERIFY2(r.err.contains(SpreadsheetExport::FailureText), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("erro 75")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestReportToolExcel)
#include "test_report_tool_excel.moc"
