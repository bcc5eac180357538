#include "io/excel/xlsglobals.h"

#include "io/excel/biffreader.h"
#include "io/excel/biffrecords.h"
#include "io/excel/cellstyle.h"
#include "io/excel/xlscelllook.h"

namespace excel {
namespace {
using namespace biff;

constexpr int StyleXfs = 15; // the built-in styles' formats, before the default cell format
constexpr int FirstCustomFormat = 164;
constexpr quint16 InternalReferences = 0x0401; // a SUPBOOK of the workbook's own sheets
constexpr quint16 ExternName = 0x0023;
constexpr quint16 Xct = 0x0059;
constexpr quint16 Crn = 0x005A;

// A style's cell format (XF) of a new workbook: the defaults.
QByteArray styleXfRecord()
{
    QByteArray data = XlsCellLook().xfRecord(0, 0);
    set16(data.data() + 4, 0xFFF5); // locked; a style, its parent none
    data[9] = char(0x00);
    return data;
}

// A string of a record's data at at (count of countBytes bytes, options, the
// characters); empty when it does not fit.
QString stringAt(const QByteArray &data, int at, int countBytes)
{
    if (at + countBytes + 1 > data.size())
        return QString();
    const int count = countBytes == 1 ? quint8(data.at(at)) : get16(data.constData() + at);
    const bool wide = data.at(at + countBytes) & 0x01;
    const int start = at + countBytes + 1;
    if (start + count * (wide ? 2 : 1) > data.size())
        return QString();
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = wide ? QChar(get16(data.constData() + start + 2 * i)) : QChar(uchar(data.at(start + i)));
    return text;
}
}

bool XlsGlobals::read(const QByteArray &stream, QString *error)
{
    m_records.clear();
    BiffReader in(stream);
    in.seek(0);
    bool ended = false;
    while (in.next()) {
        m_records.append({in.id(), in.data()});
        if (in.id() == RtEof) {
            ended = true;
            break;
        }
    }
    if (in.damaged() || !ended || m_records.first().id != RtBof) {
        *error = QStringLiteral("The workbook stream is damaged.");
        return false;
    }
    scan();
    QList<QByteArray> sst;
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).id != RtSst)
            continue;
        sst.append(m_records.at(i).data);
        for (int c = i + 1; c < m_records.size() && m_records.at(c).id == RtContinue; ++c)
            sst.append(m_records.at(c).data);
        break;
    }
    if (!sst.isEmpty() && !m_strings.read(sst)) {
        *error = QStringLiteral("The shared strings of the workbook are damaged.");
        return false;
    }
    return true;
}

void XlsGlobals::makeNew(bool date1904)
{
    QByteArray stream;
    QByteArray bof;
    for (const quint16 value : {0x0600, 0x0005, 0x0DBB, 0x07CC})
        put16(bof, value);
    put32(bof, 0);
    put32(bof, 0x06);
    putRecord(stream, RtBof, bof);
    QByteArray codePage;
    put16(codePage, 1200); // UTF-16
    putRecord(stream, RtCodePage, codePage);
    QByteArray window;
    for (const quint16 value : {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})
        put16(window, value);
    putRecord(stream, RtWindow1, window);
    QByteArray dateMode;
    put16(dateMode, date1904 ? 1 : 0);
    putRecord(stream, RtDateMode, dateMode);
    for (int i = 0; i < 4; ++i)
        putRecord(stream, RtFont, XlsCellLook().fontRecord()); // Arial, 10 points
    for (int i = 0; i < StyleXfs; ++i)
        putRecord(stream, RtXf, styleXfRecord());
    putRecord(stream, RtXf, XlsCellLook().xfRecord(0, 0));
    QByteArray style;
    put16(style, 0x8000);
    style.append(char(0));
    style.append(char(0xFF));
    putRecord(stream, RtStyle, style);
    QByteArray sst(8, '\0');
    putRecord(stream, RtSst, sst);
    putRecord(stream, RtEof, QByteArray());
    m_strings = XlsSharedStrings();
    QString error;
    read(stream, &error);
}

