// tovalune-report --saida FILE.pdf: the printed pages of the report, headless.
#include "platform/locale/programlocale.h"
#include "report/core/reportprint.h"
#include "support/pdftext.h"
#include "support/testfixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestReportPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_config;

    int run(const QStringList& arguments, QByteArray* err = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool needs no display of its own
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune-report"), arguments);
        if (!p.waitForFinished(60000))
            return -1;
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString database = TestFixture::create(m_dir.path());
        m_config = m_dir.filePath(QStringLiteral("fixture.qor"));
        TestFixture::writeConfig(m_config, database);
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
        QVERIFY2(err.isEmpty() || !err.contains("erro"), err.constData());

        const QStringList pages = pdfPages(path);
        QVERIFY(!pages.isEmpty());
        // The title as the preview builds it, with the date in the short format
        // of the locale the tool chose (Portuguese on a C locale).
        const QStringList title =
            ReportPrint::pageTitle(!detail, TestFixture::referenceDate(),
                                   ProgramLocale::chosenLocale(QLocale::system()))
                .split(QStringLiteral("\r\n"));
        for (int i = 0; i < pages.size(); ++i) {
            const QStringList lines = textLines(pages[i]);
            QCOMPARE(lines.at(0), title.at(0));
            QCOMPARE(lines.at(1), title.at(1).trimmed());
            QCOMPARE(lines.at(2), title.at(2).trimmed());
            QCOMPARE(lines.last(),
                     QString::fromUtf8("Página: %1 de %2").arg(i + 1).arg(pages.size()));
        }
        const QStringList last = textLines(pages.last());
        if (detail) {
            QCOMPARE(last.at(last.size() - 3), QStringLiteral("z/TOTAL"));
        } else {
            QVERIFY(last.at(last.size() - 3).startsWith(QStringLiteral("TOTAL ")));
            QVERIFY(last.at(last.size() - 2).startsWith(QStringLiteral("% ")));
            QVERIFY(last.at(last.size() - 2).contains(QStringLiteral("100")));
        }
    }

    void failedWriteKeepsNothingAndSaysSo()
    {
        const QString path = m_dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
        QByteArray err;
        QCOMPARE(run({"--config", m_config, "--data", "2024-01-31", "--saida", path}, &err), 3);
        QVERIFY2(err.contains("r.pdf"), err.constData());
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestReportPdf)
#include "test_reportpdf.moc"
