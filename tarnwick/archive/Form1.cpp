#include "tarnwick/archive/Form1.h"

#include "platform/Twips.h"
#include "shared/ProgramIcon.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveDrop.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/ListingDelegate.h"
#include "tarnwick/archive/ListingView.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/ToolButton.h"
#include "tarnwick/archive/ToolbarTable.h"
#include "tarnwick/forms/LineControl.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"
#include "tarnwick/resources/ToolbarFaces.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {
const QColor white(255, 255, 255);
const QColor grey(128, 128, 128);
const QColor lightGrey(192, 192, 192);

constexpr int minimumWidthTwips = 8000; // twips
constexpr int commentShownAbove = 8800;
constexpr int listTop = 1320;
constexpr int belowList = 1660;
constexpr int statusHeight = 345;

// Status panels: label left and width, alignment, box from x1 to x2 and its four line names
// (top, bottom, left, right).
struct StatusPanel
{
    QLabel *Form1::*label;
    const char *name;
    int left, width;
    Qt::Alignment align;
    int x1, x2;
    const char *top, *bottom, *leftSide, *rightSide;
};
const StatusPanel statusPanels[] = {
    {&Form1::Label11, "Label11", 0, 1815, Qt::AlignCenter, 20, 1860, "MsgBoxLine_0", "MsgBoxLine_1",
     "MsgBoxSide_0", "MsgBoxSide_1"},
    {&Form1::Label12, "Label12", 1900, 1905, Qt::AlignCenter, 1900, 3840, "TimeBoxLine_0",
     "TimeBoxLine_1", "TimeBoxSide_0", "Line1"},
    {&Form1::Label13, "Label13", 3900, 960, Qt::AlignCenter, 3900, 4860, "Line2", "Line6", "Line4",
     "Line7"},
    {&Form1::Label14, "Label14", 4930, 885, Qt::AlignCenter, 4920, 5840, "Line5", "Line12", "Line8",
     "Line13"},
    {&Form1::Label15, "Label15", 5940, 540, Qt::AlignCenter, 5900, 6540, "Line9", "Line14",
     "Line10", "Line15"},
    {&Form1::Label17, "Label17", 6660, 1935, Qt::AlignLeft | Qt::AlignVCenter, 6600, 8990, "Line17",
     "Line18", "Line11", "Line16"},
};
constexpr int boxTop = 45;
constexpr int boxBottom = 315;

struct Caption
{
    QLabel *Form1::*label;
    const char *name;
    int left, width;
    const char *text;
    Qt::Alignment align;
};
const Caption columnCaptions[] = {
    {&Form1::Label10, "Label10", 120, 1455, QT_TRANSLATE_NOOP("Form1", "File Name"), Qt::AlignLeft},
    {&Form1::Label4, "Label4", 2760, 555, QT_TRANSLATE_NOOP("Form1", "Date"), Qt::AlignLeft},
    {&Form1::Label5, "Label5", 3360, 615, QT_TRANSLATE_NOOP("Form1", "Time"), Qt::AlignHCenter},
    {&Form1::Label6, "Label6", 4160, 735, QT_TRANSLATE_NOOP("Form1", "File Size"),
     Qt::AlignHCenter},
    {&Form1::Label7, "Label7", 5085, 735, QT_TRANSLATE_NOOP("Form1", "Zip Size"), Qt::AlignLeft},
    {&Form1::Label8, "Label8", 5685, 855, QT_TRANSLATE_NOOP("Form1", "Comp %"), Qt::AlignHCenter},
    {&Form1::Label9, "Label9", 6840, 735, QT_TRANSLATE_NOOP("Form1", "Method"), Qt::AlignLeft},
};

// The window was laid out for an 8-point sans serif; a condensed face keeps its narrow columns
// readable where that font is missing.
QFont designFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setStretch(QFont::Condensed);
    return font;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

QString emptyStatusText(const QLabel *label, const Form1 *form)
{
    using T = ArchiveText;
    if (label == form->Label11)
        return T::emptyFileName();
    if (label == form->Label12)
        return T::emptyDateTime();
    if (label == form->Label15)
        return T::emptyPercent();
    if (label == form->Label17)
        return T::emptyFileCount();
    return T::emptySize();
}
} // namespace

