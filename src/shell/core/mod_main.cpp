#include "shell/core/mod_main.h"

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

QString programFolder()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder;
}

std::unique_ptr<BaseDados> AbreBaseDados(const QString& ficheiroConfig,
                                         const QString& programFolder,
                                         PasswordProvider passwordProvider)
{
    ConfigLigacao config;
    config.setFile(ficheiroConfig);
    if (config.setting(1).isEmpty() || config.setting(2).isEmpty() || config.setting(3).isEmpty()) {
        config.setCatalogueFile(programFolder + QDir::separator() +
                                QDir::toNativeSeparators(CatalogueFile));
        config.setCompletionSwitch(true);
        config.completar();
    }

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
