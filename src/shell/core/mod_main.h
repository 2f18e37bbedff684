#pragma once

#include "platform/dataaccess/basedados.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppError;
class ConfigLigacao;
class SistemaFicheiros;

// Start-up of the program, without widgets: where the configuration file is,
// and the one database connection.

// The command-line text: every argument after the program name, joined by one
// blank, neither split again nor unquoted.
QString commandLineText(const QStringList& arguments);

// FicheiroConfig. The settings folder is baseFolder + "Velkor", or the program
// folder when that folder does not exist. An empty command line names
// "Tovalune.qor" in it; any other text is appended whole to it, even a full
// path and quotes included.
QString deriveConfigFile(const QString& commandLineText, const QString& baseFolder,
                         const QString& programFolder, const SistemaFicheiros& files);

// The folders of the system-wide configuration, the first one winning:
// <dir>/Velkor for each absolute <dir> of $XDG_CONFIG_DIRS (by default
// /etc/xdg); on Windows %PROGRAMDATA%\Velkor. The programs read a file there
// and never write it.
QStringList systemConfigFolders();
// The file lies in one of the system-wide configuration folders.
bool isSystemConfigFile(const QString& path);
// The file to read for the user's file userFile named by commandLineText (as
// for deriveConfigFile): userFile when it exists; otherwise, for a bare
// name, the first system-wide file of that name that exists; otherwise
// userFile, which is then completed.
QString configFileToRead(const QString& userFile, const QString& commandLineText);
// Makes the per-user settings folder (baseFolder/Velkor) on Windows, where no
// launcher does it as on Linux; without it the settings stay in the program's
// folder, so a failure here is no error.
void makeUserSettingsFolder();

// The folder of the executable, native separators, no trailing one.
QString programFolder();

// The program's connection. Reads the configuration file; one that does not
// exist or holds none of settings 1-3 is completed once (catalogue
// programFolder/Catalogos/bd.sql): the user is asked, SQL Server details are
// tried before they are saved, and "Cancelar" ends with AppError Cancelled and
// nothing written. A file that is incomplete or unusable in any other way is
// an error naming the file and what is wrong, and stays as it is. When the
// file lies in the program's folder and that cannot be written, the completed
// file goes to the per-user settings folder (baseFolder/Velkor), and so does
// one naming this user's demonstration database, since another user of the
// program's folder could not open it. A system-wide file is never completed:
// it is read as it is. Then opens
// the connection; the password of a SQL Server login comes from
// passwordProvider, and loginFailed hears of every failed login. Throws AppError.
std::unique_ptr<BaseDados> AbreBaseDados(const QString& ficheiroConfig,
                                         const QString& programFolder,
                                         PasswordProvider passwordProvider = {},
                                         std::function<void(const AppError&)> loginFailed = {});

// The connection of a configuration file that is complete already, for tools
// that never ask and never write: anything missing or wrong in the file is
// an AppError naming the file and what is wrong; a missing file's error says
// how to make one.
std::unique_ptr<BaseDados> openConfiguredDatabase(const QString& ficheiroConfig,
                                                  PasswordProvider passwordProvider = {});

// What createDemonstration made.
struct DemonstrationFiles
{
    QString database;
    QString configuration;
};
// For a start with nobody to ask: builds this user's demonstration database
// and writes a configuration naming it at userFile, or in the per-user
// settings folder when userFile lies in programFolder. A userFile that exists
// (as anything) is left as it is: AppError FileExists naming it.
DemonstrationFiles createDemonstration(const QString& userFile, const QString& programFolder);

// The error text of a missing configuration file, saying how to make one.
QString missingConfigText(const QString& ficheiroConfig);

// "major.minor.revision", plain decimal integers.
QString versionNumber(int major, int minor, int revision);
// The version number of this build.
QString programVersionNumber();
// The text of status-bar panel 6: "Versão: " and the version text.
QString versionStatusText(const QString& versionText);
