// --help and --version of the three programs: answered on the terminal with no display at all,
// and only for a command line that is exactly that one argument; every other command line stays
// an archive's path, handed to a running tarnwick as before.
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

enum class Screen { None, Offscreen };

/// A terminal's environment with its own runtime folder: without any display, or with the
/// offscreen one for a start that makes its application object.
QProcessEnvironment environment(const QString &runtime, Screen display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (display == Screen::Offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

/// Runs `program` with `arguments`, keeping the event loop going so a test's server can answer.
Run run(const QString &program, const QStringList &arguments, const QString &runtime,
        Screen display = Screen::None)
{
    QProcess process;
    process.setProcessEnvironment(environment(runtime, display));
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted(10000))
        return result;
    (void)QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 20000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

/// Stands in for a running tarnwick on its socket: records each later start's line and takes it.
class FakeRunningProgram
{
public:
    explicit FakeRunningProgram(const QString &runtime)
    {
        const QString name = QStringLiteral("tarnwick-%1").arg(::getuid());
        server_.listen(QDir(runtime).filePath(name));
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
            while (QLocalSocket *socket = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    if (!socket->canReadLine())
                        return;
                    lines.append(QString::fromUtf8(socket->readLine()).chopped(1));
                    socket->write("ok\n");
                    socket->flush();
                    socket->disconnectFromServer();
                });
                QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                 &QObject::deleteLater);
            }
        });
    }
    bool listening() const { return server_.isListening(); }

    int connections = 0;
    QStringList lines;

private:
    QLocalServer server_;
};
} // namespace

class TestInfoOptions : public QObject
{
    Q_OBJECT

private slots:
    void answeredWithoutDisplay_data();
    void answeredWithoutDisplay();
    void runningProgramNotContacted();
    void otherCommandLinesStayPaths_data();
    void otherCommandLinesStayPaths();
};

void TestInfoOptions::answeredWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("option");
    const QList<std::pair<const char *, const char *>> programs{
        {TARNWICK_EXE, "tarnwick"}, {SPILLTO_EXE, "spillto"}, {SPILLHERE_EXE, "spillhere"}};
    for (const auto &[program, name] : programs) {
        for (const char *option : {"--help", "--version"}) {
            QTest::addRow("%s %s", name, option)
                << QString::fromLatin1(program) << QString::fromLatin1(name)
                << QString::fromLatin1(option);
        }
    }
}

void TestInfoOptions::answeredWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QString, option);
    QTemporaryDir runtime;
    // With no display, making the application object would end the program with an error.
    const Run result = run(program, {option}, runtime.path());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QString::fromLocal8Bit(result.err), QString());
    const QString out = QString::fromLocal8Bit(result.out);
    QVERIFY2(out.startsWith(name + QLatin1Char(' ')), qPrintable(out));
    if (option == QLatin1String("--version")) {
        QCOMPARE(out, name + QStringLiteral(" " PROJECT_VERSION_TEXT "\n"));
    } else {
        QVERIFY2(out.contains(QLatin1String("ARCHIVE")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("--help")) && out.contains(QLatin1String("--version")),
                 qPrintable(out));
        QVERIFY(out.endsWith(QLatin1Char('\n')));
    }
}

void TestInfoOptions::runningProgramNotContacted()
{
    QTemporaryDir runtime;
    FakeRunningProgram running(runtime.path());
    QVERIFY(running.listening());
    for (const char *option : {"--help", "--version"}) {
        const Run result =
            run(QStringLiteral(TARNWICK_EXE), {QString::fromLatin1(option)}, runtime.path());
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.startsWith("tarnwick "));
    }
    QTest::qWait(50);
    QCOMPARE(running.connections, 0);
}

void TestInfoOptions::otherCommandLinesStayPaths_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::newRow("option and more") << QStringList{"--help", "x.zip"} << "--help x.zip";
    QTest::newRow("more and option") << QStringList{"a", "--version"} << "a --version";
    QTest::newRow("other case") << QStringList{"--Help"} << "--Help";
    QTest::newRow("short form") << QStringList{"-h"} << "-h";
    QTest::newRow("with a blank") << QStringList{"--help "} << "--help ";
}

void TestInfoOptions::otherCommandLinesStayPaths()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QTemporaryDir runtime;
    FakeRunningProgram running(runtime.path());
    QVERIFY(running.listening());
    const Run result =
        run(QStringLiteral(TARNWICK_EXE), arguments, runtime.path(), Screen::Offscreen);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
    // Handed over in full, relative to the start's folder.
    QCOMPARE(running.lines, QStringList{QDir::current().absoluteFilePath(path)});
}

QTEST_GUILESS_MAIN(TestInfoOptions)
#include "tst_infooptions.moc"
