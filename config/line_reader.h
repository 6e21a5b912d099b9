// Reading of the configuration files: their lines in the files' code page, and the
// splitting of a line into fields.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The largest text file a reader takes: anything bigger is no configuration file.
constexpr qint64 maxConfigFileBytes = 64LL * 1024 * 1024;

// True for a regular file (symbolic links followed) of at most `maxBytes`. A FIFO, a
// device or a folder in the file's place counts as missing, so nothing blocks on it or
// reads without end; a larger file is skipped with one debug line.
bool usableConfigFile(const QString& fileName, qint64 maxBytes = maxConfigFileBytes);

// The lines of a text file decoded from "Windows-1251", a UTF-8 byte-order mark at its
// start left out. A line ends at a line feed; a carriage return just before it is
// dropped. False when the file is missing, unreadable or not usable (above); `lines` is
// then left empty.
bool readConfigLines(const QString& fileName, QStringList* lines);
// The two steps of readConfigLines: the file's bytes (false, and none, as above), and the
// lines those bytes hold.
bool readConfigBytes(const QString& fileName, QByteArray* bytes);
QStringList configLines(QByteArray bytes);

// The parts of a line between the occurrences of `separator`, empty parts dropped
// ("a,,b" and ",a,b," both give "a" and "b"). Parts are not trimmed.
QStringList splitFields(const QString& line, const QString& separator);
