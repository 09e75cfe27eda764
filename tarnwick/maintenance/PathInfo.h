#pragma once

#include <QObject>
#include <QPointer>

class Form1;
class QWidget;
class frmExtended;

/// Places `window` above every window that is not topmost (true) or takes that state away
/// (false), keeping its position and size, showing it without activating it.
void setTopmost(QWidget *window, bool topmost);

/// "Show &Path Information": shows the path window (not modal, topmost) for `window`'s archive;
/// while it is open the frame's Select All and Select None act on its list.
void showPathInfo(Form1 &window);

/// The open path window, or null.
frmExtended *pathInfoWindow();

/// The behaviour of a path window: lists every stored path of the archive, takes over the
/// selection of an archive window in its original order and gives it back on OK.
class PathInfo : public QObject
{
    Q_OBJECT
public:
    /// Loads `form` with the entries of `source`'s archive; `form` owns the object.
    PathInfo(frmExtended &form, Form1 *source);

    /// OK: the selection goes back to the archive window (original order only), then it closes.
    void accept();

private:
    bool inOriginalOrder() const;

    frmExtended &form_;
    QPointer<Form1> source_;
};
