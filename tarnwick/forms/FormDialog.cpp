#include "tarnwick/forms/FormDialog.h"

#include "tarnwick/forms/Placement.h"
#include "tarnwick/resources/ToolbarFaces.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// The toolkit's multi-line text box has a length limit that QPlainTextEdit lacks.
void capLength(QPlainTextEdit *edit, int limit)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const QString text = edit->toPlainText();
        if (text.size() <= limit)
            return;
        QTextCursor cursor = edit->textCursor();
        const int at = std::min(cursor.position(), limit);
        edit->setPlainText(text.left(limit));
        cursor = edit->textCursor();
        cursor.setPosition(at);
        edit->setTextCursor(cursor);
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
    if (QWidget *first = firstInTabOrder(this))
        first->setFocus(Qt::TabFocusReason);
    if (pointerButton_)
        movePointerToButton(this, pointerButton_, setup_.dx, setup_.dy);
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
}

void FormDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!loaded_)
        load();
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

    for (QLabel *label : form->findChildren<QLabel *>())
        fitLabelToText(label);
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
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form) &&
            w->window() == form)
            return w;
    }
    return nullptr;
}
