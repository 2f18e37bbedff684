#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

class QCoreApplication;

// Every text of the program is Portuguese, so the toolkit's own texts (the
// standard dialogs and buttons) are too, whatever the system's language.
// Dates and numbers follow the system's locale; a system that names none
// (C or POSIX) gets Portuguese (Portugal).
namespace ProgramLocale {

// Portuguese (Portugal).
QLocale portuguese();

// The locale for dates and numbers on a system whose locale is `system`.
QLocale chosenLocale(const QLocale& system);

// The toolkit's Portuguese catalogues found in `folder`, in the order they
// are installed: a complete European Portuguese one where the system has
// it; otherwise the complete Brazilian one and then the older European one,
// whose wording ("Ficheiro", not "Arquivo") wins wherever it has a text.
QStringList translationFiles(const QString& folder);

// Installs those catalogues in the application, and over them corrections
// of our own (texts of the file and print dialogs they lack, misspell or
// give in Brazilian wording); returns the files loaded.
QStringList installTranslations(QCoreApplication& app, const QString& folder);

// The value to give LC_ALL so that the toolkit's own system locale (the
// dates of the file dialog, for one) is Portuguese (Portugal) where the
// environment names no locale for dates and numbers (unset, C, C.UTF-8 or
// POSIX); empty where it names one. `variable` reads the environment.
QByteArray environmentOverride(const std::function<QByteArray(const char*)>& variable);

// Before the application object exists, on systems whose locale comes from
// the environment: sets LC_ALL to environmentOverride() where it says so.
void prepareEnvironment();

// At start-up, before any window or page is made: the translations from the
// system's Qt translations folder, and chosenLocale(QLocale::system()) as
// the default locale.
void apply(QCoreApplication& app);

} // namespace ProgramLocale
