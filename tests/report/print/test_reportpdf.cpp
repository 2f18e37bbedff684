// tovalune-report --saida FILE.pdf: the printed pages of the report, headless.
#include "report/output/pdfreportwriter.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/grid/gridmodel.h"
#include "platform/locale/programlocale.h"
#include "platform/viewer/gridpdf.h"
#include "report/source/ageingqueries.h"
#include "report/model/ageingrecordsets.h"
#include "report/rows/ageingrows.h"
#include "report/output/reportprint.h"
#include "report/output/resultgridlayout.h"
#include "support/pdftext.h"
#include "support/reporttool.h"
#include "support/testfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Most tests run the tool through ReportTool::run and read the PDF back as text.
// samePagesAsThePreview also builds the preview's PDF in this process and compares the two, and
// rowsChangedBetweenRunsIsAnError calls PdfReportWriter directly with rows it makes up. The files
// all go into m_dir, so names carry the data tag where the rows of a test must not share them.
class TestReportPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The plain fixture's configuration, set once in initTestCase. Tests that need other rows
    // write a database and a configuration of their own.
    QString m_config;

    int run(const QStringList& arguments, QByteArray* err = nullptr) const
    {
        const ReportTool::Run r = ReportTool::run(m_dir.path(), arguments);
        if (err)
            *err = r.err;
        return r.status;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_config = ReportTool::fixtureConfig(m_dir.path());
    }

    void pages_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::newRow("resumo") << false;
        QTest::newRow("detalhe") << true;
    }

    void pages()
    {
        QFETCH(bool, detail);
        const QString path = m_dir.filePath(detail ? "detalhe.pdf" : "resumo.pdf");
        QStringList args{"--config", m_config, "--data", "2024-01-31", "--saida", path};
        if (detail)
            args << "--detalhe";
        QByteArray err;
        QCOMPARE(run(args, &err), 0);
        // Other messages on stderr are let through; only the word for an error fails the test.
        QVERIFY2(err.isEmpty() || !err.contains("erro"), err.constData());
        QVERIFY(QFileInfo(path).size() > 0);

        // The checks above need no reading of the PDF, so they come before the skip.
        SKIP_PDF_READBACK_ON_WINDOWS();
        QCOMPARE(pdfProblems(path), QString());
        const QStringList pages = pdfPages(path);
        QVERIFY(!pages.isEmpty());
        // The title as the preview builds it, with the date in the short format
        // of the locale the tool chose (Portuguese on a C locale).
        const QStringList title =
            ReportPrint::pageTitle(!detail, TestFixture::referenceDate(),
                                   ProgramLocale::chosenLocale(QLocale::system()))
                .split(QStringLiteral("\r\n"));
        // The second and third title lines begin with two spaces, which the text read back does
        // not have, hence the trimmed() on those. Title and footer must be on every page, not just
        // the first.
        for (int i = 0; i < pages.size(); ++i) {
            const QStringList lines = textLines(pages[i]);
            QCOMPARE(lines.at(0), title.at(0));
            QCOMPARE(lines.at(1), title.at(1).trimmed());
            QCOMPARE(lines.at(2), title.at(2).trimmed());
            QCOMPARE(lines.last(),
                     QString::fromUtf8("Página: %1 de %2").arg(i + 1).arg(pages.size()));
        }
        // From the bottom: the footer, then the last row. In the detail that row is the total's
        // amounts with its group caption above; in the summary it is the percentages with the
        // total above.
        const QStringList last = textLines(pages.last());
        if (detail) {
            QCOMPARE(last.at(last.size() - 3), QStringLiteral("z/TOTAL"));
        } else {
            QVERIFY(last.at(last.size() - 3).startsWith(QStringLiteral("TOTAL ")));
            QVERIFY(last.at(last.size() - 2).startsWith(QStringLiteral("% ")));
            // Without decimals, as the decimal separator depends on the locale the tool chose.
            QVERIFY(last.at(last.size() - 2).contains(QStringLiteral("100")));
        }
    }

    // The tool writes its pages as the rows arrive; they are the pages the
    // preview lays out from the whole result, page numbers included: groups
    // continued across pages, an amount column as wide as its widest value
    // anywhere, and groups whose codes the grid orders otherwise (which the
    // tool lays out from the held result).
    void samePagesAsThePreview_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QByteArray>("extraRows");
        // 40 suppliers of 25 documents each, one of them far larger than the rest.
        const QByteArray many =
            "INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES ('G1', 'Um');\n"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39)\n"
            "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa)\n"
            "  SELECT printf('M%03d', i), 'Muitos ' || i, 'G1' FROM n;\n"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)\n"
            "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc,\n"
            "    DataVenc, VlPENESC, VLTIT, TpCNT)\n"
            "  SELECT printf('M%03d', i % 40), 1, CASE WHEN i % 7 = 0 THEN 1 ELSE 2 END, 'FT',\n"
            "    2024, 1000 + i, date('2024-01-31', printf('%+d days', -30 - i % 400)),\n"
            "    date('2024-01-31', printf('%+d days', 200 - i % 400)),\n"
            "    CASE WHEN i = 777 THEN 98765432.10 ELSE 1 + (i % 9973) / 100.0 END, 0, 1\n"
            "  FROM n;\n";
        // By code alone B01 comes before B01-2. A group caption, though, has a slash after the
        // code, as in z/TOTAL, and the hyphen has a lower character code than the slash, so
        // compared as captions B01-2/Hífen comes before B01/Sem.
        const QByteArray awkward =
            "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('B01', 'Sem', 'G1'),\n"
            "  ('B01-2', 'Hífen', 'G1');\n"
            "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc,\n"
            "  DataVenc, VlPENESC, VLTIT, TpCNT) VALUES\n"
            "  ('B01', 1, 2, 'FT', 1, 499, '2023-07-01', '2024-01-20', 4.00, 0, 1),\n"
            "  ('B01-2', 1, 2, 'FT', 1, 500, '2023-07-01', '2024-01-20', 5.00, 0, 1);\n";
        QTest::newRow("summary") << false << QByteArray();
        QTest::newRow("detail") << true << QByteArray();
        // Document i goes to supplier i % 40, so the 1000 documents give each of the 40 suppliers
        // 25. The large amount is i = 777: supplier M017 (777 % 40), debcred 1 since 777 is a
        // multiple of 7, and due 177 days before the reference date (200 - 377). Due dates run
        // from 200 days after that date to 199 before it, so both open and overdue documents
        // occur.
        QTest::newRow("summary, many pages") << false << many;
        QTest::newRow("detail, many pages") << true << many;
        // The order of the two parts matters to the reader of the data: the group G1 that awkward
        // names is inserted by many.
        QTest::newRow("detail, group out of order") << true << QByteArray(many + awkward);
    }

    void samePagesAsThePreview()
    {
        QFETCH(bool, detail);
        QFETCH(QByteArray, extraRows);
        // The tag becomes part of file names: "detail, many pages" gives "detail,_many_pages".
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        const QString database =
            extraRows.isEmpty() ? TestFixture::create(m_dir.path())
                                : TestFixture::createWith(
                                      m_dir.filePath(tag + QStringLiteral(".sqlite")), extraRows);
        const QString config = database + QStringLiteral(".qor");
        TestFixture::writeConfig(config, database);
        const QString streamed = m_dir.filePath(tag + QStringLiteral("-tool.pdf"));
        QStringList args{"--config", config, "--data", "2024-01-31", "--saida", streamed};
        if (detail)
            args << "--detalhe";
        QByteArray err;
        QCOMPARE(run(args, &err), 0);

        // From here the preview's side is built in this process, from the same database and
        // reference date as the tool's run, so a difference can only come from how the rows are
        // laid out and written.
        const auto bd = TestFixture::open(database);
        Ageing::AgeingRequest request;
        request.referenceDate = TestFixture::referenceDate();
        const auto groups = Ageing::loadGroupList(*bd);
        request.HaGrupos = bool(groups);
        if (groups)
            request.groups = Ageing::groupRows(*groups);
        // In the locale the tool chose, as the tool formats its cells.
        const QLocale before;
        // The default locale is shared by the whole process, so it is put back right after the
        // preview is written. No check stands between the two calls: a failing one would return
        // and leave the changed locale to the tests that follow.
        QLocale::setDefault(ProgramLocale::chosenLocale(QLocale::system()));
        GridModel grid;
        grid.setDataSource(detail ? Ageing::queryDetail(*bd, request)
                                  : Ageing::querySummary(*bd, request));
        grid.columns().reset();
        Ageing::setUpResultColumns(grid, detail);
        const QString preview = m_dir.filePath(tag + QStringLiteral("-preview.pdf"));
        writeGridPdf(grid, ReportPrint::settings(!detail, request.referenceDate), preview);
        QLocale::setDefault(before);

        SKIP_PDF_READBACK_ON_WINDOWS();
        const QStringList want = pdfPages(preview);
        QVERIFY(!want.isEmpty());
        // Guards the test data itself: with fewer pages, groups continued from one page to the
        // next would hardly be covered.
        if (detail && !extraRows.isEmpty())
            QVERIFY(want.size() > 3);
        QCOMPARE(pdfPages(streamed), want);
        QCOMPARE(pdfProblems(streamed), QString());
    }

    // The second run must give the first's rows: one more or one less
    // supplier, or a document more, is an error, and an older file stays.
    void rowsChangedBetweenRunsIsAnError_data()
    {
        QTest::addColumn<int>("firstSuppliers");
        QTest::addColumn<int>("secondSuppliers");
        QTest::addColumn<int>("secondDocuments");
        // The first run gives 3 suppliers with 2 documents each, 6 rows. The second gives 8 rows
        // with a supplier more, 4 with one less, and 7 with a third document for the first
        // supplier.
        QTest::newRow("a supplier more") << 3 << 4 << 2;
        QTest::newRow("a supplier less") << 3 << 2 << 2;
        QTest::newRow("a document more") << 3 << 3 << 3;
    }

    void rowsChangedBetweenRunsIsAnError()
    {
        QFETCH(int, firstSuppliers);
        QFETCH(int, secondSuppliers);
        QFETCH(int, secondDocuments);
        const QString path = m_dir.filePath(QStringLiteral("mudou.pdf"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("antigo");
        }
        Ageing::AgeingRequest request;
        request.referenceDate = TestFixture::referenceDate();
        int runs = 0;
        // The writer calls this function once for each pass over the rows. The counter tells the
        // passes apart: runs++ > 0 is false in the first call and true afterwards, which is when
        // the changed numbers apply.
        const ReportJob job{
            true, request, [&](Ageing::ResultSink& sink) {
                const bool second = runs++ > 0;
                Ageing::DetailRows rows(sink);
                Ageing::BucketAmounts amounts{};
                amounts[4] = Currency::fromUnits(1);
                const int suppliers = second ? secondSuppliers : firstSuppliers;
                // secondDocuments applies to supplier F0 in the second run alone; the others keep
                // 2 documents. The change thus falls inside an early group, not at the end of the
                // rows.
                for (int s = 0; s < suppliers; ++s)
                    for (int d = 0; d < (second && s == 0 ? secondDocuments : 2); ++d)
                        rows.add(Ageing::ResultCell::ofText(QStringLiteral("F%1").arg(s)),
                                 Ageing::ResultCell::ofText(u"N"),
                                 Ageing::ResultCell::ofText(QStringLiteral("FT/1/%1").arg(d)), {},
                                 {}, amounts);
                return std::optional<Ageing::ReportTotals>(rows.finish());
            }};
        QVERIFY_THROWS_EXCEPTION(
            AppError,
            PdfReportWriter::write(job, ReportPrint::settings(false, request.referenceDate), path));
        // Two calls show that the error came after the second run had begun, not from the first.
        QCOMPARE(runs, 2);
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("antigo"));
    }

    // A supplier's name the embedded fonts have no glyphs for is painted, with
    // the painter's fallback fonts, rather than written as empty boxes.
    void namesTheFontsLackArePainted_data()
    {
        // The producer written in the PDF tells which way the file was made: Tovalune when the
        // text is written with the embedded fonts, Qt when the pages are painted.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("producer");
        QTest::newRow("accents") << QStringLiteral("Têxteis – Sá") << QStringLiteral("Tovalune");
        QTest::newRow("chinese") << QStringLiteral("上海贸易") << QStringLiteral("Qt");
    }
    void namesTheFontsLackArePainted()
    {
        QFETCH(QString, name);
        QFETCH(QString, producer);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString database = TestFixture::createWith(
            m_dir.filePath(tag + QStringLiteral("-names.sqlite")),
            "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('C01', '" + name.toUtf8() +
                "', 'G1');\n"
                "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc,\n"
                "  DataVenc, VlPENESC, VLTIT, TpCNT) VALUES\n"
                "  ('C01', 1, 2, 'FT', 1, 501, '2023-07-01', '2024-01-20', 6.00, 0, 1);\n");
        const QString config = database + QStringLiteral(".qor");
        TestFixture::writeConfig(config, database);
        const QString path = m_dir.filePath(tag + QStringLiteral("-names.pdf"));
        QByteArray err;
        QCOMPARE(run({"--config", config, "--data", "2024-01-31", "--detalhe", "--saida", path},
                     &err),
                 0);
        SKIP_PDF_READBACK_ON_WINDOWS();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo prints one property a line, so ^ must match at each line start. The group takes
        // the first word only, which leaves out a version that follows the name.
        static const QRegularExpression producerLine(QStringLiteral("^Producer:\\s+(\\S+)"),
                                                     QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = producerLine.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        // Where the machine's fonts lead to painting even for accented names, the first row proves
        // nothing and is skipped. The row that expects Qt is never skipped here.
        if (producer == u"Tovalune" && match.captured(1) != producer)
            QSKIP("the fonts here are painted for every text");
        QCOMPARE(match.captured(1), producer);
    }

    // The target's folder does not exist, so the file cannot be created. The tool must end with
    // status 3, name the file on stderr and leave nothing at the path.
    void failedWriteKeepsNothingAndSaysSo()
    {
        const QString path = m_dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
        QByteArray err;
        QCOMPARE(run({"--config", m_config, "--data", "2024-01-31", "--saida", path}, &err), 3);
        QVERIFY2(err.contains("r.pdf"), err.constData());
        QVERIFY(!QFile::exists(path));
    }
};

// The preview is laid out and painted in this process, which needs the GUI application this macro
// creates.
QTEST_MAIN(TestReportPdf)
#include "test_reportpdf.moc"
