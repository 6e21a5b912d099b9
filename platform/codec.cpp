#include "platform/codec.h"

#include <QTextCodec>

QTextCodec* fileCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}

QString firstUnheldCharacter(const QString& text)
{
    QTextCodec* codec = fileCodec();
    for (int i = 0; i < text.size(); ++i) {
        // A character beyond the basic plane is a pair of code units, held or not as one.
        const int length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!codec->canEncode(character))
            return character;
        i += length - 1;
    }
    return QString();
}
