// tovalune-report --grafico and the chart sheet of its summary workbook, run
// as a program on the fixture database, headless.

#include "platform/grid/gridformat.h"
#include "platform/locale/programlocale.h"
#include "report/output/reportprint.h"
#include "support/readback.h"
#include "support/testfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The build supplies the folder and the executable suffix, so the tests start the tool of that
// build and not one found through PATH.
const QString Program = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune-report" TOVALUNE_EXE_SUFFIX);

// What one run of the tool left behind. A status of -1 means it crashed or did not finish in time,
// which keeps it apart from the exit codes compared below: 0, 1, 2 and 3.
struct Run
{
    int status = -1;
    QByteArray out;
    QString err;
};

// A file that cannot be opened reads as empty, the same as a file of zero bytes. Checks that
// something is absent from the bytes therefore need a size or existence check beside them.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder in the way of the picture, named as a picture the tool can write.
#ifdef TOVALUNE_HAVE_SVG
const QString FolderTarget = QStringLiteral("pasta.svg");
#else
const QString FolderTarget = QStringLiteral("pasta.png");
#endif

// The texts of an SVG file's <text> elements; a parse error as the only entry.
QStringList svgTexts(const QByteArray& svg)
{
    QStringList texts;
    QXmlStreamReader xml(svg);
    // readElementText() moves the reader to the matching end tag, so the loop goes on behind the
    // element. It accepts plain text only: a child element inside <text> raises an error and ends
    // the loop.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            texts << xml.readElementText();
    }
    // atEnd() is also true after an error, so broken XML leaves the loop like a complete file
    // does. Without this check a truncated picture would pass for one with fewer texts.
    if (xml.hasError())
        return {QStringLiteral("XML error: ") + xml.errorString()};
    return texts;
}

// Gives one entry per line printed by readcharts.py. A failure comes back as a single entry with
// the script's error output, so a comparison with the expected lines fails and prints the cause.
QStringList readCharts(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TOVALUNE_SOURCE_DIR "/tests/report/chart/readcharts.py"), path});
    // waitForFinished() is also false when the interpreter could not be started, so that case ends
    // here as well.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {QStringLiteral("reader failed: ") +
                QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The tests share one temporary folder, one database and one configuration, made in
// initTestCase(). Tests that list a directory to find leftovers work in a subfolder of their own,
// because files of other tests would upset their counts.
class TestReportToolChart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the configuration that leads the tool to the fixture database. It is empty until
    // initTestCase() has run, and run() passes it on unchecked.
    QString m_config;

    // Starts the tool with the shared configuration and date, waits up to 60 seconds and collects
    // exit code and both outputs. The working directory stays that of the test program, so a file
    // meant for the temporary folder must be passed with its full path.
    Run run(const QStringList& arguments) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // On Unix, Qt looks for a user's settings and data under these two variables. Pointing
        // them into the temporary folder keeps the result independent of the account that runs the
        // test.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        // As a scheduled job runs it: no display at all.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        // The date has to agree with TestFixture::referenceDate(), which pictures() expects in the
        // chart's subtitle. The test's own arguments come last, so a lone --grafico really has
        // nothing after it.
        p.start(Program, QStringList{QStringLiteral("--config"), m_config, QStringLiteral("--data"),
                                     QStringLiteral("2024-01-31")} +
                             arguments);
        // On a timeout the default Run is returned, with status -1 and no output; the QProcess
        // destructor then kills the program.
        if (!p.waitForFinished(60000))
            return {};
        // exitCode() means something only after a normal exit, so a crash is reported as -1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
    }

    QString folder(const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Without this check a missing program would show up in the tests only as status -1 with
        // an empty error text.
        QVERIFY(QFile::exists(Program));
        const QString database = TestFixture::create(m_dir.path());
        m_config = m_dir.filePath(QStringLiteral("fixture.qor"));
        TestFixture::writeConfig(m_config, database);
    }

    // The temporary folder can go again.
    void cleanupTestCase()
    {
        // If unwritableTargets() did not run, the folder does not exist and the call merely
        // returns false.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("unwritable/fechada")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The report still goes where it goes without --grafico: standard output
    // or the --saida file.
    void pictures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("optionLine");
        QTest::newRow("summary png") << QStringList() << "idades.png"
                                     << "  Resumo";
        // The capital extension also checks that the tool accepts the format's name in either
        // case.
        QTest::newRow("detail svg, with --saida")
            << QStringList{"--detalhe", "--saida", "detalhe.csv"} << "idades.SVG"
            << "  Detalhe";
    }
    void pictures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fileName);
        QFETCH(QString, optionLine);
