#include "platform/Dialogs.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedResponder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using SB = QMessageBox::StandardButton;
Q_DECLARE_METATYPE(SB)
Q_DECLARE_METATYPE(QMessageBox::Icon)

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void responderRecordsAndAnswers();
    void responderUnansweredGetsCautiousReply_data();
    void responderUnansweredGetsCautiousReply();
    void responderIsRestored();
    void realMessageBox_data();
    void realMessageBox();
    void nameFilters_data();
    void nameFilters();
    void realFileDialogIsFedTheRequest();
    void realFileDialogMissingFolder_data();
    void realFileDialogMissingFolder();
};

void TestDialogs::responderRecordsAndAnswers()
{
    ScriptedResponder responder;
    responder.queueMessageReply(MsgBox::Yes);
    responder.queueFileReply(QStringLiteral("/tmp/a.zip"));
    responder.queueFolderReply(QStringLiteral("/tmp/out"));

    QCOMPARE(msgBox(QStringLiteral("Delete it?"), MsgBox::YesNo + MsgBox::Question), 6);
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.filters = {QStringLiteral("Zip Files"), QStringLiteral("*.zip")};
    request.flags = FileDialogFlag::FileMustExist;
    QCOMPARE(openFileDialog(nullptr, request),
             std::optional<QString>(QStringLiteral("/tmp/a.zip")));
    QCOMPARE(browseForFolder(nullptr, QStringLiteral("Pick a folder")), QStringLiteral("/tmp/out"));

    QCOMPARE(responder.messages().size(), 1);
    QCOMPARE(responder.messages().at(0).text, QStringLiteral("Delete it?"));
    QCOMPARE(responder.messages().at(0).flags, 36);
    QCOMPARE(responder.fileRequests().size(), 1);
    QCOMPARE(responder.fileRequests().at(0).title, QStringLiteral("Open"));
    QCOMPARE(responder.fileRequests().at(0).filters, request.filters);
    QCOMPARE(responder.fileRequests().at(0).flags, 4096);
    QCOMPARE(responder.folderTitles(), QStringList{QStringLiteral("Pick a folder")});
    QCOMPARE(responder.pendingReplies(), 0);
    QVERIFY(responder.unexpected().isEmpty());
}

void TestDialogs::responderUnansweredGetsCautiousReply_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("reply");
    QTest::newRow("ok") << 64 << 1;
    QTest::newRow("yes-no") << 36 << 7;
    QTest::newRow("yes-no-cancel") << 35 << 2;
}

void TestDialogs::responderUnansweredGetsCautiousReply()
{
    QFETCH(int, flags);
    QFETCH(int, reply);
    ScriptedResponder responder;
    responder.failOnUnexpected = false;
    QCOMPARE(msgBox(QStringLiteral("Unasked"), flags), reply);
    QCOMPARE(responder.unexpected().size(), 1);
    QVERIFY(responder.unexpected().at(0).contains(QStringLiteral("Unasked")));
    QCOMPARE(openFileDialog(nullptr, {}), std::nullopt);
    QCOMPARE(responder.unexpected().size(), 2);
}

void TestDialogs::responderIsRestored()
{
    QCOMPARE(dialogResponder(), nullptr);
    {
        ScriptedResponder outer;
        {
            ScriptedResponder inner;
            QCOMPARE(dialogResponder(), &inner);
        }
        QCOMPARE(dialogResponder(), &outer);
    }
    QCOMPARE(dialogResponder(), nullptr);
}

void TestDialogs::realMessageBox_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<SB>>("buttons");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<SB>("defaultButton");
    QTest::addColumn<int>("press"); // a button to click, or a key
    QTest::addColumn<int>("reply");

    QTest::newRow("ok, information")
        << 64 << QList<SB>{SB::Ok} << QMessageBox::Information << SB::Ok << int(SB::Ok) << 1;
    QTest::newRow("ok, escape") << 48 << QList<SB>{SB::Ok} << QMessageBox::Warning << SB::Ok
                                << -Qt::Key_Escape << 1;
    QTest::newRow("yes-no-cancel, no") << 35 << QList<SB>{SB::Yes, SB::No, SB::Cancel}
                                       << QMessageBox::Question << SB::Yes << int(SB::No) << 7;
    QTest::newRow("yes-no-cancel, escape")
        << 3 << QList<SB>{SB::Yes, SB::No, SB::Cancel} << QMessageBox::NoIcon << SB::Yes
        << -Qt::Key_Escape << 2;
    QTest::newRow("yes-no, yes") << 20 << QList<SB>{SB::Yes, SB::No} << QMessageBox::Critical
                                 << SB::Yes << int(SB::Yes) << 6;
    QTest::newRow("yes-no, second default, enter")
        << 36 + 256 << QList<SB>{SB::Yes, SB::No} << QMessageBox::Question << SB::No
        << -Qt::Key_Return << 7;
}

