#include "platform/locale/programlocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace ProgramLocale {

namespace {

// A complete catalogue in European Portuguese, when the system has one.
const char* const EuropeanCatalogues[] = {"qtbase_pt_PT", "qtbase_pt"};
// Otherwise the complete Brazilian one, under the older European catalogue
// (fewer texts, the right words).
const char* const BrazilianCatalogue = "qtbase_pt_BR";
const char* const OlderEuropeanCatalogue = "qt_pt_PT";

QString catalogue(const QString& folder, const char* name)
{
    const QString path = QDir(folder).filePath(QLatin1String(name) + QLatin1String(".qm"));
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace

QLocale portuguese()
{
    return QLocale(QLocale::Portuguese, QLocale::Portugal);
}

QLocale chosenLocale(const QLocale& system)
{
    return system.language() == QLocale::C ? portuguese() : system;
}

QStringList translationFiles(const QString& folder)
{
    for (const char* name : EuropeanCatalogues) {
        const QString path = catalogue(folder, name);
        if (!path.isEmpty())
            return {path};
    }
    QStringList files;
    for (const char* name : {BrazilianCatalogue, OlderEuropeanCatalogue}) {
        const QString path = catalogue(folder, name);
        if (!path.isEmpty())
            files.append(path);
    }
    return files;
}

QStringList installTranslations(QCoreApplication& app, const QString& folder)
{
    QStringList loaded;
    // The translator installed last is asked first.
    for (const QString& file : translationFiles(folder)) {
        auto* translator = new QTranslator(&app);
        if (translator->load(file) && QCoreApplication::installTranslator(translator))
            loaded.append(file);
        else
            delete translator;
    }
    return loaded;
}

void apply(QCoreApplication& app)
{
    QLocale::setDefault(chosenLocale(QLocale::system()));
    installTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace ProgramLocale
