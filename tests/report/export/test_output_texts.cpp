// Supplier codes and names that a spreadsheet would take for something else:
// a formula in CSV, an escape in .xlsx. Every output shows them as written.
#include "support/readback.h"
#include "support/reporttool.h"
#include "support/testfixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Supplier
{
    const char* code;
    const char* name;
    const char* csvName; // the name as the CSV line holds it
    const char* shown = nullptr; // the text every output holds, when not the name
};

const Supplier Suppliers[] = {
    {"T1", "=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
    {"T2", "+1", "'+1"},
    {"T3", "-2", "'-2"},
    {"T4", "@SUM(A1)", "'@SUM(A1)"},
    {"T5", "\tTab", "'\tTab"},
    {"T6", "\rCR", "\"'\rCR\""},
    {"T7", "_x0042_", "_x0042_"},
    {"T8", "a=b", "a=b"},
    // A leading U+FEFF and a NUL are dropped in every output.
    {"T9", "\xEF\xBB\xBF" "Bom", "Bom", "Bom"},
    {"TA", "a\x01" "b", "ab", "ab"},
};

// The name as the SQL of the fixture writes it; \x01 stands for a NUL.
QByteArray sqlText(const char* name)
{
    QByteArray text = name;
    text.replace('\'', "''")
        .replace("\t", "' || char(9) || '")
        .replace("\r", "' || char(13) || '")
        .replace("\xEF\xBB\xBF", "' || char(65279) || '")
        .replace("\x01", "' || char(0) || '");
    return '\'' + text + '\'';
}

} // namespace

class TestOutputTexts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QByteArray rows = "INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES ('G1', 'Um');\n";
        int number = 1;
        for (const Supplier& s : Suppliers) {
            rows += "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('" +
                    QByteArray(s.code) + "', " + sqlText(s.name) + ", 'G1');\n";
            rows += "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, "
                    "DataDoc, DataVenc, VlPENESC, VLTIT, TpCNT) VALUES ('" +
                    QByteArray(s.code) + "', 1, 2, 'FT', 1, " + QByteArray::number(number++) +
                    ", '2024-01-01', '2024-01-10', -5, 0, 1);\n";
        }
        const QString database = TestFixture::createWith(m_dir.filePath("textos.sqlite"), rows);
        m_config = m_dir.filePath(QStringLiteral("textos.qor"));
        TestFixture::writeConfig(m_config, database);
    }

    // Text cells that begin like a formula get a leading quote; amounts,
    // negative ones included, never do.
    void csvGuard()
    {
        const ReportTool::Run r =
            ReportTool::run(m_dir.path(), {"--config", m_config, "--data", "2024-01-31"});
        QCOMPARE(r.status, 0);
        for (const Supplier& s : Suppliers)
            QVERIFY2(r.out.contains('\n' + QByteArray(s.code) + ';' + s.csvName + ";-5.0000;"),
                     s.code);
    }

    // The workbooks' texts read back as written: in .xlsx, decoded as a
    // spreadsheet decodes _xHHHH_ escapes (the reader leaves them as stored).
    void workbookTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "textos.xls";
        QTest::newRow("xlsx") << "textos.xlsx";
    }
    void workbookTexts()
    {
#ifdef Q_OS_WIN
        QSKIP("reads the workbooks back with python3, which a Windows program cannot start");
#endif
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        const ReportTool::Run r = ReportTool::run(
            m_dir.path(), {"--config", m_config, "--data", "2024-01-31", "--saida", path});
        QCOMPARE(r.status, 0);
        const QStringList lines = readBack(path);
        int row = 1;
        for (const Supplier& s : Suppliers) {
            const QString prefix = QStringLiteral("%1,1\ttext\t").arg(row++);
            QString stored;
            for (const QString& line : lines)
                if (line.startsWith(prefix))
                    stored = line.mid(prefix.size()).section(u'\t', 0, 0);
            stored.replace(QStringLiteral("\\t"), QStringLiteral("\t"))
                .replace(QStringLiteral("\\r"), QStringLiteral("\r"));
            if (name.endsWith(u"x"))
                stored = decoded(stored);
            QCOMPARE(stored, QString::fromUtf8(s.shown ? s.shown : s.name));
        }
    }

private:
    static QString decoded(const QString& stored)
    {
        static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
        QString out;
        qsizetype from = 0;
        for (auto it = escape.globalMatch(stored); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += stored.mid(from, m.capturedStart() - from);
            out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
            from = m.capturedEnd();
        }
        return out + stored.mid(from);
    }
};

QTEST_GUILESS_MAIN(TestOutputTexts)
#include "test_output_texts.moc"
