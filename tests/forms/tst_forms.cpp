// Every form loads with its named controls in place, places itself, moves the pointer, and
// answers Enter and Escape through its Default and Cancel buttons.
#include "FormFactory.h"
#include "tests/support/TempHome.h"

#include "platform/Pointer.h"
#include "platform/Twips.h"
#include "tarnwick/forms/Always.h"
#include "tarnwick/forms/Comment.h"
#include "tarnwick/forms/DriveList.h"
#include "tarnwick/forms/FileList.h"
#include "tarnwick/forms/FolderList.h"
#include "tarnwick/forms/Form6.h"
#include "tarnwick/forms/FormArt.h"
#include "tarnwick/forms/FormDialog.h"
#include "tarnwick/forms/MemoryFigures.h"
#include "tarnwick/forms/Placement.h"
#include "tarnwick/forms/Startup.h"
#include "tarnwick/forms/frmExtended.h"

#include "tarnwick/forms/FormsUi.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

int px(int twips)
{
    return Placement::roundHalfEven(twips / 15.0);
}

QWidget *child(QWidget *form, const QString &name)
{
    return form->findChild<QWidget *>(name);
}

bool showActive(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
    return QTest::qWaitForWindowActive(form);
}

QPoint pixelsOf(const QPointF &twips)
{
    return {Placement::roundHalfEven(twips.x() / 15), Placement::roundHalfEven(twips.y() / 15)};
}

// Where the pointer formula takes the form's top left: the client area's, less the border and
// title bar its offsets allow for.
QPointF designOrigin(const QWidget *form)
{
    const QPoint inside = form->mapToGlobal(QPoint(0, 0));
    return {inside.x() * 15.0 - Placement::designBorder,
            inside.y() * 15.0 - Placement::designTitleBar};
}

} // namespace

class TestForms : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void controls_data();
    void controls();
    void keys_data();
    void keys();
    void initialFocus_data();
    void initialFocus();
    void placement_data();
    void placement();
    void form3PointerAtEveryActivation();
    void extendedStaysOnScreen();
    void framePlacedDialogsStayOnScreen_data();
    void framePlacedDialogsStayOnScreen();
    void extendedFollowsItsSize();
    void lengthCaps_data();
    void lengthCaps();
    void aboutBox();
    void splash();
    void commentEditor();
    void questionIconIsDrawn();
    void optionButtonsWhole_data();
    void optionButtonsWhole();
    void tabOrder_data();
    void tabOrder();
    void extractQuestionWhole_data();
    void extractQuestionWhole();
    void optionsOverTheFrameFromForm3();
    void enterOpensAFolder_data();
    void enterOpensAFolder();
    void driveList();
    void folderAndFileLists();

private:
    // Some buttons store choices; they go to a home of the test's own.
    TempHome home;
};

void TestForms::frames_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("whatsThis");
    QTest::newRow("Form2") << "Form2"
                           << "Delete Confirmation" << 4560 << 1725 << false;
    QTest::newRow("Form3") << "Form3"
                           << "Select UnZip Path" << 4575 << 3570 << true;
    QTest::newRow("frmUnzipOpt") << "frmUnzipOpt"
                                 << "UnZip Options" << 5235 << 2250 << true;
    QTest::newRow("Always") << "Always"
                            << "Tarnwick" << 5775 << 2280 << false;
    QTest::newRow("frmZip") << "frmZip"
                            << "Tarnwick - Add Files" << 8895 << 4395 << true;
    QTest::newRow("frmRecurse") << "frmRecurse"
                                << "Add to ZIP File: Wildcard Entries" << 4815 << 2760 << true;
    QTest::newRow("frmOptions") << "frmOptions"
                                << "Zip Options" << 4440 << 6660 << true;
    QTest::newRow("frmPref") << "frmPref"
                             << "Preferences" << 4200 << 4365 << true;
    QTest::newRow("Comment") << "Comment"
                             << "Comment" << 5910 << 3645 << true;
    QTest::newRow("Form6") << "Form6"
                           << "About Tarnwick" << 5055 << 4395 << false;
    QTest::newRow("frmExtended") << "frmExtended"
                                 << "Tarnwick" << 3255 << 3465 << true;
}

