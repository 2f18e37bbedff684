#include "platform/dataaccess/plainfile_windows.h"

#include <QDir>

#include <windows.h>

namespace PlainFile {

namespace {

// The base name of a path, "nul" of "C:\dados\NUL.txt": Windows opens the
// device of a reserved name in any folder and with any extension. Compared
// by hand, not by a regular expression: the file is also judged on threads
// that end, where Qt's expressions leave a thread_local behind that MinGW's
// emulated TLS destroys after freeing it.
bool isReservedDeviceName(const QString& path)
{
    QString name = QDir::fromNativeSeparators(path);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    while (name.endsWith(u' ') || name.endsWith(u'.'))
        name.chop(1); // Windows drops them too
    const QStringView view(name);
    // What may follow the reserved name: nothing or an extension.
    auto restAllowed = [&view](qsizetype at) {
        const QStringView rest = view.mid(at);
        return rest.isEmpty() || rest.front() == u'.';
    };
    for (const char* device : {"conin$", "conout$", "con", "prn", "aux", "nul"}) {
        const QLatin1String reserved(device);
        if (view.startsWith(reserved, Qt::CaseInsensitive) && restAllowed(reserved.size()))
            return true;
    }
    for (const char* port : {"com", "lpt"}) {
        if (view.size() < 4 || !view.startsWith(QLatin1String(port), Qt::CaseInsensitive))
            continue;
        const char16_t n = view[3].unicode();
        if (((n >= u'0' && n <= u'9') || n == u'\u00b9' || n == u'\u00b2' || n == u'\u00b3') &&
            restAllowed(4))
            return true;
    }
    return false;
}

} // namespace

Kind windowsKindOf(const QString& path, bool followLinks)
{
    const QString native = QDir::toNativeSeparators(path);
    // Named pipes and devices are judged by name: opening a pipe to look at
    // it would take one of its instances.
    if (native.startsWith(QLatin1String("\\\\.\\pipe\\"), Qt::CaseInsensitive) ||
        native.startsWith(QLatin1String("\\\\?\\pipe\\"), Qt::CaseInsensitive))
        return Kind::Fifo;
    if (native.startsWith(QLatin1String("\\\\.\\")) ||
        native.startsWith(QLatin1String("\\\\?\\GLOBALROOT\\"), Qt::CaseInsensitive) ||
        isReservedDeviceName(native))
        return Kind::Device;

    const std::wstring name = native.toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Kind::Missing;
    // Symbolic links and junctions are reparse points.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !followLinks)
        return Kind::SymbolicLink;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return Kind::Device;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::Regular;

    // A link followed: what it ends at, opened without reading or writing.
    const HANDLE handle = CreateFileW(name.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Kind::Missing; // a dangling link
    Kind kind = Kind::Other;
    switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
        kind = Kind::Device;
        break;
    case FILE_TYPE_PIPE:
        kind = Kind::Fifo;
        break;
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(handle, &info))
            kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory
                                                                       : Kind::Regular;
        break;
    }
    default:
        break;
    }
    CloseHandle(handle);
    return kind;
}

} // namespace PlainFile
