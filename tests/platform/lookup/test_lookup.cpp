/*
 * Tests the parser that turns a key string into key strokes, and the lookup dialog that lets the
 * user filter a query's rows and returns the code of the chosen one. A temporary SQLite database
 * with four suppliers is filled once, before the first case; the model and dialog cases share its
 * connection and only read from it. mostrar() blocks until the dialog closes, so a dialog case
 * first hands whenModal() a function that works the open window, then calls mostrar() and compares
 * what it returns. The parser cases need neither database nor window.
 */
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/lookup/keysequence.h"
#include "platform/lookup/listapesquisa.h"
#include "platform/lookup/recordsettablemodel.h"
#include "support/modaldriver.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Lets the test table hold lists of key strokes: addColumn() and QFETCH pass their values through
// Qt's meta-type system.
Q_DECLARE_METATYPE(QList<KeyStroke>)

namespace {

// The aliases become the column headers, accent included. The ORDER BY matters to the cases: the
// rows go in with F003 first, yet they expect F001, F002, F003, F010.
const char* const SupplierSql =
    "SELECT Codigo as 'Código' , Nome AS Nome From Fornec ORDER BY Codigo";

KeyStroke stroke(int key, QString text, Qt::KeyboardModifiers mods = {})
{
    return KeyStroke{key, mods, std::move(text)};
}

} // namespace

class TestLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void parseRejects_data();
    void parseRejects();
    void model();
    void columnsAndTitle();
    void choose_data();
    void choose();
    void escapeGivesEmpty();
    void errors();

private:
    // Declared before m_bd and so destroyed after it: the connection object is gone by the time
    // the directory is removed.
    QTemporaryDir m_dir;
    BaseDados m_bd;
};

// QtTest runs this before the other cases and skips them if a check here fails.
void TestLookup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString file = m_dir.filePath("lookup.sqlite");
    // The codes are inserted out of order to show that the query sorts them, and F010 has a null
    // name for the model case.
    EmbeddedDatabase::runScript(file,
                                "CREATE TABLE Fornec (CODIGO TEXT COLLATE NOCASE PRIMARY KEY,"
                                " NOME TEXT, Grupo_Empresa TEXT);"
                                "INSERT INTO Fornec VALUES ('F003', 'Têxteis do Ave, S.A.', NULL),"
                                " ('F001', 'Alfa Lda', 'G1'), ('F002', 'Beta & Filhos', 'G1'),"
                                " ('F010', NULL, '');");
    // The path goes in as part 3. The script has already created the file and its table by then,
    // so the connection opens on a finished database.
    StringLigacao s;
    s.setPart(1, "sqlite");
    s.setPart(2, "(local)");
    s.setPart(3, file);
    s.setPart(4, "");
    m_bd.Ligar(s.connectionString());
}

void TestLookup::parse_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<KeyStroke>>("expected");
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto alt = Qt::AltModifier;

    QTest::newRow("tab") << "{TAB}" << QList{stroke(Qt::Key_Tab, "\t")};
    // Function keys type no text, whereas Enter and Escape carry their control characters.
    QTest::newRow("names ignore case")
        << "{enter}{Esc}{F4}"
        << QList{stroke(Qt::Key_Return, "\r"), stroke(Qt::Key_Escape, QString(QChar(27))),
                 stroke(Qt::Key_F4, "")};
    // The key code is that of the capital letter, as Qt reports it; the text keeps the case as
    // written.
    QTest::newRow("plain") << "a1" << QList{stroke(Qt::Key_A, "a"), stroke(Qt::Key_1, "1")};
    QTest::newRow("shift letter") << "+a" << QList{stroke(Qt::Key_A, "A", shift)};
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set; a
    // plain Key_Tab with Shift would not be what a real keyboard sends.
    QTest::newRow("shift tab") << "+{TAB}" << QList{stroke(Qt::Key_Backtab, "\t", shift)};
    QTest::newRow("ctrl, alt type nothing")
        << "^c%{F4}" << QList{stroke(Qt::Key_C, "", ctrl), stroke(Qt::Key_F4, "", alt)};
    QTest::newRow("modifier applies to one key")
        << "^ab" << QList{stroke(Qt::Key_A, "", ctrl), stroke(Qt::Key_B, "b")};
    // The parentheses stretch the modifier over "a" and "b"; it ends with the group, so "c" is
    // typed plain.
    QTest::newRow("group") << "+(ab)c"
                           << QList{stroke(Qt::Key_A, "A", shift), stroke(Qt::Key_B, "B", shift),
                                    stroke(Qt::Key_C, "c")};
    // Modifiers add up, and Ctrl wins over Shift as to text: Shift+x alone would type "X", but
    // with Ctrl nothing is typed.
    QTest::newRow("two modifiers") << "^+x" << QList{stroke(Qt::Key_X, "", ctrl | shift)};
    QTest::newRow("repeat") << "{TAB 3}"
                            << QList{stroke(Qt::Key_Tab, "\t"), stroke(Qt::Key_Tab, "\t"),
                                     stroke(Qt::Key_Tab, "\t")};
    // Inside braces a special character stands for itself. The last six characters read as "{{}"
    // and "{}}", so a "}" right after the opening brace is a key if another "}" follows; "{}"
    // alone is rejected below.
    QTest::newRow("braced specials")
        << "{+}{^}{%}{~}{(}{)}{{}{}}"
        << QList{stroke('+', "+"), stroke('^', "^"), stroke('%', "%"), stroke('~', "~"),
                 stroke('(', "("), stroke(')', ")"), stroke('{', "{"), stroke('}', "}")};
    QTest::newRow("tilde is enter") << "~" << QList{stroke(Qt::Key_Return, "\r")};
    // 0xC7 is the capital "Ç": the rule for "a" and Key_A holds for accented letters too.
    QTest::newRow("accented") << "ç" << QList{stroke(0xC7, "ç")};
    QTest::newRow("empty") << "" << QList<KeyStroke>{};
}

