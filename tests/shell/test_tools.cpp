/*
 * Tests the message boxes, the sending of keys, the file chooser and the error report that Tools
 * offers. Its dialogs hold up the caller until they are answered, so a test first gives whenModal
 * a callback and then makes the call; the callback inspects the dialog and answers it, and the
 * checks follow once the call has returned. With the order reversed, nobody would answer and the
 * call would not come back. Sent keys arrive through the event loop, so their effects are waited
 * for instead of read at once.
 */
#include "support/modaldriver.h"
#include "platform/dataaccess/apperror.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/tools.h"
#include "shelltestsupport.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// These let the QMessageBox types travel through QTest's columns and QFETCH, which store values in
// a QVariant.
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class TestTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }
    void mensagem_data();
    void mensagem();
    void mensagemOtherKindsShowNothing_data();
    void mensagemOtherKindsShowNothing();
    void enviaTeclasTabMovesFocus();
    void enviaTeclasTypesIntoFocusedField();
    void enviaTeclasBadSyntax();
    void nameFilters_data();
    void nameFilters();
    void escolheFicheiro_data();
    void escolheFicheiro();
    void errorReport();
    void dialogsBelongToTheWindowThatOpensThem();

private:
    TestHome m_home;
};

// Holds copies of what a box showed, so the checks can run after the box has closed. mensagem()
// fills it by position, so the order of the members matters.
struct SeenBox
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The kind sets the buttons and the result: 0 for the boxes with just Ok, 1 or 2 for Ok or Cancel,
// 6 or 7 for Yes or No.
void TestTools::mensagem_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<QString>("answer"); // a button, "Esc" or "Enter"
    QTest::addColumn<int>("result");

    using B = QMessageBox;
    // Kind 1 builds its text from the field and ignores the message: "Data" gives "Campo
    // obrigatório [Data]."
    QTest::newRow("1 field") << 1 << "Data"
                             << "ignored"
                             << "Campo obrigatório [Data]." << B::Warning
                             << B::StandardButtons(B::Ok) << B::Ok << "Ok" << 0;
    // An empty field still brings up the box, with nothing between the brackets.
    QTest::newRow("1 empty field") << 1 << ""
                                   << ""
                                   << "Campo obrigatório []." << B::Warning
                                   << B::StandardButtons(B::Ok) << B::Ok << "Enter" << 0;
    // Kind 2 is the reverse of kind 1: the message is shown and the field plays no part.
    QTest::newRow("2") << 2 << "ignored"
                       << "Não existe informação para as condições solicitadas!"
                       << "Não existe informação para as condições solicitadas!" << B::Information
                       << B::StandardButtons(B::Ok) << B::Ok << "Ok" << 0;
    QTest::newRow("3 ok") << 3 << ""
                          << "Continuar?"
                          << "Continuar?" << B::Information << (B::Ok | B::Cancel) << B::Cancel
                          << "Ok" << 1;
    QTest::newRow("3 cancel") << 3 << ""
                              << "Continuar?"
                              << "Continuar?" << B::Information << (B::Ok | B::Cancel) << B::Cancel
                              << "Cancel" << 2;
    // Escape has to count as Cancel and give 2, not a value of its own.
    QTest::newRow("3 esc") << 3 << ""
                           << "Continuar?"
                           << "Continuar?" << B::Information << (B::Ok | B::Cancel) << B::Cancel
                           << "Esc" << 2;
    // Cancel is the default of kind 3, so Enter gives 2; in kind 4 the default is Yes and Enter
    // gives 6.
    QTest::newRow("3 enter takes the default")
        << 3 << ""
        << "x"
        << "x" << B::Information << (B::Ok | B::Cancel) << B::Cancel << "Enter" << 2;
    QTest::newRow("4 yes") << 4 << ""
                           << "Gravar?"
                           << "Gravar?" << B::Information << (B::Yes | B::No) << B::Yes << "Yes"
                           << 6;
    QTest::newRow("4 no") << 4 << ""
                          << "Gravar?"
                          << "Gravar?" << B::Information << (B::Yes | B::No) << B::Yes << "No" << 7;
    QTest::newRow("4 enter takes the default")
        << 4 << ""
        << "x"
        << "x" << B::Information << (B::Yes | B::No) << B::Yes << "Enter" << 6;
}