void XlsGlobals::scan()
{
    m_sheets.clear();
    m_fonts.clear();
    m_fontLooks.clear();
    m_palette = XlsPalette();
    m_newFormats.clear();
    m_formatIds.clear();
    m_maxFormatId = FirstCustomFormat - 1;
    m_newXfs.clear();
    m_cellXfs.clear();
    m_xfCount = 0;
    m_defaultXf = -1;
    m_internalSupBook = -1;
    m_addInternalSupBook = false;
    m_supBooks = 0;
    m_sheetRanges.clear();
    m_sheetRangesAdded = false;
    m_date1904 = false;
    int firstCellXf = -1;
    for (int i = 0; i < m_records.size(); ++i) {
        const QByteArray &data = m_records.at(i).data;
        switch (m_records.at(i).id) {
        case RtDateMode:
            m_date1904 = data.size() >= 2 && get16(data.constData()) != 0;
            break;
        case RtFont: {
            m_fonts.append(data);
            XlsCellLook look;
            look.readFont(data, stringAt(data, 14, 1));
            m_fontLooks.append(look.fontRecord());
            break;
        }
        case RtPalette:
            m_palette.read(data);
            break;
        case RtFormat:
            if (data.size() >= 2) {
                const int id = get16(data.constData());
                const QString code = stringAt(data, 2, 2);
                if (!m_formatIds.contains(code))
                    m_formatIds.insert(code, id);
                m_maxFormatId = qMax(m_maxFormatId, id);
            }
            break;
        case RtXf: {
            const bool style = data.size() >= 6 && (get16(data.constData() + 4) & 0x0004);
            if (!style) {
                if (!m_cellXfs.contains(data))
                    m_cellXfs.insert(data, m_xfCount);
                if (firstCellXf < 0)
                    firstCellXf = m_xfCount;
                if (m_xfCount == StyleXfs)
                    m_defaultXf = StyleXfs;
            }
            ++m_xfCount;
            break;
        }
        case RtBoundSheet:
            if (data.size() >= 6)
                m_sheets.append({stringAt(data, 6, 1), get32(data.constData()), quint8(data.at(5)), data});
            break;
        case RtSupBook:
            if (data.size() >= 4 && get16(data.constData() + 2) == InternalReferences && m_internalSupBook < 0)
                m_internalSupBook = m_supBooks;
            ++m_supBooks;
            break;
        case RtExternSheet: {
            QByteArray all = data;
            for (int c = i + 1; c < m_records.size() && m_records.at(c).id == RtContinue; ++c)
                all += m_records.at(c).data;
            const int count = all.size() >= 2 ? get16(all.constData()) : 0;
            for (int x = 0; x < count && 2 + 6 * x + 6 <= all.size(); ++x) {
                const char *at = all.constData() + 2 + 6 * x;
                m_sheetRanges.append({get16(at), get16(at + 2), get16(at + 4)});
            }
            break;
        }
        default:
            break;
        }
    }
    m_workbookFonts = m_fonts.size();
    if (m_defaultXf < 0)
        m_defaultXf = firstCellXf >= 0 ? firstCellXf : StyleXfs;
    m_sheetCount = m_sheets.size();
}

QByteArray XlsGlobals::newSheetRecord(const QString &name)
{
    QByteArray data;
    put32(data, 0);
    data.append(char(0)); // visible
    data.append(char(0)); // a worksheet
    putString(data, name, 1);
    return data;
}

int XlsGlobals::fontIndex(const QByteArray &font)
{
    int index = m_fontLooks.indexOf(font);
    if (index < 0) {
        m_fonts.append(font);
        m_fontLooks.append(font);
        index = m_fonts.size() - 1;
    }
    return index >= 4 ? index + 1 : index; // font 4 does not exist
}

int XlsGlobals::addStyle(const CellStyle &style)
{
    XlsCellLook look;
    // The workbook's default font, as described or in the weight and colour asked for.
    if (!m_fonts.isEmpty())
        look.readFont(m_fonts.first(), stringAt(m_fonts.first(), 14, 1));
    if (!style.fontXml.isEmpty()) {
        look.readFontXml(style.fontXml, m_palette, style.themeColors);
    } else {
        look.weight = style.bold ? 700 : 400;
        if (style.color >= 0 && style.color < XlsPalette::AutomaticText)
            look.fontColor = style.color;
    }
    const int fontId = fontIndex(look.fontRecord());
    look.readFillXml(style.fillXml, m_palette, style.themeColors);
    look.readBorderXml(style.borderXml, m_palette, style.themeColors);
    look.readInnerXml(style.innerXml);

    int numFormat = style.numFormat;
    if (!style.numFormatCode.isEmpty() && numFormat >= FirstCustomFormat) {
        auto it = m_formatIds.constFind(style.numFormatCode);
        if (it == m_formatIds.constEnd()) {
            it = m_formatIds.insert(style.numFormatCode, ++m_maxFormatId);
            m_newFormats.append({it.value(), style.numFormatCode});
        }
        numFormat = it.value();
    }
    const QByteArray xf = look.xfRecord(fontId, numFormat);
    auto it = m_cellXfs.constFind(xf);
    if (it == m_cellXfs.constEnd()) {
        m_newXfs.append(xf);
        it = m_cellXfs.insert(xf, m_xfCount++);
    }
    return it.value();
}

int XlsGlobals::sheetReference(int sheet)
{
    if (m_internalSupBook < 0) {
        m_internalSupBook = m_supBooks;
        m_addInternalSupBook = true;
    }
    for (int i = 0; i < m_sheetRanges.size(); ++i) {
        const SheetRange &range = m_sheetRanges.at(i);
        if (range.supBook == m_internalSupBook && range.first == sheet && range.last == sheet)
            return i;
    }
    if (m_sheetRanges.size() >= 0xFFFF)
        return -1;
    m_sheetRanges.append({m_internalSupBook, sheet, sheet});
    m_sheetRangesAdded = true;
    return m_sheetRanges.size() - 1;
}