#ifndef TOVALUNE_HAVE_SVG
        if (!fileName.endsWith(QLatin1String(".png")))
            QSKIP("the tool is built without QtSvg here: its charts are PNG only");
#endif
        // The first seven characters of the row's name give the folder: "summary" for one row and
        // "detail " for the other. Separate folders let the file count at the end see this row's
        // files alone.
        const QString dir = folder(QString::fromLatin1(QTest::currentDataTag()).left(7));
        const QString path = dir + u'/' + fileName;
        // QFETCH made a local copy, so the row's data stays as it is. The bare "detalhe.csv"
        // becomes a full path in the row's folder instead of landing in the working directory.
        for (QString& a : arguments)
            if (a.endsWith(QLatin1String(".csv")))
                a = dir + u'/' + a;
        const Run r = run(arguments + QStringList{QStringLiteral("--grafico"), path});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The first heading tells the layouts apart: the detail starts with "Terc;", the summary
        // with "Fornec;". With --saida, standard output must stay empty.
        if (arguments.contains(QStringLiteral("--saida"))) {
            QVERIFY(r.out.isEmpty());
            QVERIFY(contents(dir + QStringLiteral("/detalhe.csv")).startsWith("Terc;"));
        } else {
            QVERIFY(r.out.startsWith("Fornec;"));
        }
        const QByteArray bytes = contents(path);
        if (fileName.endsWith(QLatin1String(".png"))) {
            const QImage image = QImage::fromData(bytes, "PNG");
            QVERIFY(!image.isNull());
            QCOMPARE(image.size(), QSize(1200, 600));
        } else {
            const QStringList texts = svgTexts(bytes);
            QVERIFY2(texts.contains(QStringLiteral("Idade Saldos - Fornecedores")),
                     qPrintable(texts.join(u'\n')));
            // For the detail row this is "Detalhe", two blanks, "Data Referência - " and the date.
            // The tool inherits this program's environment, so both sides pick the locale from the
            // same system settings.
            QVERIFY2(texts.contains(
                         optionLine.trimmed() + QStringLiteral("  Data Referência - ") +
                         ReportPrint::shortDate(TestFixture::referenceDate(),
                                                ProgramLocale::chosenLocale(QLocale::system()))),
                     qPrintable(texts.join(u'\n')));
            // The totals' NV30, in the tool's locale.
            QVERIFY(texts.contains(GridFormat::formatAmount(
                Currency::fromUnits(602), ProgramLocale::chosenLocale(QLocale::system()))));
        }
        // The picture alone, or the picture and the CSV. Hidden files are counted too, so a
        // temporary file left behind makes the test fail.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(),
                 arguments.contains(QStringLiteral("--saida")) ? 2 : 1);
    }

    // Written beside the old file and renamed over it: nothing else is left.
    void replacesAnExistingFile()
    {
        const QString dir = folder(QStringLiteral("replace"));
        const QString path = dir + QStringLiteral("/idades.png");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const Run r = run({QStringLiteral("--grafico"), path});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // "old" is no PNG, so an image that can be decoded proves that the content was replaced.
        QVERIFY(!QImage::fromData(contents(path), "PNG").isNull());
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"idades.png"});
    }

    void unwritableTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("needsPermissions");
        QTest::newRow("missing folder") << "em-falta/idades.png"
                                        << "não existe" << false;
        QTest::newRow("a folder") << FolderTarget << "é uma pasta" << false;
        QTest::newRow("read-only folder") << "fechada/idades.png"
                                          << "sem permissão" << true;
        QTest::newRow("read-only file") << "so-leitura.png"
                                        << "sem permissão" << true;
    }
    // The rows share one folder, and each row sets it up again, so every step of the setup must
    // bear being repeated.
    void unwritableTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QFETCH(bool, needsPermissions);
