/*
 * Chooses the locale for numbers and dates and puts the toolkit's own dialogs and menus into
 * European Portuguese. prepareEnvironment works on the process environment, so it has to run
 * before anything reads the locale from there. apply needs the application object: it sets the
 * default locale, then stacks translators on the application. A lookup goes through that stack
 * from the last installed to the first, with the built-in corrections on top of the catalogue
 * files. The translations do not depend on the locale chosen: a German system keeps its number
 * formats and still gets Portuguese texts.
 */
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

// Texts of the file and print dialogs, the edit menus, the spin boxes and
// the file errors that the catalogues above lack, misspell, give in the old
// spelling ("Seleccionar") or only in Brazilian wording ("arquivo",
// "salvar"), in European Portuguese of the current spelling.
struct Correction
{
    // Context and source together are the lookup key and must match the toolkit's strings exactly,
    // including "&", "%1" and line breaks. The same word in another context needs its own row, as
    // "Delete" has.
    const char* context;
    const char* source;
    // Read as UTF-8. Keep the "%1" of the source, since the caller fills it in after translation.
    const char* text;
};
constexpr Correction Corrected[] = {
    {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "File", "Ficheiro"},
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
    {"QAbstractSpinBox", "&Select All", "&Selecionar tudo"},
    {"QAbstractSpinBox", "&Step up", "&Aumentar"},
    {"QAbstractSpinBox", "Step &down", "&Diminuir"},
    {"QCupsPrinterSupport", "Username:", "Nome de utilizador:"},
    {"QFile", "Cannot open destination file: %1",
     "Não foi possível abrir o ficheiro de destino: %1"},
    {"QFile", "Cannot remove source file", "Não foi possível apagar o ficheiro de origem"},
    {"QFile", "Destination file exists", "O ficheiro de destino já existe"},
    {"QFile", "Destination file is the same file.", "O ficheiro de destino é o próprio ficheiro."},
    {"QFile", "Source file does not exist.", "O ficheiro de origem não existe."},
    {"QFileDialog", "%1 File", "Ficheiro %1"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFicheiro não encontrado.\nVerifique se o nome do ficheiro está correto."},
    {"QFileDialog", "All files (*)", "Todos os ficheiros (*)"},
    {"QFileDialog", "Are you sure you want to delete '%1'?",
     "Tem a certeza de que quer apagar '%1'?"},
    {"QFileDialog", "Delete", "Apagar"},
    {"QFileDialog", "File Folder", "Pasta"},
    {"QFileDialog", "Files", "Ficheiros"},
    {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
    {"QFileSystemModel", "Invalid filename", "Nome de ficheiro inválido"},
    {"QIODevice", "No such file or directory", "O ficheiro ou a pasta não existe"},
    {"QIODevice", "Too many open files", "Demasiados ficheiros abertos"},
    {"QIODevice", "file to open is a directory", "o ficheiro a abrir é uma pasta"},
    {"QLineEdit", "&Select All", "&Selecionar tudo"},
    {"QLineEdit", "Select All", "Selecionar tudo"},
    {"QLineEdit", "&Delete", "&Apagar"},
    {"QLineEdit", "Delete", "Apagar"},
    {"QPlatformTheme", "Save", "Gravar"},
    {"QPlatformTheme", "Save All", "Gravar tudo"},
    {"QPrintDialog", "%1 is a directory.\nPlease choose a different file name.",
     "%1 é uma pasta.\nEscolha um nome de ficheiro diferente."},
    {"QPrintDialog", "Local file", "Ficheiro local"},
    {"QPrintDialog", "Print range", "Seleção de páginas"},
    {"QPrintDialog", "Print selection", "Imprimir a seleção"},
    {"QPrintDialog", "Print to File (PDF)", "Imprimir para ficheiro (PDF)"},
    {"QPrintDialog", "Write PDF file", "Gravar ficheiro PDF"},
    {"QPrintSettingsOutput", "Print range", "Seleção de páginas"},
    {"QPrintSettingsOutput", "Selection", "Seleção"},
    {"QPrintWidget", "Output &file:", "&Ficheiro de saída:"},
    {"QSaveFile", "Existing file %1 is not writable",
     "Não é possível escrever no ficheiro existente %1"},
    {"QSaveFile", "Filename refers to a directory", "O nome do ficheiro é o de uma pasta"},
    {"QSaveFile", "Writing canceled by application", "Escrita cancelada pelo programa"},
    {"QWidgetTextControl", "&Delete", "&Apagar"},
    {"QWidgetTextControl", "Delete", "Apagar"},
    {"QWidgetTextControl", "Select All", "Selecionar tudo"},
    {"QWidgetTextControl", "&Select All", "&Selecionar tudo"},
};

// The texts above, asked before the catalogues.
class Corrections : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // The disambiguation and the plural count are ignored, so a row applies to every variant of
    // its text.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        for (const Correction& c : Corrected) {
            if (qstrcmp(context, c.context) == 0 && qstrcmp(sourceText, c.source) == 0)
                return QString::fromUtf8(c.text);
        }
        // A null string means "not here" and sends the lookup on to the next translator; an empty
        // but non-null one would end it with a blank text.
        return {};
    }
    // The base class calls itself empty when no file is loaded, and installing an empty translator
    // returns false and sends no language change event.
    bool isEmpty() const override { return false; }
};

