/*
 * Works out which configuration file applies, turns its settings into a connection string and
 * opens the database from it. deriveConfigFile names the user's path and configFileToRead may swap
 * it for a system-wide one; AbreBaseDados may complete a blank file before connecting, while
 * openConfiguredDatabase does not. Both end in the local connect, and connectNaming adds the
 * file's path to errors when the file is system-wide. Failures travel as AppError exceptions.
 */
#include "shell/core/mod_main.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/plainfile.h"
#include "platform/dataaccess/systemservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString SettingsSubfolder = QStringLiteral("Velkor");
const QString DefaultConfigFile = QStringLiteral("Tovalune.qor");
const QString CatalogueFile = QStringLiteral("Catalogos/bd.sql");
const QString Provider = QStringLiteral("MSDataShape");

} // namespace

QString commandLineText(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}

QString deriveConfigFile(const QString& commandLineText, const QString& baseFolder,
                         const QString& programFolder, const SistemaFicheiros& files)
{
    const QChar sep = QDir::separator();
    QString settingsFolder = baseFolder + sep + SettingsSubfolder;
    // Only the folder's existence is tested, not the file's, so on Windows makeUserSettingsFolder
    // has to run earlier for a new user's folder to be picked here.
    if (!files.folderExists(settingsFolder))
        settingsFolder = programFolder;
    if (commandLineText.isEmpty())
        return settingsFolder + sep + DefaultConfigFile;
    return settingsFolder + sep + commandLineText;
}

QStringList systemConfigFolders()
{
#ifdef Q_OS_WIN
    QString base = qEnvironmentVariable("PROGRAMDATA");
    if (base.isEmpty())
        base = QStringLiteral("C:\\ProgramData");
    return {QDir::toNativeSeparators(QDir::cleanPath(base)) + QDir::separator() +
            SettingsSubfolder};
#else
    // An unset variable splits into one empty entry, which is not absolute, so the default below
    // applies. "/a:b:/c/" gives /a/Velkor and /c/Velkor.
    QStringList folders;
    // Relative entries are invalid and ignored, as the XDG rules say.
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':'))
        if (QDir::isAbsolutePath(dir))
            folders << QDir::cleanPath(dir) + u'/' + SettingsSubfolder;
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg/") + SettingsSubfolder;
    return folders;
#endif
}

bool isSystemConfigFile(const QString& path)
{
    // Only the direct parent folder is compared, so a file in a subfolder of a system-wide folder
    // does not count.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // Windows' file names are not case-sensitive.
    const Qt::CaseSensitivity cs =
        QDir::separator() == u'\\' ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString& system : systemConfigFolders())
        if (folder.compare(QDir::toNativeSeparators(system), cs) == 0)
            return true;
    return false;
}

QString configFileToRead(const QString& userFile, const QString& commandLineText)
{
    // Anything found at userFile other than Missing keeps that path, so an unusable entry there is
    // not hidden behind a system-wide file.
    if (PlainFile::kindOf(userFile, false) != PlainFile::Kind::Missing)
        return userFile;
    const QString name = commandLineText.isEmpty() ? DefaultConfigFile : commandLineText;
    // Only a plain file name: a path of the user's own is never swapped for another.
    if (name.contains(u'/') || name.contains(u'\\') || name == u".." || name == u".")
        return userFile;
    for (const QString& folder : systemConfigFolders()) {
        const QString candidate = folder + QDir::separator() + name;
        if (PlainFile::kindOf(candidate, false) != PlainFile::Kind::Missing)
            return candidate;
    }
    return userFile;
}

void makeUserSettingsFolder()
{
#ifdef Q_OS_WIN
    const PastasSistema folders;
    QDir().mkpath(folders.baseFolder() + QDir::separator() + SettingsSubfolder);
#endif
}

QString programFolder()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    // The length test keeps a bare "/" from being emptied. Callers add their own separator, and
    // fallbackFor builds its prefix that way.
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder;
}

namespace {

// Settings 1 to 4 become the connection parts of the same number. The provider is set before
// Ligar, so that it is in place when the login needs a password, and a throw from Ligar frees the
// unfinished BaseDados through its unique_ptr.
std::unique_ptr<BaseDados> connect(const ConfigLigacao& config, PasswordProvider passwordProvider)
{
    StringLigacao connection;
    connection.setProvider(Provider);
    connection.setNumericOption(1);
    for (int n = 1; n <= 4; ++n)
        connection.setPart(n, config.setting(n));
    connection.setSecurity(config.encrypt(), config.trustServerCertificate());

    auto bd = std::make_unique<BaseDados>();
    bd->setPasswordProvider(std::move(passwordProvider));
    bd->Ligar(connection.connectionString());
    return bd;
}

// A failed connection of a system-wide file says which file was read: the
// user did not write it and may not know it is there.
std::unique_ptr<BaseDados> connectNaming(const ConfigLigacao& config,
                                         const std::function<std::unique_ptr<BaseDados>()>& open)
{
    if (!isSystemConfigFile(config.file()))
        return open();
    try {
        return open();
    } catch (const AppError& e) {
        throw AppError(e.number(),
                       e.description() +
                           QStringLiteral(" (configuração lida de %1)")
                               .arg(MessageText::quoted(QDir::toNativeSeparators(config.file()))));
    }
}

// Where a file of the program's folder is saved when that folder cannot be
// written: the same name under the per-user settings folder. Empty for a file
// elsewhere.
QString fallbackFor(const QString& ficheiroConfig, const QString& programFolder)
{
    // With the separator in the prefix, /opt/app does not match /opt/app2/x.qor. For
    // /opt/app/sub/x.qor the part after the prefix, sub/x.qor, is kept under the settings folder.
    const QString prefix = programFolder + QDir::separator();
    if (!ficheiroConfig.startsWith(prefix))
        return {};
    const PastasSistema folders;
    return folders.baseFolder() + QDir::separator() + SettingsSubfolder + QDir::separator() +
           ficheiroConfig.mid(prefix.size());
}

} // namespace

