// Tools::ExportaExcel as the user meets it: the row limit, the file dialog,
// the replace question and the one failure message, all driven through the
// modal widgets they show.

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridmodel.h"
#include "platform/spreadsheet/spreadsheetexport.h"
#include "shell/ui/exportaexcel.h"
#include "support/filedialog.h"
#include "support/readback.h"
#include "support/tablegrid.h"
#include "support/testfiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// What a modal widget showed.
struct Shown
{
    // Stays empty for a modal widget that is neither a file dialog nor a message box.
    QString kind; // "file dialog" or "message"
    QString title;
    QString text; // the message, or the dialog's name filters joined by "|"
    // The icon and the buttons are filled in for message boxes only; a file dialog leaves them at
    // these defaults.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Watches for modal widgets and answers each one with the next action; a
// widget for which no action is left is closed and still recorded.
class ModalDriver : public QObject
{
public:
    using Action = std::function<void(QWidget*)>;

    // The timer also fires inside the event loop that a modal dialog runs, which is how a test can
    // answer a dialog while its own call to the export is blocked. The driver must therefore
    // exist, with its actions queued, before that call.
    ModalDriver()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start();
    }

    // Actions are used up in the order they were queued, one for each widget, whatever its kind. A
    // test that expects the file dialog and then the question queues them in that order.
    void then(Action action) { m_actions.push_back(std::move(action)); }
    // One entry for each widget met, in order, including those closed for want of an action.
    // Checking its size therefore also proves that no unexpected dialog appeared.
    QList<Shown> shown;

    // Types the path; with a file type, picks it first.
    static Action choose(const QString& path, const QString& type = QString())
    {
        // Path and type are captured by value, since the action runs long after choose() has
        // returned.
        return [path, type](QWidget* w) { FileDialog::choose(w, path, type); };
    }
    static Action cancel()
    {
        return [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); };
    }
    static Action press(QMessageBox::StandardButton button)
    {
        return [button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // A widget that is no message box, or a box without that button, fails the test here
            // and is not clicked. So press(Ok) also checks that the box offers Ok.
            QVERIFY(box && box->button(button));
            box->button(button)->click();
        };
    }

private:
    void poll()
    {
        // Only the topmost modal widget is looked at. The "answered" property stays on the widget,
        // so a dialog still open at the next tick, 10 ms later, is not answered or recorded a
        // second time.
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("answered").toBool())
            return;
        // Marked before the action runs: an action that processes events lets the timer call
        // poll() again for the same widget.
        w->setProperty("answered", true);
        Shown s;
        s.title = w->windowTitle();
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            s.kind = QStringLiteral("file dialog");
            s.text = dialog->nameFilters().join(u'|');
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            s.kind = QStringLiteral("message");
            s.text = box->text();
            s.icon = box->icon();
            s.buttons = box->standardButtons();
            // defaultButton() gives a push button or null, so it is translated into the
            // StandardButton value the tests compare with.
            s.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                   : QMessageBox::NoButton;
        }
        // Recorded before the answer is given, because the action may close the widget and let its
        // owner destroy it.
        shown.append(s);
        QPointer<QWidget> guard(w);
        // Rejecting an unplanned dialog lets the blocked call return, so the test fails on its
        // count of dialogs instead of hanging.
        if (m_actions.empty()) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            return;
        }
        // Taken off the queue before it is called: if the action leads to another modal widget
        // before it returns, the nested poll() must find the next action at the front, not this
        // one.
        const Action action = std::move(m_actions.front());
        m_actions.pop_front();
        action(w);
    }

    QTimer m_timer;
    std::deque<Action> m_actions;
};

// The expected name filters as poll() joins them, so comparing with this checks both types and
// their order.
const QString fileFilters = QStringLiteral("Ficheiros de excel (*.xls)|Livro do Excel (*.xlsx)");

} // namespace

class TestExportaExcel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again for each data row, so every row
    // starts with an empty folder.
    void init();
    void refusesMoreThan65534Rows();
    void exports65534Rows_data();
    void exports65534Rows();
    void nameGetsTheChosenType_data();
    void nameGetsTheChosenType();
    void cancelDoesNothing();
    void existingFileAsksBeforeReplacing_data();
    void existingFileAsksBeforeReplacing();
    void failureShowsOneMessage_data();
    void failureShowsOneMessage();
    void exportsTheGridModel();
    void refusesTheDatabaseFile_data();
    void refusesTheDatabaseFile();
    void sizeLimitKeepsTheOldFile_data();
    void sizeLimitKeepsTheOldFile();
    void handedWriteStep_data();
    void handedWriteStep();