QByteArray XlsGlobals::write(const QVector<QByteArray> &sheets, quint32 references, QVector<int> *positionFields) const
{
    // Where the records that change or are added go.
    int lastFont = -1, lastFormat = -1, lastXf = -1, firstSheet = -1, references_ = -1, externSheet = -1, sst = -1;
    int beforeSheets = -1;
    for (int i = 0; i < m_records.size(); ++i) {
        switch (m_records.at(i).id) {
        case RtFont:
            lastFont = i;
            break;
        case RtFormat:
            lastFormat = i;
            break;
        case RtXf:
            lastXf = i;
            break;
        case RtBoundSheet:
            if (firstSheet < 0)
                firstSheet = i;
            references_ = i + 1;
            break;
        case RtCountry:
        case RtSupBook:
        case ExternName:
        case Xct:
        case Crn:
            references_ = i + 1;
            break;
        case RtExternSheet:
            externSheet = i;
            break;
        case RtSst:
            sst = i;
            break;
        case RtName:
        case 0x01C1: // RECALCID
        case RtMsoDrawingGroup:
        case RtExtSst:
        case RtEof:
            if (beforeSheets < 0)
                beforeSheets = i;
            break;
        default:
            break;
        }
    }
    if (firstSheet < 0)
        firstSheet = qMin(beforeSheets, sst >= 0 ? sst : beforeSheets);
    if (references_ < 0)
        references_ = firstSheet;
    if (lastFormat < 0)
        lastFormat = lastFont;

    QByteArray out;
    const auto record = [&out](quint16 id, const QByteArray &data) { putRecord(out, id, data); };
    const auto sheetRanges = [&] {
        QByteArray data;
        put16(data, quint16(m_sheetRanges.size()));
        for (const SheetRange &range : m_sheetRanges) {
            put16(data, quint16(range.supBook));
            put16(data, quint16(range.first));
            put16(data, quint16(range.last));
        }
        putContinued(out, RtExternSheet, data);
    };
    const auto newSheetReferences = [&] {
        if (m_addInternalSupBook) {
            QByteArray data;
            put16(data, quint16(m_sheetCount));
            put16(data, InternalReferences);
            record(RtSupBook, data);
        }
        if (m_sheetRangesAdded && externSheet < 0)
            sheetRanges();
    };
    const auto sharedStrings = [&] { out += m_strings.records(out.size(), references); };
    bool skipContinue = false;
    int supBook = 0;
    for (int i = 0; i < m_records.size(); ++i) {
        const Record &r = m_records.at(i);
        if (r.id == RtContinue && skipContinue)
            continue;
        skipContinue = false;
        if (i == firstSheet) {
            for (const QByteArray &sheet : sheets) {
                positionFields->append(out.size() + 4);
                record(RtBoundSheet, sheet);
            }
        }
        if (i == references_)
            newSheetReferences();
        if (i == m_records.size() - 1 && sst < 0)
            sharedStrings();
        switch (r.id) {
        case RtBoundSheet:
            continue; // written above
        case RtSst:
            sharedStrings();
            skipContinue = true;
            continue;
        case RtExtSst:
            continue; // written with the strings
        case RtExternSheet:
            if (m_sheetRangesAdded) {
                sheetRanges();
                skipContinue = true;
                continue;
            }
            break;
        case RtSupBook:
            if (supBook++ == m_internalSupBook && r.data.size() >= 4) {
                QByteArray data = r.data;
                set16(data.data(), quint16(m_sheetCount));
                record(RtSupBook, data);
                continue;
            }
            break;
        case 0x01C1: // RECALCID: computed by no engine, so that readers compute every formula
            if (r.data.size() >= 8) {
                QByteArray data = r.data;
                set32(data.data() + 4, 0);
                record(r.id, data);
                continue;
            }
            break;
        case RtDsf:
            if (m_dropOlderStream) {
                record(RtDsf, QByteArray(2, '\0'));
                continue;
            }
            break;
        default:
            break;
        }
        record(r.id, r.data);
        if (i == lastFont) {
            for (int f = m_workbookFonts; f < m_fonts.size(); ++f)
                record(RtFont, m_fonts.at(f));
        }
        if (i == lastFormat) {
            for (const auto &format : m_newFormats) {
                QByteArray data;
                put16(data, quint16(format.first));
                putString(data, format.second, 2);
                record(RtFormat, data);
            }
        }
        if (i == lastXf) {
            for (const QByteArray &xf : m_newXfs)
                record(RtXf, xf);
        }
    }
    return out;
}

}
