/*
 * Builds an .xlsx package by hand with QuaZip: five XML parts, kept in a list as path and bytes,
 * go one after another into a new zip. They point at one another, from the package relationships
 * to the workbook and from there through rId1 to the single sheet, so a path or id changed in one
 * part must change in the others. The caller gets false when the zip cannot be opened, a part is
 * not written in full or closing reports an error.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

// A workbook of one sheet whose worksheet XML the test writes by hand (what goes
// inside <worksheet>: <cols>, <sheetData>, ...), for values no spreadsheet library
// writes on request. No styles and no shared strings.
inline bool writeMinimalXlsx(const QString &path, const QString &sheetName, const QByteArray &worksheetBody)
{
    // Serves twice: as the namespace of the r prefix and as the stem of the relationship types,
    // which add /officeDocument or /worksheet to it.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // The sheet name is escaped, so A&B stays well-formed; worksheetBody goes in as it is and must
    // be valid XML already.
    const QList<QPair<QString, QByteArray>> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
             + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel
             + "\"><sheets><sheet name=\"" + sheetName.toHtmlEscaped().toUtf8()
             + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
             + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main + "\">" + worksheetBody
             + "</worksheet>"},
    };
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &part : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first)) || file.write(part.second) != part.second.size())
            return false;
        // A zip takes one open entry at a time, so this part is ended before the next begins.
        file.close();
    }
    // Closing writes the zip's directory and can still fail, so the error is read only afterwards.
    zip.close();
    return zip.getZipError() == 0;
}
