#include "shell/core/credentialstore.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

// The store through QtKeychain (Secret Service, KWallet).
namespace CredentialStore {

namespace {

const QString Service = QStringLiteral("Tovalune");
// A store that does not answer must not hang start-up.
constexpr int StoreTimeoutMs = 15000;

// Runs a job to its end on a local event loop; false when it failed or timed out.
bool runJob(QKeychain::Job* job)
{
    job->setAutoDelete(true); // it may outlive a timeout
    QPointer<QKeychain::Job> guard(job);
    QEventLoop loop;
    bool finished = false;
    bool ok = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        finished = true;
        ok = j->error() == QKeychain::NoError;
        loop.quit();
    });
    QTimer::singleShot(StoreTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec();
    if (guard && !finished)
        QObject::disconnect(guard, nullptr, nullptr, nullptr); // nobody waits any more
    return finished && ok;
}

} // namespace

std::optional<QString> read(const QString& entry)
{
    auto* job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(entry);
    std::optional<QString> password;
    QObject::connect(job, &QKeychain::Job::finished, job, [&password](QKeychain::Job* j) {
        if (j->error() == QKeychain::NoError)
            password = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
    });
    if (!runJob(job))
        return std::nullopt;
    return password;
}

bool write(const QString& entry, const QString& password)
{
    auto* job = new QKeychain::WritePasswordJob(Service);
    job->setKey(entry);
    job->setTextData(password);
    return runJob(job);
}

void remove(const QString& entry)
{
    auto* job = new QKeychain::DeletePasswordJob(Service);
    job->setKey(entry);
    runJob(job);
}

} // namespace CredentialStore
