#pragma once

#include "platform/dataaccess/basedados.h"

#include <QString>
#include <QStringList>
#include <memory>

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

// The folder of the executable, native separators, no trailing one.
QString programFolder();

// Reads settings 1-3 of the configuration file; when one of them is empty it
// runs the completion step once with the catalogue programFolder/Catalogos/bd.sql.
// Then builds the connection string and opens the connection. The password of a
// SQL Server login comes from passwordProvider. Throws AppError.
std::unique_ptr<BaseDados> AbreBaseDados(const QString& ficheiroConfig,
                                         const QString& programFolder,
                                         PasswordProvider passwordProvider = {});

// "major.minor.revision", plain decimal integers.
QString versionNumber(int major, int minor, int revision);
// The version number of this build.
QString programVersionNumber();
// The text of status-bar panel 6: "Versão: " and the version text.
QString versionStatusText(const QString& versionText);
