#pragma once

#include "io/ionode.h"
#include "core/filetype.h"
#include "io/schema.h"

#include <QList>
#include <QStringList>

class QFileSystemWatcher;
class ReadReport;
struct TextReadOptions;

// The diagram item that brings data into a flow: it reads a file, or text pasted
// from the clipboard, into its table. Besides the options of IONode it holds how
// the text is cut into rows and cells, what is done to the values, the meta
// information added, the schema checked, and whether the file is watched.
class InputNode : public IONode
{
    Q_OBJECT

public:
    // Header modes: the first row is data, is the header, or is decided at the next
    // read (new inputs while automatic running is on).
    enum HeaderMode { HeaderNone = 0, HeaderFirstRow = 1, HeaderGuess = 2 };

    // A new file input.
    InputNode(FileType type, const QString &path, const QString &sheet, const QString &alias, int metaInfoPosition,
              const QString &metaText);
    // A new clipboard input reading text.
    InputNode(FileType type, const QString &text, int metaInfoPosition, const QString &metaText);
    // An input with every option given (documents, clones). With watching the file
    // is watched at once.
    InputNode(int medium, uint id, FileType fileType, const QString &comment, const QString &path,
              const QString &sheet, const QString &clipboardText, bool header, int delimiter, QChar customDelimiter,
              bool ignoreRepeatedDelimiters, int quoting, int fixedWidthMode, const QList<int> &fixedWidths,
              const QString &encoding, bool trimWhitespace, bool simplifyWhitespace, bool ignoreEmptyRows,
              int ignoredRows, bool ignoreEmptyColumns, bool ignoreHiddenExcelColumns, bool ignoreHiddenExcelRows,
              int metaInfoPosition, const QString &metaText, const Schema &schema, const QString &alias,
              int jsonArraysAsRows, bool watching);
    ~InputNode() override;

    QString clipboardText() const { return m_clipboardText; }
    int headerMode() const { return m_headerMode; }
    bool ignoreRepeatedDelimiters() const { return m_ignoreRepeatedDelimiters; }
    int quoting() const { return m_quoting; }
    int fixedWidthMode() const { return m_fixedWidthMode; }
    QList<int> fixedWidths() const { return m_fixedWidths; }
    QStringList fixedWidthPreviewLines() const { return m_fixedWidthPreviewLines; }
    bool trimWhitespace() const { return m_trimWhitespace; }
    bool simplifyWhitespace() const { return m_simplifyWhitespace; }
    bool ignoreEmptyRows() const { return m_ignoreEmptyRows; }
    int ignoredRows() const { return m_ignoredRows; }
    bool ignoreEmptyColumns() const { return m_ignoreEmptyColumns; }
    bool ignoreHiddenExcelColumns() const { return m_ignoreHiddenExcelColumns; }
    bool ignoreHiddenExcelRows() const { return m_ignoreHiddenExcelRows; }
    int metaInfoPosition() const { return m_metaInfoPosition; }
    QString metaText() const { return m_metaText; }
    Schema schema() const { return m_schema; }
    int jsonArraysAsRows() const { return m_jsonArraysAsRows; }
    bool isWatching() const { return m_watching; }
    // The column names of the last read, before the schema was applied.
    QStringList inputColumnNames() const { return m_inputColumnNames; }

