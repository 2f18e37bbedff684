// tovalune-report --saida FILE.xlsx writes its workbook as the rows arrive:
// cell for cell the report window's export of the same result, any size up
// to the sheet's limit, in memory that does not grow with the rows.

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/grid/gridmodel.h"
#include "platform/spreadsheet/spreadsheetexport.h"
#include "platform/spreadsheet/spreadsheetsink.h"
#include "platform/spreadsheet/xlsxworkbook.h"
#include "report/chart/ageingchart.h"
#include "report/model/ageingrecordsets.h"
#include "report/output/chartsheet.h"
#include "report/output/reportprint.h"
#include "report/output/resultgridlayout.h"
#include "report/output/xlsxreportwriter.h"
#include "report/rows/ageingrows.h"
#include "report/source/ageingqueries.h"
#include "support/readback.h"
#include "support/testfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Compares two ways to the same .xlsx: the tool, started as a child process that streams its rows,
// and the window's export, done in process from a held result and a grid. Both files are read back
// to text lines and must be equal. Other tests drive XlsxReportWriter directly, with DetailRows
// feeding it and a recording or a shortened sheet behind it, to check group order, the fallback to
// a held result and the row limit. A generated database then checks size and peak memory. The
// writer tests call finish on the rows before the writer.
extern char** environ;

using namespace Ageing;

namespace {

const QString Program = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune-report" TOVALUNE_EXE_SUFFIX);

struct Run
{
    // Stays -1 when the process could not be started, and is -1 too when a signal ended it;
    // otherwise it is the exit code.
    int status = -1;
    QString err;
    qint64 peakKb = 0; // the process's maximum resident set
};

// A sheet that records what reaches it, one text a cell.
class RecordingSheet final : public SheetSink
{
public:
    explicit RecordingSheet(int maxRows = 1048576) : m_maxRows(maxRows) {}
    // Kept in the order written, each as "row,column value" counted from 0, so a test can check
    // positions as well as texts.
    QStringList cells;

    int maxRows() const override { return m_maxRows; }
    int maxColumns() const override { return 16384; }
    // Gives each format a new number, starting at 0. The write methods ignore it, so formats never
    // show in the recorded cells.
    int addFormat(const SheetFormat&) override { return m_formats++; }
    void setColumnWidth(int, double) override {}
    void writeString(int row, int column, const QString& text, int) override
    {
        cells << QStringLiteral("%1,%2 %3").arg(row).arg(column).arg(text);
    }
    void writeNumber(int row, int column, double value, int) override
    {
        cells << QStringLiteral("%1,%2 %3").arg(row).arg(column).arg(value);
    }
    // Booleans and blanks leave no trace in cells; a test cannot tell from the list whether they
    // were written.
    void writeBoolean(int, int, bool, int) override {}
    void writeBlank(int, int, int) override {}

private:
    int m_maxRows;
    int m_formats = 0;
};

// A detail line of supplier `code` with 1.00 in V30; false when the sink
// ended the run.
bool addLine(DetailRows& rows, const QString& code, const QString& idDoc)
{
    BucketAmounts amounts{};
    amounts[4] = Currency::fromUnits(1);
    // The name is always N, so the group text of code A1 is "A1/N". Both dates are left empty. The
    // result of add is passed on because a caller checks when the run ends.
    return rows.add(ResultCell::ofText(code), ResultCell::ofText(QStringLiteral("N")),
                    ResultCell::ofText(idDoc), {}, {}, amounts);
}

// Picks the group headers out of the recorded cells: column 0, with a slash, and without "FT".
// "1,0 A1/N" stays, while the document line "2,0 FT/1/1" is dropped. A supplier code containing FT
// would be dropped as well, so the tests must not use one.
QStringList groupHeaders(const QStringList& cells)
{
    QStringList headers;
    for (const QString& cell : cells)
        if (cell.contains(u'/') && cell.section(u' ', 0, 0).endsWith(QLatin1String(",0")) &&
            !cell.contains(QLatin1String("FT")))
            headers << cell;
    return headers;
}

// A generated database: `suppliers` suppliers, `documents` open documents
// spread over them and over the buckets, a third in portfolio 1.
QString generated(const QString& path, int suppliers, int documents)
{
    // Every value is computed from i, so each run gets the same data. Due dates run from 200 days
    // after the reference date to 199 before it, always 230 days after the document date. With
    // 2,000 suppliers and 200,000 documents, i / 2000 runs from 0 to 99 and 33 of those rounds,
    // 66,000 documents, get TpCNT 1. The three arg calls fill %1 to %3; a fourth would take the
    // %05 of the printf formats for its marker.
    const QByteArray rows =
        QStringLiteral(
            "INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES ('G1', 'Um');\n"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n"
            "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa)\n"
            "  SELECT printf('F%05d', i), 'Fornecedor ' || (i % 97), 'G1' FROM n;\n"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2)\n"
            "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc,\n"
            "    DataVenc, VlPENESC, VLTIT, TpCNT)\n"
            "  SELECT printf('F%05d', i % %3), 1, CASE WHEN i % 5 = 0 THEN 1 ELSE 2 END, 'FT',\n"
            "    2024, i, date('2024-01-31', printf('%+d days', -30 - i % 400)),\n"
            "    date('2024-01-31', printf('%+d days', 200 - i % 400)), 1 + (i % 9973) / 100.0,\n"
            "    0, CASE WHEN i / %3 % 100 < 33 THEN 1 ELSE 2 END FROM n;\n")
            .arg(suppliers - 1)
            .arg(documents - 1)
            .arg(suppliers)
            .toUtf8();
    return TestFixture::createWith(path, rows);
}

} // namespace

