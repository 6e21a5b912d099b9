// The trap table and the bindings table below it.
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QFontMetrics>
#include <QTableWidget>

namespace {

// Rows never grow past this many text lines, however many MACs a port has.
constexpr int maxRowLines = 30;

// Hidden from the table by a "discard" filter; call with dataLock held.
bool discarded(const TrapEntry& entry)
{
    const OidVector trapOid(entry.trapOid, entry.trapOid + entry.trapOidLen);
    for (const TrapFilter* filter : trapFilters) {
        if ((filter->source == entry.sender || filter->source == QLatin1String("any"))
            && filter->action == QLatin1String("discard") && filter->oid == trapOid)
            return true;
    }
    return false;
}

int formIndex()
{
    return qBound(1, oidOutputFormat.load(), oidFormCount) - 1;
}

// Places one cell and returns its column (−1 when no header carries the title).
int placeCell(mwTrap* window, int row, const QString& russian, const QString& english,
              const QString& text)
{
    int column = window->tidx(russian);
    if (column < 0)
        column = window->tidx(english);
    if (column >= 0)
        window->ui->twTrap->setItem(row, column, new QTableWidgetItem(text));
    return column;
}

void widenTo(QTableWidget* table, int column, int width)
{
    if (column >= 0 && width > table->columnWidth(column))
        table->setColumnWidth(column, width);
}

// Fills one row of the trap table; `fixedIpWidth` is the rebuild's rule for the IP column.
void fillTrapRow(mwTrap* window, int row, const TrapEntry& entry, bool fixedIpWidth)
{
    QTableWidget* table = window->ui->twTrap;
    const QFontMetrics metrics(window->font());
    auto placeWidened = [&](const QString& russian, const QString& english, const QString& text) {
        const int column = placeCell(window, row, russian, english, text);
        widenTo(table, column, metrics.horizontalAdvance(text) + window->cellMargin);
    };

    placeWidened(QStringLiteral("Ловушка"), QStringLiteral("Trap"), entry.trapOidText[formIndex()]);
    placeWidened(QStringLiteral("Источник"), QStringLiteral("Source"), entry.sender);
    placeWidened(QStringLiteral("Время"), QStringLiteral("Time"),
                 entry.receiveTime.toString(QStringLiteral("dd.MM.yyyy - hh:mm:ss")));
    if (entry.ifIndex > 0)
        placeWidened(QStringLiteral("Порт"), QStringLiteral("Port"), entry.ifName);
    placeWidened(QStringLiteral("Розетка"), QStringLiteral("Socket"), entry.socket);

    const QString macs = entry.macText.trimmed();
    const int lines = qMin(macs.count(QLatin1Char('\n')) + 1, maxRowLines);
    const int macColumn = placeCell(window, row, QStringLiteral("MAC"), QStringLiteral("MAC"), macs);
    if (macColumn >= 0)
        table->setColumnWidth(macColumn, 18 * window->avgCharWidth);

    auto placeLines = [&](const QString& title, const QString& text) {
        const int column = placeCell(window, row, title, title, text);
        widenTo(table, column, metrics.horizontalAdvance(text) / lines + window->cellMargin);
        return column;
    };
    const int ipColumn = placeLines(QStringLiteral("IP"), entry.ipText.trimmed());
    if (fixedIpWidth && ipColumn >= 0)
        table->setColumnWidth(ipColumn, 15 * window->avgCharWidth);
    placeLines(QStringLiteral("DNS"), entry.dnsText.trimmed());

    table->setRowHeight(row, lines * window->lineHeight);
}

}  // namespace

void mwTrap::recvText()
{
    debugLog(QStringLiteral("begin recvText"));
    TrapEntry* entry = nullptr;
    {
        QMutexLocker locker(&dataLock);
        // An emission whose record "Clean" or a rebuild has taken away adds nothing.
        if (!announcedTraps.isEmpty())
            entry = announcedTraps.takeFirst();
        if (entry && discarded(*entry))
            entry = nullptr;
    }
    if (entry) {
        const int row = ui->twTrap->rowCount();
        ui->twTrap->setRowCount(row + 1);
        trapRows.append(entry);
        fillTrapRow(this, row, *entry, false);
    }
    debugLog(QStringLiteral("end recvText"));
}

