#include "shell/core/credentialstore.h"

#include <windows.h>
#include <wincred.h>

// The store through the Windows Credential Manager: one generic credential of
// the user's per login, its blob the password in UTF-16.
namespace CredentialStore {

namespace {

std::wstring targetName(const QString& entry)
{
    return (QStringLiteral("Tovalune/") + entry).toStdWString();
}

} // namespace

std::optional<QString> read(const QString& entry)
{
    const std::wstring target = targetName(entry);
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential))
        return std::nullopt;
    std::optional<QString> password;
    if (credential->CredentialBlobSize % sizeof(char16_t) == 0)
        password = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(credential->CredentialBlob),
            qsizetype(credential->CredentialBlobSize / sizeof(char16_t)));
    SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return password;
}

bool write(const QString& entry, const QString& password)
{
    std::wstring target = targetName(entry);
    QString secret = password;
    CREDENTIALW credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.CredentialBlobSize = DWORD(secret.size() * sizeof(char16_t));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(secret.data());
    // Kept for the user on this machine only, never roamed to other machines.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const bool ok = CredWriteW(&credential, 0);
    SecureZeroMemory(secret.data(), size_t(secret.size()) * sizeof(char16_t));
    return ok;
}

void remove(const QString& entry)
{
    const std::wstring target = targetName(entry);
    CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0);
}

} // namespace CredentialStore
