#include "config/line_reader.h"

#include "platform/codec.h"

#include <QFile>
#include <QTextCodec>

bool readConfigLines(const QString& fileName, QStringList* lines)
{
    lines->clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = fileCodec()->toUnicode(file.readAll());
    *lines = text.split(QLatin1Char('\n'));
    // The line feed ends the last line; it does not start an empty one.
    if (lines->last().isEmpty())
        lines->removeLast();
    for (QString& line : *lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return true;
}

QStringList splitFields(const QString& line, const QString& separator)
{
    return line.split(separator, Qt::SkipEmptyParts);
}
