#include "dialogs/ctrl_port_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/table_dialog_rows.h"

#include "ui_ctrl_port_dialog.h"

namespace {

const QStringList comma{QStringLiteral(",")};
const TableFile portFile{QStringLiteral("controlports.txt"), {comma, comma, comma}, false};

}  // namespace

DCtrlPort::DCtrlPort(QWidget* parent) : QDialog(parent), ui(new Ui::DCtrlPort)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

DCtrlPort::~DCtrlPort()
{
    delete ui;
}

void DCtrlPort::on_pbadd_clicked()
{
    appendEmptyRow(ui->twport);
}

void DCtrlPort::on_pbdel_clicked()
{
    deleteCurrentRow(ui->twport);
}

void mwTrap::sspor()
{
    debugLog(QStringLiteral("begin sspor"));
    QList<QStringList> rows;
    {
        QMutexLocker locker(&dataLock);
        for (const MonRow* row : qAsConst(monRows))
            rows << QStringList{row->device, QString::number(row->ifIndex), row->socket};
    }
    // The monitor keeps the ports it started with: the file takes effect at the next start.
    runTableDialog(dCtrlPort, dCtrlPort->ui->bbport, dCtrlPort->ui->twport, rows, portFile,
                   [this](const QList<QStringList>& saved) {
                       QStringList lines;
                       for (const QStringList& row : saved)
                           lines << row.join(QLatin1Char(','));
                       return saveConfigFile(dCtrlPort, portFile.fileName, lines);
                   });
    debugLog(QStringLiteral("end sspor"));
}
