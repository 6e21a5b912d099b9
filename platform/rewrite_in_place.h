// The rewriting of a text file where it lies, for a folder where no file may be made
// beside it, so that no temporary file can take its place.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Rewrites the existing file `fileName` as `bytes`, a text whose lines each end in a line
// feed, and syncs it to disk. Whenever the process ends, the file reads as its old lines
// or as the new ones: it may hold blank lines after them for a moment, which no reader of
// a text file counts as lines. On a failure the old bytes are put back and the reason is
// returned ("" on success). `permissions`, when given, are set before any byte changes.
QString rewriteInPlace(const QString& fileName, const QByteArray& bytes,
                       QFileDevice::Permissions permissions);
