// The code page of every configuration file and log: "Windows-1251".
#pragma once

#include <QString>

class QTextCodec;

QTextCodec* fileCodec();
// The first character of `text` that the code page cannot hold (it would be written as
// "?"), or "" when it holds them all.
QString firstUnheldCharacter(const QString& text);
