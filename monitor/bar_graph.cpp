/*
 * Draws the monitor table's graph cells: cellGraph reads a row's sample series from monRows under
 * dataLock together with the cell's size, BarGraph holds them, and BarGraphItem redraws through
 * drawBarGraph each time the view asks for its decoration. mwTrap::drawCell gives the same picture
 * as a pixmap.
 */
#include "monitor/bar_graph.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "ui_mwtrap.h"

#include <QColor>
#include <QMutexLocker>
#include <QPainter>
#include <climits>
#include <cmath>

namespace {

// A sample as a whole number; no data (NaN, infinite) and anything below 1 draw no bar.
int sampleValue(double sample)
{
    // Example: NaN and 0.5 give 0, 3.9 gives 3.
    if (!std::isfinite(sample) || sample < 1)
        return 0;
    return sample >= double(INT_MAX) ? INT_MAX : int(sample);
}

// A band of the given height standing on the bottom edge.
void band(QPainter& painter, int x, int width, int height, int bottom, const QColor& colour)
{
    painter.fillRect(x, bottom - height, width, height, colour);
}

}  // namespace

QPixmap drawBarGraph(const QList<double>& samples, int width, int height,
                     const QString& background, int redLevel, int yellowLevel, int scale,
                     int intValue, double floatValue)
{
    QPixmap pixmap(width, height);
    // A size of zero or less gives a null pixmap, and a scale of zero or less would divide by
    // zero; either is returned unpainted.
    if (pixmap.isNull() || scale <= 0)
        return pixmap;
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, width, height, QColor(background));

    const int n = samples.size();
    // Single precision, as the bars have always been placed.
    float barStep = 1;
    float sampleStep = float(n) / float(width);
    // Fewer samples than pixels: each sample gets a bar width/n wide; more samples: one pixel per
    // bar, skipping samples. Example: width 100 with 40 samples gives barStep 2.5, bars 3 wide at
    // x = int(2.5k); with 250 samples, bar k shows sample int(2.5k).
    if (n > 0 && float(width) / float(n) >= 1) {
        barStep = float(width) / float(n);
        sampleStep = 1;
    }
    // Rounded up so that fractional steps leave no gap between bars.
    const int barWidth = int(std::ceil(barStep));
    const QColor crimson(QStringLiteral("#DC143C")), yellow(QStringLiteral("#FFFF00")),
        green(QStringLiteral("#008000"));
    // In qint64 so that height × level cannot overflow before the division.
    const int redHeight = int(qint64(height) * redLevel / scale);
    const int yellowHeight = int(qint64(height) * yellowLevel / scale);
    for (int k = 0;; ++k) {
        const int i = int(double(k) * double(sampleStep));
        // With no samples the loop ends at once, leaving only the background.
        if (i >= n)
            break;
        const int v = sampleValue(samples.at(i));
        if (v <= 0)
            continue;
        const int x = int(double(k) * double(barStep));
        const int barHeight = int(qMin<qint64>(qint64(height) * v / scale, INT_MAX));
        // Bands are painted tallest first, each shorter one over it. Example: height 20, scale
        // 100, levels 50 and 80, value 90: crimson 18, yellow 16, green 10 from the bottom.
        if (v > redLevel) {
            band(painter, x, barWidth, barHeight, height, crimson);
            band(painter, x, barWidth, redHeight, height, yellow);
            band(painter, x, barWidth, yellowHeight, height, green);
        } else if (v > yellowLevel) {
            band(painter, x, barWidth, barHeight, height, yellow);
            band(painter, x, barWidth, yellowHeight, height, green);
        } else {
            band(painter, x, barWidth, barHeight, height, green);
        }
    }

    QString text;
    // intValue wins when positive; when neither value is positive, no text is written.
    if (intValue > 0)
        text = QString::number(intValue);
    else if (floatValue > 0)
        text = QString::number(floatValue, 'g', 6);
    if (!text.isEmpty())
        painter.drawText(QRect(0, 0, width, height), Qt::AlignHCenter | Qt::AlignVCenter, text);
    return pixmap;
}

QPixmap BarGraph::draw() const
{
    return drawBarGraph(samples, size.width(), size.height(), background, redLevel, yellowLevel, scale,
                        intValue, floatValue);
}

BarGraph cellGraph(const QTableWidget* table, int row, int col, const QString& colour, int redLevel,
                   int yellowLevel, int scale, int intValue, double floatValue, int series)
{
    QList<double> samples;
    {
        QMutexLocker locker(&dataLock);
        // A row outside monRows or a series outside 0..14 gives no samples, so only the background
        // and the text are drawn.
        if (row >= 0 && row < monRows.size() && series >= 0 && series < 15)
            samples = monRows.at(row)->statSeries[series];
    }
    return {samples, QSize(table->columnWidth(col) + 1, table->rowHeight(row) - 1), colour, redLevel,
            yellowLevel, scale, intValue, floatValue};
}

BarGraphItem::BarGraphItem(BarGraph graph) : QTableWidgetItem(UserType), graph(std::move(graph)) {}

QVariant BarGraphItem::data(int role) const
{
    // Only the decoration is computed; other roles return the item's stored data.
    if (role == Qt::DecorationRole)
        return graph.draw();
    return QTableWidgetItem::data(role);
}

// The same picture a BarGraphItem of that cell would show, for callers needing a pixmap.
QPixmap mwTrap::drawCell(int row, int col, QString colour, int redLevel, int yellowLevel,
                         int scale, int intValue, double floatValue, int series)
{
    debugLog(QStringLiteral("begin drawCell"));
    const QPixmap pixmap = cellGraph(ui->twMon, row, col, colour, redLevel, yellowLevel, scale, intValue,
                                     floatValue, series)
                               .draw();
    debugLog(QStringLiteral("end drawCell"));
    return pixmap;
}