void TestForms::frames()
{
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, whatsThis);
    auto w = makeForm(form);
    QCOMPARE(w->objectName(), form);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->size(), QSize(px(width), px(height)));
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(bool(flags & Qt::WindowContextHelpButtonHint), whatsThis);
    QVERIFY(!w->windowIcon().isNull());
    // Only the path information list can be resized.
    const bool fixed = w->minimumSize() == w->maximumSize();
    QCOMPARE(fixed, form != QLatin1String("frmExtended"));
}

void TestForms::controls_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("topic"); // -1: none of its own
    auto row = [](const char *form, const char *control, const char *type, QRect twips,
                  const QString &text = {}, int topic = -1) {
        QTest::addRow("%s.%s", form, control)
            << QString(form) << QString(control) << QString(type) << twips << text << topic;
    };
    row("Form2", "Label2", "QLabel", {0, 0, 5055, 45});
    row("Form2", "List1", "QListWidget", {240, 480, 2775, 1035});
    row("Form2", "Command1", "QPushButton", {3240, 480, 1095, 375}, "OK");
    row("Form2", "Command2", "QPushButton", {3240, 960, 1095, 375}, "Cancel");
    row("Form3", "Drive1", "DriveList", {240, 240, 2055, 315}, {}, 45);
    row("Form3", "Dir1", "FolderList", {240, 640, 2055, 1605}, {}, 45);
    row("Form3", "File1", "FileList", {2400, 240, 1935, 2010}, {}, 45);
    row("Form3", "Command3", "QPushButton", {1740, 3045, 1095, 360}, "Options");
    row("frmUnzipOpt", "Check1", "QCheckBox", {240, 240, 1815, 255}, "Use &Decrypt Code", 13);
    row("frmUnzipOpt", "Text1", "QLineEdit", {2160, 240, 2895, 285}, {}, 13);
    row("frmUnzipOpt", "Combo1", "QComboBox", {2160, 1200, 2895, 315}, {}, 58);
    row("frmUnzipOpt", "Command3", "QPushButton", {2100, 1680, 1095, 375}, "&Save");
    row("Always", "Image1", "QLabel", {240, 240, 480, 480});
    row("Always", "Command2", "QPushButton", {3000, 960, 1095, 375}, "No");
    row("Always", "Check1", "QCheckBox", {165, 240, 5010, 255},
        "If no files are selected, ALWAYS unzip the entire file.");
    row("frmZip", "List1", "QListWidget", {4560, 1150, 4095, 1620}, {}, 26);
    row("frmZip", "Command2", "QPushButton", {480, 2955, 1120, 360}, "Add &Special", 17);
    row("frmZip", "cmdRemoveAll", "QPushButton", {6720, 2955, 1395, 360}, "Remove &All", 22);
    row("frmZip", "cmdCancel", "QPushButton", {5100, 3820, 1095, 395}, "Cancel", 25);
    row("frmRecurse", "Text1", "QLineEdit", {240, 240, 4335, 285}, {}, 52);
    row("frmRecurse", "Text5", "QLineEdit", {240, 1680, 4335, 285}, {}, 52);
    row("frmRecurse", "Command1", "QPushButton", {1080, 2190, 1215, 375}, "Add", 52);
    row("frmOptions", "Combo1", "QComboBox", {2280, 540, 1935, 300}, {}, 1);
    row("frmOptions", "Combo2", "QComboBox", {2280, 1725, 1935, 300}, {}, 6);
    row("frmOptions", "Check9", "QCheckBox", {240, 1440, 2535, 255}, "Shorten Long File &Names", 5);
    row("frmOptions", "Text2", "QPlainTextEdit", {300, 2700, 3855, 1035}, "Add comment here.\n", 8);
    row("frmOptions", "Frame1", "QGroupBox", {600, 3880, 3255, 800}, "Compression Level: Normal",
        9);
    row("frmOptions", "HScroll1", "QScrollBar", {360, 360, 2535, 255}, {}, 9);
    row("frmOptions", "Option2", "QRadioButton", {360, 525, 1935, 195}, "ZIP - &Freshen", 11);
    row("frmOptions", "cmdSave", "QPushButton", {1680, 6120, 1095, 375}, "&Save");
    row("frmPref", "Command2", "QPushButton", {1920, 240, 1215, 325}, "&Browse", 28);
    row("frmPref", "Check3", "QCheckBox", {360, 2460, 3375, 255},
        "&Associate ZIP Extension With Tarnwick", 48);
    row("frmPref", "Command3", "QPushButton", {2220, 3840, 1155, 375}, "Cancel");
    row("Comment", "Picture1", "QWidget", {0, 0, 5910, 440});
    row("Comment", "ToolButton6", "QLabel", {480, 75, 360, 330}, {}, 32);
    row("Comment", "Command4", "QPushButton", {4080, 75, 855, 325}, "&Add", 34);
    row("Comment", "Text1", "QPlainTextEdit", {20, 430, 5875, 3085});
    row("Form6", "Picture1", "QLabel", {270, 280, 500, 500});
    row("Form6", "Label9", "QLabel", {1080, 1080, 1710, 360}, "Tarnwick");
    row("Form6", "Command1", "QPushButton", {3720, 3840, 1095, 375}, "OK");
    row("Startup", "Image2", "QLabel", {240, 315, 855, 765});
    row("Startup", "Label7", "QLabel", {1395, 1620, 2265, 465}, "Tarnwick");
    row("frmExtended", "List1", "QListWidget", {240, 240, 2775, 2400}, {}, 56);
    row("frmExtended", "Command2", "QPushButton", {1740, 2880, 1095, 375}, "Cancel");
}

