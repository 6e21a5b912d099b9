// Acting on a modal dialog from inside a test: the showing slot blocks in exec(), so the
// test's steps run from a timer once the dialog is the active modal window.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace modal {

// Runs `act` with the dialog once it is shown modally (polling every 10 ms, for at most
// `ms` milliseconds). `act` ends the dialog itself (a click on "Save", Escape, ...).
inline void whenShown(std::function<void(QDialog*)> act, int ms = 5000)
{
    auto* timer = new QTimer;
    auto left = std::make_shared<int>(ms / 10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, left]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        } else if (--*left <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

}  // namespace modal
