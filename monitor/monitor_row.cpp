// One row of the monitor table: a monitored port's figures, colours, marks and alerts.
#include "app/communic.h"
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "monitor/bar_graph.h"
#include "monitor/monitor_columns.h"
#include "poll/rates.h"
#include "monitor/row_colours.h"
#include "ui_mwtrap.h"

#include <QColor>
#include <QFontMetrics>
#include <QMutexLocker>
#include <QTableWidgetItem>

#include <optional>

namespace {

// Redraws in progress. A row-height change redraws the row again from inside its own
// redraw; that nested redraw paints only, so one sample raises its alerts once.
int reRowDepth = 0;

// Counts one reRow entry for as long as the guard lives. It is taken only after the row check, so
// an early return for a missing row leaves the count alone. Copying is deleted so that one entry
// can never be counted down twice.
struct DepthGuard {
    DepthGuard() { ++reRowDepth; }
    ~DepthGuard() { --reRowDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// What one cell shows, from the column table.
struct CellContent {
    // text shows in text columns; intValue or floatValue, whichever is above zero, shows
    // otherwise.
    QString text;
    int intValue = 0;
    double floatValue = 0.0;
    // Index into MonRow::statSeries for a bar-graph column, -1 for a text column.
    int series = -1;
    int scale = 0;
    double yellowLevel = 0.0;
    double redLevel = 0.0;
    // Set only for counter columns of a row that is not silent; empty otherwise.
    std::optional<qint64> rate;
};

// Maps one column of one row to its content. Text columns fill only text. Load, error and
// broadcast take their percentage together with their yellow and red limits. Counter columns take
// the per-poll rate on a fixed scale.
CellContent cellContent(MonColumn column, const MonRow& port)
{
    CellContent cell;
    cell.series = monSeries(column);
    auto graph = [&cell](int scale, double yellow, double red) {
        cell.scale = scale;
        cell.yellowLevel = yellow;
        cell.redLevel = red;
    };
    switch (column) {
    case MonColumn::Unit: cell.text = port.device; break;
    case MonColumn::Port: cell.text = port.ifName; break;
    case MonColumn::Vlan: cell.text = port.vlanText; break;
    case MonColumn::Load:
        cell.intValue = port.pu;
        graph(scalePercent, limit_pu_yellow, limit_pu_red);
        break;
    case MonColumn::Error:
        cell.floatValue = port.pe;
        graph(scalePercent, limit_pe_yellow, limit_pe_red);
        break;
    case MonColumn::Broadcast:
        cell.intValue = port.bc;
        graph(scalePercent, limit_bcperc_yellow, limit_bcperc_red);
        break;
    case MonColumn::Socket: cell.text = port.socket; break;
    case MonColumn::Mac: cell.text = port.macText.trimmed(); break;
    case MonColumn::Ip: cell.text = port.ipText.trimmed(); break;
    case MonColumn::Dns: cell.text = port.dnsText.trimmed(); break;
    case MonColumn::Speed:
        // The speed as the last poll answered it.
        if (!port.silent && port.answered[idxSpeed])
            cell.intValue = qint32(port.curCounters[idxSpeed]);
        break;
    case MonColumn::Other: break;
    // The In, Out and Octet counter columns; octets use scaleOctets, and the packet columns use
    // scalePackets.
    default: {
        const bool octets = column == MonColumn::OctetIn || column == MonColumn::OctetOut;
        const int scale = octets ? scaleOctets : scalePackets;
        // The scale serves as both colour levels as well.
        graph(scale, scale, scale);
        // A silent row's samples are the last answered poll's: its rates stay empty.
        if (port.silent)
            break;
        cell.rate = counterRate(port, monCounterIndex(column));
        // An empty rate shows as 0.
        cell.intValue = int(cell.rate.value_or(0));
        break;
    }
    }
    return cell;
}

}  // namespace

void mwTrap::reRow(int row, bool fetch, int col)
{
    debugLog(QStringLiteral("begin reRow"));
    showPassTime();
    showLamp(monIdle);

    MonRow* record = nullptr;
    MonRow port;
    {
        QMutexLocker locker(&dataLock);
        // The row must exist in both monRows and the widget, since either can be shorter while
        // they are being rebuilt.
        if (row < 0 || row >= monRows.size() || row >= ui->twMon->rowCount()) {
            debugLog(QStringLiteral("end reRow no row"));
            return;
        }
        record = monRows.at(row);
        // The rest works on this copy without the lock; only bcastLatch is written back to the
        // shared record.
        port = *record;
    }
    const DepthGuard depth;
    // A silent row's samples and MACs are an earlier poll's: they raise nothing again.
    const bool raiseAlerts = reRowDepth == 1 && !port.silent;
    const RowVerdict verdict =
        rowVerdict({port.pu, port.pe, port.bc, port.operUp, port.adminUp}, currentAlertLimits(),
                   port.ifName, port.device);
    const int columnCount = ui->twMon->columnCount();

    // One line per text line of the MAC or VLAN column, capped at 30. A MAC text of three lines
    // has two newlines, so it asks for 3 × lineHeight.
    const int lines = qMin(30, 1 + qMax(port.macText.trimmed().count(QLatin1Char('\n')),
                                        port.vlanText.trimmed().count(QLatin1Char('\n'))));
    // A multi-line row only ever grows here. A single-line row drops back to the default height
    // unless a manual resize has cleared autoRowHeight.
    if (lines > 1 && ui->twMon->rowHeight(row) < lines * lineHeight)
        ui->twMon->setRowHeight(row, lines * lineHeight);
    else if (lines == 1 && autoRowHeight)
        ui->twMon->setRowHeight(row, defaultRowHeight);

    if (fetch)
        create_fetch(row);

    // Every alert carries the table row, so the receiver can tie it to this row.
    auto raise = [row](const QString& text, const QString& detail, int level) {
        emit communic->sendImpot(text, detail, level, row);
    };
    auto logBoth = [](const QString& line) {
        debugLog(line);
        eventLog(line);
    };

    const QFontMetrics metrics(font());
    const int macColumn = midx(QStringLiteral("MAC"));
    const int ipColumn = midx(QStringLiteral("IP"));
    const QColor rowColour(verdict.colour);
    int processed = 0;
    // col below 0 redraws every column; otherwise only column col is redrawn. processed counts the
    // columns visited.
    for (int c = col < 0 ? 0 : col; c < (col < 0 ? columnCount : col + 1); ++c, ++processed) {
        const QTableWidgetItem* header = ui->twMon->horizontalHeaderItem(c);
        // A column without a header item is treated as Other and stays empty.
        const MonColumn column = monColumn(header ? header->text() : QString());
        const CellContent cell = cellContent(column, port);

        // A counter without a pair of samples leaves the latch as it was.
        if (column == MonColumn::BcastIn && raiseAlerts && cell.rate) {
            const LatchStep step =
                broadcastLatchStep(port.bcastLatch, port.prevCounters[idxBcastIn],
                                   port.curCounters[idxBcastIn], *cell.rate, limit_bcpc_yellow,
                                   limit_bcpc_red);
            // The local copy and the shared record get the same latch, so later cells of this
            // redraw and the next sample both see it.
            port.bcastLatch = step.latch;
            {
                QMutexLocker locker(&dataLock);
                record->bcastLatch = step.latch;
            }
            const QString text =
                QObject::tr("On port %1 devices %2 multiple incoming broadcast packets")
                    .arg(port.ifName, port.device);
            // Yellow is raised before red; when both fire, as with a latched rate of 160 against
            // limits 100 and 150, two alerts go out, at levels 1 and 2.
            for (int level : {step.yellow ? 1 : 0, step.red ? 2 : 0}) {
                if (level == 0)
                    continue;
                raise(text, QString(), level);
                logBoth(text + QStringLiteral(" (") + QString::number(*cell.rate)
                        + QLatin1Char(')'));
            }
        }

        // Starts at the current width, so the widest text line plus cellMargin can only widen the
        // column.
        int widthNeeded = ui->twMon->columnWidth(c);
        for (const QString& line : cell.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            widthNeeded = qMax(widthNeeded, metrics.horizontalAdvance(line) + cellMargin);

        QTableWidgetItem* item;
        // Without a statistics period every column, even a graph column, is a plain item.
        if (cell.series >= 0 && !statPeriod.isEmpty()) {
            item = new BarGraphItem(cellGraph(ui->twMon, row, c, verdict.colour, int(cell.redLevel),
                                              int(cell.yellowLevel), cell.scale, cell.intValue,
                                              cell.floatValue, cell.series));
        } else {
            item = new QTableWidgetItem;
            // A zero or negative number falls through to the empty text, so a load of 0 shows a
            // blank cell.
            if (cell.intValue > 0)
                item->setData(Qt::DisplayRole, cell.intValue);
            else if (cell.floatValue > 0)
                item->setData(Qt::DisplayRole, cell.floatValue);
            else
                item->setData(Qt::DisplayRole, cell.text);
        }
        // White text stays readable on the black background that rowVerdict gives a port that is
        // administratively down.
        if (!port.adminUp)
            item->setData(Qt::ForegroundRole, QColor(Qt::white));
        item->setBackground(QBrush(rowColour));

        if (c == macColumn) {
            if (port.macShared)
                item->setBackground(QBrush(Qt::red));
            if (realMacCount(port.macText) >= 2) {
                // Two or more real MACs turn the cell cyan over the red of a shared MAC.
                item->setBackground(QBrush(Qt::cyan));
                if (raiseAlerts) {
                    const QString text =
                        QObject::tr("On port %1 devices %2 found more that one of the real MAC address")
                            .arg(port.ifName, port.device);
                    logBoth(text);
                    raise(text, QString(), 3);
                }
            }
            struct ListCheck {
                bool fires;
                QString text;
                QString macs;
                int level;
            };
            // White-list misses raise level 1 and black-list hits level 2, each with the sorted
            // MAC list as detail.
            const ListCheck checks[] = {
                {check_mac_white_list && !port.allWhite,
                 tr("On port %1 of the devices %2 detected MAC address is not included in the white list: "),
                 port.notWhiteText, 1},
                {check_mac_black_list && port.anyBlack,
                 tr("On port %1 of the devices %2 detected MAC address included in the black list: "),
                 port.blackText, 2},
            };
            for (const ListCheck& check : checks) {
                if (!check.fires || !raiseAlerts)
                    continue;
                // The ifName and device fill %1 and %2; newlines in the translated text become ";
                // ".
                const QString text = QString(check.text)
                                         .arg(port.ifName, port.device)
                                         .replace(QLatin1Char('\n'), QLatin1String("; "));
                const QString detail = macListDetail(check.macs);
                logBoth(text + detail);
                raise(text, detail, check.level);
            }
        }
        if (c == ipColumn && port.ipShared)
            item->setBackground(QBrush(Qt::red));
        // The table takes the new item and drops the one it replaces in this cell.
        ui->twMon->setItem(row, c, item);

        if (widthNeeded > ui->twMon->columnWidth(c))
            ui->twMon->setColumnWidth(c, widthNeeded);
    }

    // The threshold alert goes out once per redraw, after all the cells, and only if at least one
    // column was visited.
    if (processed > 0 && raiseAlerts && !verdict.alert.isEmpty()) {
        raise(verdict.alert, QString(), verdict.level);
        logBoth(verdict.alert + QStringLiteral(" (pu = ") + QString::number(port.pu)
                + QStringLiteral(", pe = ") + QString::number(port.pe, 'g', 6)
                + QStringLiteral(", bc = ") + QString::number(port.bc) + QLatin1Char(')'));
    }
    debugLog(QStringLiteral("end reRow"));
}
