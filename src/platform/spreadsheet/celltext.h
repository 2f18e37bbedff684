#pragma once

#include <QString>
#include <QStringView>

// A cell's text as every output writes it (CSV, .xls, .xlsx), one way: a
// leading U+FEFF (which Qt's UTF-8 decoding drops already, so the grid never
// shows it) is dropped, and so is every NUL, which the .xlsx format cannot hold.
namespace CellText {

inline bool needsCleaning(QStringView text)
{
    return (!text.isEmpty() && text.front() == QChar(0xFEFF)) || text.contains(QChar(0));
}

inline QString written(const QString& text)
{
    if (!needsCleaning(text))
        return text;
    QString out = text;
    if (out.startsWith(QChar(0xFEFF)))
        out.remove(0, 1);
    out.remove(QChar(0));
    return out;
}

} // namespace CellText
