#include "modaldriver.h"
#include "platform/dataaccess/configligacao.h"
#include "shell/ui/completiondialog.h"
#include "shell/ui/passwordprompt.h"
#include "shelltestsupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The questions start-up may ask: how to complete the configuration, and a
// SQL Server login's password.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }
    void completionSqlServer();
    void completionEmbeddedOrCancel_data();
    void completionEmbeddedOrCancel();
    void sqlServerNeedsServerAndDatabase();
    void passwordIsMasked();
    void noStoreNoDisplayGivesNoPassword();

private:
    TestHome m_home;
};

void TestDialogs::completionSqlServer()
{
    whenModal([](QWidget* w) {
        w->findChild<QRadioButton*>("sqlServer")->setChecked(true);
        w->findChild<QLineEdit*>("server")->setText(" erp01,1433 ");
        w->findChild<QLineEdit*>("database")->setText("ERP");
        w->findChild<QLineEdit*>("user")->setText("relatorios");
        static_cast<QDialog*>(w)->accept();
    });
    ConfigLigacao config;
    QVERIFY(CompletionDialog::ask(config));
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

// Both leave the settings alone: the completion step then builds the
// embedded database.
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
    QVERIFY(!CompletionDialog::ask(config));
    QCOMPARE(config.setting(1), QString());
}

void TestDialogs::sqlServerNeedsServerAndDatabase()
{
    CompletionDialog dialog;
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());
    dialog.findChild<QRadioButton*>("sqlServer")->setChecked(true);
    QVERIFY(!ok->isEnabled());
    dialog.findChild<QLineEdit*>("server")->setText("erp01");
    QVERIFY(!ok->isEnabled());
    dialog.findChild<QLineEdit*>("database")->setText("ERP");
    QVERIFY(ok->isEnabled()); // the login may stay empty: integrated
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
    clock.start();
    const std::optional<QString> p =
        passwords.provider()("tovalune-test-server", "nenhuma", "ninguem-" + m_home.path());
    QVERIFY(!p);
    QVERIFY(clock.elapsed() < 20000);
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
