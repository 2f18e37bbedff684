/*
 * Builds the name under which a login's password is stored, offers a provider that looks passwords
 * up by that name, and recognises login failures.
 */
#include "shell/core/credentialstore.h"

namespace CredentialStore {

QString entryName(const QString& server, const QString& database, const QString& user)
{
    return user + u'@' + server + u'/' + database;
}

PasswordProvider storedPasswordProvider()
{
    return [](const QString& server, const QString& database, const QString& user) {
        return read(entryName(server, database, user));
    };
}

// The description counts as well, so an error with another number can still match.
bool isLoginFailure(int errorNumber, const QString& description)
{
    // 18456: SQL Server's "Login failed for user".
    return errorNumber == 18456 || description.contains(QLatin1String("18456")) ||
           description.contains(QLatin1String("Login failed"), Qt::CaseInsensitive);
}

} // namespace CredentialStore
