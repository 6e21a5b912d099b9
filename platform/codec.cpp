#include "platform/codec.h"

#include <QTextCodec>

QTextCodec* fileCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}
