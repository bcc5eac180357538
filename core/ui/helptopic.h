#pragma once

class QString;
class QWidget;

// The folder of the help pages, beside the program: one HTML page per topic.
QString helpFilePath();
// Opens the page of the topic in the browser; when there is no such page or it
// cannot be opened, warns over the parent and returns false.
bool showHelpTopic(const QString &topic, QWidget *parent);
