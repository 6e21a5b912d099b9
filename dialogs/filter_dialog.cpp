#include "dialogs/filter_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/table_dialog_rows.h"
#include "snmp/snmp_library.h"

#include "ui_filter_dialog.h"

#include <QMutexLocker>

namespace {

const QString discardAction = QStringLiteral("discard");
const QString executeAction = QStringLiteral("execute");
constexpr int columnCount = 4;
constexpr int oidColumn = 1;

QStringList rowTexts(const QTableWidget* table, int row)
{
    QStringList texts;
    for (int column = 0; column < columnCount; ++column)
        texts << cellText(table, row, column);
    return texts;
}

const QString filterFile = QStringLiteral("filters.txt");

// The column of the first cell of a row that "filters.txt" cannot keep, with the reason;
// −1 when the row can be kept. The reader splits a line at every comma and drops a filter
// whose OID does not parse, so such a row would be lost at the next start.
int refusedColumn(const QStringList& texts, QString* reason)
{
    const QString comma = QStringLiteral(",");
    for (int column = 0; column < columnCount; ++column) {
        *reason = unkeptReason(texts[column], filterFile);
        if (!reason->isEmpty())
            return column;
        if (!heldSeparator(texts[column], {comma}).isEmpty()) {
            *reason = dfilter::tr("\"%1\" separates the fields of \"%2\"")
                          .arg(comma, filterFile);
            return column;
        }
    }
    OidVector oid;
    if (!snmplib::parseOid(texts[oidColumn], &oid)) {
        *reason = dfilter::tr("\"%1\" is neither a numeric OID nor a name from a loaded MIB")
                      .arg(texts[oidColumn]);
        return oidColumn;
    }
    return -1;
}

// Refuses the first row that cannot be kept, naming its cell, and selects it; true when
// every row can be kept.
bool filterRowsKept(dfilter* dialog)
{
    QTableWidget* table = dialog->ui->twFilter;
    for (int row = 0; row < table->rowCount(); ++row) {
        QString reason;
        const int column = refusedColumn(rowTexts(table, row), &reason);
        if (column < 0)
            continue;
        table->selectRow(row);
        refuseValue(dialog,
                    dfilter::tr("Row %1, column \"%2\"")
                        .arg(row + 1)
                        .arg(table->horizontalHeaderItem(column)->text()),
                    reason);
        return false;
    }
    return true;
}

}  // namespace

dfilter::dfilter(QWidget* parent) : QDialog(parent), ui(new Ui::dfilter)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dfilter::~dfilter()
{
    delete ui;
}

void dfilter::on_pbAdd_clicked()
{
    const QString sender = ui->leSender->text();
    const bool execute = ui->cbFilter->currentIndex() == 1;
    const QString command = ui->leCommand->text();
    const QStringList texts{
        sender.isEmpty() ? QStringLiteral("any") : sender, ui->leOID->text(),
        execute ? executeAction : discardAction,
        execute ? (command.isEmpty() ? QStringLiteral("empty") : command) : QString()};
    appendEmptyRow(ui->twFilter);
    const int row = ui->twFilter->rowCount() - 1;
    for (int column = 0; column < columnCount; ++column)
        ui->twFilter->item(row, column)->setText(texts[column]);
}

void dfilter::on_pbDel_clicked()
{
    deleteCurrentRow(ui->twFilter);
}

void dfilter::on_twFilter_doubleClicked(const QModelIndex&)
{
    const int row = ui->twFilter->currentRow();
    if (row < 0)
        return;
    const QStringList texts = rowTexts(ui->twFilter, row);
    ui->leSender->setText(texts[0]);
    ui->leOID->setText(texts[1]);
    if (texts[2] == discardAction)
        ui->cbFilter->setCurrentIndex(0);
    else if (texts[2] == executeAction)
        ui->cbFilter->setCurrentIndex(1);
    ui->leCommand->setText(texts[3]);
}

void mwTrap::ssflt()
{
    debugLog(QStringLiteral("begin ssflt"));
    Ui::dfilter* form = dFilter->ui;
    form->cbFilter->clear();
    form->cbFilter->addItems({tr("Discard"), tr("Execute")});
    form->cbFilter->setCurrentIndex(0);
    form->leSender->setText(QStringLiteral("any"));
    form->leOID->clear();
    form->leCommand->clear();
    QList<QStringList> filters;
    {
        QMutexLocker locker(&dataLock);
        for (const TrapFilter* filter : qAsConst(trapFilters))
            filters << QStringList{filter->source, filter->oidText, filter->action,
                                   filter->command};
    }
    fillRows(form->twFilter, filters);
    relabelButtons(form->bbAll);

    // "Save" closes the dialog only when every row can be kept and the file is written;
    // else it stays open as typed. Every row is then one line and one filter, as the
    // reader takes it back at the next start.
    acceptWhen(dFilter, form->bbAll, [this, form]() {
        if (!filterRowsKept(dFilter))
            return false;
        QList<QStringList> rows;
        for (int row = 0; row < form->twFilter->rowCount(); ++row)
            rows << rowTexts(form->twFilter, row);
        return saveRows(
            dFilter, filterFile, rows,
            [](const QStringList& row) { return row.join(QLatin1Char(',')); },
            [](const QStringList& row) {
                auto* filter = new TrapFilter{row[0], row[1], row[2], row[3], {}};
                snmplib::parseOid(filter->oidText, &filter->oid);
                return filter;
            },
            trapFilters);
    });
    dFilter->exec();
    debugLog(QStringLiteral("end ssflt"));
}
