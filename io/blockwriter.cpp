#include "io/blockwriter.h"

#include <QTextCodec>

void startTableStream(QTextStream &stream, bool bom, const QString &codec)
{
    if (QTextCodec *textCodec = QTextCodec::codecForName(codec.toLatin1()))
        stream.setCodec(textCodec);
    stream.setGenerateByteOrderMark(bom);
}
