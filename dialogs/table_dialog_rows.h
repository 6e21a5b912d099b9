// What the table dialogs share (ARP, monitored ports, coordinates, custom commands and
// the three MAC lists): filling the table, the "Add" and "Delete" buttons, the check of
// "Save" and the rows a save keeps.
#pragma once

#include "app/globals.h"
#include "dialogs/dialog_frame.h"

#include <QList>
#include <QMutexLocker>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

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

// The table holds exactly `rows`, one item per cell.
void fillRows(QTableWidget* table, const QList<QStringList>& rows);
// "Add": a row of empty items at the end; the current row does not change.
void appendEmptyRow(QTableWidget* table);
// "Delete": removes the current row; nothing without one.
void deleteCurrentRow(QTableWidget* table);

// The rows a save keeps, top to bottom: every cell trimmed (upper-cased where the file
// says so); a row with an empty cell is left out.
QList<QStringList> savedRows(const QTableWidget* table, bool upperCase);

// "Save" closes the dialog only when no kept row holds a separator of its file: the
// reader would split such a line into the wrong number of fields and drop it. Otherwise
// the first such cell is named in a refusal box and the dialog stays open as typed.
void guardSave(QDialog* dialog, QDialogButtonBox* box, QTableWidget* table, const TableFile& file);

// Fills the table with `rows`, relabels the buttons and runs the dialog; true on "Save",
// with the rows to save in `saved`.
bool runTableDialog(QDialog* dialog, QDialogButtonBox* box, QTableWidget* table,
                    const QList<QStringList>& rows, const TableFile& file,
                    QList<QStringList>* saved);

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

// Writes one line per row, then makes `container` hold one record per row. When the
// file cannot be written the container stays empty, as it was emptied for the rewrite.
// `line` gives a row's line, `record` a new record for it.
template <typename Container, typename Line, typename Record>
void saveRows(QWidget* parent, const QString& fileName, const QList<QStringList>& rows, Line line,
              Record record, Container& container)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines << line(row);
    QList<decltype(record(QStringList()))> records;
    if (saveConfigFile(parent, fileName, lines))
        for (const QStringList& row : rows)
            records << record(row);
    replaceRecords(container, records);
}

// The showing slot of a MAC list dialog: the rows of `list` (MAC and description), and
// on "Save" the file rewritten and the list rebuilt in the form its reader gives.
void showMacList(QDialog* dialog, QDialogButtonBox* box, QTableWidget* table,
                 const QString& fileName, QSet<MacListEntry*>& list, const QString& slotName);
// The file of a MAC list: two columns that cannot hold ",", saved upper-cased.
TableFile macListFile(const QString& fileName);
