#pragma once

#include <QString>
#include <QStringList>

class AppError;
class QWidget;

// The small procedures every window uses to talk to the user.
namespace Tools {

// The title of every box shown by MostraMensagem.
inline const QString MessageTitle = QStringLiteral("Informação");

// A modal message box of one of four kinds:
//   1  "Campo obrigatório [campo]."  warning, OK                  -> 0
//   2  mensagem                      information, OK              -> 0
//   3  mensagem                      information, OK/Cancel (Cancel default) -> 1 OK, 2 Cancel
//   4  mensagem                      information, Yes/No (Yes default)       -> 6 Yes, 7 No
// Any other kind shows nothing and returns 0.
int MostraMensagem(const QString& campo, const QString& mensagem, int tipo);

// Asks for a file name with the main window's file dialog (which keeps the
// last file from one call to the next). The filter is "Desc|pattern|Desc|pattern".
// A name typed that does not exist comes back as typed, with no extension
// added. Cancel or any error gives the empty text. With `tipo`, it also
// gives the pattern of the file type chosen in the dialog ("*.xlsx").
QString EscolheFicheiro(const QString& filtro, QString* tipo = nullptr);

// Sends keys, in the key syntax of parseKeySequence ("{TAB}", "+a", "^c"), to
// the widget of this program that has the focus. Throws AppError on bad syntax.
void EnviaTeclas(const QString& teclas);

// The window a box or dialog opened now belongs to: the modal window on top
// (the report window while it is up), otherwise the active window. Boxes are
// shown over it and keep it in front of the main window.
QWidget* dialogOwner();

// The standard error report: a critical message box with the error's number
// and description.
void showErrorReport(const AppError& error, QWidget* parent = nullptr);
// Its text, also written to standard error where no box can be shown.
QString errorReportText(const AppError& error);

// "Desc|*.x|Desc2|*.y;*.z" as file-dialog name filters: "Desc (*.x)", "Desc2 (*.y *.z)".
QStringList nameFilters(const QString& filtro);

} // namespace Tools