Form1::Form1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("New Zip File"));
    setWindowIcon(programIcon());
    setFont(designFont());
    resize(Twips::sizeToPixels(9015, 5055));
    buildToolbar();
    buildCaptions();
    buildLists();
    buildStatusBar();
    buildMenus();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Form1::timerTick);
    load();
}

Form1::~Form1()
{
    qDeleteAll(menus_);
}

void Form1::buildToolbar()
{
    // The 3-D edges: long enough to span any width, clipped by the window.
    const struct
    {
        const char *name;
        QColor colour;
        int y;
    } edges[] = {
        {"Line19", white, 20}, {"Line20", grey, 0}, {"Line3", grey, 660}, {"Line21", white, 680}};
    for (const auto &edge : edges) {
        auto *line = new LineControl(QString::fromLatin1(edge.name), edge.colour, this);
        line->setEnds(0, edge.y, 15000, edge.y);
        lines_.insert(line->objectName(), line);
    }

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(Twips::rectToPixels(0, 30, 9870, 630));
    setBackground(Picture1, lightGrey);

    for (const QString &name : toolbarFaceNames())
        faces_.insert(name, toolbarFace(name));
    // Created left to right, so the keyboard order follows the row.
    for (int i : {3, 2, 6, 5, 4, 8, 1, 7}) {
        const ToolbarButton &spec = toolbarButton(i);
        auto *button = new ToolButton(QStringLiteral("ToolButton%1").arg(i), Picture1);
        button->setGeometry(Twips::rectToPixels(spec.left, 0, 1065, 630));
        toolButtons_[i] = button;
        // A new window shows no archive: switchable buttons rest on their disabled face.
        holders_[i] = QString::fromLatin1(spec.disabled ? spec.disabled : "");
        setFace(i, restingFace(i));
        connect(button, &ToolButton::mouseDown, this,
                [this, i](int b, int, int x, int y) { toolMouseDown(i, b, x, y); });
        connect(button, &ToolButton::mouseMove, this,
                [this, i](int b, int, int x, int y) { toolMouseMove(i, b, x, y); });
        connect(button, &ToolButton::mouseUp, this,
                [this, i](int b, int, int, int) { toolMouseUp(i, b); });
        connect(button, &ToolButton::clicked, this, [this, i] { toolClick(i); });
    }
    toolButtons_[7]->hide();
    for (int i = 1; i <= toolbarButtonCount; ++i) {
        if (toolbarButton(i).disabled)
            toolButtons_[i]->setEnabled(false);
    }
}

void Form1::buildCaptions()
{
    for (const Caption &c : columnCaptions) {
        auto *label = new QLabel(tr(c.text), this);
        label->setObjectName(QString::fromLatin1(c.name));
        label->setGeometry(Twips::rectToPixels(c.left, 1020, c.width, 255));
        label->setAlignment(c.align | Qt::AlignTop);
        this->*c.label = label;
    }
    Label10->installEventFilter(this);
}

void Form1::buildLists()
{
    List1 = new ListingView(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(Twips::rectToPixels(0, listTop, 9015, 3375));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setUniformItemSizes(true);
    List1->setLayoutMode(QListView::SinglePass);
    QFont font = this->font();
    font.setBold(true);
    List1->setFont(font);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setItemDelegate(new ListingDelegate(columnStops(), List1));
    List1->viewport()->installEventFilter(this);
    List1->installEventFilter(this);
    enableArchiveDrop(*this);
    // A double-click views its row directly, without the single-selection guard.
    connect(List1, &QListView::doubleClicked, this,
            [this] { runCommand(*this, QStringLiteral("List1DblClick"), 0); });

    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->hide();
}

std::vector<int> Form1::columnStops()
{
    // Where each field of a row starts: under its column caption (pixels).
    return {Twips::toPixels(120),  Twips::toPixels(2760), Twips::toPixels(4160),
            Twips::toPixels(5085), Twips::toPixels(5685), Twips::toPixels(6840)};
}

void Form1::buildStatusBar()
{
    pictStatusBar = new QWidget(this);
    pictStatusBar->setObjectName(QStringLiteral("pictStatusBar"));
    setBackground(pictStatusBar, lightGrey);
    // The style's disabled text is nearly the strip's own grey; the empty-state captions must
    // stay readable, in the darker grey of disabled text on a grey face.
    QPalette palette = pictStatusBar->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grey);
    pictStatusBar->setPalette(palette);
    // It takes no mouse input; it is not disabled, which would grey its labels for good.
    pictStatusBar->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (const StatusPanel &panel : statusPanels) {
        const struct
        {
            const char *name;
            QColor colour;
            int x1, y1, x2, y2;
        } box[] = {{panel.top, grey, panel.x1, boxTop, panel.x2, boxTop},
                   {panel.leftSide, grey, panel.x1, boxTop, panel.x1, boxBottom},
                   {panel.bottom, white, panel.x1, boxBottom, panel.x2, boxBottom},
                   {panel.rightSide, white, panel.x2, boxTop, panel.x2, boxBottom}};
        for (const auto &edge : box) {
            auto *line =
                new LineControl(QString::fromLatin1(edge.name), edge.colour, pictStatusBar);
            line->setEnds(edge.x1, edge.y1, edge.x2, edge.y2);
            lines_.insert(line->objectName(), line);
        }
        auto *label = new QLabel(pictStatusBar);
        label->setObjectName(QString::fromLatin1(panel.name));
        label->setGeometry(Twips::rectToPixels(panel.left, 105, panel.width, 195));
        label->setAlignment(panel.align);
        this->*panel.label = label;
    }
    Image1 = new QLabel(pictStatusBar);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(panelBitmap());
    Image1->setGeometry(QRect(Twips::pointToPixels(8820, 150), QSize(12, 12)));
    clearArchiveWindow();
}