private:
    // The one failure message's last line, the export run on the given path.
    QString failureLine(const QString& path, const QString& databaseFile, bool replace);

    // Held by pointer so that init() can replace it; replacing it destroys the previous
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExportaExcel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestExportaExcel::refusesMoreThan65534Rows()
{
    ModalDriver driver;
    driver.then(ModalDriver::press(QMessageBox::Ok));
    // One row over the limit. The single recorded widget is the message, which shows that the
    // refusal comes before any file dialog.
    Tools::ExportaExcel(GeneratedGrid(65535));

    QCOMPARE(driver.shown.size(), 1);
    const Shown& box = driver.shown.first();
    QCOMPARE(box.kind, QStringLiteral("message"));
    QCOMPARE(box.text, QStringLiteral(
                           "Não é possivel exportar para excel grelhas com mais de 65534 linhas!"));
    QCOMPARE(box.title, QString());
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestExportaExcel::exports65534Rows_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("xls") << "grelha.xls";
    QTest::newRow("xlsx") << "grelha.xlsx";
}

void TestExportaExcel::exports65534Rows()
{
    QFETCH(QString, fileName);
    const QString path = m_dir->filePath(fileName);
    ModalDriver driver;
    driver.then(ModalDriver::choose(path));
    // Exactly at the limit, so the export must go through. The header takes row 0, hence 65535
    // rows in the sheet and the last data row, D65534, at index 65534.
    Tools::ExportaExcel(GeneratedGrid(65534));

    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(driver.shown.first().kind, QStringLiteral("file dialog"));
    QCOMPARE(driver.shown.first().text, fileFilters);
    QVERIFY(QFile::exists(path));
    SKIP_READBACK_ON_WINDOWS();
    // Only the first and the last row are read back. mid(2) drops the two lines that come before
    // the "size" line.
    const QStringList cells = readBack(path, {QStringLiteral("--rows"), QStringLiteral("0,65534")});
    QCOMPARE(cells.mid(2),
             (QStringList{QStringLiteral("size 65535 2"),
                          QStringLiteral("0,0\ttext\tIdDoc\tGeneral\tbold"),
                          QStringLiteral("0,1\ttext\tVencido <=30 dias\tGeneral\tbold"),
                          QStringLiteral("65534,0\ttext\tD65534\tGeneral"),
                          QStringLiteral("65534,1\tnumber\t655.33\t#,###.00")}));
}

// A name without .xls or .xlsx gets the chosen type's extension; a typed
// .xls or .xlsx is kept and decides the format, whatever the type.
void TestExportaExcel::nameGetsTheChosenType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("written");
    const QString xls = QStringLiteral("Ficheiros de excel (*.xls)");
    const QString xlsx = QStringLiteral("Livro do Excel (*.xlsx)");
    QTest::newRow("resumo, xlsx") << "resumo" << xlsx << "resumo.xlsx";
    QTest::newRow("resumo, xls") << "resumo" << xls << "resumo.xls";
    // ".2024" is not one of the two known extensions, so ".xlsx" is added after it and does not
    // take its place.
    QTest::newRow("dotted name, xlsx") << "resumo.2024" << xlsx << "resumo.2024.xlsx";
    QTest::newRow("typed .xls, xlsx chosen") << "resumo.xls" << xlsx << "resumo.xls";
    QTest::newRow("typed .XLSX, xls chosen") << "resumo.XLSX" << xls << "resumo.XLSX";
}