#ifdef Q_OS_WIN
        if (needsPermissions)
            QSKIP("permission bits are POSIX: Windows keeps access in ACLs");
#else
        // Permission bits do not stop root, so the write would succeed and the expected refusal
        // would not come.
        if (needsPermissions && geteuid() == 0)
            QSKIP("root may write anywhere");
#endif
        const QString dir = folder(QStringLiteral("unwritable"));
        QDir().mkpath(dir + u'/' + FolderTarget);
        QDir().mkpath(dir + QStringLiteral("/fechada"));
        // Read and enter, but not write: the tool can look into the folder but cannot create a
        // file there.
        QFile::setPermissions(dir + QStringLiteral("/fechada"), QFile::ReadOwner | QFile::ExeOwner);
        QFile readOnly(dir + QStringLiteral("/so-leitura.png"));
        // After the first row the file exists and is read-only, so opening it again for writing
        // would fail the setup.
        if (!readOnly.exists()) {
            QVERIFY(readOnly.open(QIODevice::WriteOnly));
            readOnly.write("keep");
            readOnly.close();
            readOnly.setPermissions(QFile::ReadOwner);
        }
        // Taken after the setup and before the run, so any difference afterwards is the tool's
        // doing.
        const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden);

        const Run r = run({QStringLiteral("--grafico"), dir + u'/' + target});
        // A picture that cannot be written has its own exit code, apart from 2 for wrong usage and
        // 1 for no data.
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(QStringLiteral("Não foi possível gravar o gráfico")) &&
                     r.err.contains(reason),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty()); // it stops before the report
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(contents(dir + QStringLiteral("/so-leitura.png")), QByteArray("keep"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown extension")
            << QStringList{"--grafico", "idades.jpg"} << "Formato do gráfico não suportado";
        // Only an extension with no name before it, which is refused with the same message as an
        // unknown format.
        QTest::newRow("no name") << QStringList{"--grafico", ".png"}
                                 << "Formato do gráfico não suportado";
        QTest::newRow("no value") << QStringList{"--grafico"} << "Falta o valor de --grafico";
        QTest::newRow("with --sql")
            << QStringList{"--sql", "--grafico", "idades.png"} << "--grafico";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run r = run(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("idades.jpg"))));
    }

    void noDataNoPicture()
    {
        // The range from X to X selects no supplier of the fixture, so the run ends with status 1
        // and must not leave an empty chart.
        const QString path = m_dir.filePath(QStringLiteral("nada.png"));
        const Run r = run({"--de", "X", "--ate", "X", "--grafico", path});
        QCOMPARE(r.status, 1);
        QVERIFY(!QFile::exists(path));
    }

    void helpNamesTheOption()
    {
        const Run r = run({QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("--grafico FICHEIRO"));
    }

    // The summary workbook's second sheet: a column chart whose one series
    // refers to the TOTAL row's ten bucket cells and to their headings.
    void workbookChartSheet()
    {
        const QString path = m_dir.filePath(QStringLiteral("resumo.xlsx"));
        const Run r = run({QStringLiteral("--saida"), path});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(path));
        SKIP_READBACK_ON_WINDOWS();
        const QStringList lines = readCharts(path);
        // The row's figures check each other. The five overdue buckets, 1 + 2 + 2 + 2 + 296.3,
        // give 303.3; the five not yet due, 652 + 72 + 2 + 2 + 1, give 729; together they are
        // 1032.3. Columns F to O hold the ten buckets, so a change of the columns or of the
        // fixture's suppliers moves the references.
        const QStringList expected{
            QStringLiteral("sheets Folha1,Gráfico"),
            QStringLiteral("chart Gráfico BarChart col"),
            QStringLiteral("values Folha1!$F$17:$O$17 1,2,2,2,296.3,652,72,2,2,1"),
            QStringLiteral("categories Folha1!$F$1:$O$1 Vencido >180 dias|Vencido 91a180 "
                           "dias|Vencido 61a90 dias|Vencido 31a60 dias|Vencido <=30 dias|a Vencer "
                           "até 30 dias|a Vencer 31a60 dias|a Vencer 61a90 dias|a Vencer 91a180 "
                           "dias|a Vencer >180 dias"),
            QStringLiteral("row |TOTAL|1032.3|303.3|729|1|2|2|2|296.3|652|72|2|2|1"),
        };
        QCOMPARE(lines, expected);
    }

    void noChartSheet_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("detail xlsx") << QStringList{"--detalhe"} << "detalhe.xlsx";
        QTest::newRow("summary xls") << QStringList() << "resumo.xls";
    }
    void noChartSheet()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fileName);
        const QString path = m_dir.filePath(fileName);
        const Run r = run(arguments + QStringList{QStringLiteral("--saida"), path});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        if (fileName.endsWith(QLatin1String(".xlsx"))) {
            QVERIFY(QFile::exists(path));
            SKIP_READBACK_ON_WINDOWS();
            QCOMPARE(readCharts(path), QStringList{"sheets Folha1"});
        } else {
            // The .xls workbook is one sheet, as it always was.
            QVERIFY(contents(path).size() > 0);
            // Looks for "Gr", the start of the chart sheet's name, as two-byte characters. The
            // length 4 is needed because the text would otherwise end at its first zero byte. An
            // empty file would pass this check, hence the size check before it.
            QVERIFY(!contents(path).contains(QByteArray("G\0r\0", 4)));
        }
    }

    // Calc draws the chart from the cells it refers to: its title and the
    // TOTAL row's figures are on the chart sheet's page.
    void libreOfficeDrawsTheChart()
    {
        QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
        if (office.isEmpty())
            office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            QSKIP("LibreOffice is not installed");
        const QString dir = folder(QStringLiteral("calc"));
        const QString path = dir + QStringLiteral("/resumo.xlsx");
        QVERIFY(run({QStringLiteral("--saida"), path}).status == 0);
        // With a profile of its own, LibreOffice does not hand the job to an instance already
        // running and leaves the user's settings alone.
        QTemporaryDir profile;
        QProcess convert;
        convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                               QStringLiteral("pdf"), QStringLiteral("--outdir"), dir, path});
        // This tells only that the conversion ended. If it wrote no PDF, the text below is empty,
        // splits into a single piece and fails the page check.
        QVERIFY(convert.waitForFinished(180000));
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-l"), QStringLiteral("99"), dir + QStringLiteral("/resumo.pdf"),
                    QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString pages = QString::fromUtf8(text.readAllStandardOutput());
        const QStringList pageTexts = pages.split(u'\f');
        QVERIFY(pageTexts.size() >= 2);
        // pdftotext ends each page with a form feed, so the split leaves an empty piece at the
        // end. Two pages give three pieces, and index 3 - 2 = 1 is the second page. The size check
        // above keeps the index from going negative.
        const QString chartPage = pageTexts.at(pageTexts.size() - 2); // the last, before the end
        QVERIFY2(chartPage.contains(QStringLiteral("Idade Saldos - Fornecedores")),
                 qPrintable(chartPage));
        // The cells hold 296.3 and 652; the page shows them with two decimals.
        QVERIFY2(chartPage.contains(QStringLiteral("296.30")) &&
                     chartPage.contains(QStringLiteral("652.00")),
                 qPrintable(chartPage));
    }
};

// A core application is enough, since QImage decodes without a GUI application. The test itself
// thus needs no display either.
QTEST_GUILESS_MAIN(TestReportToolChart)
#include "test_report_tool_chart.moc"
