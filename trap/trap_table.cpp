// The trap table and the bindings table below it.
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "snmp/snmp_library.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QTableWidget>

namespace {

// Rows never grow past this many text lines, however many MACs a port has.
constexpr int maxRowLines = 30;
// Rows of a burst of traps are added at most this often; while the table is on a tab that
// is not the current one, no one sees them and they wait longer: a batch costs the table a
// relayout even while it is hidden.
constexpr qint64 trapBatchMs = 50;
constexpr qint64 hiddenTrapBatchMs = 1000;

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

int findColumn(mwTrap* window, const QString& russian, const QString& english)
{
    const int column = window->tidx(russian);
    return column >= 0 ? column : window->tidx(english);
}

// Adds one row per record at the end of the trap table. Column widths and row heights are
// settled once for the whole batch and the table is repainted once, so a storm of traps
// costs the same per row at row 10,000 as at row 10. `fixedIpWidth` is the rebuild's rule
// for the IP column.
void addTrapRows(mwTrap* window, const QList<TrapEntry*>& entries, bool fixedIpWidth)
{
    QTableWidget* table = window->ui->twTrap;
    const QFontMetrics metrics(window->font());
    const int trapColumn = findColumn(window, QStringLiteral("Ловушка"), QStringLiteral("Trap"));
    const int senderColumn = findColumn(window, QStringLiteral("Источник"), QStringLiteral("Source"));
    const int timeColumn = findColumn(window, QStringLiteral("Время"), QStringLiteral("Time"));
    const int portColumn = findColumn(window, QStringLiteral("Порт"), QStringLiteral("Port"));
    const int socketColumn = findColumn(window, QStringLiteral("Розетка"), QStringLiteral("Socket"));
    const int macColumn = window->tidx(QStringLiteral("MAC"));
    const int ipColumn = window->tidx(QStringLiteral("IP"));
    const int dnsColumn = window->tidx(QStringLiteral("DNS"));
    QHash<int, int> widest;  // column → the widest text of the batch, margin included
    // A batch repeats the same few trap OIDs, senders, ports and times: each distinct text
    // is measured once.
    QHash<QString, int> advances;
    auto advance = [&](const QString& text) {
        auto found = advances.find(text);
        if (found == advances.end())
            found = advances.insert(text, metrics.horizontalAdvance(text));
        return *found;
    };
    // An empty text gets no item (most rows of a storm leave half their cells empty), but
    // its width counts like any other.
    auto place = [&](int row, int column, const QString& text, int width) {
        if (column < 0)
            return;
        if (!text.isEmpty())
            table->setItem(row, column, new QTableWidgetItem(text));
        widest[column] = qMax(widest.value(column), width);
    };
    // The rows of a batch mostly share their second: each second is formatted once.
    qint64 formattedSecond = -1;
    QString formattedTime;
    auto timeText = [&](const QDateTime& time) {
        if (!time.isValid())
            return QString();
        const qint64 second = time.date().toJulianDay() * 86400 + time.time().msecsSinceStartOfDay() / 1000;
        if (second != formattedSecond) {
            formattedSecond = second;
            formattedTime = time.toString(QStringLiteral("dd.MM.yyyy - hh:mm:ss"));
        }
        return formattedTime;
    };
    auto placeWidened = [&](int row, int column, const QString& text) {
        place(row, column, text, advance(text) + window->cellMargin);
    };

    table->setUpdatesEnabled(false);
    const int first = table->rowCount();
    table->setRowCount(first + entries.size());
    const int defaultHeight = table->verticalHeader()->defaultSectionSize();
    for (int i = 0; i < entries.size(); ++i) {
        const TrapEntry& entry = *entries[i];
        const int row = first + i;
        window->trapRows.append(entries[i]);
        placeWidened(row, trapColumn, entry.trapOidText[formIndex()]);
        placeWidened(row, senderColumn, entry.sender);
        placeWidened(row, timeColumn, timeText(entry.receiveTime));
        if (entry.ifIndex > 0)
            placeWidened(row, portColumn, entry.ifName);
        placeWidened(row, socketColumn, entry.socket);

        const QString macs = entry.macText.trimmed();
        const int lines = qMin(macs.count(QLatin1Char('\n')) + 1, maxRowLines);
        place(row, macColumn, macs, 0);
        auto placeLines = [&](int column, const QString& text) {
            place(row, column, text, advance(text) / lines + window->cellMargin);
        };
        placeLines(ipColumn, entry.ipText.trimmed());
        placeLines(dnsColumn, entry.dnsText.trimmed());
        if (lines * window->lineHeight != defaultHeight)
            table->setRowHeight(row, lines * window->lineHeight);
    }

    for (auto column = widest.cbegin(); column != widest.cend(); ++column) {
        if (column.key() == macColumn)
            table->setColumnWidth(macColumn, 18 * window->avgCharWidth);
        else if (column.key() == ipColumn && fixedIpWidth)
            table->setColumnWidth(ipColumn, 15 * window->avgCharWidth);
        else if (column.value() > table->columnWidth(column.key()))
            table->setColumnWidth(column.key(), column.value());
    }
    table->setUpdatesEnabled(true);
}

}  // namespace

