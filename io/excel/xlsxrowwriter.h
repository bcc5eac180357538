#pragma once

#include "io/excel/rowwriter.h"
#include "io/excel/zipentrywriter.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QXmlStreamWriter;

namespace excel {

// New rows of a sheet as its XML in UTF-8, the bytes a QXmlStreamWriter would
// write for them. Strings are inline, so that the shared strings stay as they
// are. The rows follow what the sheet's XML writer wrote into the entry, once its
// open start tag (of sheetData) is closed. Blocks of rows are made by writers of
// their own (newBlock), each compressed on the thread that made it, and appended
// in order.
class XlsxRowWriter : public RowWriter
{
public:
    // prefix: of the sheet's element names ("x:" or empty).
    XlsxRowWriter(QXmlStreamWriter *xml, ZipEntryWriter *entry, const QString &prefix);
    ~XlsxRowWriter() override;

    void beginRow(int row) override;
    void endRow() override;
    void number(int col, double value, int style) override;
    void text(int col, CellText text, int style) override;
    void boolean(int col, bool value, int style) override;
    void formula(int col, const QString &formula, int style) override;
    int replacedCharacters() const override { return m_replaced; }

    std::unique_ptr<RowWriter> newBlock() const override;
    void finishBlock() override;
    bool appendBlock(RowWriter &block) override;

    // Hands what is still held to the entry; false when the entry failed.
    bool flush();

private:
    char *room(size_t size);
    char *startCell(char *at, int col, int style, const char *type);
    char *open(char *at, const char *name, size_t length) const;
    char *close(char *at, const char *name, size_t length) const;
    char *encoded(char *at, CellText text);
    template <typename Unit>
    char *encodedUnits(char *at, const Unit *u, int n);
    void written(const char *end) { m_heldSize = size_t(end - m_held.data()); }
    void heldEnough();
    void begin();
    void compressHeld();

    QXmlStreamWriter *m_xml; // null in a block
    ZipEntryWriter *m_entry; // null in a block
    std::string m_prefix;
    // Made, not handed on or compressed yet: the first m_heldSize bytes of
    // m_held, which is written through pointers and only grows.
    std::string m_held;
    size_t m_heldSize = 0;
    std::string m_rowNumber;
    std::vector<std::string> m_columns; // letters, made as columns come
    bool m_begun = false;
    bool m_failed = false; // a block's compression
    int m_replaced = 0;
    std::unique_ptr<DeflateStream> m_stream; // a block's
    ZipEntryWriter::Block m_block;
};

}
