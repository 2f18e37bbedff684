#pragma once

#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/stoppedrun.h"

#include <QFile>
#include <QIODevice>
#include <memory>
#include <optional>

// The one way the program writes a file of its own output (CSV, PDF, chart,
// workbooks): the new content goes to a temporary beside the target, every
// write is checked to the last byte (a short write is a failure, as under a
// file-size limit or on a full disk), and only a complete file, synced to
// disk, is renamed over the old one. A FIFO, device, socket or folder is never
// opened; a symbolic link keeps pointing at its target, which gets the new
// content. Destroyed without commit(), or when the run is stopped, it removes
// its temporary.
class OutputFile final : public QIODevice
{
    Q_OBJECT
public:
    explicit OutputFile(const QString& path);
    ~OutputFile() override;

    QString fileName() const { return m_path; }
    // Throws AppError when the target is not a regular file or cannot be created.
    void open();
    // Puts the new file in place; throws AppError naming the target when a
    // write, the flush, the sync or the rename failed.
    void commit();
    bool failed() const { return m_failure.has_value(); }
    // The error of the first failed write, naming the target.
    AppError writeError() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void discard();

    QString m_path;
    QString m_final; // the file replaced: the target of a symbolic link
    QFile m_file;    // the temporary
    std::unique_ptr<StoppedRun::Temporary> m_registered;
    std::optional<MessageText::Reason> m_failure;
};
