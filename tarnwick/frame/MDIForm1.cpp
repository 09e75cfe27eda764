#include "tarnwick/frame/MDIForm1.h"

#include "engine/ActionRunner.h"
#include "platform/CancelInput.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "platform/ProgramName.h"
#include "platform/Twips.h"
#include "shared/PictureBox.h"
#include "shared/ProgramIcon.h"
#include "tarnwick/archive/ArchiveDrop.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/MenuBuilder.h"
#include "tarnwick/archive/ToolbarTable.h"
#include "tarnwick/forms/LineControl.h"
#include "tarnwick/frame/FrameTexts.h"
#include "tarnwick/frame/StartUpFrame.h"
#include "tarnwick/resources/ToolbarFaces.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
MDIForm1 *theFrame = nullptr;

constexpr int panelHeight = 495;
constexpr int minimumFrameWidth = 5300;

void setOnTop(QWidget *window, bool onTop)
{
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        window->show();
}
} // namespace

MDIForm1 *mdiForm1()
{
    return theFrame;
}

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    theFrame = this;
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QString::fromLatin1(ProgramName));
    setWindowIcon(programIcon());

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel first, so a search by name from the frame meets the frame's own controls
    // before those of its archive windows.
    buildPanel();
    Picture1->setParent(client);
    mdiArea = new QMdiArea(client);
    enableFrameDrop(*mdiArea->viewport());
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(mdiArea, 1);
    layout->addWidget(Picture1);
    setCentralWidget(client);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &MDIForm1::subWindowActivated);

    buildMenu();
    setGeometry(Twips::rectToPixels(2190, 1905, 7830, 4650));

    connect(&ActionRunner::monitor(), &RunMonitor::runStarted, this, &MDIForm1::runStarted);
    connect(&ActionRunner::monitor(), &RunMonitor::runEnded, this, &MDIForm1::runEnded);
    ActionRunner::setInputGate(
        this, [this](QObject *receiver, QEvent *event) { return duringRun(receiver, event); });
}

MDIForm1::~MDIForm1()
{
    // The archive windows go with the frame; their slots must not point at them afterwards.
    resetArchiveWindows();
    if (theFrame == this)
        theFrame = nullptr;
}

void MDIForm1::buildPanel()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(Twips::toPixels(panelHeight));

    pb = new PictureBox(Picture1);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(Twips::rectToPixels(180, 80, 3135, 335));
    pb->hide();

    Command2 = new QPushButton(tr("Select &None"), Picture1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(Twips::rectToPixels(5460, 60, 1575, 375));
    Command1 = new QPushButton(tr("S&elect All"), Picture1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips::rectToPixels(3540, 60, 1575, 375));
    connect(Command1, &QPushButton::clicked, this, &MDIForm1::selectAll);
    connect(Command2, &QPushButton::clicked, this, &MDIForm1::selectNone);
    cmdCancel = new QPushButton(FrameText::cancelButton(), Picture1);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Command1->geometry());
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, [] { ActionRunner::cancelRunning(); });

    Label1 = new QLabel(Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rectToPixels(120, 150, 3375, 255));
    // Wide enough for the longest hover help in this font, which is not the one the design
    // width was made for; made after the buttons, it lies over them where it reaches them.
    int widest = Label1->width();
    for (int i = 1; i <= toolbarButtonCount; ++i)
        widest = std::max(widest, Label1->fontMetrics().horizontalAdvance(toolbarButton(i).help()) +
                                      2 * Label1->margin() + 2);
    Label1->resize(widest, Label1->height());
    Label1->hide();

    Line2 = new LineControl(QStringLiteral("Line2"), Qt::white, Picture1);
    Line2->setEnds(10080, 0, 10080, 320);
    Line1 = new LineControl(QStringLiteral("Line1"), QColor(64, 64, 64), Picture1);
    Line1->setEnds(8, 0, 8, 460);
    Line5 = new LineControl(QStringLiteral("Line5"), Qt::white, Picture1);
    Line5->setEnds(8, 480, 7200, 480);

    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(panelBitmap());
    Image1->setGeometry(QRect(Twips::pointToPixels(10395, 320), QSize(12, 12)));
}

