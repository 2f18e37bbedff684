/*
 * Checks how SqlText builds a statement from fixed fragments, written by the program, and from
 * values, which it quotes itself. The SQL Server text keeps the fixed fragments as written, while
 * the SQLite rendering rewrites them to its own syntax and leaves string values alone. Keeping the
 * two kinds apart until rendering is what makes this possible.
 */
#include "platform/dataaccess/sqltext.h"

#include <QTest>

class TestSqlText : public QObject
{
    Q_OBJECT
private slots:
    void literalsDoubleQuotes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "F001" << "'F001'";
        QTest::newRow("empty") << "" << "''";
        QTest::newRow("quote") << "O'Neil" << "'O''Neil'";
        QTest::newRow("injection") << "x' or 1=1 --" << "'x'' or 1=1 --'";
        // Each of the two quotes is doubled, which makes four, and the enclosing pair brings it to
        // six.
        QTest::newRow("only quotes") << "''" << "''''''";
    }
    void literalsDoubleQuotes()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(sqlStringLiteral(value), expected);
        QCOMPARE(SqlText().literal(value).toSqlServer(), expected);
        // literalInside() doubles quotes but adds no enclosing pair, so the expected text loses
        // its first and last character: 'O''Neil' becomes O''Neil.
        QCOMPARE(SqlText().literalInside(value).toSqlServer(), expected.mid(1, expected.size() - 2));
    }

    void sqlServerTextIsTheFragmentsAsWritten()
    {
        SqlText sql;
        sql.fixed(QStringLiteral(" where datediff (day,p1.DataVenc ,"))
            .date(QDate(2024, 1, 31))
            .fixed(QStringLiteral(")<=0 and p.TERCEIRO>="))
            .literal(u"A");
        QCOMPARE(sql.toSqlServer(),
                 QStringLiteral(" where datediff (day,p1.DataVenc ,CONVERT(DATETIME, "
                                "'2024-01-31 00:00:00', 102))<=0 and p.TERCEIRO>='A'"));
    }

    void sqliteRewritesFixedFragmentsOnly()
    {
        // The same words inside a quoted value must pass untouched.
        const QString hostile = QStringLiteral("dbo.x datediff (day, + '/' + as nvarchar)");
        SqlText sql;
        sql.fixed(QStringLiteral("SELECT NOME FROM dbo.EMPRESA where datediff (day,p.DataVenc ,"))
            .date(QDate(2024, 12, 1))
            .fixed(QStringLiteral(")>0 and p.TpDoc+'/'+CAST(p.SERIE as nvarchar) + '/' + "
                                  "CAST(p.NNUMDOC as nvarchar)="))
            .literal(hostile);
        // In the fixed parts dbo. goes, datediff (day, becomes datediff_day(, + around '/' becomes
        // || without spaces, and nvarchar becomes text. The date turns into a plain string,
        // without CONVERT.
        QCOMPARE(sql.render(SqlDialect::sqlite()),
                 QStringLiteral("SELECT NOME FROM EMPRESA where datediff_day(p.DataVenc ,"
                                "'2024-12-01 00:00:00')>0 and p.TpDoc||'/'||CAST(p.SERIE as "
                                "text)||'/'||CAST(p.NNUMDOC as text)=")
                     + sqlStringLiteral(hostile));
    }
};

QTEST_APPLESS_MAIN(TestSqlText)
#include "test_sqltext.moc"