void TestForms::controls()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, type);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    QFETCH(int, topic);
    auto w = makeForm(form);
    QWidget *c = child(w.get(), control);
    QVERIFY2(c, qPrintable(control));
    QCOMPARE(QString(c->metaObject()->className()), type);
    const QRect design(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
    if (qobject_cast<QRadioButton *>(c)) {
        // Grown about its middle to hold the style's indicator.
        QCOMPARE(c->x(), design.x());
        QCOMPARE(c->width(), design.width());
        QVERIFY(qAbs(c->geometry().center().y() - design.center().y()) <= 1);
        QVERIFY(c->height() >= design.height());
    } else {
        QCOMPARE(c->geometry(), design);
    }
    if (!text.isEmpty()) {
        QString shown = c->property("text").toString();
        if (auto *edit = qobject_cast<QPlainTextEdit *>(c))
            shown = edit->toPlainText();
        if (c->property("title").isValid())
            shown = c->property("title").toString();
        QCOMPARE(shown, text);
    }
    const QVariant own = c->property("whatsThisTopic");
    QCOMPARE(own.isValid() ? own.toInt() : -1, topic);
}

void TestForms::keys_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed"); // empty: no button
    auto row = [](const char *form, const char *focus, int key, const char *pressed) {
        QTest::addRow("%s %s %s", form, focus, key == Qt::Key_Escape ? "Escape" : "Enter")
            << QString(form) << QString(focus) << key << QString(pressed);
    };
    const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
    row("Form2", "List1", enter, "Command1");
    row("Form2", "List1", esc, "Command2");
    row("Form2", "Command2", enter, "Command2");
    row("Form3", "Text1", enter, "Command1");
    row("Form3", "File1", enter, "Command1");
    row("Form3", "Text1", esc, "Command2");
    row("frmUnzipOpt", "Check4", enter, "Command1");
    row("frmUnzipOpt", "Check4", esc, "Command2");
    row("Always", "Command1", enter, "Command1");
    row("Always", "Command1", esc, "Command2");
    row("Always", "Check1", enter, "Command2");
    row("frmZip", "Drive1", enter, "cmdOK");
    row("frmZip", "List1", enter, "cmdOK");
    row("frmZip", "Text1", esc, "cmdCancel");
    row("frmRecurse", "Text3", enter, "Command1");
    row("frmRecurse", "Text3", esc, "Command2");
    row("frmOptions", "Check2", enter, "cmdOK");
    row("frmOptions", "HScroll1", esc, "cmdCancel");
    row("frmPref", "Text1", enter, "Command1");
    row("frmPref", "Check1", esc, "Command3");
    row("Form6", "Command1", enter, "Command1");
    row("Form6", "Command1", esc, "Command1");
    row("Comment", "Text1", esc, "Command3");
    row("frmExtended", "List1", enter, "Command1");
    row("frmExtended", "List1", esc, "Command2");
}