void Form1::load()
{
    if (readSetting(QLatin1String(Section::Preferences), QLatin1String(Key::Conversion)) ==
        QLatin1String("1"))
        menuItem(QStringLiteral("mnuActionItem"), 6)->setVisible(true);
    else
        menuItem(QStringLiteral("mnuConvert"))->setVisible(false);
}

QSize Form1::sizeHint() const
{
    return Twips::sizeToPixels(9015, 5055);
}

void Form1::setArchivePath(const QString &path)
{
    archivePath_ = path;
    setWindowTitle(path.isEmpty() ? ArchiveText::newZipCaption() + tag_ : captionForPath(path));
}

LineControl *Form1::line(const QString &name) const
{
    return lines_.value(name);
}

void Form1::setStatusEnabled(bool enabled)
{
    for (const StatusPanel &panel : statusPanels)
        (this->*panel.label)->setEnabled(enabled);
}

void Form1::clearArchiveWindow()
{
    archivePath_.clear();
    if (!tag_.isEmpty())
        setWindowTitle(ArchiveText::newZipCaption() + tag_);
    List1->clear();
    for (const StatusPanel &panel : statusPanels) {
        QLabel *label = this->*panel.label;
        label->setText(emptyStatusText(label, this));
    }
    setStatusEnabled(false);
    ButtonEnable();
}

void Form1::ButtonEnable()
{
    const bool enable = !showsNoArchive();
    for (int i = 1; i <= toolbarButtonCount; ++i) {
        const ToolbarButton &spec = toolbarButton(i);
        if (!spec.disabled)
            continue;
        toolButtons_[i]->setEnabled(enable);
        // A button showing its resting face takes the new one at once, so it never looks
        // enabled while disabled or the other way round; a lit face waits for the next tick.
        const bool resting = toolButtons_[i]->faceName() == holders_[i];
        holders_[i] = QString::fromLatin1(enable ? spec.normal : spec.disabled);
        if (resting)
            setFace(i, holders_[i]);
    }
    emit selectionButtonsEnabled(enable);
    // The File menu's shortcuts (Close Window, Print) fire without the menu being opened: their
    // states follow the window now, not the last opening of the menu.
    if (!menus_.isEmpty())
        updateFileMenu();
}

void Form1::setChildSize(int widthTwips, int heightTwips)
{
    if (widthTwips <= 0 || heightTwips <= 0)
        return;
    QWidget *outer = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    outer->resize(Twips::sizeToPixels(widthTwips, heightTwips));
}

QMdiSubWindow *Form1::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void Form1::showWindow()
{
    if (QMdiSubWindow *sub = subWindow()) {
        sub->show();
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
    }
}

void Form1::bringToFront()
{
    showWindow();
    if (QMdiSubWindow *sub = subWindow())
        sub->raise();
}

void Form1::activated()
{
    ButtonEnable();
    Timer1->start();
}

void Form1::deactivated()
{
    Timer1->stop();
}

