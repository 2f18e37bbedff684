#pragma once

#include "platform/dataaccess/basedados.h"
#include "shell/ui/frmmain.h"

#include <QString>
#include <functional>
#include <memory>

class AppError;
class QApplication;

// What start-up leaves behind: the configuration file's path, the one
// database connection and the main window holding it.
struct RunningProgram
{
    QString FicheiroConfig;
    std::unique_ptr<BaseDados> bd; // outlives the window
    std::unique_ptr<frmMain> mainWindow;
};

// The start-up steps, in order: FicheiroConfig, AbreBaseDados, the version
// text, the main window loaded, given bd, shown, its caption read and the
// version in status panel 6. Throws AppError; no window stays open then.
// loginFailed hears of every failed login (there may be several while the
// configuration is completed).
std::unique_ptr<RunningProgram> Main(const QString& commandLineText,
                                     PasswordProvider passwords = {},
                                     std::function<void(const AppError&)> loginFailed = {});

// False on the offscreen and minimal platforms: nothing can be asked or shown,
// so the embedded database is chosen and errors go to standard error only.
bool hasDisplay();
// What to do instead when there is no display, for the messages that say so.
QString withoutDisplayAdvice();

// The standard error report of start-up: on standard error, and in a box
// when there is a display.
void reportStartupError(const AppError& error);

// The whole program: start-up inside the standard error report, then the
// main window's events until it closes. configure runs on the main window
// once it is up. Returns the exit status (non-zero after a start-up error,
// 1 when the user cancelled the completion of the configuration).
//
// TOVALUNE_SCREENSHOT=file.png saves a picture of the main window once it is
// up and ends the program (for documentation and smoke tests).
int runProgram(QApplication& app, const std::function<void(frmMain&)>& configure = {});
