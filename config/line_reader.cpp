#include "config/line_reader.h"

#include "app/logs.h"
#include "platform/codec.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

bool usableConfigFile(const QString& fileName, qint64 maxBytes)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    if (info.size() > maxBytes) {
        debugLog(QStringLiteral("skipped %1: %2 bytes, more than %3")
                     .arg(fileName)
                     .arg(info.size())
                     .arg(maxBytes));
        return false;
    }
    return true;
}

bool readConfigBytes(const QString& fileName, QByteArray* bytes)
{
    bytes->clear();
    if (!usableConfigFile(fileName))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file that grew after the size check is still read no further than the limit.
    *bytes = file.read(maxConfigFileBytes + 1);
    if (bytes->size() > maxConfigFileBytes) {
        debugLog(QStringLiteral("skipped %1: more than %2 bytes").arg(fileName).arg(maxConfigFileBytes));
        bytes->clear();
        return false;
    }
    return true;
}

QStringList configLines(QByteArray bytes)
{
    // An editor's UTF-8 byte-order mark would otherwise read as three letters of the first key.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = fileCodec()->toUnicode(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line feed ends the last line; it does not start an empty one.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

bool readConfigLines(const QString& fileName, QStringList* lines)
{
    QByteArray bytes;
    const bool read = readConfigBytes(fileName, &bytes);
    *lines = read ? configLines(bytes) : QStringList();
    return read;
}

QStringList splitFields(const QString& line, const QString& separator)
{
    return line.split(separator, Qt::SkipEmptyParts);
}
