#include "RealDisplay.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
const char innerRun[] = "TARNWICK_ON_DISPLAY";
}

namespace RealDisplay {

bool onDisplay()
{
    return qEnvironmentVariableIsSet(innerRun);
}

bool runChecks(int timeoutMs, QString *report, const QString &scale)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert(innerRun, "1");
    if (!scale.isEmpty())
        env.insert("QT_SCALE_FACTOR", scale);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString script = QStringLiteral("openbox >/dev/null 2>&1 & wm=$!; sleep 1; \"$0\"; "
                                          "status=$?; kill $wm; exit $status");
    process.start("xvfb-run", {"-a", "-s", "-screen 0 1600x1000x24", "sh", "-c", script,
                               QCoreApplication::applicationFilePath()});
    const bool finished = process.waitForFinished(timeoutMs);
    const bool passed =
        finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!passed && report)
        *report = QString::fromLocal8Bit(process.readAll());
    return passed;
}

} // namespace RealDisplay
