// Configuration files as users and operators get them wrong, given to both
// programs: tovalune-report never completes or writes one (status 3 and a
// message naming the file and what is wrong); the window program completes only
// a file with nothing in it and refuses the others (status 1, the same
// message). In every refused case the file, the symlink's target or the device
// is left exactly as it was, and nothing else is written.
#include "shelltestsupport.h"
#include "support/accesschecks.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace {

const QString Report = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune-report" TOVALUNE_EXE_SUFFIX);
const QString Program = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune" TOVALUNE_EXE_SUFFIX);

// The INI example of the README, as a user would copy it.
QByteArray readmeExample()
{
    const QString readme = QString::fromUtf8(readSourceFile(QStringLiteral("README.md")));
    // The lazy group ends at the first closing fence, so only the first ini block is taken.
    // Without the option the dot would stop at a line end and a block of several lines would not
    // match.
    const QRegularExpression block(QStringLiteral("```ini\\n(.*?)```"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = block.match(readme);
    // Empty when the README has no such block; initTestCase turns that into a failure, since the
    // README row would otherwise run with an empty file.
    return m.hasMatch() ? m.captured(1).toUtf8() : QByteArray();
}

// Everything about what is at a path that a write could change: its kind,
// its bytes, a link's target (and what that holds), a device's numbers, a
// folder's entries.
QString snapshot(const QString& path)
{
#ifdef Q_OS_UNIX
    // lstat() looks at the path itself and does not follow a link, so a dangling symlink is told
    // apart from a path with nothing there.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode)) {
        // The target is described by the same function, so a write through the link shows. A
        // dangling link gives "link to <target>: missing", which changes as soon as a program
        // creates the target.
        const QString target = QFileInfo(path).symLinkTarget();
        return QStringLiteral("link to %1: %2").arg(target, snapshot(target));
    }
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("character device %1:%2")
            .arg(major(st.st_rdev))
            .arg(minor(st.st_rdev));
    // Devices and FIFOs return before the open below: opening a FIFO for reading blocks until
    // somebody writes to it.
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder of ") +
               QDir(path)
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   .join(u',');
    // Taken from the stat before the chmod below, so it is the mode the program left: "644" for
    // 0644, "0" for the unreadable file.
    const QString mode = QString::number(st.st_mode & 07777, 8);
    QFile f(path);
    // An unreadable file of ours is read all the same, its mode put back.
    const QByteArray name = QFile::encodeName(path);
    // The plain open comes first, and the mode is touched only if it fails: 0 becomes 0400 for the
    // moment of reading. If that fails too, "?" stands for the bytes and only the mode is really
    // compared.
    const bool opened =
        f.open(QIODevice::ReadOnly) ||
        (::chmod(name.constData(), st.st_mode | S_IRUSR) == 0 && f.open(QIODevice::ReadOnly));
    const QByteArray bytes = opened ? f.readAll() : QByteArray("?");
    // Closed and given its mode back before returning, since the next program started must find
    // the file just as unreadable as the first one did.
    f.close();
    ::chmod(name.constData(), st.st_mode & 07777);
    // Hexadecimal, because the garbage row has null bytes and bytes that are not UTF-8: as text
    // they could be lost or look alike in a failure message.
    return QStringLiteral("file %1 %2").arg(mode, QString::fromLatin1(bytes.toHex()));
#else
    return QFileInfo(path).exists() ? QString::fromLatin1(readTextFile(path).toHex())
                                    : QStringLiteral("missing");
#endif
}

// Every path under a folder, for "nothing else was written".
QStringList tree(const QString& folder)
{
    // Paths are kept relative by cutting the folder's length off, as in "/config/x". The System
    // filter is needed to list FIFOs, devices and dangling links, and the sort because the
    // iterator promises no order.
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(folder.size());
    out.sort();
    return out;
}

// What one program run left behind. The status stays -1 when the program did not start, hung or
// crashed, which matches none of the expected exit codes 0, 1 and 3.
struct Run
{
    int status = -1;
    QString err;
};

} // namespace

// One data-driven test: each row puts something at the configuration's path, runs the report
// program and then the window program on it, and compares the path and the whole home folder with
// how they were before.
class TestConfigFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the rows; a failure here skips them all, so a missing program is reported
    // once and not as a wrong message in each row.
    void initTestCase()
    {
        QVERIFY(QFile::exists(Report));
        QVERIFY(QFile::exists(Program));
        QVERIFY2(!readmeExample().isEmpty(), "no ```ini block in README.md");
    }

    void refusedWithNothingLost_data();
    void refusedWithNothingLost();

private:
    Run run(const QString& program, const QStringList& args, const QString& home,
            bool enforceAccess) const;
};

