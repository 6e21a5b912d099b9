// The monitor thread: polls the monitored ports in passes and waits between them.
#pragma once

#include <QThread>

class MyThreadMon : public QThread {
    Q_OBJECT
protected:
    void run() override;
};

// The main window is closing: it cleared monRunning and asked for a poll of no row.
// "Restart" clears monRunning alone and lets the pass and the wait run out.
bool monStopRequested();