void TestTools::mensagem()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(QString, answer);
    QFETCH(int, result);

    SeenBox seen;
    bool wasBox = false;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // Another kind of dialog is closed so that the call under test can return; the test then
        // fails on wasBox instead of hanging.
        if (!box) {
            w->close();
            return;
        }
        wasBox = true;
        // Taken before answering, because the answer closes the box. The default button is a
        // pointer and is turned into its enum value for the comparison.
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                box->standardButton(box->defaultButton())};
        // The keys go to the box itself, so its own default and escape handling picks the button.
        // A text that matches none of the names ends up as No, so a new row must spell its answer
        // exactly.
        if (answer == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (answer == "Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(answer == "Ok"       ? QMessageBox::Ok
                        : answer == "Cancel" ? QMessageBox::Cancel
                        : answer == "Yes"    ? QMessageBox::Yes
                                             : QMessageBox::No)
                ->click();
    });
    QCOMPARE(Tools::MostraMensagem(field, message, kind), result);
    QVERIFY(wasBox);
    QCOMPARE(seen.title, QString("Informação"));
    QCOMPARE(seen.text, shown);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(seen.defaultButton, defaultButton);
}

// Kinds on either side of the valid 1 to 4, with a negative one.
void TestTools::mensagemOtherKindsShowNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("0") << 0;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void TestTools::mensagemOtherKindsShowNothing()
{
    QFETCH(int, kind);
    bool shown = false;
    whenModal(
        [&](QWidget* w) {
            // Closed as well as noted, so that a box shown by mistake cannot block the call.
            shown = true;
            w->close();
        },
        300);
    QCOMPARE(Tools::MostraMensagem("F", "texto", kind), 0);
    QTest::qWait(350); // a box opened late would show up here
    QVERIFY(!shown);
}

namespace {

// The window is a plain member and owns the layout and both fields, so they go when the test ends.
// Creating `first` before `second` sets the Tab order the tests rely on.
struct TwoFields
{
    QWidget window;
    QLineEdit* first;
    QLineEdit* second;
    TwoFields()
    {
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        // Activation takes effect later, through the window system, so tests wait for the window
        // to be active before they look at the focus.
        window.activateWindow();
        first->setFocus();
    }
};

} // namespace

void TestTools::enviaTeclasTabMovesFocus()
{
    TwoFields f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(QApplication::focusWidget(), f.first);
    Tools::EnviaTeclas("{TAB}");
    QCOMPARE(QApplication::focusWidget(), f.first); // delivered after the call returns
    QTRY_COMPARE(QApplication::focusWidget(), f.second);
    // A "+" before a key means Shift, so this is Shift+Tab and the focus goes back.
    Tools::EnviaTeclas("+{TAB}");
    QTRY_COMPARE(QApplication::focusWidget(), f.first);
}

void TestTools::enviaTeclasTypesIntoFocusedField()
{
    TwoFields f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Each key goes to the field focused when its turn comes.
    Tools::EnviaTeclas("ab+c{TAB}x{+}{BACKSPACE}y");
    // In the first field a, b and Shift+c give "abC". After the Tab comes x, then {+} types a real
    // plus sign, {BACKSPACE} deletes it, and y makes "xy". The last key lands in the second field,
    // so once that one is right the first is complete too.
    QTRY_COMPARE(f.second->text(), QString("xy"));
    QCOMPARE(f.first->text(), QString("abC"));
}

void TestTools::enviaTeclasBadSyntax()
{
    try {
        // The error has to come from the call itself; one raised later, when keys are delivered,
        // would miss this catch.
        Tools::EnviaTeclas("{NOSUCHKEY}");
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), int(AppError::InvalidArgument));
    }
}

void TestTools::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // The filter alternates descriptions and patterns, split by '|'. A description that already
    // shows its pattern must not get it a second time.
    QTest::newRow("described") << "Excel (*.xls)|*.xls|Excel 2007 (*.xlsx)|*.xlsx"
                               << QStringList{"Excel (*.xls)", "Excel 2007 (*.xlsx)"};
    QTest::newRow("bare") << "Excel|*.xls" << QStringList{"Excel (*.xls)"};
    // The patterns are split by ';' in the filter, while Qt wants blanks between them inside the
    // brackets.
    QTest::newRow("several patterns")
        << "Folhas|*.xls;*.xlsx" << QStringList{"Folhas (*.xls *.xlsx)"};
    // Nothing in gives an empty list, not a list with one empty filter.
    QTest::newRow("empty") << "" << QStringList{};
}

void TestTools::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(Tools::nameFilters(filter), expected);
}

void TestTools::escolheFicheiro_data()
{
    QTest::addColumn<bool>("withMainWindow");
    QTest::newRow("main window's dialog") << true;
    QTest::newRow("no main window") << false;
}

