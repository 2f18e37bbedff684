#include "platform/dataaccess/outputfile.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/plainfile.h"

namespace {

const QString WriteAction = QStringLiteral("Não foi possível gravar");

} // namespace

OutputFile::OutputFile(const QString& path) : m_path(path), m_file(path) {}

OutputFile::~OutputFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void OutputFile::open()
{
    PlainFile::requireOutput(m_path);
    // Unbuffered: each write reaches the system here, where it is checked.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw MessageText::fileError(QStringLiteral("Não foi possível criar"), m_path,
                                     MessageText::fileReason(m_file));
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 OutputFile::writeData(const char* data, qint64 size)
{
    if (m_failure)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = m_file.write(data + done, size - done);
        if (n <= 0) {
            m_failure = MessageText::fileReason(m_file);
            return -1;
        }
        done += n;
    }
    return done;
}

AppError OutputFile::writeError() const
{
    return MessageText::fileError(WriteAction, m_path,
                                  m_failure.value_or(MessageText::lastSystemReason()));
}

void OutputFile::commit()
{
    QIODevice::close();
    if (m_failure) {
        m_file.cancelWriting();
        m_file.commit();
        throw writeError();
    }
    if (!m_file.commit())
        throw MessageText::fileError(WriteAction, m_path, MessageText::fileReason(m_file));
}