bool mwTrap::trapCellFilled(int row, int column)
{
    if (row < 0 || row >= trapRows.size() || column < 0 || column >= ui->twTrap->columnCount())
        return false;
    return column != findColumn(this, QStringLiteral("Порт"), QStringLiteral("Port")) || trapRows[row]->ifIndex > 0;
}

void mwTrap::recvText()
{
    debugLog(QStringLiteral("begin recvText"));
    // A batch of rows costs the table one relayout whatever its size (its row header measures
    // a few hundred labels), so during a burst the rows wait for the next batch, at most
    // trapBatchMs; a trap that comes alone is shown at once. Column widths are a running
    // maximum and heights are per row, so the table comes out the same however it is batched.
    const qint64 interval = ui->tabTrap->currentIndex() == 0 ? trapBatchMs : hiddenTrapBatchMs;
    if (!lastTrapBatch.isValid() || lastTrapBatch.hasExpired(interval)) {
        trapBatchTimer.stop();
        showAnnouncedTraps();
    } else if (!trapBatchTimer.isActive()) {
        trapBatchTimer.start(int(interval - lastTrapBatch.elapsed()));
    }
    debugLog(QStringLiteral("end recvText"));
}

void mwTrap::showAnnouncedTraps()
{
    // Takes every record announced so far; an emission that finds them shown already (by a
    // batch, reCont or "Clean") adds nothing.
    QList<TrapEntry*> batch;
    {
        QMutexLocker locker(&dataLock);
        for (TrapEntry* entry : qAsConst(announcedTraps))
            if (!discarded(*entry))
                batch.append(entry);
        announcedTraps.clear();
    }
    if (batch.isEmpty())
        return;
    addTrapRows(this, batch, false);
    lastTrapBatch.start();
}

void mwTrap::showTrapTab()
{
    if (!trapBatchTimer.isActive())
        return;
    trapBatchTimer.stop();
    showAnnouncedTraps();
}

void mwTrap::showTrapsWithNewMibs()
{
    // Only this thread frees records, so the ones taken here stay valid while they are
    // printed; a trap queued meanwhile is printed with the new MIBs already.
    QList<TrapEntry*> records;
    {
        QMutexLocker locker(&dataLock);
        records = trapQueue;
    }
    snmplib::printAgain(records);
    reCont();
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
    addTrapRows(this, shown, true);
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
    lastTrapBatch.invalidate();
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
        if (binding.isTrapOid())
            continue;
        const int line = ui->twOID->rowCount();
        ui->twOID->setRowCount(line + 1);
        ui->twOID->setItem(line, 0, new QTableWidgetItem(binding.name[form]));
        ui->twOID->setItem(line, 1, new QTableWidgetItem(binding.value[form]));
        nameWidth = qMax(nameWidth, metrics.horizontalAdvance(binding.name[form]) + cellMargin);
        valueWidth = qMax(valueWidth, metrics.horizontalAdvance(binding.value[form]) + cellMargin);
    }
    ui->twOID->setColumnWidth(0, nameWidth);
    ui->twOID->setColumnWidth(1, valueWidth);
    debugLog(QStringLiteral("end on_twTrap_itemSelectionChanged"));
}
