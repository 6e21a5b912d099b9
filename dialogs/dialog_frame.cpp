#include "dialogs/dialog_frame.h"

#include "platform/codec.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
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
        if (role == QDialogButtonBox::AcceptRole)
            button->setText(QCoreApplication::translate("mwTrap", "Save"));
        else if (role == QDialogButtonBox::RejectRole)
            button->setText(QCoreApplication::translate("mwTrap", "Cancel"));
    }
}

void acceptWhen(QDialog* dialog, QDialogButtonBox* box, std::function<bool()> check)
{
    QObject::disconnect(box, &QDialogButtonBox::accepted, dialog, nullptr);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, [dialog, check]() {
        if (check())
            dialog->accept();
    });
}

QString writeConfigFile(const QString& fileName, const QStringList& lines,
                        QFileDevice::Permissions permissions)
{
    QByteArray bytes;
    QTextCodec* codec = fileCodec();
    for (const QString& line : lines) {
        bytes += codec->fromUnicode(line);
        bytes += '\n';
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Set on the temporary file, so the new file never exists with looser rights.
    if (permissions && !file.setPermissions(permissions)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

bool saveConfigFile(QWidget* parent, const QString& fileName, const QStringList& lines,
                    QFileDevice::Permissions permissions)
{
    const QString reason = writeConfigFile(fileName, lines, permissions);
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
    return item ? item->text() : QString();
}

QString heldSeparator(const QString& text, const QStringList& separators)
{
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

void appendCurrentEntry(const QListWidget* found, QListWidget* chosen)
{
    if (const QListWidgetItem* item = found->currentItem())
        chosen->addItem(item->text());
}

void removeCurrentEntry(QListWidget* chosen)
{
    const int row = chosen->currentRow();
    if (row >= 0)
        delete chosen->takeItem(row);
}

QStringList entryTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}
