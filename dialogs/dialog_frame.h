// What the thirteen settings dialogs share: their window flags, the relabelled buttons,
// the rewriting of a configuration file and the refusal of a value its file cannot keep.
#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QListWidget;
class QTableWidget;
class QWidget;

// A dialog window with a title bar, a system menu and a close button only.
void setDialogFlags(QDialog* dialog);
// The Ok button reads "Save" and the Cancel button "Cancel".
void relabelButtons(QDialogButtonBox* box);
// "Save" accepts the dialog only when `check` passes; otherwise it stays open as typed
// (`check` tells the user why).
void acceptWhen(QDialog* dialog, QDialogButtonBox* box, std::function<bool()> check);

// Rewrites `fileName` (relative to the working folder) as `lines`, each ended by one line
// feed, in the files' code page. All or nothing: the old file stays whole when anything
// fails (a full disk too), and the reason is returned ("" on success). In a folder where
// no new file may be made, an existing file is rewritten where it lies, reading as old or
// new whenever the process ends. `permissions`, when given, are set on the file whatever
// the umask.
QString writeConfigFile(const QString& fileName, const QStringList& lines,
                        QFileDevice::Permissions permissions = {});
// The same, with a warning box naming the file and the reason when it fails.
bool saveConfigFile(QWidget* parent, const QString& fileName, const QStringList& lines,
                    QFileDevice::Permissions permissions = {});

// The text of a table cell; a missing cell counts as "".
QString cellText(const QTableWidget* table, int row, int column);
// The first of `separators` that `text` holds, or "".
QString heldSeparator(const QString& text, const QStringList& separators);
// Tells the user that a value cannot be saved: `where` names the row and column or the
// field, `reason` says what its file cannot keep.
void refuseValue(QWidget* parent, const QString& where, const QString& reason);
// Why a line of `fileName` cannot keep `text` whatever its separators: a line break would
// end the line, a character outside the files' code page would be written as "?". "" when
// it can.
QString unkeptReason(const QString& text, const QString& fileName);

// A text field with the label that names it in a refusal.
struct LabelledValue {
    QString label;
    QString text;
};
// Refuses the first value a line "key=value" of `fileName` cannot keep (above, or an "=");
// true when there is none.
bool keyValuesKept(QWidget* parent, const QString& fileName, const QList<LabelledValue>& values);

// The arrows of the list dialogs: the current entry of `found` is appended to `chosen`
// (nothing without one); the current entry of `chosen` is removed (nothing without one).
void appendCurrentEntry(const QListWidget* found, QListWidget* chosen);
void removeCurrentEntry(QListWidget* chosen);
// Refuses the first entry of a loaded list that a line of `fileName` cannot keep (a file
// name may hold a line break or a character outside the code page), naming its row and
// making it current; true when there is none.
bool entriesKept(QDialog* dialog, QListWidget* list, const QString& fileName);
// The texts of a list's entries, top to bottom, empty ones left out.
QStringList entryTexts(const QListWidget* list);
