/*
 * Shared machinery for the table dialogs. fillRows loads a table, and appendEmptyRow and
 * deleteCurrentRow edit it. runTableDialog installs an accept check that first runs rowsKept and
 * then hands savedRows to a save callback, and only then calls exec. Checking and saving both trim
 * the cells (and upper-case them when the file asks) and both skip all-empty rows, so they see the
 * same cells. showMacList snapshots a MAC list under dataLock and saves it through saveRows,
 * writing comma-joined lines and rebuilding the entries.
 */
#include "dialogs/table_dialog_rows.h"

#include "app/logs.h"
#include "config/line_reader.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTableWidget>

namespace {

// Trims each cell first and then upper-cases it, across every column of the table.
QStringList trimmedCells(const QTableWidget* table, int row, bool upperCase)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString text = cellText(table, row, column).trimmed();
        cells << (upperCase ? text.toUpper() : text);
    }
    return cells;
}

// Also true for an empty list.
bool allEmpty(const QStringList& cells)
{
    for (const QString& cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

// The column whose cell holds a separator of its file, or -1. A separator of more than
// one character can also form where two cells meet ("a=" then "b" for "==" gives "a===b",
// read back as "a" and "=b"), so such a meeting counts as held by the first cell.
int columnWithSeparator(const QStringList& cells, const TableFile& file)
{
    for (int column = 0; column < cells.size(); ++column) {
        if (!heldSeparator(cells[column], file.separators.value(column)).isEmpty())
            return column;
    }
    for (int column = 0; column + 1 < cells.size(); ++column) {
        for (const QString& candidate : file.separators.value(column)) {
            // A one-character separator cannot straddle two cells, so it is skipped. Only a
            // candidate that separates both columns is tested.
            if (candidate.size() < 2 || !file.separators.value(column + 1).contains(candidate))
                continue;
            const QString line = cells[column] + candidate + cells[column + 1];
            // The two cells are rebuilt into a line and split again. Any difference from the two
            // cells means the line would not read back as written.
            if (splitFields(line, candidate) != QStringList{cells[column], cells[column + 1]})
                return column;
        }
    }
    return -1;
}

// The first cell of a row that its file cannot keep, with the reason; -1 when there is none.
int refusedColumn(const QStringList& cells, const TableFile& file, const CellRefusals& refusals,
                  QString* reason)
{
    for (int column = 0; column < cells.size(); ++column) {
        // rowsKept passes only rows with at least one filled cell, so an empty cell here always
        // means a partly filled row.
        if (cells[column].isEmpty()) {
            *reason = QCoreApplication::translate(
                "mwTrap", "it is empty while the other cells of its row are filled");
            return column;
        }
    }
    for (int column = 0; column < cells.size(); ++column) {
        *reason = unkeptReason(cells[column], file.fileName);
        if (!reason->isEmpty())
            return column;
    }
    const int column = columnWithSeparator(cells, file);
    if (column >= 0)
        *reason = refusals.separatorHeld;
    return column;
}

// Refuses the first cell of a kept row, or of a row only partly filled, that its file
// cannot keep, and selects its row; true when there is none.
bool rowsKept(QDialog* dialog, QTableWidget* table, const TableFile& file,
              const CellRefusals& refusals)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        const QStringList cells = trimmedCells(table, row, file.upperCase);
        // All-empty rows are neither checked nor saved, because savedRows drops them too.
        if (allEmpty(cells))
            continue;
        QString reason;
        const int column = refusedColumn(cells, file, refusals, &reason);
        if (column < 0)
            continue;
        // Only the first refused cell is reported, and its row is selected so it is in view.
        table->selectRow(row);
        const QString where =
            refusals.place.arg(row + 1).arg(table->horizontalHeaderItem(column)->text());
        refuseValue(dialog, where, reason);
        return false;
    }
    return true;
}

}  // namespace

void fillRows(QTableWidget* table, const QList<QStringList>& rows)
{
    table->setRowCount(0);
    table->clearContents();
    // A row shorter than the table gets empty cells through value(); values beyond the column
    // count are dropped.
    table->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            table->setItem(row, column, new QTableWidgetItem(rows[row].value(column)));
}

void appendEmptyRow(QTableWidget* table)
{
    // Every cell gets an item, so callers can call item(row, column)->setText on the new row
    // without a null check.
    const int row = table->rowCount();
    table->setRowCount(row + 1);
    for (int column = 0; column < table->columnCount(); ++column)
        table->setItem(row, column, new QTableWidgetItem);
}

void deleteCurrentRow(QTableWidget* table)
{
    // currentRow is -1 when no row is current, and then nothing is removed.
    const int row = table->currentRow();
    if (row >= 0)
        table->removeRow(row);
}

QList<QStringList> savedRows(const QTableWidget* table, bool upperCase)
{
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QStringList cells = trimmedCells(table, row, upperCase);
        if (!allEmpty(cells))
            rows << cells;
    }
    return rows;
}

void runTableDialog(QDialog* dialog, QDialogButtonBox* box, QTableWidget* table,
                    const QList<QStringList>& rows, const TableFile& file,
                    const CellRefusals& refusals,
                    const std::function<bool(const QList<QStringList>&)>& save)
{
    fillRows(table, rows);
    relabelButtons(box);
    // file, refusals and save are captured by value, so the check does not depend on the caller's
    // arguments staying alive.
    acceptWhen(dialog, box, [dialog, table, file, refusals, save]() {
        return rowsKept(dialog, table, file, refusals) && save(savedRows(table, file.upperCase));
    });
    // The result of exec is not used, because saving happens inside the accept check.
    dialog->exec();
}

TableFile macListFile(const QString& fileName)
{
    // Both columns are separated by a comma, and true makes the MAC cells upper-cased before they
    // are checked and saved.
    const QStringList comma{QStringLiteral(",")};
    return TableFile{fileName, {comma, comma}, true};
}

void showMacList(QDialog* dialog, QDialogButtonBox* box, QTableWidget* table,
                 const QString& fileName, QSet<MacListEntry*>& list, const QString& slotName,
                 const CellRefusals& refusals)
{
    debugLog(QStringLiteral("begin ") + slotName);
    QList<QStringList> rows;
    {
        // The snapshot is taken under the lock, which is released before the dialog runs.
        QMutexLocker locker(&dataLock);
        for (const MacListEntry* entry : qAsConst(list))
            rows << QStringList{entry->mac, entry->description};
    }
    runTableDialog(dialog, box, table, rows, macListFile(fileName), refusals,
                   [dialog, fileName, &list](const QList<QStringList>& saved) {
                       return saveRows(
                           dialog, fileName, saved,
                           [](const QStringList& row) {
                               // The file line is MAC, comma, description. For example "AA-BB-CC"
                               // and "desk" give "AA-BB-CC,desk".
                               return row[0] + QLatin1Char(',') + row[1];
                           },
                           [](const QStringList& row) {
                               // The reader's form: the bytes of the MAC separated by blanks.
                               QString mac = row[0];
                               // replace changes the local copy only. "AA-BB-CC" is written to the
                               // file as it is, but held in memory as "AA BB CC".
                               return new MacListEntry{
                                   row[1], mac.replace(QLatin1Char('-'), QLatin1Char(' '))};
                           },
                           list);
                   });
    debugLog(QStringLiteral("end ") + slotName);
}
