#include "dialogs/ctrl_port_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/list_files.h"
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
    // The monitor keeps the ports it started with: the file takes effect at the next start.
    // Once saved, the file is what the next Save starts from, or it would lose the rows of
    // the last one.
    QList<QStringList> rows;
    if (dCtrlPort->saved) {
        rows = ctrlPortLines();
    } else {
        QMutexLocker locker(&dataLock);
        for (const MonRow* row : qAsConst(monRows))
            rows << QStringList{row->device, QString::number(row->ifIndex), row->socket};
    }
    const CellRefusals refusals{
        DCtrlPort::tr("Row %1, column \"%2\""),
        DCtrlPort::tr("\"%1\" separates the fields of \"%2\"").arg(comma[0], portFile.fileName)};
    runTableDialog(dCtrlPort, dCtrlPort->ui->bbport, dCtrlPort->ui->twport, rows, portFile,
                   refusals, [this](const QList<QStringList>& kept) {
                       QStringList lines;
                       for (const QStringList& row : kept)
                           lines << row.join(QLatin1Char(','));
                       if (!saveConfigFile(dCtrlPort, portFile.fileName, lines))
                           return false;
                       dCtrlPort->saved = true;
                       return true;
                   });
    debugLog(QStringLiteral("end sspor"));
}
