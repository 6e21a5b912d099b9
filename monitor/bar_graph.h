// The small bar graphs of the monitor table's figure cells.
#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTableWidgetItem>

class QTableWidget;

// A width × height picture of the samples (oldest first) on the row colour: bars
// green up to the yellow level, yellow up to the red level, crimson above it, all
// relative to the full scale; the current value written across the middle.
QPixmap drawBarGraph(const QList<double>& samples, int width, int height,
                     const QString& background, int redLevel, int yellowLevel, int scale,
                     int intValue, double floatValue);

// One graph cell: its samples, its size and its levels, as drawBarGraph takes them.
struct BarGraph {
    QList<double> samples;
    QSize size;
    QString background;
    int redLevel = 0;
    int yellowLevel = 0;
    int scale = 0;
    int intValue = 0;
    double floatValue = 0;

    QPixmap draw() const;
};

// The graph of a monitor-table cell as it stands now: the row's series from `monRows`, the
// size from the cell's column width + 1 and row height − 1.
BarGraph cellGraph(const QTableWidget* table, int row, int col, const QString& colour, int redLevel,
                   int yellowLevel, int scale, int intValue, double floatValue, int series);

// A graph cell of the monitor table. Its decoration is the picture of its graph, drawn
// whenever the view asks for it rather than held: a pixmap per cell would cost thousands
// of rows hundreds of megabytes, while only the visible cells are ever painted.
class BarGraphItem : public QTableWidgetItem {
public:
    explicit BarGraphItem(BarGraph graph);
    QVariant data(int role) const override;

private:
    BarGraph graph;
};
