#pragma once

#include <QString>

// A run stopped by SIGINT, SIGTERM or SIGHUP removes the temporaries it was
// writing and ends with 128 + the signal's number (130, 143, 129); the files
// they were to replace stay as they were. Elsewhere it does nothing.
namespace StoppedRun {

// Installs the handlers; called once, early, by a program that writes files.
void install();

// A temporary removed should the run be stopped while it exists.
class Temporary
{
public:
    explicit Temporary(const QString& path);
    ~Temporary();
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

private:
    int m_slot = -1;
};

} // namespace StoppedRun