void TestForms::keys()
{
    QFETCH(QString, form);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, pressed);
    auto w = makeForm(form);
    QVERIFY(showActive(w.get()));
    QWidget *target = child(w.get(), focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());

    QHash<QString, QSignalSpy *> spies;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        spies.insert(b->objectName(), new QSignalSpy(b, &QPushButton::clicked));
    QTest::keyClick(target, Qt::Key(key));
    for (auto it = spies.cbegin(); it != spies.cend(); ++it)
        QVERIFY2(it.value()->count() == (it.key() == pressed ? 1 : 0), qPrintable(it.key()));
    qDeleteAll(spies);
    if (pressed.isEmpty())
        QVERIFY(w->isVisible()); // Escape without a Cancel button does not close the form
}

void TestForms::initialFocus_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::newRow("Form2 starts on Cancel") << "Form2"
                                            << "Command2";
    QTest::newRow("Form3") << "Form3"
                           << "Command1";
    QTest::newRow("Always starts on Yes") << "Always"
                                          << "Command1";
    QTest::newRow("frmZip starts on the drive list") << "frmZip"
                                                     << "Drive1";
    QTest::newRow("frmOptions") << "frmOptions"
                                << "Check3";
    QTest::newRow("frmPref") << "frmPref"
                             << "Check1";
    QTest::newRow("Comment") << "Comment"
                             << "Text1";
}

void TestForms::initialFocus()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    auto w = makeForm(form);
    QVERIFY(showActive(w.get()));
    QTRY_COMPARE(QApplication::focusWidget(), child(w.get(), control));
    if (form == QLatin1String("Form2")) {
        // Enter at once answers Cancel.
        QSignalSpy cancel(child(w.get(), "Command2"), SIGNAL(clicked()));
        QSignalSpy ok(child(w.get(), "Command1"), SIGNAL(clicked()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(ok.count(), 0);
    }
}

void TestForms::placement_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("button"); // empty: the pointer stays
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("Form2") << "Form2"
                           << "frame"
                           << "Command1" << 60 << 300;
    QTest::newRow("Form3") << "Form3"
                           << "frame"
                           << "Command1" << 60 << 360;
    QTest::newRow("frmUnzipOpt") << "frmUnzipOpt"
                                 << "frame"
                                 << "Command1" << 60 << 300;
    QTest::newRow("Always") << "Always"
                            << "frame"
                            << "Command1" << 60 << 300;
    QTest::newRow("frmZip") << "frmZip"
                            << "centre"
                            << "Command1" << 60 << 300;
    QTest::newRow("frmRecurse") << "frmRecurse"
                                << "centre"
                                << "" << 0 << 0;
    QTest::newRow("frmOptions") << "frmOptions"
                                << "centre"
                                << "cmdOK" << 60 << 300;
    QTest::newRow("frmPref") << "frmPref"
                             << "frame"
                             << "Command1" << 60 << 300;
    QTest::newRow("Comment") << "Comment"
                             << "upper"
                             << "" << 0 << 0;
    QTest::newRow("Form6") << "Form6"
                           << "offset"
                           << "Command1" << 60 << 300;
    QTest::newRow("Startup") << "Startup"
                             << "centre"
                             << "" << 0 << 0;
    QTest::newRow("frmExtended") << "frmExtended"
                                 << "frame"
                                 << "Command1" << 0 << 300;
}

void TestForms::placement()
{
    QFETCH(QString, form);
    QFETCH(QString, rule);
    QFETCH(QString, button);
    QFETCH(int, dx);
    QFETCH(int, dy);

    QWidget frame;
    frame.setObjectName(QStringLiteral("MDIForm1"));
    frame.setGeometry(80, 40, 600, 400);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QRectF frameTwips = Placement::outerTwips(&frame);

    QCursor::setPos(3, 3);
    const bool pointerMoves = QCursor::pos() == QPoint(3, 3);
    auto w = makeForm(form);
    QVERIFY(showActive(w.get()));
    const QRectF outer = Placement::outerTwips(w.get());
    const QSizeF screen = Placement::screenTwips(w.get());

    QPointF expected;
    if (rule == QLatin1String("frame"))
        expected = Placement::overFrame(frameTwips, outer.size());
    else if (rule == QLatin1String("centre"))
        expected = Placement::centred(screen, outer.size());
    else if (rule == QLatin1String("upper"))
        expected = Placement::upperScreen(screen, outer.size());
    else
        expected = Placement::offsetFromFrame(frameTwips);
    QCOMPARE(w->frameGeometry().topLeft(), pixelsOf(expected));

    if (!pointerMoves)
        QSKIP("this platform does not let a program move the pointer");
    if (button.isEmpty()) {
        QCOMPARE(QCursor::pos(), QPoint(3, 3));
    } else {
        QWidget *b = child(w.get(), button);
        const QRectF place(Twips::rectFromPixels(b->geometry()));
        QCOMPARE(QCursor::pos(), Placement::pointerTarget(designOrigin(w.get()), place, dx, dy));
        QVERIFY(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).contains(QCursor::pos()));
    }
}

