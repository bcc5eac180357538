#pragma once

#include "io/excel/exceltypes.h"
#include "io/excel/workbookeditor.h"
#include "io/excel/xlsxpackage.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;
class QuaZip;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace excel {

// Edits an XLSX package in place: sheets are added or changed and formats added to
// the styles, and every part that does not change is copied into the new file
// byte for byte (compressed data, checksum and time included). A new workbook is an
// empty package edited the same way. Saving writes a temporary file beside the
// target and moves it over the target only once it is complete.
class XlsxEditor : public WorkbookEditor
{
public:
    XlsxEditor();
    ~XlsxEditor() override;
    XlsxEditor(const XlsxEditor &) = delete;
    XlsxEditor &operator=(const XlsxEditor &) = delete;

    bool open(const QString &path) override;
    void createNew() override;
    QString error() const override { return m_error; }
    bool isDate1904() const override { return m_date1904; }

    int sheetCount() const override { return m_sheets.size(); }
    QString sheetName(int index) const override { return m_sheets.value(index).name; }
    bool isWorksheet(int index) const override { return m_sheets.value(index).worksheet; }
    int addSheet(const QString &name) override;
    int addStyle(const CellStyle &style) override;
    SheetChanges &changes(int sheet) override;
    int maxRows() const override { return XlsxMaxRows; }
    int maxColumns() const override { return XlsxMaxColumns; }

    bool save(const QString &path) override;

    // Excel's rules for a new sheet's name: 1 to 31 characters, none of \ / * ? : [ ],
    // no apostrophe at either end, not "History", and no other sheet of that name in
    // any letter case.
    static bool isAllowedSheetName(const QString &name, const QStringList &existing);

private:
    struct SheetPart
    {
        QString name;
        QString relationshipId;
        QString part;
        bool worksheet = true;
        bool added = false;
        SheetChanges changes;
    };
    struct StylesSummary
    {
        int fonts = 0;
        int fills = 0;
        int borders = 0;
        int cellXfs = 0;
        int maxNumFormat = 163;
        bool hasNumFormats = false;
    };

    bool fail(const QString &message);
    bool readXmlPart(const QString &name, QByteArray *data);
    bool scanWorkbook();
    bool scanStyles();
    bool checkContentTypes();
    QString newPartName(const QString &pattern) const;
    QString newRelationshipId(const QStringList &taken);
    bool writeBytes(QuaZip &zip, const QString &name, const QByteArray &data);
    bool writeSheet(QuaZip &zip, SheetPart &sheet, const QHash<int, QString> &linkIds);
    bool readFailed(const SheetPart &sheet, QIODevice *device, const QXmlStreamReader &in);
    QByteArray editedContentTypes() const;
    QByteArray editedWorkbook() const;
    QByteArray editedWorkbookRelationships() const;
    QByteArray editedStyles() const;
    QByteArray editedSheetRelationships(const SheetPart &sheet, const QByteArray &source,
                                        QHash<int, QString> *linkIds) const;
    QString relationshipType(const QString &kind) const;

    XlsxPackage m_source;
    bool m_fromFile = false;
    QHash<QString, QByteArray> m_memoryParts; // a new workbook's parts, by name
    QStringList m_partOrder;
    QString m_error;
    QString m_workbookPart;
    QString m_workbookRelsPart;
    QString m_stylesPart;
    QString m_calcChainPart;
    QString m_relationshipBase; // the relationship type URI before its last segment
    QString m_mainNamespace;
    QStringList m_relationshipIds; // of the workbook
    QVector<SheetPart> m_sheets;
    int m_maxSheetId = 0;
    bool m_date1904 = false;
    StylesSummary m_styles;
    QVector<CellStyle> m_newStyles;
    int m_newIds = 0;
};

// "A1"-style references.
QString columnLetters(int col);
QString cellReference(int row, int col);
QString rangeReference(const CellRange &range);

}
