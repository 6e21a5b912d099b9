/*
 * Edits the custom commands as name and command pairs saved to "custom.txt". sscmd copies
 * customCommands under dataLock and runs the rows through runTableDialog. On Save, each row
 * becomes "name==command" and saveRows rebuilds customCommands in the table's order.
 */
#include "dialogs/custom_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/table_dialog_rows.h"

#include "ui_custom_dialog.h"

namespace {

const QString separator = QStringLiteral("==");
// Both columns refuse "==", so each line holds it once and splits in two; a single "=" is allowed.
const TableFile customFile{QStringLiteral("custom.txt"), {{separator}, {separator}}, false};

}  // namespace

dcustom::dcustom(QWidget* parent) : QDialog(parent), ui(new Ui::dcustom)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dcustom::~dcustom()
{
    delete ui;
}

void dcustom::on_pbadd_clicked()
{
    appendEmptyRow(ui->twcmd);
}

void dcustom::on_pbdel_clicked()
{
    deleteCurrentRow(ui->twcmd);
}

void mwTrap::sscmd()
{
    debugLog(QStringLiteral("begin sscmd"));
    QList<QStringList> rows;
    {
        QMutexLocker locker(&dataLock);
        for (const CustomCommand* command : qAsConst(customCommands))
            rows << QStringList{command->name, command->command};
    }
    // The next context menu lists the commands in their new order.
    const CellRefusals refusals{
        dcustom::tr("Row %1, column \"%2\""),
        dcustom::tr("\"%1\" separates the fields of \"%2\"").arg(separator, customFile.fileName)};
    runTableDialog(dCustom, dCustom->ui->bbcmd, dCustom->ui->twcmd, rows, customFile, refusals,
                   [this](const QList<QStringList>& saved) {
                       return saveRows(
                           dCustom, customFile.fileName, saved,
                           [](const QStringList& row) { return row[0] + separator + row[1]; },
                           [](const QStringList& row) {
                               return new CustomCommand{row[0], row[1]};
                           },
                           customCommands);
                   });
    debugLog(QStringLiteral("end sscmd"));
}