std::unique_ptr<BaseDados> AbreBaseDados(const QString& ficheiroConfig,
                                         const QString& programFolder,
                                         PasswordProvider passwordProvider,
                                         std::function<void(const AppError&)> loginFailed)
{
    // The provider is copied into each connect, since the check below may run more than once. An
    // AppError goes to loginFailed, if one is set, whatever its number, and is thrown on so that
    // the caller or the completion sees it too.
    auto tryConnect = [&](const ConfigLigacao& c) {
        try {
            return connect(c, passwordProvider);
        } catch (const AppError& e) {
            if (loginFailed)
                loginFailed(e);
            throw;
        }
    };

    ConfigLigacao config;
    config.setFile(ficheiroConfig);
    if (config.problem())
        throw *config.problem();
    // Must come before the isBlank branch: a blank system-wide file then ends in requireComplete
    // instead of being completed and written.
    if (isSystemConfigFile(ficheiroConfig)) {
        config.requireComplete();
        return connectNaming(config, [&] { return tryConnect(config); });
    }
    // Filled only by a check that succeeds, as a throw from tryConnect skips the assignment. It
    // stays null when the file needed no completing or no check ran, and the last line connects
    // then.
    std::unique_ptr<BaseDados> tried;
    if (config.isBlank()) {
        config.setCatalogueFile(programFolder + QDir::separator() +
                                QDir::toNativeSeparators(CatalogueFile));
        config.setFallbackFile(fallbackFor(ficheiroConfig, programFolder));
        // The connection that proved the settings is the program's connection.
        config.setConnectionCheck([&](const ConfigLigacao& c) { tried = tryConnect(c); });
        config.setCompletionSwitch(true);
        config.completar();
    }
    config.requireComplete();
    return tried ? std::move(tried) : tryConnect(config);
}

std::unique_ptr<BaseDados> openConfiguredDatabase(const QString& ficheiroConfig,
                                                  PasswordProvider passwordProvider)
{
    ConfigLigacao config;
    config.setFile(ficheiroConfig);
    // The text on how to make a file is used only when the file is absent and no problem was
    // noted; other cases go on to requireComplete.
    if (!config.fileExists() && !config.problem())
        throw AppError(AppError::FileError, missingConfigText(ficheiroConfig));
    config.requireComplete();
    // The provider can be moved because connectNaming calls open exactly once on either path.
    return connectNaming(config, [&] { return connect(config, std::move(passwordProvider)); });
}

DemonstrationFiles createDemonstration(const QString& userFile, const QString& programFolder)
{
    ConfigLigacao config;
    config.setFile(userFile);
    if (config.fileExists())
        throw AppError(AppError::FileExists,
                       QStringLiteral("O ficheiro de configuração %1 já existe; não foi alterado.")
                           .arg(MessageText::quoted(QDir::toNativeSeparators(userFile))));
    config.setCatalogueFile(programFolder + QDir::separator() +
                            QDir::toNativeSeparators(CatalogueFile));
    config.setFallbackFile(fallbackFor(userFile, programFolder));
    config.useEmbeddedDatabase();
    config.saveToUserFolder();
    // The path comes from config and not from userFile, because saving may have gone to the
    // fallback file.
    return {config.setting(3), config.file()};
}

QString missingConfigText(const QString& ficheiroConfig)
{
    // The six values go into one arg call, which replaces them in a single pass, so a "%2" inside
    // the file's path stays as it is.
    return QStringLiteral("O ficheiro de configuração %1 não existe. Crie-o com "
                          "\"tovalune-report --criar-demonstracao\" (a base de dados de "
                          "demonstração) ou escreva nele a secção [%2] com as chaves %3, %4, %5 "
                          "e %6 (veja \"man tovalune.qor\").")
        .arg(MessageText::quoted(QDir::toNativeSeparators(ficheiroConfig)), ConfigLigacao::Section,
             ConfigLigacao::keyOf(1), ConfigLigacao::keyOf(2), ConfigLigacao::keyOf(3),
             ConfigLigacao::keyOf(4));
}

QString versionNumber(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString programVersionNumber()
{
    return versionNumber(TOVALUNE_VERSION_MAJOR, TOVALUNE_VERSION_MINOR, TOVALUNE_VERSION_PATCH);
}

QString versionStatusText(const QString& versionText)
{
    return QStringLiteral("Versão: ") + versionText;
}
