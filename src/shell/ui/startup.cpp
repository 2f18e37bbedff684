/*
 * Starts the program and runs its event loop. runProgram settles whether anyone can answer
 * questions, installs the matching handlers in ConfigLigacao, and has Main open the database and
 * show the main window. An exception from Main is reported and gives exit code 1. After that the
 * run either ends at once (no display), saves a picture and quits, or lasts until the window
 * closes.
 */
#include "shell/ui/startup.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/systemservices.h"
#include "shell/core/mod_main.h"
#include "shell/ui/completiondialog.h"
#include "shell/ui/passwordprompt.h"
#include "shell/ui/tools.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <cstdio>

std::unique_ptr<RunningProgram> Main(const QString& commandLineText, PasswordProvider passwords,
                                     std::function<void(const AppError&)> loginFailed)
{
    // Filled step by step: when a later step throws, the unique_ptr destroys what was already
    // built.
    auto program = std::make_unique<RunningProgram>();
    {
        const SistemaFicheiros files;
        const PastasSistema folders;
        program->FicheiroConfig = configFileToRead(
            deriveConfigFile(commandLineText, folders.baseFolder(), programFolder(), files),
            commandLineText);
    }
    // The database comes before the window, so a failed login never shows an empty main window.
    program->bd = AbreBaseDados(program->FicheiroConfig, programFolder(), std::move(passwords),
                                std::move(loginFailed));

    QString versionText;
    {
        VersaoApp version;
        version.setVersion(programVersionNumber());
        versionText = version.versionText();
    }

    program->mainWindow = std::make_unique<frmMain>();
    // The window keeps a bare pointer and closes the connection in its destructor, so bd must
    // outlive mainWindow. It is set before getNomeEmpresa, which throws without it.
    program->mainWindow->setBd(program->bd.get());
    program->mainWindow->show();
    program->mainWindow->getNomeEmpresa();
    // Panels count from 1, so 6 is the last; statusPanel gives null beyond StatusPanelCount.
    program->mainWindow->statusPanel(6)->setText(versionStatusText(versionText));
    return program;
}

bool hasDisplay()
{
    // The name is empty until the application object exists, which counts as no display.
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

QString withoutDisplayAdvice()
{
    return QStringLiteral("Sem ecrã, use tovalune-report; tovalune-report --criar-demonstracao "
                          "cria a configuração da base de dados de demonstração.");
}

void reportStartupError(const AppError& error)
{
    // Written and flushed before the box, so the text is out without waiting for the user.
    std::fprintf(stderr, "tovalune: %s\n", Tools::errorReportText(error).toLocal8Bit().constData());
    std::fflush(stderr);
    if (hasDisplay())
        Tools::showErrorReport(error);
}

namespace {

// The window as a user sees it: a title bar with its caption drawn by the
// style above the window's own picture (there may be no window manager to
// draw one).
QImage pictureOf(QWidget& window)
{
    const QPixmap client = window.grab();
    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.text = window.windowTitle();
    bar.icon = window.windowIcon();
    bar.titleBarState = Qt::WindowNoState;
    bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    bar.subControls = QStyle::SC_All;
    bar.state |= QStyle::State_Active;
    // The style measures the bar from the options set above, so they come first; only then can its
    // rectangle be given.
    const int barHeight = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window);
    bar.rect = QRect(0, 0, client.width(), barHeight);

    // The bar's height is added on top: a client of 800 by 600 with a bar of 20 gives 800 by 620,
    // the client drawn from y = 20.
    QImage image(client.width(), client.height() + barHeight, QImage::Format_ARGB32);
    image.fill(window.palette().color(QPalette::Window));
    QPainter painter(&image);
    window.style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, &window);
    painter.drawPixmap(0, barHeight, client);
    return image;
}

// Once the window has settled, saves its picture and ends the program.
void savePictureThenQuit(frmMain& window, const QString& path)
{
    // The path is copied because the timer fires after this function has returned. With the window
    // as context object, the call is dropped if the window is destroyed first.
    QTimer::singleShot(500, &window, [&window, path] {
        const bool saved = pictureOf(window).save(path);
        if (!saved)
            std::fprintf(stderr, "tovalune: não foi possível gravar %s\n",
                         path.toLocal8Bit().constData());
        // Becomes the result of app.exec() in runProgram, so a picture that could not be saved
        // ends the program with 1.
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

} // namespace

int runProgram(QApplication& app, const std::function<void(frmMain&)>& configure)
{
    const QString screenshot = qEnvironmentVariable("TOVALUNE_SCREENSHOT");
    // Nobody is there to answer a question when there is no display or the
    // run only takes a picture.
    const bool interactive = hasDisplay() && screenshot.isEmpty();
    // Both handlers are set before Main runs. An empty prompt takes the place of the dialog when
    // nobody can answer.
    ConfigLigacao::setCompletionPrompt(interactive ? CompletionPrompt(&CompletionDialog::ask)
                                                   : CompletionPrompt());
    // interactive is captured by value, so the handler does not depend on this function's locals.
    ConfigLigacao::setNoticeHandler([interactive](const QString& text) {
        std::fprintf(stderr, "tovalune: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        if (interactive)
            Tools::MostraMensagem(QString(), text, 2);
    });
    // Declared before program and outside the try block, because the callback given to Main refers
    // to it.
    LoginPasswords passwords(interactive);

    std::unique_ptr<RunningProgram> program;
    try {
        program = Main(commandLineText(app.arguments()), passwords.provider(),
                       [&passwords](const AppError& e) { passwords.loginFailed(e); });
        // Reached only when all of Main succeeded, reading the company name included; a password
        // to be remembered is not stored before that.
        passwords.loginSucceeded();
    } catch (const AppError& e) {
        if (e.number() == AppError::Cancelled) {
            // The user's own choice: said, not reported as an error.
            std::fprintf(stderr, "tovalune: %s\n", e.description().toLocal8Bit().constData());
            return 1;
        }
        reportStartupError(e);
        return 1;
    } catch (const std::exception& e) {
        // Wrapped in an AppError so that other exceptions get the same report.
        reportStartupError(AppError(AppError::InvalidArgument, QString::fromLocal8Bit(e.what())));
        return 1;
    }

    // Nobody can ever see or close a window drawn nowhere: the start has
    // done its work (the configuration, the database) and the program ends.
    if (!hasDisplay() && screenshot.isEmpty()) {
        // A picture run passes this point even without a display, since a window can be drawn into
        // an image there. Returning destroys program, and the window's destructor closes the
        // connection.
        const QString text = QStringLiteral("tovalune: sem ecrã (plataforma %1) a janela não pode "
                                            "ser usada; o programa termina. %2\n")
                                 .arg(QGuiApplication::platformName(), withoutDisplayAdvice());
        // Written with fputs, so a percent sign in the text is not read as a format.
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return 0;
    }

    frmMain& window = *program->mainWindow;
    if (configure)
        configure(window);
    // Closing the main window ends the program at once.
    QObject::connect(&window, &frmMain::unloaded, &app, &QCoreApplication::quit);

    if (!screenshot.isEmpty())
        savePictureThenQuit(window, screenshot);
    // Gives 0 after a normal close, or the code passed to QCoreApplication::exit, such as 1 when
    // the report window failed to open.
    return app.exec();
}
