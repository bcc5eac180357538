#include "settings/fileextensions.h"

#include "core/paths.h"
#include "core/filetype.h"
#include "settings/settings.h"

#include <QStringList>
#include <QVariantMap>

namespace {
FileTypeQuestion &fileTypeQuestion()
{
    static FileTypeQuestion question;
    return question;
}

const QString InputMapKey = QStringLiteral("input_file_extensions");
const QString OutputMapKey = QStringLiteral("output_file_extensions");

// The type of an extension without one: asked for, or the caller's default. A
// question the user cancelled leaves remember false: nothing is stored for the
// extension then, so the next file of that kind asks again.
int chooseFileType(QWidget *parent, const QString &extension, const QList<int> &types, int defaultType,
                   bool ask, bool *remember)
{
    *remember = true;
    if (!ask || !fileTypeQuestion())
        return defaultType;
    const std::optional<int> chosen = fileTypeQuestion()(parent, extension, types);
    if (!chosen) {
        *remember = false;
        return defaultType;
    }
    return *chosen;
}
} // namespace

void setFileTypeQuestion(FileTypeQuestion question)
{
    fileTypeQuestion() = std::move(question);
}

QSet<QString> extensionSet(const QString &list)
{
    QSet<QString> set;
    const QStringList parts = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        set.insert(part.trimmed().toLower().remove(QLatin1Char('.')));
    return set;
}

QMap<QString, int> Settings::readExtensionMap(const QString &key) const
{
    const QVariantMap stored = value(key, QVariant()).toMap();
    QMap<QString, int> map;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        map.insert(it.key(), it.value().toInt());
    return map;
}

void Settings::writeExtensionMap(const QString &key, const QMap<QString, int> &map)
{
    QVariantMap stored;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        stored.insert(it.key(), it.value());
    setValue(key, stored);
}

QMap<QString, int> Settings::inputFileExtensions() const
{
    const QMap<QString, int> map = readExtensionMap(InputMapKey);
    return map.isEmpty() ? defaultInputExtensionTypes() : map;
}

void Settings::setInputFileExtensions(const QMap<QString, int> &map)
{
    writeExtensionMap(InputMapKey, map);
}

QMap<QString, int> Settings::outputFileExtensions()
{
    QMap<QString, int> map = readExtensionMap(OutputMapKey);
    if (map.isEmpty())
        map = defaultOutputExtensionTypes();
    const QString addedKey = QStringLiteral("added_plaintext_output");
    if (!QSettings::value(addedKey, false).toBool()) {
        if (!map.contains(QStringLiteral("txt")))
            map.insert(QStringLiteral("txt"), FileTypePlainText);
        if (!map.contains(QStringLiteral("log")))
            map.insert(QStringLiteral("log"), FileTypePlainText);
        QSettings::setValue(addedKey, true);
    }
    return map;
}

void Settings::setOutputFileExtensions(const QMap<QString, int> &map)
{
    writeExtensionMap(OutputMapKey, map);
}

void Settings::setOutputFileExtension(const QString &extension, int type)
{
    // Added to the map in force: with nothing stored yet that is the built-in map,
    // which a map of the one entry would replace.
    QMap<QString, int> map = outputFileExtensions();
    map.insert(extension, type);
    writeExtensionMap(OutputMapKey, map);
}

int Settings::inputFileTypeForPath(QWidget *parent, const QString &path, int defaultType, bool ask)
{
    const QString extension = fileExtension(path);
    const int known = inputFileExtensions().value(extension, FileTypeNone);
    if (known != FileTypeNone)
        return known;
    bool remember = true;
    const int type = chooseFileType(parent, extension, inputFileTypes(false), defaultType, ask, &remember);
    if (type == FileTypeNone || !remember)
        return type;
    QMap<QString, int> inForce = inputFileExtensions();
    inForce.insert(extension, type);
    writeExtensionMap(InputMapKey, inForce);
    // An input type that can also be written becomes the output type of an
    // extension that has none.
    if (outputFileTypes().contains(type)
        && outputFileExtensions().value(extension, FileTypeNone) == FileTypeNone)
        setOutputFileExtension(extension, type);
    return type;
}

int Settings::outputFileTypeForPath(QWidget *parent, const QString &path, int defaultType, bool ask)
{
    const QString extension = fileExtension(path);
    const int known = outputFileExtensions().value(extension, FileTypeNone);
    if (known != FileTypeNone)
        return known;
    bool remember = true;
    const int type = chooseFileType(parent, extension, outputFileTypes(), defaultType, ask, &remember);
    if (type != FileTypeNone && remember)
        setOutputFileExtension(extension, type);
    return type;
}

QString Settings::inputFileDialogFilter() const
{
    QStringList patterns;
    const QMap<QString, int> map = inputFileExtensions();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        patterns.append(QStringLiteral("*.%1").arg(it.key()));
    return QStringLiteral("Input data files (%1)").arg(patterns.join(QLatin1Char(' ')))
        + QStringLiteral(";;All Files (*.*)");
}

QString Settings::outputFileDialogFilter()
{
    QStringList entries;
    QString xlsxEntry;
    QString xlsEntry;
    const QMap<QString, int> map = outputFileExtensions();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString entry = QStringLiteral("%1 file (*.%2)").arg(fileTypeName(it.value()), it.key());
        entries.append(entry);
        if (it.value() == FileTypeExcelXlsx)
            xlsxEntry = entry;
        else if (it.value() == FileTypeExcelXls)
            xlsEntry = entry;
    }
    entries.sort();
    // Excel XLSX is offered before Excel XLS although it sorts after it.
    const int xlsx = xlsxEntry.isEmpty() ? -1 : entries.indexOf(xlsxEntry);
    const int xls = xlsEntry.isEmpty() ? -1 : entries.indexOf(xlsEntry);
    if (xlsx >= 0 && xls >= 0 && xls < xlsx)
        entries.move(xlsx, xls);
    return entries.join(QStringLiteral(";;"));
}

QString Settings::defaultBlockedExtensions()
{
    return QStringLiteral("7z,arj,arx,bat,bpl,bsh,chm,cmd,com,csh,doc,docx,drv,exe,hlp,jpeg,jpg,js,mui,"
                          "ocx,png,py,scr,sys,vcl,zip,zsh");
}

QString Settings::defaultBlockedOutputExtensions()
{
    return defaultBlockedExtensions();
}

bool Settings::isExtensionInList(const QString &path, const QString &list)
{
    return extensionSet(list).contains(fileExtension(path));
}

bool Settings::isInputExtensionBlocked(const QString &path) const
{
    return isExtensionInList(path, blockedInputExtensions());
}

bool Settings::isOutputExtensionBlocked(const QString &path) const
{
    return isExtensionInList(path, blockedOutputExtensions());
}
