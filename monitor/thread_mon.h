// The monitor thread: polls the monitored ports in passes and waits between them.
#pragma once

#include <QThread>

class MyThreadMon : public QThread {
    Q_OBJECT
protected:
    void run() override;
};
