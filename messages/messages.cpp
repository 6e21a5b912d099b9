// The messages tab: the alerts of the monitored ports, their filters, and the copy
// actions of the three tables.
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "messages/message_filters.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMutexLocker>

namespace {

// The six filters of the messages tab; rebuildMessages decides by it which stored messages get a
// row.
enum class MessageView { All, New, Unique, Red, Blue, Yellow };

// A stored message as a filter shows it, with its port's position at this moment.
struct ShownMessage {
    QString date;
    QString message;
    QString detail;
    int level;
    // The port's current index in monRows, or -1 once the port is gone; addRowMes then leaves the
    // socket, MAC, IP and DNS cells empty.
    int row;
};

// Gives every row of the table that shows `message` the new time and the union of its
// details with `detail`; the number of rows so updated, among the first `rows`.
int mergeIntoUniqueRows(QTableWidget* table, int rows, const QString& date,
                        const QString& message, const QString& detail)
{
    int merged = 0;
    for (int j = 0; j < rows; ++j) {
        QTableWidgetItem* text = table->item(j, 1);
        // A row matches when its trimmed text contains the trimmed message, so a row whose text
        // merely contains this message also takes the merge.
        if (!text || !text->text().trimmed().contains(message.trimmed()))
            continue;
        // The row's old details are what follows the message text in it; the union keeps each
        // detail once, in the order first seen.
        const QString details = mergeDetails(shownDetails(text->text(), message), detail);
        text->setText(message + details);
        if (QTableWidgetItem* time = table->item(j, 0))
            time->setText(date);
        ++merged;
    }
    return merged;
}

// Rebuilds the messages table from messageList for one view; while messagesBusy is set,
// storeMessage returns at once, so an alert arriving meanwhile is neither stored nor shown.
void rebuildMessages(mwTrap* window, const char* name, MessageView view)
{
    debugLog(QStringLiteral("begin ") + QLatin1String(name));
    messagesBusy = true;
    QTableWidget* table = window->ui->twMes;
    table->clearContents();
    table->setRowCount(0);
    // The tab's alert icon is cleared here and set again by addRowMes for each coloured row added,
    // so it ends as the icon of the last one.
    window->ui->tabTrap->setTabIcon(2, QIcon(QString()));

    QList<ShownMessage> messages;
    {
        // Copied under the lock, which is released before any row is added, as addRowMes takes
        // dataLock itself.
        QMutexLocker locker(&dataLock);
        for (const MessageEntry* entry : qAsConst(messageList))
            messages.append({entry->date, entry->message, entry->detail, entry->level,
                             monRows.indexOf(entry->row)});
    }
    int first = 0;
    // New view: messages are compared by text plus detail. Example: A, B, A, C starts at index 1,
    // so B, A and C are shown.
    if (view == MessageView::New) {
        QStringList texts;
        for (const ShownMessage& m : qAsConst(messages))
            texts.append(m.message + m.detail);
        first = newMessagesStart(texts);
    }
    for (int i = first; i < messages.size(); ++i) {
        const ShownMessage& m = messages.at(i);
        // Levels 1, 2 and 3 are the yellow, red and blue alerts, as addRowMes colours them.
        if ((view == MessageView::Red && m.level != 2) || (view == MessageView::Blue && m.level != 3)
            || (view == MessageView::Yellow && m.level != 1))
            continue;
        // Unique view: a message whose text is already in the table only updates those rows; only
        // the first of each adds a row.
        if (view == MessageView::Unique
            && mergeIntoUniqueRows(table, table->rowCount(), m.date, m.message, m.detail) > 0)
            continue;
        window->addRowMes(m.date, m.message + m.detail, m.row, m.level);
    }
    messagesBusy = false;
    debugLog(QStringLiteral("end ") + QLatin1String(name));
}

// A cell without an item copies nothing, unless it is `filled` with an empty text.
void copyPressedCell(const char* name, QTableWidget* table, int row, int column, bool filled = false)
{
    debugLog(QStringLiteral("begin ") + QLatin1String(name));
    // A negative row or column means no cell was pressed.
    const QTableWidgetItem* item = row < 0 || column < 0 ? nullptr : table->item(row, column);
    // For the trap table, `filled` lets an itemless cell put an empty text on the clipboard.
    if (item || filled)
        QGuiApplication::clipboard()->setText(item ? item->text() : QString(), QClipboard::Clipboard);
    debugLog(QStringLiteral("end ") + QLatin1String(name));
}

}  // namespace

// The alert slot: logs the message and hands it to storeMessage.
void mwTrap::showImpot(QString msg, QString msgplus, int impot, int rowmon)
{
    debugLog(QStringLiteral("showImpot ") + msg + msgplus);
    storeMessage(msg, msgplus, impot, rowmon);
}

