// The logs that the program writes in its working folder, read back without their time stamps.
#pragma once

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace loglines {

inline QString eventLogName()
{
    return QStringLiteral("log-") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))
           + QStringLiteral(".txt");
}

// The lines of a log, each without the "dd.MM.yyyy-hh:mm:ss:zzz," in front.
inline QStringList stampless(const QString& fileName)
{
    QFile file(fileName);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
            lines << line.mid(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz,").size());
    return lines;
}

inline QStringList debugLines()
{
    return stampless(QStringLiteral("debug.txt"));
}

// The event log's port lines, one a poll: "1," or "0," and the port's fields.
inline QStringList portLines()
{
    return stampless(eventLogName()).filter(QRegularExpression(QStringLiteral("^[01],")));
}

}  // namespace loglines