void mwTrap::reCont()
{
    debugLog(QStringLiteral("begin reCont"));
    const int current = ui->twTrap->currentRow();
    ui->twTrap->clearContents();
    ui->twTrap->setRowCount(0);
    ui->twOID->clearContents();
    ui->twOID->setRowCount(0);
    trapRows.clear();

    // Every queued record gets its row now, so emissions still on their way must not
    // add them again.
    QList<TrapEntry*> shown;
    {
        QMutexLocker locker(&dataLock);
        announcedTraps.clear();
        for (TrapEntry* entry : trapQueue) {
            if (!discarded(*entry))
                shown.append(entry);
        }
    }
    ui->twTrap->setRowCount(shown.size());
    for (int row = 0; row < shown.size(); ++row) {
        trapRows.append(shown[row]);
        fillTrapRow(this, row, *shown[row], true);
    }
    if (current >= 0 && current < ui->twTrap->rowCount())
        ui->twTrap->selectRow(current);
    debugLog(QStringLiteral("end reCont"));
}

namespace {

void setDisplayMode(mwTrap* window, const QString& name, QAction* action, int format)
{
    debugLog(QStringLiteral("begin ") + name);
    action->setChecked(true);
    oidOutputFormat = format;
    window->reCont();
    debugLog(QStringLiteral("end ") + name);
}

}  // namespace

void mwTrap::on_action_suffix_triggered()
{
    setDisplayMode(this, QStringLiteral("on_action_suffix_triggered"), suffixAct, 1);
}

void mwTrap::on_action_module_triggered()
{
    setDisplayMode(this, QStringLiteral("on_action_module_triggered"), moduleAct, 2);
}

void mwTrap::on_action_full_triggered()
{
    setDisplayMode(this, QStringLiteral("on_action_full_triggered"), fullAct, 3);
}

void mwTrap::on_action_numerical_triggered()
{
    setDisplayMode(this, QStringLiteral("on_action_numerical_triggered"), numericalAct, 4);
}

void mwTrap::on_action_clean_triggered()
{
    debugLog(QStringLiteral("begin on_action_clear_triggered"));
    trapRows.clear();
    {
        QMutexLocker locker(&dataLock);
        announcedTraps.clear();
        freeAll(trapQueue);
    }
    ui->twOID->hide();
    ui->twOID->clearContents();
    ui->twOID->setRowCount(0);
    ui->twTrap->setRowCount(0);
    ui->twTrap->clearContents();
    debugLog(QStringLiteral("end on_action_clear_triggered"));
}

void mwTrap::on_twTrap_itemSelectionChanged()
{
    const int row = ui->twTrap->currentRow();
    if (row < 0 || row >= trapRows.size())
        return;
    debugLog(QStringLiteral("begin on_twTrap_itemSelectionChanged"));
    ui->twOID->show();
    ui->twOID->clearContents();
    ui->twOID->setRowCount(0);

    const QFontMetrics metrics(font());
    int nameWidth = 20;
    int valueWidth = 20;
    const int form = formIndex();
    for (const TrapBinding& binding : trapRows[row]->bindings) {
        if (binding.isTrapOid)
            continue;
        const int line = ui->twOID->rowCount();
        ui->twOID->setRowCount(line + 1);
        ui->twOID->setItem(line, 0, new QTableWidgetItem(binding.name[form]));
        ui->twOID->setItem(line, 1, new QTableWidgetItem(binding.value));
        nameWidth = qMax(nameWidth, metrics.horizontalAdvance(binding.name[form]) + cellMargin);
        valueWidth = qMax(valueWidth, metrics.horizontalAdvance(binding.value) + cellMargin);
    }
    ui->twOID->setColumnWidth(0, nameWidth);
    ui->twOID->setColumnWidth(1, valueWidth);
    debugLog(QStringLiteral("end on_twTrap_itemSelectionChanged"));
}