void TestDialogs::realMessageBox()
{
    QFETCH(int, flags);
    QFETCH(QList<SB>, buttons);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(SB, defaultButton);
    QFETCH(int, press);
    QFETCH(int, reply);

    QString title, text;
    QList<SB> shown;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    SB shownDefault = SB::NoButton;
    onNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        for (QAbstractButton *b : box->buttons())
            shown << box->standardButton(b);
        if (box->defaultButton())
            shownDefault = box->standardButton(box->defaultButton());
        if (press > 0)
            box->button(SB(press))->click();
        else
            QTest::keyClick(box, Qt::Key(-press));
    });
    QCOMPARE(msgBox(QStringLiteral("Proceed?"), flags), reply);
    QCOMPARE(title, QStringLiteral("Tarnwick"));
    QCOMPARE(text, QStringLiteral("Proceed?"));
    QCOMPARE(shownIcon, icon);
    std::sort(shown.begin(), shown.end());
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(shown, buttons);
    QCOMPARE(shownDefault, defaultButton);
}

void TestDialogs::nameFilters_data()
{
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("one pair") << QStringList{"Zip Files", "*.zip"}
                              << QStringList{"Zip Files (*.zip)"};
    QTest::newRow("description names its pattern")
        << QStringList{"Zip Files (*.zip)", "*.zip", "All Files (*.*)", "*.*"}
        << QStringList{"Zip Files (*.zip)", "All Files (*)"};
    QTest::newRow("every file has no dot to match")
        << QStringList{"All Files", "*.*"} << QStringList{"All Files (*)"};
    QTest::newRow("several patterns")
        << QStringList{"Programs", "*.exe; *.com;"} << QStringList{"Programs (*.exe *.com)"};
    QTest::newRow("odd trailing description")
        << QStringList{"Zip", "*.zip", "Lonely"} << QStringList{"Zip (*.zip)"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void TestDialogs::nameFilters()
{
    QFETCH(QStringList, pairs);
    QFETCH(QStringList, filters);
    QCOMPARE(toQtNameFilters(pairs), filters);
}

void TestDialogs::realFileDialogIsFedTheRequest()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString archive = dir.filePath(QStringLiteral("pick.zip"));
    QFile file(archive);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    FileDialogRequest request;
    request.title = QStringLiteral("Open Zip File");
    request.filters = {"Zip Files (*.zip)", "*.zip", "All Files (*.*)", "*.*"};
    request.filterIndex = 2;
    request.initialDir = dir.path();
    request.defaultExt = QStringLiteral("zip");
    request.flags = FileDialogFlag::FileMustExist | FileDialogFlag::HideReadOnly;

    QString title, selectedFilter, directory, suffix;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        directory = dialog->directory().absolutePath();
        suffix = dialog->defaultSuffix();
        mode = dialog->fileMode();
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(archive);
        static_cast<QDialog *>(dialog)->accept();
    });
    QCOMPARE(openFileDialog(nullptr, request), std::optional<QString>(archive));
    QCOMPARE(title, request.title);
    QCOMPARE(filters, (QStringList{"Zip Files (*.zip)", "All Files (*)"}));
    QCOMPARE(selectedFilter, QStringLiteral("All Files (*)"));
    QCOMPARE(directory, QDir(dir.path()).absolutePath());
    QCOMPARE(suffix, QStringLiteral("zip"));
    QCOMPARE(mode, QFileDialog::ExistingFile);
}

void TestDialogs::realFileDialogMissingFolder_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("path must exist") << int(FileDialogFlag::PathMustExist) << false;
    QTest::newRow("no flags") << 0 << true;
}

void TestDialogs::realFileDialogMissingFolder()
{
    QFETCH(int, flags);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString wanted = dir.filePath(QStringLiteral("missing/new.zip"));
    FileDialogRequest request;
    request.initialDir = dir.path();
    request.flags = flags;

    bool stayedOpen = false;
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *edit =
            dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit)
            return;
        edit->setText(wanted); // typed, as a user would
        static_cast<QDialog *>(dialog)->accept();
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    const std::optional<QString> chosen = openFileDialog(nullptr, request);
    QCOMPARE(stayedOpen, !accepted);
    QCOMPARE(chosen, accepted ? std::optional<QString>(wanted) : std::nullopt);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
