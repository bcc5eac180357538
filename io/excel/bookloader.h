#pragma once

namespace excel {

class Book;
class Sheet;

// What reads a workbook file into a Book. It stays with the book, so that a sheet
// is read only when it is asked for.
class BookLoader
{
public:
    virtual ~BookLoader() = default;
    // Reads the structure: sheets, shared strings, formats, date system.
    virtual bool load(Book &book) = 0;
    virtual bool loadSheet(Book &book, int index, Sheet &sheet) = 0;
};

}