void TestExportaExcel::nameGetsTheChosenType()
{
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QFETCH(QString, written);
    ModalDriver driver;
    driver.then(ModalDriver::choose(m_dir->filePath(typed), type));
    Tools::ExportaExcel(GeneratedGrid(3));
    QCOMPARE(driver.shown.size(), 1);
    // Comparing the whole folder listing checks the name and also that no second file, such as one
    // under the name as typed, was left.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{written});
    QFile file(m_dir->filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An OOXML workbook is a zip archive; a BIFF8 one a compound file.
    const QByteArray zip("PK\x03\x04", 4);
    const QByteArray compound("\xD0\xCF\x11\xE0", 4);
    // The expected signature follows the name that was written, not the type chosen in the dialog:
    // "resumo.xls" must be a compound file although xlsx was chosen.
    QCOMPARE(file.read(4), SpreadsheetExport::isXlsxPath(written) ? zip : compound);
}

void TestExportaExcel::cancelDoesNothing()
{
    ModalDriver driver;
    driver.then(ModalDriver::cancel());
    Tools::ExportaExcel(GeneratedGrid(10));
    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(driver.shown.first().kind, QStringLiteral("file dialog"));
    // After a cancel the folder must still be empty, without even a file of zero length.
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TestExportaExcel::existingFileAsksBeforeReplacing_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("no") << QMessageBox::No << false;
    QTest::newRow("yes") << QMessageBox::Yes << true;
}

void TestExportaExcel::existingFileAsksBeforeReplacing()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, replaced);
    const QString path = m_dir->filePath(QStringLiteral("anterior.xls"));
    writeFile(path, "o ficheiro anterior");

    ModalDriver driver;
    // The file dialog takes the first action and the replace question the second. The name already
    // ends in .xls, so the path asked about is the path typed.
    driver.then(ModalDriver::choose(path));
    driver.then(ModalDriver::press(answer));
    Tools::ExportaExcel(GeneratedGrid(3));

    QCOMPARE(driver.shown.size(), 2);
    const Shown& question = driver.shown.at(1);
    QCOMPARE(question.kind, QStringLiteral("message"));
    QCOMPARE(question.text, QStringLiteral("O ficheiro \"%1\" já existe. Deseja substituí-lo?")
                                .arg(QDir::toNativeSeparators(path)));
    QCOMPARE(question.title, QString());
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so pressing Enter without reading keeps the old file.
    QCOMPARE(question.defaultButton, QMessageBox::No);
    if (replaced) {
        QVERIFY(readFile(path) != QByteArray("o ficheiro anterior"));
        SKIP_READBACK_ON_WINDOWS();
        // Three data rows and the header make four rows, over two columns.
        QCOMPARE(readBack(path).value(2), QStringLiteral("size 4 2"));
    } else
        QCOMPARE(readFile(path), QByteArray("o ficheiro anterior"));
}

void TestExportaExcel::failureShowsOneMessage_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder
    QTest::addColumn<bool>("failingGrid");
    // The number expected in the message's second line: the file error for the targets that cannot
    // be written, 3021 for the grid whose reading fails.
    QTest::addColumn<int>("number");
    // A folder that is a regular file and a path that is a folder fail for
    // every user, root included.
    QTest::newRow("folder is a file") << "ficheiro/saida.xls" << false << int(AppError::FileError);
    QTest::newRow("folder is a file, xlsx")
        << "ficheiro/saida.xlsx" << false << int(AppError::FileError);
    QTest::newRow("path is a folder") << "pasta" << false << int(AppError::FileError);
    QTest::newRow("grid fails while read") << "anterior.xls" << true << 3021;
#ifdef Q_OS_UNIX
    // Windows has no read-only folders: the attribute does not stop writing.
    if (geteuid() != 0)
        QTest::newRow("read-only folder")
            << "protegida/saida.xls" << false << int(AppError::FileError);
#endif
}