    // The setters store their value only; whoever calls them marks the node stale.
    // The exceptions say so.
    // Moves the first row into the header, or the header back, at once.
    void setHeaderMode(bool header);
    void setIgnoreRepeatedDelimiters(bool on) { m_ignoreRepeatedDelimiters = on; }
    void setQuoting(int quoting) { m_quoting = quoting; }
    void setFixedWidthMode(int mode) { m_fixedWidthMode = mode; }
    void setFixedWidths(const QList<int> &widths) { m_fixedWidths = widths; }
    void setTrimWhitespace(bool on) { m_trimWhitespace = on; }
    void setSimplifyWhitespace(bool on) { m_simplifyWhitespace = on; }
    void setIgnoreEmptyRows(bool on) { m_ignoreEmptyRows = on; }
    void setIgnoredRows(int rows) { m_ignoredRows = rows; }
    void setIgnoreEmptyColumns(bool on) { m_ignoreEmptyColumns = on; }
    void setIgnoreHiddenExcelColumns(bool on) { m_ignoreHiddenExcelColumns = on; }
    void setIgnoreHiddenExcelRows(bool on) { m_ignoreHiddenExcelRows = on; }
    void setMetaInfo(int position, const QString &text);
    void setSchema(const Schema &schema) { m_schema = schema; }
    void setJsonArraysAsRows(int mode) { m_jsonArraysAsRows = mode; }
    // Clears the location and worksheet, keeps the text and becomes stale (without
    // passing it on); the medium stays as it is.
    void setClipboardText(const QString &text);
    // Starts or stops watching the file.
    void setWatching(bool on);
    // While watching is on, suspends (false) or resumes (true) the watcher without
    // changing the option. Invokable, so that the scene reaches it by name.
    Q_INVOKABLE void setWatcherActive(bool active);
    // Also clears the clipboard text and becomes stale (without passing it on).
    void setLocation(const QString &path, const QString &worksheet) override;

    // What the editing pane shows.
    bool usesEncoding() const;
    bool hasHeaderOption() const;

    // The options that cut the text into rows and cells, as the readers take them.
    TextReadOptions readOptions() const;

    Node *clone() const override;
    // A file input's copy gets an alias of its own.
    Node *duplicate(const std::function<QString(const QString &)> &aliasFor) const override;
    QString displayName() const override;
    QColor borderColor(bool active) const override;
    QColor boxColor(bool active) const override;
    QColor textColor(bool active) const override;
    // Whether the header option says the first row is the header; while the option
    // is still to be guessed, whether a reader has given the table a header.
    bool hasHeader() const override;
    int maxInputs() const override { return 0; }
    int maxOutputs() const override { return 0x7fffffff; }
    // Reads the source unless the node is up to date, then hands on downstream: an
    // error is passed on, anything else asks the downstream node to process.
    void process(bool processDownstream, bool batch) override;
    void connectToScene(QGraphicsScene *scene) override;
    // The base list and every option an edit can change, so that each such edit is
    // one undo step; the clipboard text by its length and a digest.
    QVariantList toVariantList() const override;
    QString description() const override;
    QString helpTopic() const override;
    void prepareProcessing() override {}
    InfoRows specificInfoRows(bool brief, bool withOptions) const override;
    InfoRows optionSummary() const override;
    QString resultSummary() const override;
    int type() const override { return InputNodeType; }

signals:
    // The watched file changed on disk (a second after the notice).
    void sourceChanged(Node *node);

public slots:
    void onFileChanged();
    void onDelayedImport();

private:
    void read();
    // After a read that failed: every item below is in error, each naming the
    // failed inputs it depends on.
    void failDownstream();
    void readFile();
    // Defined in inputnodeexcel.cpp.
    void readExcelFile();
    void readClipboard();
    void takeReport(const ReadReport &report);
    bool guessHasHeader() const;
    void addMetaInfo();
    void checkSchema();
    void startWatching(const QString &path);
    void stopWatching();
    void setClipboardDigest();

    QString m_clipboardText;
    QByteArray m_clipboardDigest; // of the clipboard text, for toVariantList
    int m_headerMode;
    bool m_ignoreRepeatedDelimiters = false;
    int m_quoting;
    int m_fixedWidthMode;
    QList<int> m_fixedWidths;
    QStringList m_fixedWidthPreviewLines; // never stored
    bool m_trimWhitespace = true;
    bool m_simplifyWhitespace = true;
    bool m_ignoreEmptyRows = true;
    int m_ignoredRows = 0;
    bool m_ignoreEmptyColumns = false;
    bool m_ignoreHiddenExcelColumns = false;
    bool m_ignoreHiddenExcelRows = false;
    int m_metaInfoPosition;
    QString m_metaText;
    Schema m_schema;
    int m_jsonArraysAsRows = 0;
    bool m_watching = false;
    QFileSystemWatcher *m_watcher = nullptr; // owned, exists only while watching
    QStringList m_inputColumnNames;
};
