#include "ModalDriver.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>

void onNextModal(std::function<void(QWidget *modal)> act, int attempts)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    auto left = std::make_shared<int>(attempts);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), left] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (--*left <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}
