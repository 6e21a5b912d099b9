#include "app/logs.h"

#include "app/globals.h"
#include "platform/codec.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTextCodec>

namespace {

// Both threads log; one line is written whole before the next begins.
QMutex logMutex;

// A log file kept open between lines: each line is flushed to the system at once, and the
// file is opened again when its name changes (a new day) or it has been removed.
class LogFile {
public:
    void append(const QString& fileName, const QDateTime& now, const QString& text)
    {
        QMutexLocker locker(&logMutex);
        if (file_.fileName() != fileName || !file_.isOpen() || !QFile::exists(fileName)) {
            file_.close();
            file_.setFileName(fileName);
            if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
                return;
        }
        file_.write(fileCodec()->fromUnicode(
            now.toString(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz")) + QLatin1Char(',') + text
            + QLatin1Char('\n')));
        file_.flush();
    }

private:
    QFile file_;
};

LogFile debugFile;
LogFile eventFile;

}  // namespace

void readTimeZoneOnce()
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

void debugLog(const QString& text)
{
    if (debugLogOn)
        debugFile.append(QStringLiteral("debug.txt"), QDateTime::currentDateTime(), text);
}

void eventLog(const QString& text)
{
    if (!eventLogOn)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    eventFile.append(QStringLiteral("log-") + now.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".txt"),
               now, text);
}

bool startsNothing(const QString& command)
{
    return command.isEmpty() || command == QLatin1String("empty");
}

void runCommand(const QString& command)
{
    if (startsNothing(command))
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