// Cancel gives "", a new name comes back as typed (no extension added, no
// confirmation), and the next call offers the file chosen before.
void TestTools::escolheFicheiro()
{
    QFETCH(bool, withMainWindow);
    // Declared outside the `if` so that the window lives through all four calls below; it stays
    // null in the other row.
    std::unique_ptr<frmMain> main;
    if (withMainWindow) {
        main = std::make_unique<frmMain>();
        main->show();
    }
    // A folder for each row, so the second does not meet the file made by the first.
    const QString folder = QDir::toNativeSeparators(m_home.path() + (withMainWindow ? "/a" : "/b"));
    QVERIFY(QDir().mkpath(folder));
    const QString existing = folder + QDir::separator() + "antigo.xls";
    writeTextFile(existing, "x");

    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(Tools::EscolheFicheiro("Excel (*.xls)|*.xls"), QString());

    // A name that does not exist, without extension.
    const QString typed = folder + QDir::separator() + "relatorio";
    QStringList filters;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        // The name Qt gives the field inside its own file dialog; a native system dialog has no
        // such child, so this depends on Qt's dialog being used.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(edit);
        edit->setText(typed);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes it callable,
        // and as it is virtual, QFileDialog's version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(Tools::EscolheFicheiro("Excel (*.xls)|*.xls"), typed);
    QCOMPARE(filters, QStringList{"Excel (*.xls)"});
    // Choosing a name only returns it: the file must not have been created.
    QVERIFY(!QFileInfo::exists(typed));

    // An existing file is returned without asking to replace it.
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(existing);
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(Tools::EscolheFicheiro("Excel (*.xls)|*.xls"), existing);

    // The next call offers it again: accepting at once returns it.
    QStringList offered;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // Read before accepting, so it shows what the dialog held on opening and not the outcome
        // of the test's own action.
        offered = dialog->selectedFiles();
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(Tools::EscolheFicheiro("Excel (*.xls)|*.xls"), existing);
    // Checked first because first() needs a list that is not empty.
    QCOMPARE(offered.size(), 1);
    // QFileDialog gives paths with '/', while the chooser returns native separators.
    QCOMPARE(QDir::toNativeSeparators(offered.first()), existing);
}

void TestTools::errorReport()
{
    const AppError error(3265, "O item não existe.");
    // The number stands in quotes, followed by a colon and a blank line before the description.
    QCOMPARE(Tools::errorReportText(error),
             QString("Erro de execução '3265':\n\nO item não existe."));
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    Tools::showErrorReport(error);
    // Ties the box to errorReportText(), whose exact wording is checked above.
    QCOMPARE(text, Tools::errorReportText(error));
    QCOMPARE(icon, QMessageBox::Critical);
}

// While a modal window opened from the main window is up (as the report
// window is), the file chooser and the message boxes are its own: shown
// over it, never bringing the main window in front of it. The main window
// keeps its file dialog for the next call.
void TestTools::dialogsBelongToTheWindowThatOpensThem()
{
    frmMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QDialog report; // no owner window, as the report window is opened
    // Set before show(), when modality takes effect. show() returns at once, unlike exec(), so the
    // test can go on with the window open.
    report.setModal(true);
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    // The checks below mean something only if the report window really is the active modal one.
    QCOMPARE(QApplication::activeModalWidget(), &report);

    QWidget* fileDialogParent = nullptr;
    whenModal([&](QWidget* w) {
        // The parent is noted while the dialog is open, which is the moment that decides what it
        // appears over.
        fileDialogParent = w->parentWidget();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QCOMPARE(Tools::EscolheFicheiro("Excel (*.xls)|*.xls"), QString());
    QCOMPARE(fileDialogParent, &report);
    // Checked after the chooser has closed: the main window's dialog must have the main window as
    // its parent.
    QCOMPARE(main.CommonDialog1()->parentWidget(), &main);

    QWidget* boxParent = nullptr;
    whenModal([&](QWidget* w) {
        boxParent = w->parentWidget();
        static_cast<QDialog*>(w)->accept();
    });
    Tools::MostraMensagem(QString(), "Não existe informação para as condições solicitadas!", 2);
    QCOMPARE(boxParent, &report);

    // Reset so that the value from the message box cannot pass for the error report's parent.
    boxParent = nullptr;
    whenModal([&](QWidget* w) {
        boxParent = w->parentWidget();
        static_cast<QDialog*>(w)->accept();
    });
    Tools::showErrorReport(AppError(3265, "O item não existe."));
    QCOMPARE(boxParent, &report);
}

// These tests need real widgets, hence a full QApplication.
QTEST_MAIN(TestTools)
#include "test_tools.moc"
