// The small bar graphs of the monitor table's figure cells.
#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

// A width × height picture of the samples (oldest first) on the row colour: bars
// green up to the yellow level, yellow up to the red level, crimson above it, all
// relative to the full scale; the current value written across the middle.
QPixmap drawBarGraph(const QList<double>& samples, int width, int height,
                     const QString& background, int redLevel, int yellowLevel, int scale,
                     int intValue, double floatValue);
