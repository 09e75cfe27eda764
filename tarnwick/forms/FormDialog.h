#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QAbstractButton;
class QLabel;

/// What every dialog of the program shares: a fixed dialog border without minimise and
/// maximise buttons (a help button where the form offers What's This), the program icon,
/// placement and the pointer move when it loads, and Escape pressing the form's Cancel button.
///
/// The focus starts on the first control of the keyboard order that can take it.
/// The .ui files mark the Cancel button with the dynamic property "cancel" and each control's
/// help topic with "whatsThisTopic"; a QPlainTextEdit's "maxLength" property caps its text.
class FormDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Rule {
        CentreOnScreen,
        OverFrame,
        UpperScreen,
        OffsetFromFrame,
        /// Over the frame, or centred on the screen when that would leave the screen sideways.
        OverFrameWithinScreen,
    };

    /// The button Escape presses, or null.
    QAbstractButton *cancelButton() const { return cancel_; }
    /// The button the pointer is moved onto at load, or null.
    QWidget *pointerButton() const { return pointerButton_; }

    /// Places the form and moves the pointer, as its load does. Runs by itself before the form
    /// is first shown; calling it again repeats both.
    void load();

protected:
    explicit FormDialog(QWidget *parent);

    struct Setup
    {
        Rule rule = Rule::OverFrame;
        QWidget *pointerButton = nullptr; ///< null: the pointer stays where it is
        int dx = 60;
        int dy = 300;
        bool whatsThis = false;
        bool resizable = false;
    };
    /// Call once the .ui has been set up.
    void finishSetup(const Setup &setup);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void place();
    void pointAtButton();
    void repointIfUntouched();

    Setup setup_;
    QAbstractButton *cancel_ = nullptr;
    QWidget *pointerButton_ = nullptr;
    bool loaded_ = false;
    QSize placedOuter_;
    QPoint pointerPlaced_;
    QElapsedTimer settling_;
};

/// Gives `form` the dialogs' own font and fits each of its labels to its text.
void applyFormLook(QWidget *form);

/// Fits a single-line label to its text: the fonts here are not the ones the layout was made
/// for, so a text wider than its box is drawn in a smaller size (down to 60 %) rather than cut.
/// A label marked "autoSize" then takes its text's size, as labels sized to their text do.
void fitLabelToText(QLabel *label);

/// The first control of `form`'s keyboard order that can take the focus, or null. The order
/// starts at the control named by the form's "firstFocus" property.
QWidget *firstInTabOrder(QWidget *form);
