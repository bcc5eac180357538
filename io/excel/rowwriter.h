#pragma once

#include "core/celltext.h"

#include <memory>

class QString;

namespace excel {

// Takes the cells of new rows for a sheet, row by row and in each row cell by cell,
// in ascending order. Each workbook kind writes them in its own form.
class RowWriter
{
public:
    virtual ~RowWriter() = default;
    virtual void beginRow(int row) = 0;
    virtual void endRow() = 0;
    virtual void number(int col, double value, int style) = 0;
    // The text is read during the call only: a view into a table will do.
    virtual void text(int col, CellText text, int style) = 0;
    virtual void boolean(int col, bool value, int style) = 0;
    // The formula without its leading "=".
    virtual void formula(int col, const QString &formula, int style) = 0;
    // Characters of the texts so far that the workbook cannot hold, each written
    // as U+FFFD.
    virtual int replacedCharacters() const { return 0; }

    // Blocks of rows made apart, for a writer whose rows can be: newBlock gives an
    // empty writer for one block (from any thread; null when this writer takes
    // rows only one by one). It is filled and then finished on one worker thread,
    // and handed back to appendBlock in the order of the rows.
    virtual std::unique_ptr<RowWriter> newBlock() const { return nullptr; }
    virtual void finishBlock() {}
    virtual bool appendBlock(RowWriter &) { return false; }
};

}
