// The rules both archive controls share: an action stored from an event handler while another
// action runs is refused with the control's busy code, and the running action's result holds
// once it ends.

#include "tests/support/ArchiveBuilder.h"

#include "engine/ResultCodes.h"
#include "engine/SecretHold.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct RunResults
{
    int inHandler = -1; ///< the result code read right after the nested store
    int afterRun = -1;
    QString detail; ///< what went wrong while setting up
};

RunResults nestedUnzipStore(const QString &folder)
{
    RunResults r;
    const QString archive = ArchiveBuilder::zipNewFiles(folder + "/in", folder + "/a.zip",
                                                        {{"a.txt", "alpha"}, {"b.txt", "beta"}});
    if (archive.isEmpty()) {
        r.detail = "zip failed";
        return r;
    }
    UnzipControl control;
    QObject::connect(&control, &UnzipControl::progress, &control, [&](int, qint32, int) {
        if (r.inHandler >= 0)
            return;
        control.set(Unzip::ResultCode, 0);
        control.set(Unzip::Action, Unzip::Count);
        r.inHandler = int(control.get(Unzip::ResultCode).toLongLong());
    });
    control.set(Unzip::ArchivePath, archive);
    control.set(Unzip::Destination, folder + "/out");
    control.set(Unzip::Action, Unzip::Count);
    control.set(Unzip::Action, Unzip::Extract);
    r.afterRun = int(control.get(Unzip::ResultCode).toLongLong());
    return r;
}

RunResults nestedZipStore(const QString &folder)
{
    RunResults r;
    if (!ArchiveBuilder::writeFile(folder, "in/a.txt", "alpha")) {
        r.detail = "write failed";
        return r;
    }
    ZipControl control;
    QObject::connect(&control, &ZipControl::progress, &control, [&](int, qint32, int) {
        if (r.inHandler >= 0)
            return;
        control.set(Zip::ResultCode, 0);
        control.set(Zip::Action, Zip::Add);
        r.inHandler = control.get(Zip::ResultCode).toInt();
    });
    control.set(Zip::ArchivePath, folder + "/a.zip");
    control.set(Zip::ItemList, QStringLiteral("\"%1\"").arg(folder + "/in/a.txt"));
    control.set(Zip::SelectFiles, true);
    control.set(Zip::Action, Zip::Add);
    r.afterRun = control.get(Zip::ResultCode).toInt();
    return r;
}

} // namespace

class TestArchiveControl : public QObject
{
    Q_OBJECT
private slots:
    void actionStoredDuringRunIsBusy_data();
    void actionStoredDuringRunIsBusy();
    void passwordKeepsProcessOutOfDumps_data();
    void passwordKeepsProcessOutOfDumps();
};

void TestArchiveControl::actionStoredDuringRunIsBusy_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("busy");
    QTest::newRow("unzip") << 0 << int(UnzipCode::Busy);
    QTest::newRow("zip") << 1 << int(ZipCode::Busy);
}

void TestArchiveControl::actionStoredDuringRunIsBusy()
{
    QFETCH(int, control);
    QFETCH(int, busy);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const RunResults r = control == 0 ? nestedUnzipStore(dir.path()) : nestedZipStore(dir.path());
    QVERIFY2(r.detail.isEmpty(), qPrintable(r.detail));
    QCOMPARE(r.inHandler, busy);
    QCOMPARE(r.afterRun, 0);
}

void TestArchiveControl::passwordKeepsProcessOutOfDumps_data()
{
    QTest::addColumn<bool>("zip"); // the zip control's password, else the unzip control's
    QTest::newRow("unzip control") << false;
    QTest::newRow("zip control") << true;
}

// No core dump (nor another process attaching) may read a password held in a control's
// property: the process is not dumpable from the store of one until the last is gone.
void TestArchiveControl::passwordKeepsProcessOutOfDumps()
{
    QFETCH(bool, zip);
    QVERIFY(SecretHold::processDumpable());
    const auto setPassword = [zip](ArchiveControl &control, const QString &password) {
        if (zip)
            static_cast<ZipControl &>(control).set(Zip::Password, password);
        else
            static_cast<UnzipControl &>(control).set(Unzip::DecryptCode, password);
    };
    const auto make = [zip]() -> std::unique_ptr<ArchiveControl> {
        if (zip)
            return std::make_unique<ZipControl>();
        return std::make_unique<UnzipControl>();
    };
    auto first = make();
    QVERIFY(SecretHold::processDumpable());
    setPassword(*first, QStringLiteral("hunter2"));
    QVERIFY(!SecretHold::processDumpable());
    setPassword(*first, QString());
    QVERIFY(SecretHold::processDumpable());

    // Two holders: the flag comes back only when both have let go, a control's end included.
    auto second = make();
    setPassword(*first, QStringLiteral("one"));
    setPassword(*second, QStringLiteral("two"));
    setPassword(*first, QString());
    QVERIFY(!SecretHold::processDumpable());
    second.reset();
    QVERIFY(SecretHold::processDumpable());
}

QTEST_GUILESS_MAIN(TestArchiveControl)
#include "tst_archivecontrol.moc"
