// tovalune-report --saida FILE.pdf: the printed pages of the report, headless.
#include "platform/locale/programlocale.h"
#include "report/output/reportprint.h"
#include "support/pdftext.h"
#include "support/reporttool.h"
#include "support/testfixture.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

class TestReportPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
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