class TestReportToolWorkbooks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_config;

    // The configuration lies beside its database and takes its whole name, so databases in the
    // same folder never share one.
    QString configFor(const QString& database)
    {
        const QString config = database + QStringLiteral(".qor");
        TestFixture::writeConfig(config, database);
        return config;
    }

    // The tool as a scheduled job runs it, its peak memory measured.
    Run run(const QString& config, const QStringList& arguments) const
    {
        QStringList all{Program, QStringLiteral("--config"), config, QStringLiteral("--data"),
                        QStringLiteral("2024-01-31")};
        all += arguments;
        // Owns the encoded arguments. argv below only points into these arrays, so they must stay
        // alive and unchanged until the process has been started.
        std::vector<QByteArray> bytes;
        for (const QString& a : std::as_const(all))
            bytes.push_back(QFile::encodeName(a));
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        const QByteArray errFile = QFile::encodeName(m_dir.filePath(QStringLiteral("err.txt")));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Error output goes to a file and not to a pipe, so nobody has to read it while wait4
        // blocks. The file is emptied at each run and therefore holds the last run's messages
        // only.
        posix_spawn_file_actions_addopen(&actions, 2, errFile.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Run r;
        pid_t pid = 0;
        // posix_spawn does not search PATH, so argv[0] must be the program's path. It returns 0 on
        // success; otherwise r keeps its defaults.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            rusage usage{};
            // wait4 reports the usage of this one child. getrusage for all children would give the
            // largest of them so far, and a small run after a big one would show the big one's
            // peak.
            wait4(pid, &status, 0, &usage);
            // An exit code exists only when the process ended by itself, so WEXITSTATUS is read
            // only after WIFEXITED.
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            r.peakKb = usage.ru_maxrss;
        }
        posix_spawn_file_actions_destroy(&actions);
        QFile err(QString::fromLocal8Bit(errFile));
        if (err.open(QIODevice::ReadOnly))
            r.err = QString::fromUtf8(err.readAll());
        return r;
    }

    // The report window's export of the same result, written in process.
    void windowExport(const QString& database, bool detail, const QString& path)
    {
        const auto bd = TestFixture::open(database);
        AgeingRequest request;
        // Must be the day that run passes as --data, or the two workbooks would age the documents
        // differently.
        request.referenceDate = TestFixture::referenceDate();
        const auto groups = loadGroupList(*bd);
        // Without a group list the request says so and its groups stay as constructed; groupRows
        // is called only on a list that exists.
        request.HaGrupos = bool(groups);
        if (groups)
            request.groups = groupRows(*groups);
        const HeldResult held = holdReport(*bd, request, detail);
        GridModel grid;
        grid.setDataSource(held.rows);
        // The columns are reset after the data source is set and before the report's own are set
        // up.
        grid.columns().reset();
        setUpResultColumns(grid, detail);
        // The summary's chart sheet too, as the window's export adds it.
        SpreadsheetExport::write(
            grid, path,
            workbookCharts(grid, held.totals,
                           ReportPrint::pageTitle(!detail, request.referenceDate)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(Program));
    }

    // The workbook streamed by the tool reads back exactly as the window's.
    void sameCellsAsTheWindowExport_data()
    {
        QTest::addColumn<bool>("detail");
        // Script run on the copied database before both exports; empty for the plain fixture.
        QTest::addColumn<QByteArray>("extraRows");
        QTest::newRow("summary") << false << QByteArray();
        QTest::newRow("detail") << true << QByteArray();
        // "B01-2/..." sorts before "B01/..." as a group text but comes after
        // B01 in code order; "zz1/..." sorts after "z/TOTAL", the totals
        // group still last.
        const QByteArray awkward =
            "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('B01-2', 'Hífen', 'G1'),\n"
            "  ('zz1', 'Depois', 'G1');\n"
            "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc,\n"
            "  DataVenc, VlPENESC, VLTIT, TpCNT) VALUES\n"
            "  ('B01-2', 1, 2, 'FT', 1, 500, '2023-07-01', '2024-01-20', 5.00, 0, 1),\n"
            "  ('zz1', 1, 2, 'FT', 1, 501, '2023-07-01', '2024-01-20', 6.00, 0, 1);\n";
        // The slash between code and name sorts after the hyphen (U+002F against U+002D). That is
        // why the group texts and the codes disagree on the order of B01 and B01-2.
        QTest::newRow("detail, group out of order") << true << awkward;
        QTest::newRow("summary, codes out of order") << false << awkward;
        // Adds zz1 without B01-2, so no supplier group is out of order and the place of the totals
        // group is tested by itself.
        QTest::newRow("detail, totals group after zz1")
            << true
            << QByteArray(
                   "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('zz1', 'Depois', "
                   "'G1');\n"
                   "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, "
                   "DataDoc, DataVenc, VlPENESC, VLTIT, TpCNT) VALUES\n"
                   "  ('zz1', 1, 2, 'FT', 1, 501, '2023-07-01', '2024-01-20', 6.00, 0, 1);\n");
    }
    void sameCellsAsTheWindowExport()
    {
        QFETCH(bool, detail);
        QFETCH(QByteArray, extraRows);
        // The row's tag becomes part of the file names, so the cases do not overwrite each other's
        // workbooks.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        const QString database = TestFixture::create(m_dir.path());
        const QString copy = m_dir.filePath(tag + QStringLiteral(".sqlite"));
        // QFile::copy refuses to replace an existing file. The extra rows go into the copy, so
        // they never reach the other cases' fixture.
        QFile::remove(copy);
        QVERIFY(QFile::copy(database, copy));
        if (!extraRows.isEmpty())
            EmbeddedDatabase::runScript(copy, extraRows);

        const QString streamed = m_dir.filePath(tag + QStringLiteral("-tool.xlsx"));
        const Run r =
            run(configFor(copy), {detail ? QStringLiteral("--detalhe") : QStringLiteral("--resumo"),
                                  QStringLiteral("--saida"), streamed});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString exported = m_dir.filePath(tag + QStringLiteral("-window.xlsx"));
        windowExport(copy, detail, exported);
        const QStringList want = readBack(exported);
        // Two empty read-backs would compare equal; this makes sure there is something to compare.
        QVERIFY(want.size() > 20);
        QCOMPARE(readBack(streamed), want);
    }

    // The writer itself: groups in the grid's order go straight to the sheet;
    // the totals group is last whatever its text; a group out of order, or a
    // supplier sharing the totals group's text, gives up: the run ends at the
    // row after it, and the writer says it needs the held result.
    void groupsAsTheGridOrdersThem()
    {
        {
            RecordingSheet sheet;
            XlsxReportWriter writer(sheet, true);
            DetailRows rows(writer);
            addLine(rows, QStringLiteral("A1"), QStringLiteral("FT/1/1"));
            addLine(rows, QStringLiteral("A1"), QStringLiteral("FT/1/2"));
            addLine(rows, QStringLiteral("zz1"), QStringLiteral("FT/1/3"));
            rows.finish();
            writer.finish();
            // The heading takes row 0. A1 has its header in row 1 and lines in 2 and 3, zz1 has 4
            // and 5, and the totals group starts at 6 although "z/TOTAL" sorts before "zz1/N".
            QCOMPARE(groupHeaders(sheet.cells),
                     QStringList({"1,0 A1/N", "4,0 zz1/N", "6,0 z/TOTAL"}));
        }
        {
            RecordingSheet sheet;
            XlsxReportWriter writer(sheet, true);
            DetailRows rows(writer);
            QVERIFY(addLine(rows, QStringLiteral("B01"), QStringLiteral("FT/1/1")));
            QVERIFY(addLine(rows, QStringLiteral("B01-2"), QStringLiteral("FT/1/2")));
            // The line of B01-2 is still accepted and the flag still unset: the wrong order only
            // shows in the answer to the next line, which is refused.
            QVERIFY(!writer.needsHeldResult());
            QVERIFY(!addLine(rows, QStringLiteral("C01"), QStringLiteral("FT/1/3")));
            QVERIFY(writer.needsHeldResult());
            QVERIFY(rows.ended());
        }
        {
            RecordingSheet sheet;
            XlsxReportWriter writer(sheet, true);
            DetailRows rows(writer);
            BucketAmounts amounts{};
            amounts[0] = Currency::fromUnits(2);
            // Code z and name TOTAL form the very text of the totals group. The amount goes into
            // another bucket than addLine uses.
            rows.add(ResultCell::ofText(u"z"), ResultCell::ofText(u"TOTAL"),
                     ResultCell::ofText(u"FT/1/1"), {}, {}, amounts);
            addLine(rows, QStringLiteral("zz1"), QStringLiteral("FT/1/2"));
            rows.finish();
            // All rows were taken and the rows finished, yet the clash is not reported until the
            // writer itself finishes. No header for the totals is written then, so the list below
            // ends with zz1.
            QVERIFY(!writer.needsHeldResult());
            writer.finish();
            QVERIFY(writer.needsHeldResult());
            QCOMPARE(groupHeaders(sheet.cells), QStringList({"1,0 z/TOTAL", "3,0 zz1/N"}));
        }
    }

    // Past the sheet's rows: error 5 naming the limit, and no file left
    // behind, an older one unchanged.
    void tooManyRowsLeavesNoFile()
    {
        QTemporaryDir temporaryFolder;
        // Points temporary files at an empty folder of the test's own, so that anything left
        // behind can be seen at the end.
        qputenv("TMPDIR", QFile::encodeName(temporaryFolder.path()));
        const QString target = m_dir.filePath(QStringLiteral("limite.xlsx"));
        {
            // The block closes the file, and so flushes it, before the export meets it.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("antigo");
        }
        // The real workbook, its rows counted against a limit of 6.
        class SmallSheet final : public SheetSink
        {
        public:
            explicit SmallSheet(XlsxWorkbook& book) : m_book(book) {}
            // Ten suppliers with a header and a line each need 21 rows with the heading, before
            // any totals, so a limit of 6 is passed well before the loop ends.
            int maxRows() const override { return 6; }
            int maxColumns() const override { return m_book.maxColumns(); }
            int addFormat(const SheetFormat& f) override { return m_book.addFormat(f); }
            void setColumnWidth(int c, double w) override { m_book.setColumnWidth(c, w); }
            void writeString(int r, int c, const QString& t, int f) override
            {
                m_book.writeString(r, c, t, f);
            }
            void writeNumber(int r, int c, double v, int f) override
            {
                m_book.writeNumber(r, c, v, f);
            }
            void writeBoolean(int r, int c, bool v, int f) override
            {
                m_book.writeBoolean(r, c, v, f);
            }
            void writeBlank(int r, int c, int f) override { m_book.writeBlank(r, c, f); }

        private:
            XlsxWorkbook& m_book;
        };
        try {
            SpreadsheetExport::writeXlsx(target, [](XlsxWorkbook& book) {
                SmallSheet sheet(book);
                try {
                    XlsxReportWriter writer(sheet, true);
                    DetailRows rows(writer);
                    for (int i = 0; i < 10; ++i)
                        addLine(rows, QStringLiteral("A%1").arg(i), QStringLiteral("FT/1/1"));
                    rows.finish();
                    writer.finish();
                } catch (const XlsxReportWriter::SheetFailure& failure) {
                    // Unwraps the writer's failure: the AppError inside it is what leaves
                    // writeXlsx and reaches the outer catch.
                    throw failure.error;
                }
                return true;
            });
            QFAIL("the rows past the limit were written");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::InvalidArgument));
            QCOMPARE(e.description(), XlsxReportWriter::tooManyRowsMessage(6));
        }
        qunsetenv("TMPDIR");
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("antigo"));
        // Hidden files are listed too, since a temporary file may have a name that starts with a
        // dot.
        QCOMPARE(QDir(temporaryFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The target's own folder is checked as well, in case a partial file was made beside the
        // old one.
        QCOMPARE(
            QDir(m_dir.path()).entryList({QStringLiteral("limite*")}, QDir::Files | QDir::Hidden),
            QStringList({"limite.xlsx"}));
        QVERIFY(XlsxReportWriter::tooManyRowsMessage(1048576).contains(u"1048576"));
    }

    // A detail of more than 65,534 lines from a generated database of 200,000
    // documents: the whole workbook read back, every line, group and total in
    // place; the tool's peak memory the same as for a quarter of the rows.
    void largeDetail()
    {
        const QString big = generated(m_dir.filePath(QStringLiteral("big.sqlite")), 2000, 200000);
        const QString bigConfig = configFor(big);
        const QString csv = m_dir.filePath(QStringLiteral("big.csv"));
        const QString xlsx = m_dir.filePath(QStringLiteral("big.xlsx"));
        // The CSV of the same detail is handed to the script together with the workbook.
        Run r = run(bigConfig, {QStringLiteral("--detalhe"), QStringLiteral("--saida"), csv});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const Run bigRun =
            run(bigConfig, {QStringLiteral("--detalhe"), QStringLiteral("--saida"), xlsx});
        QVERIFY2(bigRun.status == 0, qPrintable(bigRun.err));

        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TOVALUNE_SOURCE_DIR "/tests/report/export/detailworkbook.py"),
                      xlsx, csv});
        // Four minutes, as QProcess would otherwise give up after 30 seconds.
        QVERIFY(python.waitForFinished(240000));
        const QStringList result = QString::fromUtf8(python.readAll()).trimmed().split(u' ');
        // value gives an empty string for a word that is not there, so a script that printed
        // nothing fails here with its error output shown.
        QVERIFY2(result.value(0) == u"ok",
                 qPrintable(result.join(u' ') + QString::fromUtf8(python.readAllStandardError())));
        // Heading, 2,000 supplier groups and the totals group, and the lines.
        QCOMPARE(result.value(2).toInt(), 2001);
        QVERIFY2(result.value(3).toInt() > 65534, qPrintable(result.join(u' ')));

        // The .xls sheet holds 65,536 rows: refused at the row that passes
        // them (so without a count of them all), and no file.
        const QString xls = m_dir.filePath(QStringLiteral("big.xls"));
        r = run(bigConfig, {QStringLiteral("--detalhe"), QStringLiteral("--saida"), xls});
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(QLatin1String("mais de 65536 linhas")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("65536 por folha")), qPrintable(r.err));
        QVERIFY(!QFile::exists(xls));

