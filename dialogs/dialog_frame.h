// What the thirteen settings dialogs share: their window flags, the relabelled buttons,
// the rewriting of a configuration file and the refusal of a value its file cannot keep.
#pragma once

#include <QFileDevice>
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
// fails, and the reason is returned ("" on success). `permissions`, when given, are set
// on the new file whatever the umask.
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

// The arrows of the list dialogs: the current entry of `found` is appended to `chosen`
// (nothing without one); the current entry of `chosen` is removed (nothing without one).
void appendCurrentEntry(const QListWidget* found, QListWidget* chosen);
void removeCurrentEntry(QListWidget* chosen);
// The texts of a list's entries, top to bottom, empty ones left out.
QStringList entryTexts(const QListWidget* list);
