// The question before an existing file is replaced, shown for real (no responder): the
// buttons in the order Yes, No, Yes to All, No to All with No the default, the whole path
// readable, the two files' sizes and dates in columns, and each answer's reply.
#include "ModalDriver.h"

#include "engine/UnzipControl.h"
#include "shared/ReplaceQuestion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

namespace {

const QString longPath = QStringLiteral(
    "/home/someone/Documents/projects/2026/reports/quarterly-summary-final-version.txt");

Unzip::Callback overwriteEvent()
{
    Unzip::Callback event;
    event.arg5 = longPath;
    event.existingSize = 1234567;
    event.existingTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7)).toSecsSinceEpoch();
    event.entrySize = 987;
    event.entryTime = QDateTime(QDate(2026, 11, 25), QTime(9, 30)).toSecsSinceEpoch();
    return event;
}

QString shown(QString text)
{
    text.remove(QLatin1Char('&'));
    // Break and join marks steer the wrapping; they are not part of what is read.
    text.remove(QChar(0x200b));
    text.remove(QChar(0x2060));
    return text;
}

// The window's buttons from left to right.
QList<QAbstractButton *> buttonsInRow(QWidget *window)
{
    QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    std::sort(buttons.begin(), buttons.end(), [window](QAbstractButton *a, QAbstractButton *b) {
        return a->mapTo(window, QPoint()).x() < b->mapTo(window, QPoint()).x();
    });
    return buttons;
}

// A label shows all of its text in the room it has.
bool wholeTextShown(const QLabel *label)
{
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height();
    return label->sizeHint().width() <= label->width() &&
           label->sizeHint().height() <= label->height();
}

QLabel *labelEndingWith(QWidget *window, const QString &end, int which)
{
    int seen = 0;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (shown(label->text()).trimmed().endsWith(end) && seen++ == which)
            return label;
    }
    return nullptr;
}

} // namespace

class TestReplaceQuestion : public QObject
{
    Q_OBJECT
private slots:
    void laidOutToCompare();
    void answers_data();
    void answers();
};

void TestReplaceQuestion::laidOutToCompare()
{
    bool looked = false;
    onNextModal([&](QWidget *window) {
        const auto close = qScopeGuard([window] { window->close(); });
        QStringList texts;
        const QList<QAbstractButton *> buttons = buttonsInRow(window);
        for (QAbstractButton *button : buttons)
            texts.append(shown(button->text()));
        QCOMPARE(texts, (QStringList{"Yes", "No", "Yes to All", "No to All"}));
        auto *no = qobject_cast<QPushButton *>(buttons[1]);
        QVERIFY(no && no->isDefault());
        for (QAbstractButton *button : buttons)
            QVERIFY(
                window->rect().contains(QRect(button->mapTo(window, QPoint()), button->size())));

        // The path whole, and every text in full.
        bool pathShown = false;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            pathShown = pathShown || shown(label->text()).contains(longPath);
            QVERIFY2(wholeTextShown(label), qPrintable(shown(label->text())));
        }
        QVERIFY(pathShown);

        // The sizes, each on a label of its own, end on one line; the dates start on one.
        const QLabel *sizes[] = {labelEndingWith(window, "bytes", 0),
                                 labelEndingWith(window, "bytes", 1)};
        QVERIFY2(sizes[0] && sizes[1], "each size stands apart");
        QVERIFY(shown(sizes[0]->text()).startsWith(QLocale::system().toString(1234567)));
        QVERIFY(shown(sizes[1]->text()).startsWith("987"));
        const auto rightEdge = [window](const QLabel *label) {
            const int free = label->width() - label->sizeHint().width();
            const int at = label->mapTo(window, QPoint()).x();
            return label->alignment() & Qt::AlignRight ? at + label->width()
                                                       : at + label->width() - free;
        };
        QCOMPARE(rightEdge(sizes[0]), rightEdge(sizes[1]));
        QList<QLabel *> dates;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (shown(label->text()).startsWith("modified "))
                dates.append(label);
        }
        QCOMPARE(dates.size(), 2);
        QCOMPARE(dates[0]->mapTo(window, QPoint()).x(), dates[1]->mapTo(window, QPoint()).x());
        looked = true;
    });
    ReplaceAsker asker;
    asker.start(true);
    asker.reply(overwriteEvent(), 1);
    QVERIFY(looked);
}

void TestReplaceQuestion::answers_data()
{
    QTest::addColumn<QString>("answer"); // a button's text, "Escape" or "Enter"
    QTest::addColumn<int>("reply");
    // The reply to a second file: -1 when it is asked, -2 not looked at (a key sent offscreen
    // leaves the next window's loop ending at once; on a display it does not).
    QTest::addColumn<int>("next");
    QTest::newRow("Yes") << "Yes" << 1 << -1;
    QTest::newRow("No") << "No" << 0 << -1;
    QTest::newRow("Yes to All") << "Yes to All" << 1 << 1;
    QTest::newRow("No to All") << "No to All" << 0 << 0;
    QTest::newRow("Escape keeps the file") << "Escape" << 0 << -2;
    QTest::newRow("Enter takes the default") << "Enter" << 0 << -2;
}

void TestReplaceQuestion::answers()
{
    QFETCH(QString, answer);
    QFETCH(int, reply);
    QFETCH(int, next);
    const auto press = [answer](QWidget *window) {
        if (answer == "Escape" || answer == "Enter") {
            QKeyEvent key(QEvent::KeyPress, answer == "Escape" ? Qt::Key_Escape : Qt::Key_Return,
                          {});
            QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &key);
            return;
        }
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (shown(button->text()) == answer)
                button->click();
        }
    };
    ReplaceAsker asker;
    asker.start(true);
    onNextModal(press);
    QCOMPARE(asker.reply(overwriteEvent(), 1), reply);
    if (next == -2)
        return;
    bool asked = false;
    onNextModal([&](QWidget *window) {
        asked = true;
        window->close();
    });
    const int second = asker.reply(overwriteEvent(), 1);
    QCOMPARE(asked, next < 0);
    if (next >= 0)
        QCOMPARE(second, next);
    else
        QCOMPARE(second, 0); // closed without an answer: kept
}

QTEST_MAIN(TestReplaceQuestion)
#include "tst_replacequestion.moc"
