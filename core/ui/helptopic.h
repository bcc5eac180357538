#pragma once

class QString;
class QWidget;

// The folder of the help pages: "help" beside the program, else "help" in the
// working folder. One HTML page per topic, and the "How Do I?" list howdoi.txt.
QString helpFilePath();
// Opens the page of the topic in the browser and returns true. When there is no
// such page, or no program to open it, reports which over the parent and returns
// false; when the program that opens it fails afterwards, reports that then.
bool showHelpTopic(const QString &topic, QWidget *parent);
