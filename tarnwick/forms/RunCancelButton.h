#pragma once

#include "engine/ActionRunner.h"

#include <QObject>
#include <QString>

class QEvent;
class QPushButton;
class QWidget;

/// A modal dialog that starts a run covers the frame's Cancel button, so while any run goes on
/// the dialog's own Cancel or Close button reads "Cancel" and stops the run instead of doing its
/// usual work; afterwards it is as it was. Lives as long as `dialog`.
class RunCancelButton : public QObject
{
public:
    RunCancelButton(QWidget &dialog, QPushButton &button);

private:
    void runStarted();
    void runEnded();
    HeldInput duringRun(QObject *receiver, QEvent *event);

    QWidget &dialog_;
    QPushButton &button_;
    bool active_ = false;
    QString restText_;
    bool restEnabled_ = true;
};