// Full path of a catalogue in the folder, or an empty string when the file does not exist.
QString catalogue(const QString& folder, const char* name)
{
    const QString path = QDir(folder).filePath(QLatin1String(name) + QLatin1String(".qm"));
    return QFileInfo::exists(path) ? path : QString();
}

// A locale name that names no language: the toolkit reads it as C.
bool namesNoLocale(const QByteArray& name)
{
    return name.isEmpty() || name == "C" || name.startsWith("C.") || name == "POSIX";
}

} // namespace

// Value to give LC_ALL, or empty to leave the environment alone. The lookup is passed in, so the
// rule can run without the real environment.
QByteArray environmentOverride(const std::function<QByteArray(const char*)>& variable)
{
    // A non-empty LC_ALL outranks the other variables, so it decides alone.
    const QByteArray all = variable("LC_ALL");
    if (!all.isEmpty())
        return namesNoLocale(all) ? QByteArrayLiteral("pt_PT.UTF-8") : QByteArray();
    const QByteArray lang = variable("LANG");
    // One category that names a language is enough to keep the user's settings. With
    // LANG=pt_BR.UTF-8 and LC_TIME=C, the time names none, but the unset LC_NUMERIC falls back to
    // LANG and the result is empty.
    for (const char* category : {"LC_TIME", "LC_NUMERIC"}) {
        const QByteArray name = variable(category);
        if (!namesNoLocale(name.isEmpty() ? lang : name))
            return {};
    }
    return QByteArrayLiteral("pt_PT.UTF-8");
}

void prepareEnvironment()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QByteArray value = environmentOverride([](const char* name) { return qgetenv(name); });
    if (!value.isEmpty())
        qputenv("LC_ALL", value);
#endif
}

QLocale portuguese()
{
    return QLocale(QLocale::Portuguese, QLocale::Portugal);
}

QLocale chosenLocale(const QLocale& system)
{
    // Only a system without a language is replaced; any real one is kept, Portuguese or not.
    return system.language() == QLocale::C ? portuguese() : system;
}

QStringList translationFiles(const QString& folder)
{
    for (const char* name : EuropeanCatalogues) {
        const QString path = catalogue(folder, name);
        if (!path.isEmpty())
            return {path};
    }
    // Brazilian first, because installTranslations installs in list order and the later file is
    // asked first. Either may be missing, so the list can be empty.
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
        // A file that exists can still fail to load; its translator is deleted at once, while the
        // others belong to the application.
        if (translator->load(file) && QCoreApplication::installTranslator(translator))
            loaded.append(file);
        else
            delete translator;
    }
    // With no catalogue loaded the corrections stay out too, as they would translate only
    // scattered texts.
    if (!loaded.isEmpty())
        QCoreApplication::installTranslator(new Corrections(&app));
    return loaded;
}

void apply(QCoreApplication& app)
{
    QLocale::setDefault(chosenLocale(QLocale::system()));
    installTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace ProgramLocale
