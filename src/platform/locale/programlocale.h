#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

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

// At start-up, before any window or page is made: the translations from the
// system's Qt translations folder, and chosenLocale(QLocale::system()) as
// the default locale.
void apply(QCoreApplication& app);

} // namespace ProgramLocale
