#include "tarnwick/forms/FormDialog.h"

#include "shared/ProgramIcon.h"
#include "tarnwick/forms/Placement.h"

#include <QAbstractButton>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

namespace {

// How long after its load a form counts as settling into the place the window manager gives it.
constexpr int SettleMs = 2000;

// The toolkit's multi-line text box has a length limit that QPlainTextEdit lacks: what would
// go past it is dropped from the end of the text just inserted, as typing into a full box is.
void capLength(QPlainTextEdit *edit, int limit)
{
    QTextDocument *document = edit->document();
    QObject::connect(document, &QTextDocument::contentsChange, edit,
                     [edit, limit](int position, int, int added) {
                         const int length = int(edit->toPlainText().size());
                         const int excess = length - limit;
                         if (excess <= 0 || added <= 0)
                             return;
                         // A replaced document reports its closing separator as added too.
                         const int end = std::min(position + added, length);
                         const int cut = std::min(excess, end - position);
                         QTextCursor cursor(edit->document());
                         cursor.setPosition(end - cut);
                         cursor.setPosition(end, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                     });
}

} // namespace

FormDialog::FormDialog(QWidget *parent) : QDialog(parent) {}

void FormDialog::finishSetup(const Setup &setup)
{
    setup_ = setup;
    pointerButton_ = setup.pointerButton;

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (setup.whatsThis)
        flags |= Qt::WindowContextHelpButtonHint;
    if (!setup.resizable)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    if (!setup.resizable)
        setFixedSize(size());
    setSizeGripEnabled(false);
    setWindowIcon(programIcon());
    applyFormLook(this);

    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (button->property("cancel").toBool())
            cancel_ = button;
    }
    for (QPlainTextEdit *edit : findChildren<QPlainTextEdit *>()) {
        const QVariant limit = edit->property("maxLength");
        if (limit.isValid())
            capLength(edit, limit.toInt());
    }
}

void FormDialog::load()
{
    loaded_ = true;
    place();
    placedOuter_ = Placement::outerGeometry(this).size();
    if (QWidget *first = firstInTabOrder(this))
        first->setFocus(Qt::TabFocusReason);
    settling_.start();
    pointAtButton();
}

void FormDialog::pointAtButton()
{
    if (!pointerButton_)
        return;
    movePointerToButton(this, pointerButton_, setup_.dx, setup_.dy);
    pointerPlaced_ = QCursor::pos();
}

// The window manager frames and moves a new window in its own time, and tells its decoration
// later still: while the form settles, the pointer follows the button unless the user moved it.
void FormDialog::repointIfUntouched()
{
    if (pointerButton_ && settling_.isValid() && settling_.elapsed() < SettleMs &&
        QCursor::pos() == pointerPlaced_)
        pointAtButton();
}

void FormDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    repointIfUntouched();
}

void FormDialog::place()
{
    switch (setup_.rule) {
    case Rule::CentreOnScreen:
        centreOnScreen(this);
        break;
    case Rule::OverFrame:
        placeOverFrame(this);
        break;
    case Rule::UpperScreen:
        placeUpperScreen(this);
        break;
    case Rule::OffsetFromFrame:
        placeOffsetFromFrame(this);
        break;
    case Rule::OverFrameWithinScreen: {
        placeOverFrame(this);
        const QRectF outer = Placement::outerTwips(this);
        if (outer.left() < 0 || outer.right() > Placement::screenTwips(this).width())
            centreOnScreen(this);
        break;
    }
    }
    // The rules that follow the frame can put a dialog partly off the screen (a frame near the
    // screen's top left gives a negative top), leaving its title bar and first controls out of
    // reach.
    keepOnScreen(this);
}

void FormDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!loaded_) {
        load();
        if (QWindow *handle = windowHandle())
            handle->installEventFilter(this);
    }
}

bool FormDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The place and the pointer were worked out before the window manager framed the form,
    // from another window's decoration; when the form's own turns out different, both are
    // worked out again.
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        if (Placement::outerGeometry(this).size() != placedOuter_)
            place();
        repointIfUntouched();
        QTimer::singleShot(SettleMs / 4, this, &FormDialog::repointIfUntouched);
    }
    return QDialog::eventFilter(watched, event);
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape presses the Cancel button; a form without one ignores it, as it always has.
        if (cancel_ && cancel_->isEnabled() && cancel_->isVisible())
            cancel_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void applyFormLook(QWidget *form)
{
    QFont font = form->font();
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")});
    font.setPointSize(8);
    form->setFont(font);
    // A control with a style sheet of its own (the coloured labels and check boxes) keeps the
    // application's font instead of following the form's; it is given the form's outright.
    for (QWidget *control : form->findChildren<QWidget *>()) {
        if (!control->styleSheet().isEmpty() && !control->testAttribute(Qt::WA_SetFont))
            control->setFont(font);
    }

    for (QLabel *label : form->findChildren<QLabel *>())
        fitLabelToText(label);
    // Option buttons laid out 13 pixels high are shorter than the style's round indicator,
    // which is cut off at top and bottom: they grow about their middle to hold it, as far as
    // their parent lets them.
    for (QRadioButton *button : form->findChildren<QRadioButton *>()) {
        const int indicator =
            button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, button);
        const int grow = indicator + 2 - button->height();
        if (grow <= 0)
            continue;
        QRect place = button->geometry().adjusted(0, -grow / 2, 0, grow - grow / 2);
        if (const QWidget *parent = button->parentWidget()) {
            place.moveTop(std::max(place.top(), 0));
            place.moveBottom(std::min(place.bottom(), parent->height() - 1));
        }
        button->setGeometry(place);
    }
}

void fitLabelToText(QLabel *label)
{
    if (label->text().isEmpty() || label->wordWrap())
        return;
    label->ensurePolished();
    const int room = label->property("designWidth").isValid()
                         ? label->property("designWidth").toInt()
                         : label->width();
    label->setProperty("designWidth", room);
    QFont font = label->font();
    const qreal full = font.pointSizeF();
    for (qreal size = full; size >= full * 0.6; size -= 0.25) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(label->text()) + 2 * label->margin() +
                2 * label->frameWidth() <=
            room)
            break;
    }
    if (font.pointSizeF() != full)
        label->setFont(font);
    if (label->property("autoSize").toBool())
        label->adjustSize();
}

QWidget *firstInTabOrder(QWidget *form)
{
    // The focus chain is a ring; the .ui names where the keyboard order starts.
    QWidget *start = form;
    const QString first = form->property("firstFocus").toString();
    if (!first.isEmpty()) {
        if (QWidget *named = form->findChild<QWidget *>(first))
            start = named->previousInFocusChain();
    }
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form) &&
            w->window() == form)
            return w;
    }
    return nullptr;
}