void TestForms::form3PointerAtEveryActivation()
{
    auto w = makeForm("Form3");
    QVERIFY(showActive(w.get()));
    QWidget *ok = child(w.get(), "Command1");
    const QPoint onOk = Placement::pointerTarget(
        designOrigin(w.get()), QRectF(Twips::rectFromPixels(ok->geometry())), 60, 360);
    QWidget other;
    other.setGeometry(0, 0, 50, 50);
    QVERIFY(showActive(&other));
    QCursor::setPos(3, 3);
    if (QCursor::pos() != QPoint(3, 3))
        QSKIP("this platform does not let a program move the pointer");
    QVERIFY(showActive(w.get()));
    QTRY_COMPARE(QCursor::pos(), onOk);
}

void TestForms::extendedStaysOnScreen()
{
    // Far enough right that the rule over the frame would put the window left of the screen.
    QWidget frame;
    frame.setObjectName(QStringLiteral("MDIForm1"));
    frame.setGeometry(500, 40, 300, 400);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(Placement::overFrame(Placement::outerTwips(&frame), QSizeF(3255, 3465)).x() < 0);

    frmExtended w;
    QVERIFY(showActive(&w));
    const QRectF outer = Placement::outerTwips(&w);
    QCOMPARE(w.frameGeometry().topLeft(),
             pixelsOf(Placement::centred(Placement::screenTwips(&w), outer.size())));
}

void TestForms::framePlacedDialogsStayOnScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QRect>("frame");
    // The frame's design place near the screen's top left: the rule over the frame gives the
    // taller dialogs a negative top.
    const QRect design(146, 127, 522, 310);
    for (const char *form : {"Form3", "Form2", "Always", "frmUnzipOpt", "frmPref"})
        QTest::addRow("%s over the design frame", form) << form << design;
    // A frame at the screen's bottom right: the fixed offset would put the About box past it.
    QTest::addRow("Form6 beyond the screen") << "Form6" << QRect(600, 450, 300, 200);
}

void TestForms::framePlacedDialogsStayOnScreen()
{
    QFETCH(QString, form);
    QFETCH(QRect, frame);
    QWidget mdi;
    mdi.setObjectName(QStringLiteral("MDIForm1"));
    mdi.setGeometry(frame);
    mdi.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    auto w = makeForm(form);
    QVERIFY(showActive(w.get()));
    const QRect area = w->screen()->availableGeometry();
    QVERIFY2(area.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(w->frameGeometry().x())
                                                               .arg(w->frameGeometry().y())
                                                               .arg(w->frameGeometry().width())
                                                               .arg(w->frameGeometry().height())));
    // Where the rule's place was on the screen, it is kept.
    const QPointF rule = form == "Form6"
                             ? Placement::offsetFromFrame(Placement::outerTwips(&mdi))
                             : Placement::overFrame(Placement::outerTwips(&mdi),
                                                    Placement::outerTwips(w.get()).size());
    const QPoint ruled = pixelsOf(rule);
    if (ruled.x() >= area.left() && ruled.x() + w->frameGeometry().width() <= area.right() + 1)
        QCOMPARE(w->frameGeometry().x(), ruled.x());
}

void TestForms::extendedFollowsItsSize()
{
    frmExtended w;
    QVERIFY(showActive(&w));
    w.resize(400, 300);
    QTRY_COMPARE(w.size(), QSize(400, 300));
    const QRectF outer = Placement::outerTwips(&w);
    const int width = int(outer.width()), height = int(outer.height());
    QCOMPARE(w.ui->List1->width(), Twips::toPixels(width - 600));
    QCOMPARE(w.ui->List1->height(), Twips::toPixels(height - 1370));
    QCOMPARE(w.ui->Command1->y(), Twips::toPixels(height - 1010));
    QCOMPARE(w.ui->Command1->x(), Twips::toPixels((6000 - 2405) / 2));
    QCOMPARE(w.ui->Command2->x(), Twips::toPixels((6000 - 2405) / 2 + 1310));
}

