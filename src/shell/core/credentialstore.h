#pragma once

#include "platform/dataaccess/basedados.h"

#include <QString>
#include <optional>

// Passwords of SQL Server logins in the system credential store (Secret
// Service, KWallet, Windows Credential Manager, macOS Keychain). Nothing is
// ever written anywhere else; without a store every call simply fails.
namespace CredentialStore {

// The entry name of one login: "user@server/database".
QString entryName(const QString& server, const QString& database, const QString& user);

std::optional<QString> read(const QString& entry);
bool write(const QString& entry, const QString& password);
void remove(const QString& entry);

// A provider for BaseDados that answers from the store only (no prompt).
PasswordProvider storedPasswordProvider();

// True when an error number is the server's "login failed" (a wrong password).
bool isLoginFailure(int errorNumber, const QString& description);

} // namespace CredentialStore
