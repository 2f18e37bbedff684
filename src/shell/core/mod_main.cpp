#include "shell/core/mod_main.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/systemservices.h"

#include <QCoreApplication>
#include <QDir>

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
    if (!files.folderExists(settingsFolder))
        settingsFolder = programFolder;
    if (commandLineText.isEmpty())
        return settingsFolder + sep + DefaultConfigFile;
    return settingsFolder + sep + commandLineText;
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
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder;
}

namespace {

std::unique_ptr<BaseDados> connect(const ConfigLigacao& config, PasswordProvider passwordProvider)
{
    StringLigacao connection;
    connection.setProvider(Provider);
    connection.setNumericOption(1);
    for (int n = 1; n <= 4; ++n)
        connection.setPart(n, config.setting(n));

    auto bd = std::make_unique<BaseDados>();
    bd->setPasswordProvider(std::move(passwordProvider));
    bd->Ligar(connection.connectionString());
    return bd;
}

// Where a file of the program's folder is saved when that folder cannot be
// written: the same name under the per-user settings folder. Empty for a file
// elsewhere.
QString fallbackFor(const QString& ficheiroConfig, const QString& programFolder)
{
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
    config.requireComplete();
    return connect(config, std::move(passwordProvider));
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
