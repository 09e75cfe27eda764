// The main program's archive window and the extract programs' window are both named Form1;
// this binary links and makes both, so the two classes must stay apart.
#include "engine/UnzipControl.h"
#include "spillto/SpillForm.h"
#include "tarnwick/archive/Form1.h"
#include "tests/support/TempHome.h"

#include <QListWidget>
#include <QTest>

class TestBothWindows : public QObject
{
    Q_OBJECT
private slots:
    void oneOfEach()
    {
        TempHome home;
        QVERIFY(home.isValid());
        Form1 archiveWindow;
        spill::Form1 spillWindow(spill::SpillKind::To);

        // Both keep the form's name as their object name...
        QCOMPARE(archiveWindow.objectName(), QStringLiteral("Form1"));
        QCOMPARE(spillWindow.objectName(), QStringLiteral("Form1"));
        // ...but are different classes, each with its own controls.
        QVERIFY(!qobject_cast<Form1 *>(&spillWindow));
        QVERIFY(!qobject_cast<spill::Form1 *>(&archiveWindow));
        QVERIFY(archiveWindow.findChild<ListingView *>(QStringLiteral("List1")));
        QVERIFY(!archiveWindow.findChild<UnzipControl *>(QStringLiteral("DUZ")));
        QCOMPARE(spillWindow.findChild<UnzipControl *>(QStringLiteral("DUZ")), spillWindow.duz());
        QVERIFY(!spillWindow.findChild<QListWidget *>());
    }
};

QTEST_MAIN(TestBothWindows)
#include "tst_bothwindows.moc"