void TestForms::lengthCaps_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("limit");
    QTest::newRow("decrypt code") << "frmUnzipOpt"
                                  << "Text1" << 65;
    QTest::newRow("password") << "frmOptions"
                              << "Text1" << 65;
    QTest::newRow("zip comment") << "frmOptions"
                                 << "Text2" << 2047;
    QTest::newRow("archive comment") << "Comment"
                                     << "Text1" << 2047;
}

void TestForms::lengthCaps()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(int, limit);
    auto w = makeForm(form);
    QWidget *c = child(w.get(), control);
    const QString longText(limit + 40, QLatin1Char('x'));
    if (auto *line = qobject_cast<QLineEdit *>(c)) {
        line->setEnabled(true);
        QTest::keyClicks(line, QString(limit + 5, QLatin1Char('y')));
        QCOMPARE(line->text().size(), limit);
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        QVERIFY(!w->findChild<QLineEdit *>(control)->text().contains(QLatin1Char('x')));
    } else {
        auto *edit = qobject_cast<QPlainTextEdit *>(c);
        QVERIFY(edit);
        edit->setEnabled(true);
        edit->setPlainText(longText);
        QCOMPARE(edit->toPlainText(), longText.left(limit));
        // Typing into a nearly full box keeps what was there and takes what still fits.
        edit->setPlainText(QString(limit - 1, QLatin1Char('a')));
        QTest::keyClicks(edit, QStringLiteral("bcd"));
        QCOMPARE(edit->toPlainText(), QLatin1Char('b') + QString(limit - 1, QLatin1Char('a')));
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, QStringLiteral("e"));
        QCOMPARE(edit->toPlainText().size(), limit);
        QVERIFY(!edit->toPlainText().endsWith(QLatin1Char('e')));
    }
}

void TestForms::aboutBox()
{
    Form6 about;
    about.showMemoryFigures({quint64(16384000) * 1024, 37});
    QCOMPARE(about.ui->Label6->text(),
             QStringLiteral("Physical Memory Available to Windows:  16,384,000 KB"));
    QCOMPARE(about.ui->Label7->text(), QStringLiteral("Physical Memory Currently In Use:  37%"));
    about.showMemoryFigures({quint64(512) * 1024, 5});
    QCOMPARE(about.ui->Label6->text(),
             QStringLiteral("Physical Memory Available to Windows:  00,512 KB"));

    // Both memory lines in one size: the form's own, or a smaller one that holds the longer.
    QCOMPARE(about.ui->Label6->font().pointSizeF(), about.ui->Label7->font().pointSizeF());
    QVERIFY(about.ui->Label6->font().pointSizeF() >= 6.5);
    QVERIFY(about.ui->Label6->font().pointSizeF() <= about.font().pointSizeF());
    for (QLabel *line : {about.ui->Label6, about.ui->Label7}) {
        QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= line->width(),
                 qPrintable(line->text()));
    }
    Form6 loaded;
    QVERIFY(loaded.ui->Label6->text().endsWith(QStringLiteral(" KB")));
    QVERIFY(!loaded.ui->Picture1->pixmap().isNull());
    QVERIFY(showActive(&loaded));
    loaded.ui->Command1->click();
    QVERIFY(!loaded.isVisible());
}

void TestForms::splash()
{
    Startup splash;
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.size(), QSize(px(5040), px(2955)));
    QCOMPARE(windowPointer(&splash), int(Pointer::Hourglass));
    QCOMPARE(splash.Timer1->interval(), 2000);
    QVERIFY(!splash.Timer1->isActive());
    splash.show();
    QVERIFY(splash.Timer1->isActive());
    QVERIFY(!splash.ui->Image2->pixmap().isNull());
}

