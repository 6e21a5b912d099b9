/*
 * Edits socket positions (socket, map, x, y) and saves them as comma-separated lines of
 * "socketmap.txt". sssoc turns socketPositions into text rows under dataLock and runs them through
 * runTableDialog. On Save, each row is joined with "," and saveRows rebuilds socketPositions from
 * SocketPos entries made from the same rows.
 */
#include "dialogs/coord_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/table_dialog_rows.h"

#include "ui_coord_dialog.h"

#include <QHeaderView>

namespace {

const QStringList comma{QStringLiteral(",")};
// Four columns, each refusing ",", so each saved line splits back into exactly four fields.
const TableFile socketFile{QStringLiteral("socketmap.txt"), {comma, comma, comma, comma}, false};

}  // namespace

DCoord::DCoord(QWidget* parent) : QDialog(parent), ui(new Ui::DCoord)
{
    ui->setupUi(this);
    setDialogFlags(this);
    // A column narrower than its header's text (a longer translation) grows to it.
    QHeaderView* header = ui->twsock->horizontalHeader();
    // Each column takes the larger of its width and its header's hint: a 60-pixel column with an
    // 85-pixel hint becomes 85, and a wider one keeps its width.
    for (int column = 0; column < ui->twsock->columnCount(); ++column)
        header->resizeSection(column,
                              qMax(header->sectionSize(column), header->sectionSizeHint(column)));
}

DCoord::~DCoord()
{
    delete ui;
}

void DCoord::on_pbadd_clicked()
{
    appendEmptyRow(ui->twsock);
}

void DCoord::on_pbdel_clicked()
{
    deleteCurrentRow(ui->twsock);
}

void mwTrap::sssoc()
{
    debugLog(QStringLiteral("begin sssoc"));
    QList<QStringList> rows;
    {
        QMutexLocker locker(&dataLock);
        for (const SocketPos* pos : qAsConst(socketPositions))
            rows << QStringList{pos->socket, QString::number(pos->map), QString::number(pos->x),
                                QString::number(pos->y)};
    }
    // The numbers are written as typed and stored as the reader converts them.
    const CellRefusals refusals{
        DCoord::tr("Row %1, column \"%2\""),
        DCoord::tr("\"%1\" separates the fields of \"%2\"").arg(comma[0], socketFile.fileName)};
    runTableDialog(dCoord, dCoord->ui->bbsock, dCoord->ui->twsock, rows, socketFile, refusals,
                   [this](const QList<QStringList>& saved) {
                       return saveRows(
                           dCoord, socketFile.fileName, saved,
                           [](const QStringList& row) { return row.join(QLatin1Char(',')); },
                           [](const QStringList& row) {
                               // toInt gives 0 for text that is not a number, so "x7" is saved in
                               // the file as typed but held as 0.
                               return new SocketPos{row[0], row[1].toInt(), row[2].toInt(),
                                                    row[3].toInt()};
                           },
                           socketPositions);
                   });
    debugLog(QStringLiteral("end sssoc"));
}
