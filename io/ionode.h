#pragma once

#include "graph/node.h"

#include <QChar>
#include <QList>
#include <QString>

class GraphScene;

// Common base of the input and output nodes: where their data lives (a file or the
// clipboard) and in which form. Reading, writing, names, colours and info rows are
// the kinds' own. The setters store their value only; whoever calls them marks the
// node stale.
class IONode : public Node
{
    Q_OBJECT

public:
    // medium: 0 file, 1 clipboard. An id of ~0 takes the next id of the counter.
    IONode(int medium, uint id, int fileType, const QString &comment, const QString &alias,
           const QString &location, const QString &worksheet, int delimiter, QChar customDelimiter,
           const QString &encoding);
    ~IONode() override;

    int medium() const { return m_medium; }
    int fileType() const { return m_fileType; }
    int delimiter() const { return m_delimiter; }
    QChar customDelimiter() const { return m_customDelimiter; }
    QString worksheet() const { return m_worksheet; }
    QString encoding() const { return m_encoding; }

    void setFileType(int type) { m_fileType = type; }
    void setDelimiter(int delimiter) { m_delimiter = delimiter; }
    void setCustomDelimiter(QChar c) { m_customDelimiter = c; }
    void setEncoding(const QString &encoding) { m_encoding = encoding; }
    virtual void setLocation(const QString &path, const QString &worksheet);
    // The path with native separators; with withWorksheet an Excel location names
    // its worksheet in brackets: "book.xlsx[Sheet1]".
    QString location(bool withWorksheet) const;

    bool isFile() const;
    bool isClipboard() const;
    bool isDelimitedText() const;
    bool isExcel() const;
    bool isFixedWidth() const;
    bool isJsonOrXml() const;
    bool supportsHeader() const;
    bool supportsComment() const;

    // The base list, then file type, stored location, worksheet, delimiter (the
    // custom character itself when the delimiter is Custom) and encoding.
    QVariantList toVariantList() const override;

protected:
    int m_medium;
    int m_fileType;
    QString m_location; // as set, separators unchanged
    QString m_worksheet;
    int m_delimiter;
    QChar m_customDelimiter;
    QString m_encoding;
};

// The scene's input or output nodes (GraphScene::inputNodes, outputNodes) as what they are.
QList<IONode *> ioNodes(const QList<Node *> &nodes);
// The most recently created file input of the scene (clipboard input when isFile is
// false); null when there is none.
IONode *lastInputNode(const GraphScene &scene, bool isFile);
// Whether an input of the scene reads the file at path (the main window warns before
// an output would write to it).
bool isInputLocation(const GraphScene &scene, const QString &path);