void TestExportaExcel::failureShowsOneMessage()
{
    QFETCH(QString, target);
    QFETCH(bool, failingGrid);
    QFETCH(int, number);
    // All the obstacles are made for every row, and the row's target picks the one it runs into.
    // In "ficheiro/saida.xls" the parent is a regular file, so nothing can be created below it.
    writeFile(m_dir->filePath(QStringLiteral("ficheiro")), "um ficheiro");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("pasta")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("protegida")));
    // Without the write permission the folder can be entered and listed, but no file can be
    // created in it.
    QFile::setPermissions(m_dir->filePath(QStringLiteral("protegida")),
                          QFile::ReadOwner | QFile::ExeOwner);
    const QString path = m_dir->filePath(target);
    // True for "pasta", which was just made, and for the failing grid, whose old file is written
    // just below.
    const bool existing = QFile::exists(path) || failingGrid;
    if (failingGrid)
        writeFile(path, "o ficheiro anterior");

    TableGrid grid;
    // A generated grid of no rows lends its column definitions, so only the rows are made here.
    grid.columns = GeneratedGrid(0).visibleColumns();
    for (int i = 0; i < 10; ++i)
        grid.addRow({QStringLiteral("D%1").arg(i), QVariant::fromValue(Currency::fromUnits(i))});
    if (failingGrid)
        grid.failingRow = 7;

    ModalDriver driver;
    // Only an existing regular file brings up the replace question. "pasta" exists but is a
    // folder, so Yes is not queued for it and one message is expected; the failing grid gets the
    // question and then the error, two in all.
    if (existing && !QFileInfo(path).isDir())
        driver.then(ModalDriver::press(QMessageBox::Yes));
    driver.then(ModalDriver::press(QMessageBox::Ok));
    // The function passed in stands in for the file dialog and returns the path directly, so the
    // driver meets message boxes only.
    Tools::ExportaExcel(grid, [&](const QString& filter, QString*) {
        // QCOMPARE contains a plain return, which does not compile in a function that returns a
        // QString; the inner lambda, called on the spot, gives it a void function to return from.
        [&] { QCOMPARE(filter, SpreadsheetExport::FileFilter); }();
        return path;
    });

    QVERIFY(!driver.shown.isEmpty());
    const Shown& box = driver.shown.last();
    QCOMPARE(box.kind, QStringLiteral("message"));
    QCOMPARE(box.title, QString());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The message is a heading, the number and the reason, separated by CR LF. Exactly three parts
    // are required, so the reason itself may not contain that separator.
    const QStringList lines = box.text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Não foi possivel executar a exportação para Excel !"));
    QCOMPARE(lines[1], QStringLiteral("Erro: %1").arg(number));
    QVERIFY2(!lines[2].trimmed().isEmpty(), qPrintable(box.text));
    if (failingGrid) {
        QCOMPARE(lines[2], QStringLiteral("Não há registo actual."));
        // The old file must be untouched even though the user agreed to replace it: a failure
        // halfway may not cost the existing content.
        QCOMPARE(readFile(path), QByteArray("o ficheiro anterior"));
    }
    QCOMPARE(driver.shown.size(), existing && !QFileInfo(path).isDir() ? 2 : 1);
    // The system's reason is only required not to be blank, so it is logged for someone to read.
    qInfo().noquote() << lines[2];
}

