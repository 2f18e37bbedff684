#pragma once

#include <QString>

// A SQL Server password kept in a file, for runs with nobody to ask and no
// credential store (a server, a scheduled job).
namespace PasswordFile {

// The environment variable naming the file when no option does.
inline constexpr char Variable[] = "TOVALUNE_PASSWORD_FILE";

// The file's first line, without its line break. The file must be a regular
// one that only its owner can read or write (mode 0600 or stricter, owned by
// the user running the program); anything else, an empty first line or a
// failed read is an AppError naming the file and never its contents.
QString read(const QString& path);

} // namespace PasswordFile
