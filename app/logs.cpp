#include "app/logs.h"

#include "app/globals.h"
#include "platform/codec.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTextStream>

namespace {

// Both threads log; one line is written whole before the next begins.
QMutex logMutex;

void appendLine(const QString& fileName, const QDateTime& now, const QString& text)
{
    QMutexLocker locker(&logMutex);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream out(&file);
    out.setCodec(fileCodec());
    out << now.toString(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz"))
        << ',' << text << '\n';
}

}  // namespace

void debugLog(const QString& text)
{
    if (debugLogOn)
        appendLine(QStringLiteral("debug.txt"), QDateTime::currentDateTime(), text);
}

void eventLog(const QString& text)
{
    if (!eventLogOn)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    appendLine(QStringLiteral("log-") + now.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".txt"),
               now, text);
}

void runCommand(const QString& command)
{
    if (command.isEmpty() || command == QLatin1String("empty"))
        return;
    runArguments(QProcess::splitCommand(command));
}

void runArguments(QStringList arguments)
{
    if (arguments.isEmpty())
        return;
    const QString program = arguments.takeFirst();
    QProcess::startDetached(program, arguments);
}