void MDIForm1::buildMenu()
{
    MenuBuilder b(items_);
    fileMenu_ = new QMenu(tr("&File"), this);
    fileMenu_->setObjectName(QStringLiteral("mnuFile"));
    connect(b.add(fileMenu_, "mnuNew", 0, tr("New &Window")), &QAction::triggered, this,
            [] { newArchiveWindow(); });
    b.add(fileMenu_, "mnuNew", 1, QStringLiteral("-"));
    // Ends the program at once, without the frame's unload.
    connect(b.add(fileMenu_, "mnuExit", -1, tr("E&xit")), &QAction::triggered, this,
            [] { endProgram(); });
    b.addHidden(fileMenu_, "mnuRecentFile", 0, QStringLiteral("-"));
    for (int i = 1; i <= 4; ++i)
        b.addHidden(fileMenu_, "mnuRecentFile", i, QStringLiteral("RecentFile%1").arg(i));
    menuBar()->addMenu(fileMenu_);
}

void MDIForm1::load()
{
    loadFrame(*this);
}

QAction *MDIForm1::menuItem(const QString &name, int index) const
{
    return items_.value(MenuBuilder::keyOf(name, index));
}

QMdiSubWindow *MDIForm1::addArchiveWindow(Form1 *window)
{
    QMdiSubWindow *sub = mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(programIcon());
    sub->installEventFilter(this);
    // Select All and Select None follow the window that last set its buttons.
    connect(window, &Form1::selectionButtonsEnabled, Command1, &QWidget::setEnabled);
    connect(window, &Form1::selectionButtonsEnabled, Command2, &QWidget::setEnabled);
    // The window set its buttons when it was made, before it could reach these.
    window->ButtonEnable();
    return sub;
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched); sub && !sub->isMaximized())
            keepInArea(sub);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::keepInArea(QMdiSubWindow *sub)
{
    // The area places a window before it gets its size; at that size a cascade runs past the
    // area's edge. It then goes one title bar further down the diagonal from the corner than
    // the windows before it, starting over where the diagonal leaves the area.
    const QRect area = mdiArea->viewport()->rect();
    if (area.contains(sub->geometry()))
        return;
    const int step = std::max(1, sub->height() - sub->widget()->height());
    const int room = std::min(area.width() - sub->width(), area.height() - sub->height());
    const int steps = room >= 0 ? room / step + 1 : 1;
    int shown = 0;
    for (QMdiSubWindow *other : mdiArea->subWindowList()) {
        if (other != sub && other->isVisible())
            ++shown;
    }
    const int offset = (shown % steps) * step;
    sub->move(offset, offset);
}

Form1 *MDIForm1::activeForm() const
{
    QMdiSubWindow *sub = mdiArea->currentSubWindow();
    return sub ? qobject_cast<Form1 *>(sub->widget()) : nullptr;
}

void MDIForm1::subWindowActivated(QMdiSubWindow *window)
{
    // The frame losing the focus reports no active child; the current one still counts.
    if (!window)
        window = mdiArea->currentSubWindow();
    Form1 *form = window ? qobject_cast<Form1 *>(window->widget()) : nullptr;
    if (form == activeForm_)
        return;
    if (activeForm_)
        activeForm_->deactivated();
    activeForm_ = form;
    showMenusOf(form);
    if (form)
        form->activated();
}

void MDIForm1::showMenusOf(Form1 *window)
{
    QMenuBar *bar = menuBar();
    bar->clear();
    if (!window) {
        bar->addMenu(fileMenu_);
        return;
    }
    for (QMenu *menu : window->menus())
        bar->addMenu(menu);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    if (ActionRunner::anyRunning()) {
        // The run holds the program's state; the frame closes once the run has stopped.
        event->ignore();
        if (msgBox(FrameText::stopRunningAction(), MsgBox::YesNo | MsgBox::Question) ==
            MsgBox::Yes) {
            closeAfterRun_ = true;
            ActionRunner::cancelRunning();
            if (!ActionRunner::anyRunning()) // it ended while the question was open
                runEnded();
        }
        return;
    }
    closing_ = true;
    event->accept();
    unloadFrame(*this);
}