void TestLookup::parse()
{
    QFETCH(QString, keys);
    QFETCH(QList<KeyStroke>, expected);
    const QList<KeyStroke> got = parseKeySequence(keys);
    // Sizes first: a failed QCOMPARE leaves the function, so the loop never indexes past the
    // shorter list. Comparing field by field makes the log name the field that differs.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].key, expected[i].key);
        QCOMPARE(got[i].modifiers, expected[i].modifiers);
        QCOMPARE(got[i].text, expected[i].text);
    }
}

void TestLookup::parseRejects_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("unknown name") << "{TABX}";
    QTest::newRow("unclosed brace") << "{TAB";
    QTest::newRow("empty braces") << "{}";
    QTest::newRow("stray closing brace") << "a}";
    QTest::newRow("unclosed group") << "+(ab";
    QTest::newRow("stray parenthesis") << "a)";
    QTest::newRow("modifier without key") << "a+";
    QTest::newRow("bad count") << "{TAB x}";
}

void TestLookup::parseRejects()
{
    QFETCH(QString, keys);
    try {
        parseKeySequence(keys);
        // QFAIL records the failure and returns. An exception of another type is not caught here
        // and fails the case as well.
        QFAIL("accepted");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), int(AppError::InvalidArgument));
    }
}

void TestLookup::model()
{
    auto rs = std::make_shared<Recordset>(m_bd.AbrirRecordset(SqlText(SupplierSql)));
    RecordsetTableModel model(rs);
    // Checks the model against the general rules for item models as soon as it is attached, and
    // reports a breach as a failure of this case.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Código"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Nome"));
    QCOMPARE(model.index(0, 0).data().toString(), QString("F001"));
    QCOMPARE(model.index(3, 1).data().toString(), QString()); // null name
}

