#include "platform/dataaccess/configligacao.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/embeddeddatabase.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

CompletionPrompt& prompt()
{
    static CompletionPrompt p;
    return p;
}

} // namespace

const QString& ConfigLigacao::keyOf(int n)
{
    static const QString keys[4] = {QStringLiteral("Engine"), QStringLiteral("Server"),
                                    QStringLiteral("Database"), QStringLiteral("User")};
    if (n < 1 || n > 4)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Parâmetro de ligação %1 inexistente.").arg(n));
    return keys[n - 1];
}

void ConfigLigacao::setFile(const QString& path)
{
    m_file = path;
    for (QString& s : m_settings)
        s.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QString section;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || section.compare(Section, Qt::CaseInsensitive) != 0)
            continue;
        const QString key = line.left(eq).trimmed();
        for (int n = 1; n <= 4; ++n)
            if (key.compare(keyOf(n), Qt::CaseInsensitive) == 0)
                m_settings[n - 1] = line.mid(eq + 1).trimmed();
    }
}

QString ConfigLigacao::setting(int n) const
{
    keyOf(n);
    return m_settings[n - 1];
}

void ConfigLigacao::setSetting(int n, const QString& value)
{
    keyOf(n);
    // One line per value: a line break cannot smuggle in another key.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    m_settings[n - 1] = v.trimmed();
}

void ConfigLigacao::setCompletionPrompt(CompletionPrompt p)
{
    prompt() = std::move(p);
}

QString ConfigLigacao::embeddedDatabasePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::toNativeSeparators(base + QStringLiteral("/Tovalune/Tovalune.sqlite"));
}

void ConfigLigacao::useEmbeddedDatabase()
{
    const QString target = embeddedDatabasePath();
    EmbeddedDatabase::build(m_catalogue, target);
    setSetting(1, QStringLiteral("sqlite"));
    setSetting(2, QStringLiteral("(local)"));
    setSetting(3, target);
    setSetting(4, QString());
}

void ConfigLigacao::completar()
{
    if (!m_completionSwitch)
        return;
    const bool forceEmbedded = qEnvironmentVariable("TOVALUNE_EMBEDDED") == QLatin1String("1");
    bool done = false;
    if (prompt() && !forceEmbedded)
        done = prompt()(*this);
    if (!done)
        useEmbeddedDatabase();
    save();
}

void ConfigLigacao::save() const
{
    if (m_file.isEmpty())
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi indicado o ficheiro de configuração."));
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw AppError(AppError::FileError, QStringLiteral("Não foi possível gravar %1: %2")
                                                .arg(m_file, f.errorString()));
    QByteArray out = "[" + Section.toUtf8() + "]\n";
    for (int n = 1; n <= 4; ++n)
        out += keyOf(n).toUtf8() + '=' + m_settings[n - 1].toUtf8() + '\n';
    f.write(out);
    if (!f.commit())
        throw AppError(AppError::FileError, QStringLiteral("Não foi possível gravar %1: %2")
                                                .arg(m_file, f.errorString()));
}
