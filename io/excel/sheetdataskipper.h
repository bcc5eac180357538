#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>

namespace excel {

// A sheet's XML, read from another device, with what its sheetData element holds
// left out: the rows of a sheet whose cells are all replaced are found past with a
// quick scan of the markup instead of being parsed. Comments, CDATA sections and
// processing instructions are stepped over whole, so that nothing in them is taken
// for a tag. A document type declaration with an internal subset, which sheets do
// not have, leaves the text as it is. keepGoing is asked now and then while rows
// are left out; false ends the read with an error.
class SheetDataSkipper : public QIODevice
{
public:
    SheetDataSkipper(QIODevice *source, std::function<bool()> keepGoing);

    bool isSequential() const override { return true; }
    bool stopped() const { return m_stopped; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class Mode { Before, Skipping, After };
    bool fill();
    void scan(bool sourceEnded);
    // The end of the markup starting at m_at (a '<'), or -1 when more text is needed.
    int markupEnd(bool *isStart, bool *isEnd, bool *selfClosing) const;
    bool namedSheetData(int from, int to) const;
    void take(int end);

    QIODevice *m_source;
    std::function<bool()> m_keepGoing;
    Mode m_mode = Mode::Before;
    int m_depth = 0; // open elements: of the document before sheetData, inside it while skipping
    QByteArray m_in; // read from the source, from m_at on not scanned yet
    int m_at = 0;
    QByteArray m_out; // to be read, from m_outAt on
    int m_outAt = 0;
    qint64 m_skipped = 0;
    bool m_sourceEnded = false;
    bool m_stopped = false;
};

}
