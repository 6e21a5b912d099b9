// The monitor thread's and the trap callback's only way to the GUI: six signals.
#pragma once

#include <QObject>
#include <QString>

class Communic : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void sendText();  // records are waiting in announcedTraps
    void sendChange(int row, bool fetch, int col);
    void sendRRD(int port);
    void sendStatus(QString msg, int t);
    void sendImpot(QString msg, QString msgplus, int impot, int rowmon);
    void sendEnableMenu();
};