void TestConfigFiles::refusedWithNothingLost_data()
{
    // Selects the branch of the test that builds the path; a new kind needs a branch there, or
    // nothing is created.
    QTest::addColumn<QString>("kind"); // what is made at the configuration's path
    // Used by the "file", "unreadable" and "symlink" kinds; the others ignore it.
    QTest::addColumn<QByteArray>("content");
    // The description both programs give (%1: the file's path), or for the
    // window program an empty one when it completes the file.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("programNumber");
    // An empty text selects the branch where the window program succeeds, and programNumber is
    // then not looked at.
    QTest::addColumn<QString>("programMessage");

    const QString incomplete =
        QStringLiteral("O ficheiro de configuração \"%1\" está incompleto: falta Server na secção "
                       "[Connection] (chave desconhecida \"Sever\" na linha 4: erro de escrita?).");
    // Used with the two-argument arg(), which fills both places in one pass. Giving "%1" as the
    // first argument puts the placeholder back for the path; two chained calls would replace it
    // with the kind's name.
    const QString notRegular =
        QStringLiteral("O ficheiro de configuração \"%1\" não é um ficheiro normal: é %2.");
    const QString empty = QStringLiteral("O ficheiro de configuração \"%1\" está vazio: faltam "
                                         "Engine, Server e Database na secção [Connection].");
    const QByteArray typo = "; ERP da empresa\n[Connection]\nEngine=sqlserver\nSever=erp01,1433\n"
                            "Database=ERP_EMPRESA\nUser=\n";

    QTest::newRow("typo") << "file" << typo << 321 << incomplete << 321 << incomplete;
    const QString noHeader =
        QStringLiteral("O ficheiro de configuração \"%1\" não tem a secção [Connection], onde "
                       "ficam Engine, Server, Database e User.");
    QTest::newRow("no header") << "file"
                               << QByteArray("Engine=sqlite\nServer=(local)\nDatabase=x.sqlite\n")
                               << 321 << noHeader << 321 << noHeader;
    const QString binary =
        QStringLiteral("O ficheiro de configuração \"%1\" não é um ficheiro de configuração: não "
                       "é texto (tem bytes nulos ou que não são UTF-8).");
    // The length is given because the bytes include nulls, which would end a plain literal early.
    // The literal is split after \x7F because the E that follows is a hexadecimal digit and would
    // be read as part of the escape.
    QTest::newRow("garbage") << "file"
                             << QByteArray("\x7F"
                                           "ELF\x02\x01\x01\0\0\xFF\xFE",
                                           11)
                             << 321 << binary << 321 << binary;
    const QString prose = QStringLiteral(
        "O ficheiro de configuração \"%1\" não é um ficheiro de configuração: a linha 1 não é "
        "uma secção, um comentário nem uma definição Chave=valor (\"Caro colega, segue a "
        "lista\\tde fornecedores\").");
    QTest::newRow("text that is not a configuration")
        << "file" << QByteArray("Caro colega, segue a lista\tde fornecedores\n[Connection]\n")
        << 321 << prose << 321 << prose;
    const QString unreadable =
        QStringLiteral("Não foi possível ler o ficheiro de configuração \"%1\": permissão negada.");
    QTest::newRow("unreadable") << "unreadable" << typo << 75 << unreadable << 75 << unreadable;
    // The one row where the programs part ways: the report program refuses the file and the window
    // program completes it, hence the empty last column.
    QTest::newRow("empty") << "file" << QByteArray() << 321 << empty << 0 << QString();
    QTest::newRow("symlink") << "symlink" << typo << 321 << incomplete << 321 << incomplete;
    // The report program reads through the link and finds nothing in the file. The window program
    // would have to write to complete it, and refuses because the path is a link.
    QTest::newRow("symlink to an empty file")
        << "symlink" << QByteArray() << 321 << empty << 75
        << QStringLiteral("O ficheiro de configuração \"%1\" não é alterado: é uma ligação "
                          "simbólica, não um ficheiro normal.");
    const QString dangling = QStringLiteral("Não foi possível ler o ficheiro de configuração "
                                            "\"%1\": o ficheiro ou a pasta não existe.");
    QTest::newRow("dangling symlink")
        << "dangling" << QByteArray() << 75 << dangling << 75 << dangling;
    QTest::newRow("fifo") << "fifo" << QByteArray() << 75
                          << notRegular.arg(QStringLiteral("%1"), QStringLiteral("um pipe (FIFO)"))
                          << 75
                          << notRegular.arg(QStringLiteral("%1"), QStringLiteral("um pipe (FIFO)"));
    QTest::newRow("character device")
        << "device" << QByteArray() << 75
        << notRegular.arg(QStringLiteral("%1"), QStringLiteral("um dispositivo")) << 75
        << notRegular.arg(QStringLiteral("%1"), QStringLiteral("um dispositivo"));
    QTest::newRow("directory") << "directory" << QByteArray() << 75
                               << notRegular.arg(QStringLiteral("%1"), QStringLiteral("uma pasta"))
                               << 75
                               << notRegular.arg(QStringLiteral("%1"), QStringLiteral("uma pasta"));
    // Read as written, inline comments and all: it names a SQL Server login,
    // and with no password stored and nobody to ask, the login cannot start.
    const QString noPassword =
        QStringLiteral("Não foi indicada a palavra-passe do utilizador relatorios.");
    // This message has no %1, as it is about the login and not the file, so the test compares it
    // as it stands.
    QTest::newRow("README example")
        << "file" << readmeExample() << -2147467259 << noPassword << -2147467259 << noPassword;
}

