#pragma once

#include <QString>

// The per-user configuration folder of the platform (no trailing separator).
class PastasSistema
{
public:
    QString baseFolder() const;
};

class SistemaFicheiros
{
public:
    bool folderExists(const QString& path) const;
};

// Turns the version number "major.minor.revision" into the text the status
// bar shows after "Versão: ".
class VersaoApp
{
public:
    void setVersion(const QString& number) { m_number = number; }
    QString versionText() const { return m_number; }

private:
    QString m_number;
};
