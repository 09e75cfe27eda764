#pragma once

#include <QWidget>

#include <memory>

class QTimer;

namespace Ui {
class Startup;
}

/// The splash window shown while the program starts: no title bar, centred on the screen, the
/// hourglass over it. Timer1 (2000 ms) starts when it is shown; whoever shows the splash
/// decides what its tick does.
class Startup : public QWidget
{
    Q_OBJECT
public:
    explicit Startup(QWidget *parent = nullptr);
    ~Startup() override;

    /// The controls, by their names.
    const std::unique_ptr<Ui::Startup> ui;
    QTimer *const Timer1;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool loaded_ = false;
};