void TestLookup::columnsAndTitle()
{
    ListaPesquisa lista;
    lista.setLigacao(m_bd);
    lista.setTitulo("Fornecedores");
    lista.setSql(SupplierSql);
    lista.preparar();
    QCOMPARE(lista.columnCount(), 2);
    // Columns count from 1 here but from 0 in the view below, so column 1 is columnWidth(0). The
    // widths can be set only after preparar(), which finds the columns.
    lista.setColumnWidth(1, 1500);
    lista.setColumnWidth(2, 4500);

    QString title;
    QList<int> widths;
    QStringList headers;
    // Runs while mostrar() blocks below. It copies what it sees into the locals, as the window
    // can't be relied on once mostrar() has returned.
    whenModal([&](QWidget* w) {
        title = w->windowTitle();
        auto* view = w->findChild<QTableView*>("lista");
        QVERIFY(view);
        widths = {view->columnWidth(0), view->horizontalHeader()->sectionSize(1)};
        // Rows as high as their text, so that a screenful shows many.
        QVERIFY(view->rowHeight(0) <= view->fontMetrics().height() + 6);
        QVERIFY(view->viewport()->height() / view->rowHeight(0) >= 15);
        headers = {view->model()->headerData(0, Qt::Horizontal).toString(),
                   view->model()->headerData(1, Qt::Horizontal).toString()};
        // Closes the dialog; without it mostrar() would go on waiting.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QCOMPARE(lista.mostrar(nullptr), QString());
    QCOMPARE(title, QString("Fornecedores"));
    // At 96 pixels to the inch a pixel is 15 twips: 1500 / 15 = 100 and 4500 / 15 = 300. value()
    // gives 0 if the list stayed empty, so a handler that stopped early fails here without an
    // index out of range.
    QCOMPARE(widths.value(0), 100);  // 1500 twips
    QVERIFY(widths.value(1) >= 300); // 4500 twips, the last column stretches
    QCOMPARE(headers, (QStringList{"Código", "Nome"}));
}

void TestLookup::choose_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("how"); // "enter", "down-enter", "double-click"
    QTest::addColumn<QString>("expected");

    QTest::newRow("enter takes the first row") << ""
                                               << "enter"
                                               << "F001";
    // The first row is already current when the dialog opens, so one Down reaches the second.
    QTest::newRow("arrow then enter") << ""
                                      << "down-enter"
                                      << "F002";
    QTest::newRow("filter on the name") << "TÊXTEIS"
                                        << "enter"
                                        << "F003";
    QTest::newRow("filter without accents") << "texteis do ave"
                                            << "enter"
                                            << "F003";
    // Accents are ignored on both sides: here the filter has one that "Alfa Lda" lacks, in the row
    // above the name has one that the filter lacks.
    QTest::newRow("accent typed, none in the name") << "álfa"
                                                    << "enter"
                                                    << "F001";
    // Matches F010 alone: F001 has "F00" followed by "1", so "f01" does not occur in it.
    QTest::newRow("filter on the code") << "f01"
                                        << "enter"
                                        << "F010";
    // Leaves F001, F002 and F003, and Down moves from the first to the second while the focus
    // stays in the filter box.
    QTest::newRow("filter, arrow in the box") << "f00"
                                              << "down-enter"
                                              << "F002";
    QTest::newRow("double-click") << "beta"
                                  << "double-click"
                                  << "F002";
    QTest::newRow("nothing matches: Enter does nothing, Esc leaves") << "zzz"
                                                                     << "enter-escape"
                                                                     << "";
}

// Plays one row of the table: types the filter, then accepts by the given route. mostrar() must
// return the code of the row that was current.
void TestLookup::choose()
{
    QFETCH(QString, filter);
    QFETCH(QString, how);
    QFETCH(QString, expected);

    ListaPesquisa lista;
    lista.setLigacao(m_bd);
    lista.setTitulo("Fornecedores");
    lista.setSql(SupplierSql);
    lista.preparar();
    whenModal([&](QWidget* w) {
        auto* box = w->findChild<QLineEdit*>("filtro");
        auto* view = w->findChild<QTableView*>("lista");
        QVERIFY(box && view);
        QCOMPARE(QApplication::focusWidget(), box); // typing starts at once
        // The two encodings agree only for plain ASCII text. That can be typed key by key; an
        // accented letter has no such simulated key, so the text is set whole.
        if (filter.toLatin1() == filter.toUtf8())
            QTest::keyClicks(box, filter);
        else
            box->setText(filter); // typed through an input method
        if (how == "double-click") {
            // The filter has left one row, so index 0 is the match. visualRect() is in viewport
            // coordinates, and the viewport is also where an item view takes its mouse events.
            const QModelIndex first = view->model()->index(0, 1);
            const QPoint at = view->visualRect(first).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            // The double-click has already chosen the row, so the keys below must not be sent.
            return;
        }
        if (how == "down-enter")
            QTest::keyClick(box, Qt::Key_Down);
        // Asks for the first push button, whatever its name; the text check makes sure that it is
        // the one meant.
        auto* choose = w->findChild<QPushButton*>();
        QVERIFY(choose);
        QCOMPARE(choose->text(), QStringLiteral("&Escolher"));
        // An empty expected code means that no row matches, and then there is nothing to choose
        // and the button is disabled.
        QCOMPARE(choose->isEnabled(), !expected.isEmpty());
        QTest::keyClick(box, Qt::Key_Return);
        if (how == "enter-escape") {
            // Return must not have closed the dialog on an empty list; Escape then ends it with an
            // empty result.
            QVERIFY(w->isVisible());
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    QCOMPARE(lista.mostrar(nullptr), expected);
}

// The filter leaves a row that Enter would accept, so the empty result shows that Escape discards
// it.
void TestLookup::escapeGivesEmpty()
{
    ListaPesquisa lista;
    lista.setLigacao(m_bd);
    lista.setSql(SupplierSql);
    whenModal([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>("filtro"), "F002");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QCOMPARE(lista.mostrar(nullptr), QString()); // prepared on the way
}

void TestLookup::errors()
{
    ListaPesquisa noConnection;
    noConnection.setSql(SupplierSql);
    QVERIFY_THROWS_EXCEPTION(AppError, noConnection.preparar());

    ListaPesquisa badSql;
    badSql.setLigacao(m_bd);
    badSql.setSql("SELECT Codigo FROM NaoExiste");
    QVERIFY_THROWS_EXCEPTION(AppError, badSql.preparar());

    ListaPesquisa lista;
    lista.setLigacao(m_bd);
    lista.setSql(SupplierSql);
    QVERIFY_THROWS_EXCEPTION(AppError, lista.setColumnWidth(1, 1500)); // no columns yet
    lista.preparar();
    // The query has two columns, numbered 1 and 2, so 3 lies past the end and 0 before the start.
    QVERIFY_THROWS_EXCEPTION(AppError, lista.setColumnWidth(3, 1500));
    QVERIFY_THROWS_EXCEPTION(AppError, lista.setColumnWidth(0, 1500));
}

// The macro creates a QApplication, which the dialog's widgets need.
QTEST_MAIN(TestLookup)
#include "test_lookup.moc"