void Form1::discard()
{
    unloaded_ = true;
    Timer1->stop();
    if (QMdiSubWindow *sub = subWindow()) {
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        delete sub;
    } else {
        delete this;
    }
}

void Form1::closeEvent(QCloseEvent *event)
{
    MDIForm1 *frame = mdiForm1();
    const bool programClosing = frame && frame->isClosing();
    if (!programClosing && !moreThanOneWindowOpen()) {
        event->ignore();
        return;
    }
    event->accept();
    unload();
}

void Form1::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    Timer1->stop();
    const int slot = tag_.toInt();
    if (slot >= 1 && slot < int(slotClosed.size()) && archiveWindows[slot] == this) {
        slotClosed[slot] = true;
        archiveWindows[slot] = nullptr;
    }
    rebuildRecentMenus();
    // The files extracted for viewing; the first one that cannot be removed ends the clean-up.
    for (int i = 0; i < List2->count(); ++i) {
        const QString path = List2->item(i)->text();
        if (QFileInfo::exists(path) && !QFile::remove(path))
            break;
    }
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutForSize();
}

void Form1::layoutForSize()
{
    QMdiSubWindow *sub = subWindow();
    const QWidget *outer = sub ? static_cast<QWidget *>(sub) : this;
    const Qt::WindowStates state = outer->windowState();
    const bool normal = !(state & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (sub && normal && Twips::fromPixels(sub->width()) < minimumWidthTwips) {
        // Whole pixels that reach the limit. The window takes its new size at once, but while
        // it is being shown Qt drops the resize event that would follow, so the layout below
        // goes on with the size in place now rather than waiting for that event.
        sub->resize((minimumWidthTwips + Twips::PerPixel - 1) / Twips::PerPixel, sub->height());
    }
    const int outerWidth = Twips::fromPixels(outer->width());
    Picture1->resize(width(), Picture1->height());
    // The edges' 15000 twips span the windows of their day; a wider one gets longer edges.
    for (const char *name : {"Line19", "Line20", "Line3", "Line21"}) {
        LineControl *edge = lines_.value(QLatin1String(name));
        edge->setEnds(0, edge->y1(), std::max(15000, Twips::fromPixels(width())), edge->y2());
    }
    const int statusTop = height() - Twips::toPixels(statusHeight);
    pictStatusBar->setGeometry(0, statusTop, width(), Twips::toPixels(statusHeight));
    List1->move(0, Twips::toPixels(listTop));
    if (state & Qt::WindowMinimized)
        return;
    List1->resize(width(), std::max(0, Twips::toPixels(Twips::fromPixels(height()) - belowList)));
    toolButtons_[7]->setVisible(outerWidth > commentShownAbove);
    LineControl *right = lines_.value(QStringLiteral("Line16"));
    right->setEnds(outerWidth - 130, right->y1(), outerWidth - 130, right->y2());
    LineControl *top = lines_.value(QStringLiteral("Line17"));
    top->setEnds(top->x1(), top->y1(), outerWidth - 130, top->y2());
    LineControl *bottom = lines_.value(QStringLiteral("Line18"));
    bottom->setEnds(bottom->x1(), bottom->y1(), outerWidth - 330, bottom->y2());
    Image1->move(Twips::toPixels(outerWidth - 310), Image1->y());
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1 && event->type() == QEvent::KeyPress)
        return listKeyPressed(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            if (watched == List1->viewport()) {
                popUp(QStringLiteral("mnuView"), QStringLiteral("mnuViewItem"), 1,
                      mouse->globalPosition().toPoint());
            } else if (watched == Label10) {
                popUp(QStringLiteral("mnuOptions"), QStringLiteral("mnuOptionsItem"), 2,
                      Label10->mapToGlobal(mouse->position().toPoint()));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Form1::listKeyPressed(QKeyEvent *key)
{
    if (key->matches(QKeySequence::SelectAll)) {
        selectAllRows();
        return true;
    }
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focused row, as a double-click views the row under the pointer.
        if (List1->currentIndex().isValid())
            runCommand(*this, QStringLiteral("List1DblClick"), 0);
        return true;
    case Qt::Key_Delete:
        // As the Action menu's entry, which is open only while rows are listed.
        if (List1->count() > 0)
            runCommand(*this, QStringLiteral("mnuActionItem"), 2);
        return true;
    default:
        return false;
    }
}

void Form1::selectAllRows()
{
    List1->selectAll();
    List1->scrollToTop();
}
