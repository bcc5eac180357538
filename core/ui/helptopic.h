#pragma once

class QString;
class QWidget;

// The folder of the help pages, one HTML page per topic, and the "How Do I?" list
// howdoi.txt: "help" beside the program (the build tree), else the installed
// "<prefix>/share/quarrow/help" for a program in "<prefix>/bin", else "help" in the
// working folder.
QString helpFilePath();
// The same lookup for a program in programDir started in workingDir; the last
// choice also when no folder exists.
QString findHelpFolder(const QString &programDir, const QString &workingDir);
// Opens the page of the topic in the browser and returns true. When there is no
// such page, or no program to open it, reports which over the parent and returns
// false; when the program that opens it fails afterwards, reports that then, with
// the program's reason.
bool showHelpTopic(const QString &topic, QWidget *parent);
