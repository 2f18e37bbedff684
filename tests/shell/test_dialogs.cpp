/*
 * Drives the two start-up dialogs without a user: the tests fill in or dismiss CompletionDialog
 * and PasswordPrompt and check what comes back. Where CompletionDialog::ask() runs a modal dialog,
 * the test first hands whenModal a function that acts on the widget, because ask() returns only
 * once the dialog is closed. The other tests build the dialog themselves and work its child
 * widgets directly, found by object name, so those names are part of what is tested.
 */
#include "support/modaldriver.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "shell/ui/completiondialog.h"
#include "shell/ui/passwordprompt.h"
#include "shelltestsupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

// The questions start-up may ask: how to complete the configuration, and a
// SQL Server login's password.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // A failure in initTestCase makes Qt Test skip the remaining test functions, so none of them
    // runs without a valid home.
    void initTestCase() { QVERIFY(m_home.isValid()); }
    void completionSqlServer();
    void completionEmbeddedOrCancel_data();
    void completionEmbeddedOrCancel();
    void sqlServerNeedsServerAndDatabase();
    void failedTryShowsTheErrorAndAsksAgain();
    void completionTextsFit();
    void passwordIsMasked();
    void noStoreNoDisplayGivesNoPassword();

private:
    TestHome m_home;
};

void TestDialogs::completionSqlServer()
{
    whenModal([](QWidget* w) {
        w->findChild<QRadioButton*>("sqlServer")->setChecked(true);
        // The blanks around the server name are deliberate: setting 2 must come back as
        // "erp01,1433", with the ends trimmed and the comma and port kept.
        w->findChild<QLineEdit*>("server")->setText(" erp01,1433 ");
        w->findChild<QLineEdit*>("database")->setText("ERP");
        w->findChild<QLineEdit*>("user")->setText("relatorios");
        static_cast<QDialog*>(w)->accept();
    });
    ConfigLigacao config;
    QCOMPARE(CompletionDialog::ask(config, nullptr), CompletionChoice::Settings);
    QCOMPARE(config.setting(1), QString("sqlserver"));
    QCOMPARE(config.setting(2), QString("erp01,1433"));
    QCOMPARE(config.setting(3), QString("ERP"));
    QCOMPARE(config.setting(4), QString("relatorios"));
}

void TestDialogs::completionEmbeddedOrCancel_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("embedded chosen") << false;
    QTest::newRow("cancelled") << true;
}

// Both leave the settings alone; only the embedded choice goes on (to build the
// embedded database): Esc cancels the whole completion.
void TestDialogs::completionEmbeddedOrCancel()
{
    QFETCH(bool, cancel);
    whenModal([cancel](QWidget* w) {
        QVERIFY(w->findChild<QRadioButton*>("embedded")->isChecked()); // the default
        if (cancel)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            static_cast<QDialog*>(w)->accept();
    });
    ConfigLigacao config;
    QCOMPARE(CompletionDialog::ask(config, nullptr),
             cancel ? CompletionChoice::Cancel : CompletionChoice::Embedded);
    QCOMPARE(config.setting(1), QString());
}

void TestDialogs::sqlServerNeedsServerAndDatabase()
{
    CompletionDialog dialog;
    // The dialog is never shown here. setChecked and setText emit their signals at once, so the
    // button's state can be read straight after each change.
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());
    dialog.findChild<QRadioButton*>("sqlServer")->setChecked(true);
    QVERIFY(!ok->isEnabled());
    dialog.findChild<QLineEdit*>("server")->setText("erp01");
    QVERIFY(!ok->isEnabled());
    dialog.findChild<QLineEdit*>("database")->setText("ERP");
    QVERIFY(ok->isEnabled()); // the login may stay empty: integrated
}

// After a failed login the error comes first, then the same details again.
void TestDialogs::failedTryShowsTheErrorAndAsksAgain()
{
    QString shown;
    QStringList fields;
    // The captures by reference are sound because ask() blocks below: shown and fields outlive
    // both handlers.
    whenModal([&](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        QVERIFY(message);
        shown = message->text();
        // The second handler is set from inside the first, before accept() closes the message, so
        // that it is waiting when the details dialog opens.
        whenModal([&](QWidget* w) {
            QVERIFY(w->findChild<QRadioButton*>("sqlServer")->isChecked());
            for (const char* name : {"server", "database", "user"})
                fields << w->findChild<QLineEdit*>(name)->text();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        message->accept();
    });
    ConfigLigacao config;
    config.setSetting(1, "sqlserver");
    config.setSetting(2, "erp01,1433");
    config.setSetting(3, "ERP");
    config.setSetting(4, "relatorios");
    // The number and the text both reach the user: 18456 goes between the quotes of the heading,
    // and the text follows after an empty line.
    const AppError failure(18456, "Login failed for user 'relatorios'.");
    QCOMPARE(CompletionDialog::ask(config, &failure), CompletionChoice::Cancel);
    QCOMPARE(shown, QString("Erro de execução '18456':\n\nLogin failed for user 'relatorios'."));
    QCOMPARE(fields, QStringList({"erp01,1433", "ERP", "relatorios"}));
}

// Nothing of the dialog's texts is cut: its title and the fields' hints.
void TestDialogs::completionTextsFit()
{
    CompletionDialog dialog;
    dialog.show();
    // Widths are final only once the window is laid out and shown, so the measuring waits for
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QFontMetrics title(dialog.font());
    QVERIFY2(dialog.width() > title.horizontalAdvance(dialog.windowTitle()) + 100,
             qPrintable(QString::number(dialog.width())));
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        // Each hint is measured in its own field's font, and the field must be more than 8 pixels
        // wider than it.
        const int text = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
        QVERIFY2(edit->width() > text + 8, qPrintable(edit->objectName()));
    }
}

void TestDialogs::passwordIsMasked()
{
    PasswordPrompt prompt("erp01", "ERP", "relatorios");
    auto* edit = prompt.findChild<QLineEdit*>("password");
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QVERIFY(!prompt.remember()); // remembering is offered, never assumed
    edit->setText("s3gredo");
    prompt.findChild<QCheckBox*>("remember")->setChecked(true);
    QCOMPARE(prompt.password(), QString("s3gredo"));
    QVERIFY(prompt.remember());
}

// Without a credential store entry and nobody to ask, there is no password
// (the login then fails with its own message), and quickly.
void TestDialogs::noStoreNoDisplayGivesNoPassword()
{
    LoginPasswords passwords(false);
    QElapsedTimer clock;
    // The home's path in the user name keeps the lookup from matching an entry that happens to
    // exist. The clock covers the whole call, with 20 seconds as the ceiling.
    clock.start();
    const std::optional<QString> p =
        passwords.provider()("tovalune-test-server", "nenhuma", "ninguem-" + m_home.path());
    QVERIFY(!p);
    QVERIFY(clock.elapsed() < 20000);
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