void TestForms::commentEditor()
{
    Comment comment;
    QCOMPARE(comment.mnuEdit()->title(), QStringLiteral("&Edit"));
    const QStringList captions{"Cu&t", "&Copy", "&Paste"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(comment.mnuEditItem(i)->text(), captions[i]);
        QCOMPARE(comment.mnuEditItem(i)->objectName(), QStringLiteral("mnuEditItem_%1").arg(i));
    }
    for (const QString &name : commentFaceNames()) {
        QLabel *image = comment.faceImage(name);
        QVERIFY(image);
        QVERIFY(!image->isVisibleTo(&comment));
        QCOMPARE(image->pixmap().size(), QSize(23, 22));
    }
    // Raised and pressed faces differ.
    QVERIFY(commentFace("CutUp").toImage() != commentFace("CutDn").toImage());
    QVERIFY(!comment.ui->Command4->isEnabled());
}

void TestForms::questionIconIsDrawn()
{
    for (int size : {16, 32}) {
        const QImage image = questionIcon().pixmap(size, size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        bool white = false, blue = false;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor c = image.pixelColor(x, y);
                white |= c == Qt::white;
                blue |= c.alpha() == 255 && c.blue() > 200 && c.red() < 80 && c.green() < 80;
            }
        }
        QVERIFY2(white && blue, qPrintable(QString::number(size)));
    }
}

void TestForms::optionButtonsWhole_data()
{
    QTest::addColumn<QString>("form");
    for (const QString &name : formNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestForms::optionButtonsWhole()
{
    QFETCH(QString, form);
    auto w = makeForm(form);
    // Every option button holds the style's round indicator, inside its parent and clear of
    // its neighbours.
    const QList<QRadioButton *> buttons = w->findChildren<QRadioButton *>();
    for (QRadioButton *b : buttons) {
        const int indicator =
            b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, b);
        QVERIFY2(b->height() >= indicator, qPrintable(b->objectName()));
        QVERIFY2(b->parentWidget()->rect().contains(b->geometry()), qPrintable(b->objectName()));
        for (QRadioButton *other : buttons) {
            if (other != b && other->parentWidget() == b->parentWidget())
                QVERIFY2(!other->geometry().intersects(b->geometry()),
                         qPrintable(b->objectName() + " " + other->objectName()));
        }
    }
}

void TestForms::tabOrder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("order"); // from the first focus, Tab by Tab, round to it
    // Down the dialog as it is laid out: the check boxes, OK and Cancel, then the viewer box
    // at the top (Browse, the path, its check box).
    QTest::newRow("frmPref") << "frmPref"
                             << QStringList{"Check1",   "Check6", "Check3",   "Check2",
                                            "Check4",   "Check5", "Command1", "Command3",
                                            "Command2", "Text1",  "Check7",   "Check1"};
}

void TestForms::tabOrder()
{
    QFETCH(QString, form);
    QFETCH(QStringList, order);
    auto w = makeForm(form);
    QVERIFY(showActive(w.get()));
    QTRY_COMPARE(QApplication::focusWidget(), child(w.get(), order.first()));
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
}

void TestForms::extractQuestionWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short name") << "a.zip";
    QTest::newRow("usual name") << "backup-2026-12-24.zip";
    QTest::newRow("long name") << "quarterly accounts and receipts of the whole year 2026 as "
                                  "sent to the tax office, final copy.zip";
}

void TestForms::extractQuestionWhole()
{
    QFETCH(QString, name);
    Always question;
    question.setArchiveName(name);
    QVERIFY(showActive(&question));
    QLabel *text = question.ui->Label1;
    // Every line of the question is inside its box, and the box clear of the buttons and the
    // check box, which stay inside the window.
    QVERIFY2(text->heightForWidth(text->width()) <= text->height(),
             qPrintable(QStringLiteral("%1 needed, %2 high")
                            .arg(text->heightForWidth(text->width()))
                            .arg(text->height())));
    QVERIFY(text->geometry().bottom() < question.ui->Command1->geometry().top());
    QVERIFY(question.ui->Command1->geometry().bottom() < question.ui->Frame1->geometry().top());
    QVERIFY(question.rect().contains(question.ui->Frame1->geometry()));
    QCOMPARE(question.minimumSize(), question.maximumSize());
}