// Runs a program to its end with its home, configuration, data and runtime folders all under
// `home`, and returns its exit code and everything it wrote to standard error.
Run TestConfigFiles::run(const QString& program, const QStringList& args, const QString& home,
                         bool enforceAccess) const
{
    QProcess p;
    // Starts from the tester's environment, so that what the programs need to load still works,
    // and then overrides what would lead them to real user data.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TOVALUNE_SCREENSHOT", home + "/shot.png"); // ends the program once it is up
    // Dropped so that a value set in the tester's own shell cannot change the result.
    env.remove("TOVALUNE_EMBEDDED");
    p.setProcessEnvironment(env);
    // Has to come before start(), while the process can still be prepared.
    if (enforceAccess)
        AccessChecks::enforceIn(p);
    p.start(program, args);
    // A FIFO must not block it: well within this.
    if (!p.waitForFinished(20000)) {
        // A program still running after 20 seconds is ended and waited for, so that it is gone
        // before the temporary home is deleted. The default Run, status -1 and no text, then fails
        // the comparisons.
        p.kill();
        p.waitForFinished();
        return {};
    }
    // After a crash the exit code means nothing, so -1 is reported in its place.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

void TestConfigFiles::refusedWithNothingLost()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(int, programNumber);
    QFETCH(QString, programMessage);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.path() + "/config/Velkor";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(home.path() + "/runtime"));
    QVERIFY(QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner));
    const QString name = QStringLiteral("empresa.qor");
    const QString path = folder + u'/' + name;
    const QString target = home.path() + "/elsewhere/real.qor";

    if (kind == "file" || kind == "unreadable") {
        writeTextFile(path, content);
        if (kind == "unreadable") {
#ifdef Q_OS_UNIX
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
#else
            QSKIP("no permission bits here");
#endif
            // The check must hold for the programs, root or not.
            QProcess cat;
            AccessChecks::enforceIn(cat);
            cat.start(QStringLiteral("cat"), {path});
            cat.waitForFinished();
            if (cat.exitCode() == 0)
                QSKIP("a file cannot be made unreadable here");
        }
    } else if (kind == "symlink" || kind == "dangling") {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut on Windows, not a symbolic link");
#endif
        if (kind == "symlink")
            writeTextFile(target, content);
        QVERIFY(QFile::link(target, path));
    } else if (kind == "fifo") {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
#else
        QSKIP("no FIFOs here");
#endif
    } else if (kind == "device") {
#ifdef Q_OS_UNIX
        // The numbers of /dev/null: harmless even if something wrote to it.
        if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("mknod is not permitted here");
#else
        QSKIP("no device files here");
#endif
    } else if (kind == "directory") {
        QVERIFY(QDir().mkpath(path));
        writeTextFile(path + "/dentro.txt", "conteúdo");
    }
    const QString before = snapshot(path);
    const QStringList treeBefore = tree(home.path());
    const bool enforce = kind == "unreadable";
#ifdef Q_OS_WIN
    // Windows does not read XDG_CONFIG_HOME: the tool is given the file in full.
    const QString argument = path;
#else
    const QString argument = name;
#endif

    const Run report = run(Report, {QStringLiteral("--config"), argument}, home.path(), enforce);
    const QString native = QDir::toNativeSeparators(path);
    const QString description = message.contains(u"%1") ? message.arg(native) : message;
    QCOMPARE(report.err,
             QStringLiteral("tovalune-report: erro %1: %2\n").arg(number).arg(description));
    QCOMPARE(report.status, 3);
    QCOMPARE(snapshot(path), before);
    QCOMPARE(tree(home.path()), treeBefore);

    // The window program finds a bare name in the per-user settings folder only.
    SKIP_FOLDER_REDIRECTION_ON_WINDOWS();
    const Run window = run(Program, {name}, home.path(), enforce);
    if (programMessage.isEmpty()) {
        // Nothing in it: completed with the demonstration database.
        QCOMPARE(window.status, 0);
        QVERIFY2(readTextFile(path).startsWith("[Connection]\nEngine=sqlite\n"),
                 readTextFile(path).constData());
        return;
    }
    QCOMPARE(window.err, QStringLiteral("tovalune: Erro de execução '%1':\n\n%2\n")
                             .arg(programNumber)
                             .arg(programMessage.contains(u"%1") ? programMessage.arg(native)
                                                                 : programMessage));
    QCOMPARE(window.status, 1);
    QCOMPARE(snapshot(path), before);
    QCOMPARE(tree(home.path()), treeBefore);
}

// The test has no windows of its own, so it needs no display; the window program it starts uses
// the offscreen platform.
QTEST_GUILESS_MAIN(TestConfigFiles)
#include "test_configfiles.moc"
