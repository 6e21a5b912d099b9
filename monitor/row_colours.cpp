/*
 * Turns a port's load, error and broadcast figures into a row colour and an alert text, and keeps
 * the incoming-broadcast latch. currentAlertLimits copies the global limits into the AlertLimits
 * that rowVerdict reads. realMacCount and macListDetail prepare the MAC lines that the MAC-column
 * alerts count and report.
 */
#include "monitor/row_colours.h"

#include "app/globals.h"

#include <QColor>
#include <QObject>
#include <QStringList>

AlertLimits currentAlertLimits()
{
    AlertLimits limits;
    limits.puYellow = limit_pu_yellow;
    limits.puRed = limit_pu_red;
    limits.peYellow = limit_pe_yellow;
    limits.peRed = limit_pe_red;
    limits.bcpcYellow = limit_bcpc_yellow;
    limits.bcpcRed = limit_bcpc_red;
    limits.pubc = limit_pubc;
    limits.bcpercYellow = limit_bcperc_yellow;
    limits.bcpercRed = limit_bcperc_red;
    return limits;
}

RowVerdict rowVerdict(const RowFigures& figures, const AlertLimits& limits,
                      const QString& ifName, const QString& device)
{
    const QString red = QStringLiteral("#FF8080");
    const QString yellow = QStringLiteral("#EEEE80");
    RowVerdict verdict;
    // Gray stays only for a port whose operational status is down and whose admin status is up.
    verdict.colour = QColor(Qt::gray).name();
    // One pass over the placeholders, so a name holding "%2" stays as it is.
    auto judge = [&](bool overRed, bool overYellow, const QString& text, const QString& redLimit,
                     const QString& yellowLimit) {
        // The red branch is the only one that sets the level. A later yellow keeps level 2: pu 85
        // against 60/80 gives red and level 2, then pe 0.05 against 0.02/0.1 turns the row yellow
        // with the error text, still at level 2.
        if (overRed) {
            verdict.colour = red;
            verdict.alert = text.arg(ifName, device, redLimit);
            verdict.level = 2;
        } else if (overYellow) {
            verdict.colour = yellow;
            verdict.alert = text.arg(ifName, device, yellowLimit);
        }
    };
    if (figures.operUp) {
        verdict.colour = QStringLiteral("#80FF80");
        judge(figures.pu > limits.puRed, figures.pu > limits.puYellow,
              QObject::tr("On port %1 devices %2 port usage over %3 persent"),
              QString::number(limits.puRed), QString::number(limits.puYellow));
        judge(figures.pe > limits.peRed, figures.pe > limits.peYellow,
              QObject::tr("On port %1 devices %2 errors more than %3 persent"),
              QString::number(limits.peRed, 'g', 6), QString::number(limits.peYellow, 'g', 6));
        // Broadcast share is judged only above the load floor; with pubc 1, a load of 0 or 1 never
        // raises it.
        if (figures.pu > limits.pubc)
            judge(figures.bc > limits.bcpercRed, figures.bc > limits.bcpercYellow,
                  QObject::tr("On port %1 devices %2 broadcast packets more than %3 persent"),
                  QString::number(limits.bcpercRed), QString::number(limits.bcpercYellow));
    }
    // Admin down overrides any colour set above, but the alert text and level stay.
    if (!figures.adminUp)
        verdict.colour = QColor(Qt::black).name();
    return verdict;
}

LatchStep broadcastLatchStep(bool latch, qint64 previousSample, qint64 currentSample,
                             qint64 rate, int yellowLimit, int redLimit)
{
    LatchStep step;
    step.latch = latch;
    // Neither an alert nor a change of latch comes from a missing or zero sample.
    if (previousSample <= 0 || currentSample <= 0)
        return step;
    // Latch false, rate 120 and yellow 100 give latch true with no alert; a next rate of 160 with
    // red 150 gives both yellow and red.
    if (rate > yellowLimit) {
        step.yellow = latch;
        step.latch = true;
    } else {
        step.latch = false;
    }
    // Red needs the latch, so a first rate over both limits still only arms it.
    step.red = rate > redLimit && step.latch;
    return step;
}

int realMacCount(const QString& macText)
{
    static const QStringList virtualPrefixes = {
        QStringLiteral("52 54 00 "), QStringLiteral("08 00 27 "), QStringLiteral("00 50 56 "),
        QStringLiteral("00 0C 29 "), QStringLiteral("00 00 5E ")};
    // Each non-empty line counts as one MAC; each prefix found in a line takes one off the count.
    const QStringList lines = macText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int count = lines.size();
    for (const QString& line : lines)
        for (const QString& prefix : virtualPrefixes)
            if (line.contains(prefix, Qt::CaseInsensitive))
                --count;
    return count;
}

QString macListDetail(const QString& macText)
{
    QString joined = macText.trimmed();
    // Lines ending in " \n" become ";" separators: "bb \naa" gives "bb;aa", then sorted "aa; bb;
    // ", and trimming and chop leave "aa; bb".
    joined.replace(QLatin1String(" \n"), QLatin1String(";"));
    QStringList macs = joined.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    macs.sort(Qt::CaseSensitive);
    QString detail;
    for (const QString& mac : macs)
        detail += mac.trimmed() + QLatin1String("; ");
    detail = detail.trimmed();
    detail.chop(1);
    return detail;
}
