/*
 * Gives the settings dialogs their shared behaviour: window flags, Save and Cancel labels, a Save
 * that accepts only when a check passes, all-or-nothing file writing, and the refusal of text a
 * file line cannot keep. writeConfigFile encodes the lines with fileCodec and writes them through
 * QSaveFile, falling back to rewriteInPlace, and saveConfigFile adds a warning box. unkeptReason
 * feeds keyValuesKept and entriesKept, which each warn about the first refused value through
 * refuseValue and return false.
 */
#include "dialogs/dialog_frame.h"

#include "platform/codec.h"
#include "platform/rewrite_in_place.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextCodec>

void setDialogFlags(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
}

void relabelButtons(QDialogButtonBox* box)
{
    const QList<QAbstractButton*> buttons = box->buttons();
    for (QAbstractButton* button : buttons) {
        const QDialogButtonBox::ButtonRole role = box->buttonRole(button);
        // Only the accept and reject roles are relabelled; other buttons keep their text.
        if (role == QDialogButtonBox::AcceptRole)
            button->setText(QCoreApplication::translate("mwTrap", "Save"));
        else if (role == QDialogButtonBox::RejectRole)
            button->setText(QCoreApplication::translate("mwTrap", "Cancel"));
    }
}

void acceptWhen(QDialog* dialog, QDialogButtonBox* box, std::function<bool()> check)
{
    // Removes every connection from the box's accepted signal to the dialog, such as one to
    // accept, so Save can no longer close the dialog without the check.
    QObject::disconnect(box, &QDialogButtonBox::accepted, dialog, nullptr);
    // The dialog is the context object, so the connection ends when the dialog is destroyed.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, [dialog, check]() {
        if (check())
            dialog->accept();
    });
}

QString writeConfigFile(const QString& fileName, const QStringList& lines,
                        QFileDevice::Permissions permissions)
{
    // Each line, the last included, ends in a line feed; an empty list writes an empty file.
    QByteArray bytes;
    QTextCodec* codec = fileCodec();
    for (const QString& line : lines) {
        bytes += codec->fromUnicode(line);
        bytes += '\n';
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        // The temporary file could not be made beside it; the file itself may be writable.
        if (QFileInfo(fileName).isFile())
            return rewriteInPlace(fileName, bytes, permissions);
        return file.errorString();
    }
    // Set on the temporary file, so the new file never exists with looser rights.
    if (permissions && !file.setPermissions(permissions)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // The bytes wait in a buffer: a full disk shows only when they are flushed, and
    // commit() would still put the short file in the old one's place.
    if (file.write(bytes) != bytes.size() || !file.flush()
        || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // commit puts the temporary file in the target's place; only then is the old content gone.
    if (!file.commit())
        return file.errorString();
    return QString();
}

bool saveConfigFile(QWidget* parent, const QString& fileName, const QStringList& lines,
                    QFileDevice::Permissions permissions)
{
    const QString reason = writeConfigFile(fileName, lines, permissions);
    // An empty reason means success, the convention writeConfigFile keeps.
    if (reason.isEmpty())
        return true;
    QMessageBox::warning(parent, QCoreApplication::translate("mwTrap", "Warning"),
                         QCoreApplication::translate("mwTrap", "The file \"%1\" was not saved: %2")
                             .arg(fileName, reason));
    return false;
}

QString cellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    // A cell never typed into has no item and counts as "".
    return item ? item->text() : QString();
}

QString heldSeparator(const QString& text, const QStringList& separators)
{
    // Separators are tried in order: "a b\t" with {" ", "\t"} gives " ".
    for (const QString& separator : separators)
        if (text.contains(separator))
            return separator;
    return QString();
}

void refuseValue(QWidget* parent, const QString& where, const QString& reason)
{
    QMessageBox::warning(parent, QCoreApplication::translate("mwTrap", "Warning"),
                         QCoreApplication::translate("mwTrap", "%1: %2. Nothing was saved.")
                             .arg(where, reason));
}

QString unkeptReason(const QString& text, const QString& fileName)
{
    // Checked first, so a text holding both a line break and an unheld character reports the
    // break.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QCoreApplication::translate("mwTrap", "a line break would end its line in \"%1\"")
            .arg(fileName);
    const QString character = firstUnheldCharacter(text);
    if (!character.isEmpty())
        return QCoreApplication::translate("mwTrap", "\"%1\" cannot keep the character \"%2\"")
            .arg(fileName, character);
    return QString();
}

bool keyValuesKept(QWidget* parent, const QString& fileName, const QList<LabelledValue>& values)
{
    for (const LabelledValue& value : values) {
        // The "=" check runs only when no other reason applies, so at most one reason is shown for
        // a value.
        QString reason = unkeptReason(value.text, fileName);
        // The reader drops a line with a second "=".
        if (reason.isEmpty() && value.text.contains(QLatin1Char('=')))
            reason = QCoreApplication::translate("mwTrap",
                                                 "\"%1\" cannot keep a value that holds \"=\"")
                         .arg(fileName);
        if (!reason.isEmpty()) {
            refuseValue(parent, value.label, reason);
            // Stops at the first refused value; later values are not checked.
            return false;
        }
    }
    return true;
}

bool entriesKept(QDialog* dialog, QListWidget* list, const QString& fileName)
{
    for (int row = 0; row < list->count(); ++row) {
        const QString reason = unkeptReason(list->item(row)->text(), fileName);
        if (reason.isEmpty())
            continue;
        // The refused row becomes current before the warning, so it is selected when the box
        // closes.
        list->setCurrentRow(row);
        // row + 1 numbers the rows from 1 for the user.
        refuseValue(dialog,
                    QCoreApplication::translate("mwTrap", "Row %1 of the loaded list").arg(row + 1),
                    reason);
        return false;
    }
    return true;
}

void appendCurrentEntry(const QListWidget* found, QListWidget* chosen)
{
    if (const QListWidgetItem* item = found->currentItem())
        chosen->addItem(item->text());
}

void removeCurrentEntry(QListWidget* chosen)
{
    const int row = chosen->currentRow();
    // currentRow is -1 with no current entry; takeItem hands the item over, so it is deleted here.
    if (row >= 0)
        delete chosen->takeItem(row);
}

QStringList entryTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        // A list of "a", "" and "b" gives "a" and "b".
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}