// The grid's own model as the report window holds it: a hidden grouping
// column, groups in ascending order with "z/TOTAL" last, null cells.
void TestExportaExcel::exportsTheGridModel()
{
    auto recordset = std::make_shared<Recordset>();
    recordset->appendField(QStringLiteral("Terc"), FieldType::Text, 100);
    recordset->appendField(QStringLiteral("IdDoc"), FieldType::Text, 30);
    recordset->appendField(QStringLiteral("Data"), FieldType::Date);
    recordset->appendField(QStringLiteral("V180"), FieldType::Currency);
    recordset->Open();
    const auto add = [&](const QString& terc, const QVariant& id, const QVariant& date,
                         const QVariant& amount) {
        recordset->AddNew();
        recordset->setValue(0, terc);
        recordset->setValue(1, id);
        recordset->setValue(2, date);
        recordset->setValue(3, amount);
    };
    const QDateTime march5(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
    // The rows go in with F002 before F001, while the expected sheet has F001 first, so the test
    // sees the grouping sort. fromRaw counts ten-thousandths: -12345 is -1.2345.
    add(QStringLiteral("F002/Ótica"), QStringLiteral("FT 2"), march5,
        QVariant::fromValue(Currency::fromRaw(-12345)));
    add(QStringLiteral("F001/Águas"), QStringLiteral("FT 1"), march5, QVariant());
    add(QStringLiteral("z/TOTAL"), QVariant(), QVariant(),
        QVariant::fromValue(Currency::fromRaw(-12345)));

    GridModel model;
    model.setDataSource(recordset);
    model.columns().reset();
    // The grouping column is hidden, so its values appear as bold group rows and not as a column:
    // four columns in the model, three in the sheet.
    model.columns().add(QStringLiteral("Terc")).setHidden(true);
    model.columns().add(QStringLiteral("IdDoc")).setCaption(QStringLiteral("IdDoc"));
    GridModelColumn& date = model.columns().add(QStringLiteral("Data"));
    date.setCaption(QStringLiteral("Data Doc."));
    date.setDataType(GridColumnType::Date);
    date.style().setFormat(QStringLiteral("dd-mm-yyyy"));
    GridModelColumn& bucket = model.columns().add(QStringLiteral("V180"));
    // The caption's line break must not reach the sheet: "Vencido \r\n>180 dias" is expected there
    // as "Vencido >180 dias".
    bucket.setCaption(QStringLiteral("Vencido \r\n>180 dias"));
    bucket.setDataType(GridColumnType::Currency);
    // The format is translated on the way out: this one is read back as "#,###.00", whereas the
    // date's "dd-mm-yyyy" comes back unchanged.
    bucket.style().setFormat(QStringLiteral("###,###.#0"));
    model.setLastGroupValue(QStringLiteral("z/TOTAL"));
    model.setGroupingKey(QStringLiteral("Terc"));

    const QString path = m_dir->filePath(QStringLiteral("detalhe.xls"));
    ModalDriver driver;
    driver.then(ModalDriver::choose(path));
    Tools::ExportaExcel(model);
    QCOMPARE(driver.shown.size(), 1);
    QVERIFY(QFile::exists(path));
    SKIP_READBACK_ON_WINDOWS();
    // Seven rows: the header, three group rows and three detail rows. Null cells give no line at
    // all, so FT 1 has no entry at 2,2 and the total's detail row has only 6,2.
    QCOMPARE(
        readBack(path).mid(2),
        (QStringList{QStringLiteral("size 7 3"), QStringLiteral("0,0\ttext\tIdDoc\tGeneral\tbold"),
                     QStringLiteral("0,1\ttext\tData Doc.\tGeneral\tbold"),
                     QStringLiteral("0,2\ttext\tVencido >180 dias\tGeneral\tbold"),
                     QStringLiteral("1,0\ttext\tF001/Águas\tGeneral\tbold"),
                     QStringLiteral("2,0\ttext\tFT 1\tGeneral"),
                     QStringLiteral("2,1\tdate\t2024-03-05T00:00:00\tdd-mm-yyyy"),
                     QStringLiteral("3,0\ttext\tF002/Ótica\tGeneral\tbold"),
                     QStringLiteral("4,0\ttext\tFT 2\tGeneral"),
                     QStringLiteral("4,1\tdate\t2024-03-05T00:00:00\tdd-mm-yyyy"),
                     QStringLiteral("4,2\tnumber\t-1.2345\t#,###.00"),
                     QStringLiteral("5,0\ttext\tz/TOTAL\tGeneral\tbold"),
                     QStringLiteral("6,2\tnumber\t-1.2345\t#,###.00")}));
}

// A writing step handed over runs once, on the path the dialog and its type
// give, after the row limit of the grid; its failure is the one message,
// whose text names the export's failure once, whether the error already does
// or not.
void TestExportaExcel::handedWriteStep_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("plain error") << false;
    QTest::newRow("export failure") << true;
}

void TestExportaExcel::handedWriteStep()
{
    QFETCH(bool, named);
    const AppError cause(AppError::FileError, QStringLiteral("Disco cheio."));
    QStringList written;
    // Each call is noted before the throw, so the list shows both how often the step ran and with
    // which path. It always fails, with the error either plain or already wrapped as an export
    // failure.
    const Tools::WriteStep write = [&](const QString& path) {
        written << path;
        if (named)
            throw SpreadsheetExport::Failure(cause);
        throw cause;
    };
    {
        // This driver has its own block so that its timer is gone before the second driver starts;
        // two drivers polling at once would compete for the same message box.
        ModalDriver driver;
        driver.then(ModalDriver::press(QMessageBox::Ok));
        Tools::ExportaExcel(GeneratedGrid(65535), write, QString());
        QCOMPARE(driver.shown.size(), 1);
        QCOMPARE(driver.shown.first().text, SpreadsheetExport::TooManyRowsMessage);
        // With 65535 rows the step must not have been called at all.
        QCOMPARE(written, QStringList());
    }
    const QString chosen = m_dir->filePath(QStringLiteral("passo"));
    ModalDriver driver;
    driver.then(ModalDriver::press(QMessageBox::Ok));
    // The chooser hands back the type through its second argument and the name without an
    // extension, so "passo" must reach the step as "passo.xlsx".
    Tools::ExportaExcel(GeneratedGrid(3), write, QString(), [&](const QString&, QString* tipo) {
        *tipo = QStringLiteral("*.xlsx");
        return chosen;
    });
    QCOMPARE(written, QStringList{chosen + QStringLiteral(".xlsx")});
    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(driver.shown.first().icon, QMessageBox::Critical);
    // The same text is expected for both rows. An error that already names the export's failure
    // must not get the heading twice, and the number stays that of the cause, 75.
    QCOMPARE(driver.shown.first().text,
             QStringLiteral("Não foi possivel executar a exportação para Excel !\r\nErro: 75\r\n"
                            "Disco cheio."));
}