void mwTrap::storeMessage(const QString& msg, const QString& msgplus, int impot, int rowmon)
{
    // Dropped, neither stored nor shown, while a rebuild or clear of the table is running.
    if (messagesBusy)
        return;
    const QString date =
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy - hh:mm:ss:zzz"));
    const bool unique = uniMsgAct->isChecked();
    bool repeated = false;
    {
        QMutexLocker locker(&dataLock);
        const QString trimmed = msg.trimmed();
        // Searched before the append, so the new message never matches itself; the search is made
        // only in the unique view.
        for (int i = 0; unique && !repeated && i < messageList.size(); ++i)
            repeated = messageList.at(i)->message.trimmed() == trimmed;
        // The port itself, not its position, which a re-sort changes.
        messageList.append(
            new MessageEntry{date, monRows.value(rowmon, nullptr), msg, msgplus, impot});
    }
    // The rows before this message, which the unique merge searches.
    const int rows = ui->twMes->rowCount();
    // The new view is rebuilt whole, since a new message can move where it starts.
    if (newMsgAct->isChecked()) {
        on_action_newmsg_triggered();
    } else if (unique) {
        // A repeated message updates the rows showing it instead of adding one.
        if (repeated)
            mergeIntoUniqueRows(ui->twMes, rows, date, msg, msgplus);
        else
            addRowMes(date, msg + msgplus, rowmon, impot);
    } else if (allMsgAct->isChecked() || (redMsgAct->isChecked() && impot == 2)
               || (bluMsgAct->isChecked() && impot == 3)
               || (yelMsgAct->isChecked() && impot == 1)) {
        addRowMes(date, msg + msgplus, rowmon, impot);
    }
}

void mwTrap::addRowMes(QString date, QString msg, int ctrlrow, int color)
{
    QString texts[4];  // socket, MAC, IP, DNS of the port
    {
        QMutexLocker locker(&dataLock);
        // An index outside monRows gives no port and leaves the four texts empty.
        if (const MonRow* port = monRows.value(ctrlrow, nullptr)) {
            texts[0] = port->socket;
            texts[1] = port->macText;
            texts[2] = port->ipText;
            texts[3] = port->dnsText;
        }
    }
    QTableWidget* table = ui->twMes;
    const int row = table->rowCount();
    table->setRowCount(row + 1);
    table->setItem(row, 0, new QTableWidgetItem(date));
    table->setItem(row, 1, new QTableWidgetItem(msg));
    // Column 1 widens to the longest message shown but never narrows.
    const int width = QFontMetrics(font()).horizontalAdvance(msg) + cellMargin;
    if (width > table->columnWidth(1))
        table->setColumnWidth(1, width);
    table->setItem(row, 2, new QTableWidgetItem(texts[0]));
    // Height from the MAC text's lines, clamped to 2..10. Example: three line breaks give 4 lines,
    // so 4 × lineHeight.
    const int lines = qBound(2, 1 + int(texts[1].count(QLatin1Char('\n'))), 10);
    table->setRowHeight(row, lines * lineHeight);
    // Columns 3 to 5 take the MAC, IP and DNS, trimmed.
    for (int c = 3; c <= 5; ++c)
        table->setItem(row, c, new QTableWidgetItem(texts[c - 2].trimmed()));

    // Any other level leaves the row uncoloured and the tab icon as it was.
    if (color < 1 || color > 3)
        return;
    // Indexed by level − 1: 1 yellow, 2 red, 3 cyan, each with its matching icon.
    static const Qt::GlobalColor colours[] = {Qt::yellow, Qt::red, Qt::cyan};
    // Loaded once: every alert of every redraw marks the tab.
    static const QIcon icons[] = {QIcon(QStringLiteral(":image/circle_yellow.png")),
                                  QIcon(QStringLiteral(":image/circle_red.png")),
                                  QIcon(QStringLiteral(":image/circle_blue.png"))};
    for (int c = 0; c < table->columnCount(); ++c)
        if (QTableWidgetItem* item = table->item(row, c))
            item->setBackground(QBrush(colours[color - 1]));
    ui->tabTrap->setTabIcon(2, icons[color - 1]);
}

void mwTrap::on_action_allmsg_triggered()
{
    rebuildMessages(this, "on_action_allmsg_triggered", MessageView::All);
}

void mwTrap::on_action_newmsg_triggered()
{
    rebuildMessages(this, "on_action_newmsg_triggered", MessageView::New);
}

void mwTrap::on_action_unimsg_triggered()
{
    rebuildMessages(this, "on_action_unimsg_triggered", MessageView::Unique);
}

void mwTrap::on_action_redmsg_triggered()
{
    rebuildMessages(this, "on_action_redmsg_triggered", MessageView::Red);
}

void mwTrap::on_action_blumsg_triggered()
{
    rebuildMessages(this, "on_action_blumsg_triggered", MessageView::Blue);
}

void mwTrap::on_action_yelmsg_triggered()
{
    rebuildMessages(this, "on_action_yelmsg_triggered", MessageView::Yellow);
}

void mwTrap::on_action_cleanmsg_triggered()
{
    debugLog(QStringLiteral("begin on_action_clearmsg_triggered"));
    // Set while clearing, so storeMessage adds nothing to the list being freed.
    messagesBusy = true;
    ui->twMes->clearContents();
    ui->twMes->setRowCount(0);
    ui->tabTrap->setTabIcon(2, QIcon(QString()));
    {
        QMutexLocker locker(&dataLock);
        freeAll(messageList);
    }
    messagesBusy = false;
    debugLog(QStringLiteral("end on_action_clearmsg_triggered"));
}

void mwTrap::on_action_copymon_triggered()
{
    copyPressedCell("on_action_copymon_triggered", ui->twMon, monPressedRow, monPressedCol);
}

void mwTrap::on_action_copymes_triggered()
{
    copyPressedCell("on_action_copymes_triggered", ui->twMes, mesPressedRow, mesPressedCol);
}

void mwTrap::on_action_copytrap_triggered()
{
    copyPressedCell("on_action_copytrap_triggered", ui->twTrap, trapPressedRow, trapPressedCol,
                    trapCellFilled(trapPressedRow, trapPressedCol));
}

// Opening the messages tab clears its alert icon.
void mwTrap::on_tabTrap_tabBarClicked(int index)
{
    if (index == 2)
        ui->tabTrap->setTabIcon(2, QIcon(QString()));
}
