// Configuration files for the reader tests: bytes written as they are, texts in the
// program's code page, and an emptied working folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QtTest>

namespace configbytes {

// A literal's bytes, NUL bytes included.
template <int N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

inline QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

inline void writeBytes(const QString& name, const QByteArray& content)
{
    QFile file(name);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(name));
    file.write(content);
}

// Removes every file and folder in `path`.
inline void emptyFolder(const QString& path)
{
    for (const QFileInfo& entry :
         QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

}  // namespace configbytes