void MDIForm1::runStarted()
{
    if (cmdCancel->isVisible())
        return; // a run inside a run keeps the first one's buttons
    selectionShown_ = !Command1->isHidden();
    Command1->hide();
    Command2->hide();
    cmdCancel->show();
    cmdCancel->repaint();
}

void MDIForm1::runEnded()
{
    if (ActionRunner::anyRunning())
        return;
    cmdCancel->hide();
    Command1->setVisible(selectionShown_);
    Command2->setVisible(selectionShown_);
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// While a run waits: the Cancel button, Escape in any of the program's windows (it stops the
// run) and the frame's close box.
HeldInput MDIForm1::duringRun(QObject *receiver, QEvent *event)
{
    if (isCancelKey(event)) {
        ActionRunner::cancelRunning();
        return HeldInput::Drop;
    }
    if (receiver != windowHandle())
        return HeldInput::Hold;
    if (event->type() == QEvent::Close)
        return HeldInput::Pass;
    return isOnButton(event, this, cmdCancel) ? HeldInput::Pass : HeldInput::Hold;
}

void MDIForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (normal && Twips::fromPixels(width()) < minimumFrameWidth) {
        resize((minimumFrameWidth + Twips::PerPixel - 1) / Twips::PerPixel, height());
        return;
    }
    if (!(windowState() & Qt::WindowMinimized))
        layoutPanel();
}

void MDIForm1::layoutPanel()
{
    const int inner = Twips::fromPixels(width());
    const int commandLeft = (inner - 3495) / 2;
    Command1->move(Twips::toPixels(commandLeft), Command1->y());
    Command2->move(Twips::toPixels(commandLeft + 1800), Command2->y());
    cmdCancel->move(Command1->pos());
    const int imageLeft = inner - 140;
    Image1->move(Twips::toPixels(imageLeft), Image1->y());
    pb->setWidthTwips(std::max(0, commandLeft - 350));
    Line5->setEnds(Line5->x1(), Line5->y1(), imageLeft, Line5->y2());
    Line2->setEnds(inner + 30, Line2->y1(), inner + 30, Line2->y2());
    pBar.setCanvas(pb);
}

void MDIForm1::tileOneAboveOther()
{
    tileWindows(Qt::Vertical);
}

void MDIForm1::tileSideBySide()
{
    tileWindows(Qt::Horizontal);
}

// Shares the workspace among the visible windows in a row (Horizontal) or a column (Vertical).
void MDIForm1::tileWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized())
            windows.append(sub);
    }
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        windows[i]->showNormal();
        if (orientation == Qt::Vertical) {
            const int height = area.height() / count;
            windows[i]->setGeometry(0, i * height, area.width(), height);
        } else {
            const int width = area.width() / count;
            windows[i]->setGeometry(i * width, 0, width, area.height());
        }
    }
}

void MDIForm1::arrangeIcons()
{
    const QRect area = mdiArea->viewport()->rect();
    int x = 0;
    int y = area.bottom();
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        if (x > 0 && x + sub->width() > area.width()) {
            x = 0;
            y -= sub->height();
        }
        sub->move(x, y - sub->height() + 1);
        x += sub->width();
    }
}

void MDIForm1::selectAll()
{
    if (pathInfoMode == 2) {
        QListWidget *list = pathInfoList;
        if (!list)
            return;
        QWidget *window = list->window();
        if (list->count() > 0) {
            setOnTop(window, false);
            window->setUpdatesEnabled(false);
            list->selectAll();
        }
        list->scrollToTop();
        setOnTop(window, true);
        window->setUpdatesEnabled(true);
        window->update();
        return;
    }
    Form1 *window = activeForm();
    if (!window)
        return;
    if (window->List1->count() > 0) {
        setWindowPointer(this, Pointer::Hourglass);
        setUpdatesEnabled(false);
        window->List1->selectAll();
    }
    window->List1->scrollToTop();
    setUpdatesEnabled(true);
    window->update();
    setWindowPointer(this, Pointer::Default);
}

void MDIForm1::selectNone()
{
    if (pathInfoMode == 2) {
        if (pathInfoList && pathInfoList->count() > 0)
            pathInfoList->clearSelection();
        return;
    }
    Form1 *window = activeForm();
    if (window && window->List1->count() > 0)
        window->List1->clearSelection();
}
