#include "io/excel/format.h"

#include "io/excel/exceldates.h"

namespace excel {

void Format::setNumFormat(int id, const QString &code)
{
    m_numFormat = id;
    m_numFormatCode = code;
    m_isDate = isDateNumberFormat(id, code);
}

}
