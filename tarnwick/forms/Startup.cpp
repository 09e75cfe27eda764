#include "tarnwick/forms/Startup.h"

#include "platform/Pointer.h"
#include "shared/ProgramIcon.h"
#include "tarnwick/forms/FormArt.h"
#include "tarnwick/forms/FormDialog.h"
#include "tarnwick/forms/Placement.h"

#include "ui_Startup.h"

#include <QPainter>
#include <QTimer>

Startup::Startup(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      ui(std::make_unique<Ui::Startup>()), Timer1(new QTimer(this))
{
    ui->setupUi(this);
    setFixedSize(size());
    applyFormLook(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    ui->Image2->setPixmap(programIcon().pixmap(32, 32));
    setWindowPointer(this, Pointer::Hourglass);
}

Startup::~Startup() = default;

void Startup::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    centreOnScreen(this);
    Timer1->start();
}

void Startup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSplashGround(painter, rect());
}