void TestForms::optionsOverTheFrameFromForm3()
{
    QWidget frame;
    frame.setObjectName(QStringLiteral("MDIForm1"));
    frame.setGeometry(80, 40, 600, 400);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto form3 = makeForm("Form3", &frame);
    QVERIFY(showActive(form3.get()));
    // Opened from the destination dialog, the options still go over the frame, also when
    // that dialog has no parent of its own.
    auto options = makeForm("frmUnzipOpt", form3.get());
    QVERIFY(showActive(options.get()));
    const QPointF rule = Placement::overFrame(Placement::outerTwips(&frame),
                                              Placement::outerTwips(options.get()).size());
    QCOMPARE(options->frameGeometry().topLeft(), pixelsOf(rule));
    options.reset();
    auto alone = makeForm("Form3");
    QVERIFY(showActive(alone.get()));
    auto fromAlone = makeForm("frmUnzipOpt", alone.get());
    QVERIFY(showActive(fromAlone.get()));
    QCOMPARE(fromAlone->frameGeometry().topLeft(),
             pixelsOf(Placement::overFrame(Placement::outerTwips(&frame),
                                           Placement::outerTwips(fromAlone.get()).size())));
}

void TestForms::enterOpensAFolder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("defaultButton");
    QTest::newRow("Select UnZip Path") << "Form3"
                                       << "Command1";
    QTest::newRow("Add Files") << "frmZip"
                               << "cmdOK";
}

void TestForms::enterOpensAFolder()
{
    QFETCH(QString, form);
    QFETCH(QString, defaultButton);
    QTemporaryDir dir;
    QVERIFY(dir.isValid() && QDir(dir.path()).mkdir("inner"));
    auto w = makeForm(form);
    QVERIFY(showActive(w.get()));
    auto *folders = w->findChild<FolderList *>("Dir1");
    QVERIFY(folders);
    folders->setPath(dir.path());
    folders->setCurrentRow(folders->count() - 1);
    QCOMPARE(folders->pathAt(folders->currentRow()), QDir(dir.path()).filePath("inner"));
    folders->setFocus();
    QTRY_VERIFY(folders->hasFocus());

    QSignalSpy pressed(child(w.get(), defaultButton), SIGNAL(clicked()));
    QTest::keyClick(folders, Qt::Key_Return);
    // The folder opens, and nothing starts: Enter in the list is not the OK button.
    QCOMPARE(folders->path(), QDir(dir.path()).filePath("inner"));
    QCOMPARE(pressed.count(), 0);
    QVERIFY(w->isVisible());
}

void TestForms::driveList()
{
    DriveList drives;
    QCOMPARE(drives.itemText(0), QDir::rootPath());
    QCOMPARE(drives.findText(QDir::rootPath()), 0);
    drives.setDrive(QStringLiteral("/no/such/place"));
    QCOMPARE(drives.drive(), QDir::rootPath());
}

void TestForms::folderAndFileLists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    QVERIFY(root.mkpath("beta") && root.mkpath("alpha"));
    for (const char *name : {"b.zip", "A.ZIP", "notes.txt", ".hidden.zip"}) {
        QFile f(root.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    FolderList folders;
    QSignalSpy changed(&folders, &FolderList::pathChanged);
    folders.setPath(dir.path());
    QCOMPARE(changed.count(), 1);
    const int depth = int(QDir::cleanPath(dir.path()).count(QLatin1Char('/')));
    QCOMPARE(folders.count(), depth + 1 + 2); // root .. folder, then its two subfolders
    QCOMPARE(folders.pathAt(0), QDir::rootPath());
    QCOMPARE(folders.currentRow(), depth);
    QCOMPARE(folders.pathAt(depth + 1), root.filePath("alpha"));
    emit folders.itemActivated(folders.item(depth + 2));
    QCOMPARE(folders.path(), root.filePath("beta"));
    QCOMPARE(changed.count(), 2);

    FileList files;
    files.setPath(dir.path());
    auto names = [&files] {
        QStringList out;
        for (int i = 0; i < files.count(); ++i)
            out << files.item(i)->text();
        return out;
    };
    QCOMPARE(names(), QStringList({"A.ZIP", "b.zip", "notes.txt"}));
    files.setPattern(QStringLiteral("*.zip"));
    QCOMPARE(names(), QStringList({"A.ZIP", "b.zip"}));
    files.setShowHidden(true);
    QCOMPARE(names(), QStringList({".hidden.zip", "A.ZIP", "b.zip"}));
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