#ifdef TOVALUNE_SANITIZED
        // Placed after the checks of the workbook and of the .xls limit, so a sanitizer build
        // still makes those.
        QSKIP("Peak memory is not compared in the sanitizer build: its allocator keeps freed "
              "memory in quarantine, so the resident set grows with every row written.");
#endif
        // The same 2,000 suppliers as in the big database, so the number of groups is not what
        // separates the two runs.
        const QString small =
            generated(m_dir.filePath(QStringLiteral("small.sqlite")), 2000, 50000);
        const Run smallRun =
            run(configFor(small), {QStringLiteral("--detalhe"), QStringLiteral("--saida"),
                                   m_dir.filePath(QStringLiteral("small.xlsx"))});
        // A failed run might stop early with a low peak, so its status is checked before the peaks
        // are compared. The 4,096 kB allowed below leaves room for variation but is far less than
        // a held result would add.
        QVERIFY2(smallRun.status == 0, qPrintable(smallRun.err));
        // Holding the result would take about 15 MB more for the larger one.
        QVERIFY2(bigRun.peakKb < smallRun.peakKb + 4096,
                 qPrintable(QStringLiteral("%1 kB for 200,000 documents, %2 kB for 50,000")
                                .arg(bigRun.peakKb)
                                .arg(smallRun.peakKb)));
    }
};

// No GUI application is created, so windowExport has to build its grid and charts without one.
QTEST_GUILESS_MAIN(TestReportToolWorkbooks)
#include "test_report_tool_workbooks.moc"
