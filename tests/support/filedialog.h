#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace FileDialog {

// Answers a file dialog with path, typed whole as a user may (selectFile()
// races the dialog's own asynchronous re-selection of the previous file);
// with a file type, picks it first.
inline void choose(QWidget* modal, const QString& path, const QString& type = QString())
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    if (!type.isEmpty())
        dialog->selectNameFilter(type);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // as the Open button does
}

} // namespace FileDialog
