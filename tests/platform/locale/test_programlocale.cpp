// The toolkit's texts in Portuguese and the locale of dates and numbers, as
// both programs set them at start-up, on a system with the C locale.
#include "platform/grid/gridformat.h"
#include "platform/grid/gridmodel.h"
#include "platform/locale/programlocale.h"
#include "report/output/reportprint.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Removes each "&", not just the first, so "&Sim" becomes "Sim" and a doubled "&&" would vanish as
// well. The argument is taken by value, which leaves the caller's string as it was.
QString withoutAccessKey(QString text)
{
    return text.remove(u'&');
}

} // namespace

// The cases that need the C locale main() asks for; Windows reads the user's
// own locale instead (Wine's is English), which the program keeps.
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_C_LOCALE() QSKIP("Windows has no C locale: the user's regional settings apply")
#else
// An expression that does nothing, so that the macro still takes its semicolon and reads as one
// statement.
#define SKIP_WITHOUT_C_LOCALE() (void)0
#endif

// The cases install nothing themselves: they read the default locale and the translators that
// main() sets on the application before the first case runs.
class TestProgramLocale : public QObject
{
    Q_OBJECT

private slots:
    // The system locale is passed in as a value, so these rows don't depend on the machine. The C
    // locale is replaced by pt_PT, while a real one is kept even when it is not Portuguese.
    void chosenLocale_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("C") << QLocale::c() << "pt_PT";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "en_US";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "de_DE";
        QTest::newRow("pt_PT") << QLocale(QLocale::Portuguese, QLocale::Portugal) << "pt_PT";
    }

    void chosenLocale()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, chosen);
        QCOMPARE(ProgramLocale::chosenLocale(system).name(), chosen);
    }

    // The system here has the C locale (set in main).
    void defaultLocaleIsPortugueseOnTheCLocale()
    {
        SKIP_WITHOUT_C_LOCALE();
        // The system must still report C here; otherwise the pt_PT below could have come from the
        // machine and would prove nothing about apply().
        QCOMPARE(QLocale::system().language(), QLocale::C);
        QCOMPARE(QLocale().name(), QStringLiteral("pt_PT"));
        // Looks in Qt's own translations directory, so an installation without the catalogues
        // shows up here and not just as untranslated texts in the cases below.
        QVERIFY(!ProgramLocale::translationFiles(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                     .isEmpty());
    }

    void toolkitTextsArePortuguese_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        struct Text
        {
            const char* context;
            const char* source;
            const char* translation;
        };
        // Context and source must match the toolkit's strings to the letter, access key included,
        // because the two together are the lookup key. That is why "&Select All" stands here once
        // for each context.
        const Text texts[] = {
            {"QPlatformTheme", "&Yes", "&Sim"},
            {"QPlatformTheme", "&No", "&Não"},
            {"QPlatformTheme", "Cancel", "Cancelar"},
            // European wording where the older European catalogue has it.
            {"QFileDialog", "File &name:", "&Nome do Ficheiro:"},
            {"QFileDialog", "Look in:", "Procurar em:"},
            {"QPrintDialog", "Print", "Imprimir"},
            // Our corrections: misspelt, missing, or Brazilian ("arquivo").
            {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
            {"QAbstractFileIconProvider", "Folder", "Pasta"},
            {"QPrintDialog", "Print to File (PDF)", "Imprimir para ficheiro (PDF)"},
            // One spelling, the current one, in the edit menus of a field and
            // a date, the spin arrows and the print range.
            {"QLineEdit", "&Select All", "&Selecionar tudo"},
            {"QAbstractSpinBox", "&Select All", "&Selecionar tudo"},
            {"QAbstractSpinBox", "&Step up", "&Aumentar"},
            {"QAbstractSpinBox", "Step &down", "&Diminuir"},
            {"QPrintSettingsOutput", "Print range", "Seleção de páginas"},
            // File errors in the program's messages.
            {"QSaveFile", "Filename refers to a directory", "O nome do ficheiro é o de uma pasta"},
            {"QIODevice", "No such file or directory", "O ficheiro ou a pasta não existe"},
        };
        // The context goes into the row name because a source text can occur twice: "QLineEdit
        // &Select All" and "QAbstractSpinBox &Select All" stay apart in the log. The translations
        // are read as UTF-8 for the sake of letters such as "ã".
        for (const Text& t : texts)
            QTest::addRow("%s %s", t.context, t.source)
                << QString::fromLatin1(t.context) << QString::fromUtf8(t.source)
                << QString::fromUtf8(t.translation);
    }

    void toolkitTextsArePortuguese()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, translation);
        // translate() returns the source text when it finds no entry, so a missing translation
        // fails with the English text as the actual value. The temporary byte arrays live until
        // the call has returned, which keeps both pointers valid.
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(),
                                             source.toUtf8().constData()),
                 translation);
    }

    // LC_ALL is set to Portuguese only where the environment names no locale
    // for dates and numbers.
    void environmentOverride_data()
    {
        // An empty expected value means that the environment is left as it is.
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray pt = "pt_PT.UTF-8";
        QTest::newRow("nothing set") << QStringList() << pt;
        // LC_ALL outranks LANG, so the Portuguese LANG has no effect here and the override is
        // still needed.
        QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C", "LANG=pt_PT.UTF-8"} << pt;
        QTest::newRow("LC_ALL=POSIX") << QStringList{"LC_ALL=POSIX"} << pt;
        QTest::newRow("LANG=C.UTF-8") << QStringList{"LANG=C.UTF-8"} << pt;
        QTest::newRow("LC_ALL=de_DE") << QStringList{"LC_ALL=de_DE.UTF-8"} << QByteArray();
        QTest::newRow("LANG=en_GB") << QStringList{"LANG=en_GB.UTF-8"} << QByteArray();
        // LC_TIME alone names a real locale, and that is enough to leave the user's settings in
        // place.
        QTest::newRow("LANG=C, LC_TIME=pt_PT")
            << QStringList{"LANG=C", "LC_TIME=pt_PT.UTF-8"} << QByteArray();
        // A category variable counts only if it names a real locale; LC_NUMERIC=C is the same as
        // no choice.
        QTest::newRow("LANG=C, LC_NUMERIC=C") << QStringList{"LANG=C", "LC_NUMERIC=C"} << pt;
    }

    void environmentOverride()
    {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, expected);
        // Answers from the row's list in place of the process environment, so no real variable is
        // changed. The name is the part before the first "=" and the value is the rest; for a name
        // not in the list the result is empty, like a variable that is not set.
        const auto variable = [&](const char* name) {
            for (const QString& entry : environment)
                if (entry.section(u'=', 0, 0) == QLatin1String(name))
                    return entry.section(u'=', 1).toUtf8();
            return QByteArray();
        };
        QCOMPARE(ProgramLocale::environmentOverride(variable), expected);
    }

    // A field's edit menu in one spelling, the current one.
    void fieldMenu()
    {
        QLineEdit field;
        // The caller owns the menu that createStandardContextMenu() returns. Declared after the
        // field, it is destroyed before it.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        // An action's text may carry its shortcut after a tab: "&Selecionar tudo\tCtrl+A" is cut
        // at the tab and then loses the "&". Separators add empty strings, which do no harm to
        // contains().
        for (const QAction* action : menu->actions())
            texts << withoutAccessKey(action->text().section(u'\t', 0, 0));
        QVERIFY2(texts.contains(QStringLiteral("Selecionar tudo")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("Apagar")), qPrintable(texts.join(u'|')));
    }

    void messageBoxButtons()
    {
        // The box is never shown: its standard buttons exist, with their texts, as soon as it is
        // constructed.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Informação"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(withoutAccessKey(box.button(QMessageBox::Yes)->text()), QStringLiteral("Sim"));
        QCOMPARE(withoutAccessKey(box.button(QMessageBox::No)->text()), QStringLiteral("Não"));
        QCOMPARE(withoutAccessKey(box.button(QMessageBox::Cancel)->text()),
                 QStringLiteral("Cancelar"));
        QCOMPARE(withoutAccessKey(box.button(QMessageBox::Ok)->text()), QStringLiteral("OK"));
    }

    void fileDialog()
    {
        QFileDialog dialog;
        // The labels looked up below are widgets of Qt's own dialog; a native one would not have
        // them. The option has to be set before show().
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // These are the object names Qt gives the parts inside its dialog. A Qt that renamed them
        // would give null pointers, which the check below catches before they are used.
        auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(fileName && lookIn && buttons);
        QCOMPARE(withoutAccessKey(fileName->text()), QStringLiteral("Nome do Ficheiro:"));
        QCOMPARE(lookIn->text(), QStringLiteral("Procurar em:"));
        QCOMPARE(withoutAccessKey(buttons->button(QDialogButtonBox::Open)->text()),
                 QStringLiteral("Abrir"));
        QCOMPARE(withoutAccessKey(buttons->button(QDialogButtonBox::Cancel)->text()),
                 QStringLiteral("Cancelar"));
        dialog.reject();
    }

    void calendarPopup()
    {
        SKIP_WITHOUT_C_LOCALE();
        QDateEdit edit(QDate(2026, 12, 18));
        // calendarWidget() returns null unless the popup is enabled, so this comes first.
        edit.setCalendarPopup(true);
        QCalendarWidget* calendar = edit.calendarWidget();
        QVERIFY(calendar);
        QCOMPARE(calendar->locale().name(), QStringLiteral("pt_PT"));
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        // Portuguese month names are written in lower case, and the button shows the locale's name
        // unchanged.
        QCOMPARE(month->text(), QStringLiteral("dezembro"));
    }

    // The grid's amounts and the printed title's date follow the chosen locale.
    void datesAndNumbers()
    {
        SKIP_WITHOUT_C_LOCALE();
        const Currency amount = *Currency::fromString(QStringLiteral("-1234567.5"));
        // Groups are parted by a no-break space (U+00A0) and decimals by a comma, filled up to two
        // places: -1234567.5 gives "-1 234 567,50". An ordinary space in the result would fail the
        // comparison.
        const QString expected = QStringLiteral("-1\u00a0234\u00a0567,50");
        QCOMPARE(GridFormat::formatAmount(amount), expected);
        // The model is given no locale, so it shows the default one; formatting with it must agree
        // with formatAmount(), which is passed none.
        GridModel model;
        QCOMPARE(model.locale().name(), QStringLiteral("pt_PT"));
        QCOMPARE(GridFormat::formatValue(QVariant::fromValue(amount), GridColumnType::Currency,
                                         GridFormat::AmountPattern, model.locale()),
                 expected);

        // Just the end of the title is compared, where the date stands as day/month/year; the
        // wording before it may change without touching this case.
        const QString title = ReportPrint::pageTitle(true, QDate(2026, 12, 18));
        QVERIFY2(title.endsWith(QStringLiteral("  Data Referência - 18/12/2026")),
                 qPrintable(title));
    }
};

// The order matters. LC_ALL is set before the application exists, because Qt takes the system
// locale from the environment, and it outranks whatever LANG or LC_* the machine has. apply()
// needs the application object, and must run before a case creates widgets that take their texts
// and locale at construction.
int main(int argc, char** argv)
{
    // A machine with no locale of its own.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    ProgramLocale::apply(app);
    TestProgramLocale test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_programlocale.moc"