QTEST_MAIN(TestExportaExcel)
QString TestExportaExcel::failureLine(const QString& path, const QString& databaseFile,
                                      bool replace)
{
    TableGrid grid;
    grid.columns = GeneratedGrid(0).visibleColumns();
    // Enough rows for the output to outgrow the 4096 bytes that sizeLimitKeepsTheOldFile allows.
    for (int i = 0; i < 2000; ++i)
        grid.addRow({QStringLiteral("D%1").arg(i), QVariant::fromValue(Currency::fromUnits(i))});
    ModalDriver driver;
    // The caller must say whether the replace question will come. A Yes queued without a question
    // would meet the failure box, which has no such button, and fail there.
    if (replace)
        driver.then(ModalDriver::press(QMessageBox::Yes));
    driver.then(ModalDriver::press(QMessageBox::Ok));
    Tools::ExportaExcel(
        grid, [&](const QString&, QString*) { return path; }, {}, databaseFile);
    // A null string means that the export did not end in an error box; the callers' contains()
    // checks then fail.
    if (driver.shown.isEmpty() || driver.shown.last().icon != QMessageBox::Critical)
        return QString();
    // Section 2 onwards skips the heading and the number and keeps the whole reason, even if it
    // has further lines.
    return driver.shown.last().text.section(QStringLiteral("\r\n"), 2);
}

// The database, by its own name or a hard link, is never the export's target.
void TestExportaExcel::refusesTheDatabaseFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("same name") << "base.xls";
    QTest::newRow("hard link") << "ligacao.xlsx";
}

void TestExportaExcel::refusesTheDatabaseFile()
{
    QFETCH(QString, name);
    // In the "same name" row this is also the target. In the other row the target is a second name
    // for the same file, with another extension, so comparing paths alone would not recognise it.
    const QString database = m_dir->filePath(QStringLiteral("base.xls"));
    writeFile(database, "a base de dados");
    const QString path = m_dir->filePath(name);
#ifdef Q_OS_UNIX
    if (path != database) {
        // link() fails if the new name already exists.
        QFile::remove(path);
        QVERIFY(::link(QFile::encodeName(database).constData(),
                       QFile::encodeName(path).constData()) == 0);
    }
#else
    if (path != database)
        QSKIP("hard links are made here with POSIX link()");
#endif
    // The target exists, yet no Yes is queued: the refusal has to come before the replace
    // question.
    const QString line = failureLine(path, database, false);
    QVERIFY2(line.contains(QStringLiteral("é a base de dados")), qPrintable(line));
    QCOMPARE(readFile(database), QByteArray("a base de dados"));
}

// Under a file-size limit the export reports the system's reason and the
// old file stays, with no temporary beside it.
void TestExportaExcel::sizeLimitKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("xls") << "anterior.xls";
    QTest::newRow("xlsx") << "anterior.xlsx";
}

void TestExportaExcel::sizeLimitKeepsTheOldFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, name);
    const QString path = m_dir->filePath(name);
    writeFile(path, "o ficheiro anterior");
    struct rlimit saved;
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the export can report.
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit keeps its value, because an unprivileged
    // process could not raise it again afterwards.
    const struct rlimit limit{4096, saved.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
    // The limit and the signal handler apply to the whole process, so both are put back right
    // after the export, before any check: a failing QVERIFY returns at once and would leave them
    // in force for later tests.
    const QString line = failureLine(path, QString(), true);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    QVERIFY2(line.contains(QStringLiteral("excede o tamanho máximo")), qPrintable(line));
    QVERIFY2(line.contains(name), qPrintable(line));
    QCOMPARE(readFile(path), QByteArray("o ficheiro anterior"));
    // Hidden files are listed as well, so a temporary whose name begins with a dot would also be
    // noticed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
#else
    QSKIP("file-size limits are POSIX");
#endif
}

#include "test_exportaexcel.moc"
