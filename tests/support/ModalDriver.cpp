#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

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

ModalWatch::ModalWatch()
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
}

void ModalWatch::onNext(std::function<void(QWidget *modal)> act)
{
    next_ = std::move(act);
    timer_.start();
}

void ModalWatch::rejectUnexpected()
{
    rejecting_ = true;
    timer_.start();
}

void ModalWatch::reject(QWidget *modal)
{
    unexpected_.append(modal->windowTitle());
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

void ModalWatch::stop()
{
    timer_.stop();
    next_ = nullptr;
    rejecting_ = false;
}

void ModalWatch::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto act = std::exchange(next_, nullptr)) {
        if (!rejecting_)
            timer_.stop();
        act(modal);
    } else if (rejecting_) {
        reject(modal);
    }
}
