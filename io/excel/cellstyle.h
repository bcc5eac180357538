#pragma once

#include <QString>

namespace excel {

// A cell format to add to a workbook. For XLSX workbooks the font, fill and border
// are XML elements of the styles part (empty: the workbook's first ones) and
// innerXml holds the format's alignment and protection; the binary kind takes the
// number format and the font's main properties.
struct CellStyle
{
    int numFormat = 0;
    QString numFormatCode; // for a custom number format
    QString fontXml;
    QString fillXml;
    QString borderXml;
    QString innerXml;
    // The font for the binary kind.
    bool bold = false;
    int color = -1; // an indexed colour, -1 automatic
};

}
