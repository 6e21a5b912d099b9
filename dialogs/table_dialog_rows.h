// What the table dialogs share (ARP, monitored ports, coordinates, custom commands and
// the three MAC lists): filling the table, the "Add" and "Delete" buttons, the check of
// "Save", the rows a save keeps and their records.
#pragma once

#include "app/globals.h"
#include "dialogs/dialog_frame.h"

#include <QList>
#include <QMutexLocker>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QTableWidget;
class QWidget;

// The file a table is saved in, and what its reader needs of the cells.
struct TableFile {
    QString fileName;
    // Per column, the texts that split a line of the file where its cells hold them.
    QVector<QStringList> separators;
    // Cells are saved upper-cased.
    bool upperCase = false;
};

// A table dialog's refusals in its own words (its translation context): where the refused
// cell lies ("Row %1, column \"%2\"": its row and its column's title), and why its file
// cannot keep a cell that holds one of the file's separators.
struct CellRefusals {
    QString place;
    QString separatorHeld;
};

// The table holds exactly `rows`, one item per cell.
void fillRows(QTableWidget* table, const QList<QStringList>& rows);
// "Add": a row of empty items at the end; the current row does not change.
void appendEmptyRow(QTableWidget* table);
// "Delete": removes the current row; nothing without one.
void deleteCurrentRow(QTableWidget* table);

// The rows a save keeps, top to bottom: every cell trimmed (upper-cased where the file
// says so); a wholly empty row is left out.
QList<QStringList> savedRows(const QTableWidget* table, bool upperCase);

// Fills the table with `rows`, relabels the buttons and runs the dialog. "Save" refuses the
// first cell its file cannot keep (a separator, a line break, a character outside the code
// page, an empty cell in a row partly filled: the reader would split the line wrongly or
// drop it), naming it in a box; otherwise it hands the rows to keep to `save`. The dialog
// closes only once `save` succeeds, and stays open as typed after a refusal or a failed
// save.
void runTableDialog(QDialog* dialog, QDialogButtonBox* box, QTableWidget* table,
                    const QList<QStringList>& rows, const TableFile& file,
                    const CellRefusals& refusals,
                    const std::function<bool(const QList<QStringList>&)>& save);

// The records of a program-wide list or set are replaced under dataLock. The old ones are
// freed as the list readers free theirs: the other thread copies what it needs of them
// under the lock, so it holds none once the lock is free.
template <typename Container, typename Record>
void replaceRecords(Container& container, const QList<Record*>& records)
{
    QMutexLocker locker(&dataLock);
    freeAll(container);
    for (Record* record : records)
        container << record;
}

// Writes one line per row; once the file is written, `container` holds one record per row
// in place of its old ones. A failed write leaves the container as it was, like the file.
// `line` gives a row's line, `record` a new record for it. True when written.
template <typename Container, typename Line, typename Record>
bool saveRows(QWidget* parent, const QString& fileName, const QList<QStringList>& rows, Line line,
              Record record, Container& container)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines << line(row);
    if (!saveConfigFile(parent, fileName, lines))
        return false;
    QList<decltype(record(QStringList()))> records;
    for (const QStringList& row : rows)
        records << record(row);
    replaceRecords(container, records);
    return true;
}

// The showing slot of a MAC list dialog: the rows of `list` (MAC and description), and
// on "Save" the file rewritten and the list rebuilt in the form its reader gives.
void showMacList(QDialog* dialog, QDialogButtonBox* box, QTableWidget* table,
                 const QString& fileName, QSet<MacListEntry*>& list, const QString& slotName,
                 const CellRefusals& refusals);
// The file of a MAC list: two columns that cannot hold ",", saved upper-cased.
TableFile macListFile(const QString& fileName);
