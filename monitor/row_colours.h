// The rules that turn a monitored port's figures into its row colour and alerts.
#pragma once

#include <QString>

struct AlertLimits {
    int puYellow = 60, puRed = 80;
    double peYellow = 0.02, peRed = 0.1;
    int bcpcYellow = 100, bcpcRed = 150;
    int pubc = 1;
    int bcpercYellow = 2, bcpercRed = 8;
};

// The limits of "alerts.txt" now in force.
AlertLimits currentAlertLimits();

struct RowFigures {
    int pu = 0;
    double pe = 0.0;
    int bc = 0;
    bool operUp = false;
    bool adminUp = true;
};

struct RowVerdict {
    QString colour;  // colour name for the whole row
    QString alert;   // the threshold alert text; empty when no limit is exceeded
    int level = 1;   // 2 once a red limit fired
};

// Load, then errors, then broadcast (only above the load floor): each exceeded limit
// replaces the colour and text of an earlier one; a red limit raises the level for good.
RowVerdict rowVerdict(const RowFigures& figures, const AlertLimits& limits,
                      const QString& ifName, const QString& device);

// One evaluation of the incoming-broadcast-rate latch. The first rate over the yellow
// limit only arms it; a later one still over it sends yellow, and red as well above
// the red limit. A zero sample on either side leaves the latch as it was.
struct LatchStep {
    bool latch = false;
    bool yellow = false;
    bool red = false;
};
LatchStep broadcastLatchStep(bool latch, qint64 previousSample, qint64 currentSample,
                             qint64 rate, int yellowLimit, int redLimit);

// MAC lines of a port that do not belong to a virtual machine's address range.
int realMacCount(const QString& macText);

// A port's MAC lines as the alert's detail: sorted, joined with "; ".
QString macListDetail(const QString& macText);
