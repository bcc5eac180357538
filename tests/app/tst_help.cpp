/*
 * Checks the help pages as documents, and the ways the program opens them. Some tests read the
 * HTML files under helpFilePath() and compare them with what the code offers, such as topics,
 * option labels and exit codes. Others call the openers, directly or through buttons and menus,
 * while UrlRecorder collects addresses and ScriptedDialogs collects messages, which together tell
 * an opened page from a refused one. nothingToOpenWith does without the recorder and changes PATH,
 * so that opening really fails. Tests that need settings create their TestSettings before the
 * dialogs they exercise.
 */
#include "tests/settings/testsettings.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/urlrecorder.h"

#include "app/aboutdialog.h"
#include "app/gettingstarteddialog.h"
#include "app/howdoibutton.h"
#include "app/webpages.h"
#include "core/systeminfo.h"
#include "core/ui/desktopopener.h"
#include "core/ui/helptopic.h"
#include "io/excel/excelreading.h"
#include "graph/notenode.h"
#include "settings/settingskeys.h"
#include "transforms/framework/parameter.h"
#include "transforms/framework/transform.h"
#include "transforms/framework/transformcatalogue.h"
#include "transforms/transformregistry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

// Every topic that the program opens by name; the transforms add their type names.
const QStringList namedTopics = {
    "Introduction", "Quick_start_guide", "Expert_tips", "Keyboard_shortcuts", "Preferences_window",
    "Command_line_arguments", "Batch_processing", "Meta_info", "Schemas", "File_formats",
    "Fixed_width_format", "Input_data", "Output_data", "Comments",
};

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fixes the locale for the whole run, as aboutBox expects digits grouped by commas and a
        // date in the long American form, whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void everyNamedTopicHasItsPage()
    {
        QStringList topics = namedTopics;
        for (const TransformInfo &info : transformCatalogue())
            topics.append(QString::fromLatin1(info.typeName));
        topics.append(NoteNode().helpTopic());
        QStringList questions;
        QMap<QString, QString> howDoI;
        HowDoIButton::readList(QDir(helpFilePath()).filePath("howdoi.txt"), &questions, &howDoI);
        // Guards against a list that was not read: without questions there would be no topics to
        // miss, and the check would pass.
        QVERIFY(questions.size() >= 10);
        topics += howDoI.values();

        const QDir folder(helpFilePath());
        // Makes sure that the pages examined are those beside the test program, and not ones found
        // in an installed copy or the working folder.
        QCOMPARE(folder.absolutePath(), QDir(QCoreApplication::applicationDirPath()).filePath("help"));
        QStringList missing;
        for (const QString &topic : topics) {
            QFile page(folder.filePath(topic + ".html"));
            // A file that exists but has no main heading counts as missing too, which catches
            // empty pages.
            if (!page.open(QIODevice::ReadOnly) || !page.readAll().contains("<h1>"))
                missing.append(topic);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // The pages beside the program in the build tree, in <prefix>/share/quarrow/help
    // once installed with the program in <prefix>/bin, else in the working folder.
    void helpFolderLookup_data()
    {
        QTest::addColumn<QStringList>("layout"); // folders, and files ending in "*"
        QTest::addColumn<QString>("found");
        QTest::newRow("build tree") << QStringList{"bin/help", "share/quarrow/help", "work/help"} << "bin/help";
        QTest::newRow("installed") << QStringList{"share/quarrow/help", "work/help"} << "share/quarrow/help";
        QTest::newRow("a file named help is no folder")
            << QStringList{"bin/help*", "share/quarrow/help"} << "share/quarrow/help";
        // The first two folders are near misses: only the full share/quarrow/help is accepted
        // under the prefix, so the search goes on to the working folder.
        QTest::newRow("working folder") << QStringList{"share/help", "quarrow/help", "work/help"} << "work/help";
        // With nothing found, the path in the working folder is still returned, though no such
        // folder exists; callers get a path to name in a message and not an empty one.
        QTest::newRow("none") << QStringList{} << "work/help";
    }
    void helpFolderLookup()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, found);
        QTemporaryDir root;
        // Both folders must exist before the layout is made, as opening a file for writing does
        // not create its parent: the row with "bin/help*" puts a plain file into bin.
        QVERIFY(QDir(root.path()).mkpath("bin") && QDir(root.path()).mkpath("work"));
        for (const QString &entry : layout) {
            if (entry.endsWith('*')) {
                // Chops the marker off, so "bin/help*" becomes a file named bin/help, in the place
                // where a folder would be looked for.
                QFile file(root.filePath(entry.chopped(1)));
                QVERIFY(file.open(QIODevice::WriteOnly));
            } else {
                QVERIFY(QDir(root.path()).mkpath(entry));
            }
        }
        QCOMPARE(findHelpFolder(root.filePath("bin"), root.filePath("work")), root.filePath(found));
    }

    // A transform's page explains every option the transform's pane labels, under the
    // label the pane shows: each label is in one of the page's option terms (<dt>).
    void transformPageNamesEveryOption_data()
    {
        QTest::addColumn<int>("type");
        // The type travels through the data table as an int and is turned back into a
        // TransformType in the test.
        for (const TransformInfo &info : transformCatalogue())
            QTest::newRow(info.typeName) << info.typeId();
    }
    void transformPageNamesEveryOption()
    {
        QFETCH(int, type);
        const std::unique_ptr<Transform> transform(createTransform(TransformType(type)));
        QVERIFY(transform);
        // The parameters have to be created before they can be listed; an empty set of inputs is
        // enough to get their labels.
        transform->createParameters({}, true);
        QFile file(QDir(helpFilePath()).filePath(transform->typeName() + ".html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList terms;
        // The lazy match stops at the nearest closing tag, so that two terms are not read as one,
        // and the option lets a term run over several lines.
        const QRegularExpression term(QStringLiteral("<dt>(.*?)</dt>"), QRegularExpression::DotMatchesEverythingOption);
        for (auto match = term.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
            QTextDocument text;
            // Passing the term through a text document resolves entities and drops inner tags, and
            // simplified() folds line breaks, so it can be compared with a label as shown on
            // screen.
            text.setHtml(match.next().captured(1));
            terms.append(text.toPlainText().simplified());
        }
        QStringList missing;
        for (const Parameter *parameter : transform->parameters()) {
            // Script parameters are included even when their label style is NoLabel.
            const bool labelled = parameter->labelStyle() != NoLabel || parameter->kind() == ParameterKind::Script;
            const QString label = parameter->label().trimmed();
            // A term may say more than the label: "Column" is found in a term "Column name". The
            // match is case-sensitive.
            const auto named = [&](const QString &text) { return text.contains(label); };
            // A label shared by several parameters is reported once.
            if (labelled && !missing.contains(label) && std::none_of(terms.cbegin(), terms.cend(), named))
                missing.append(label);
        }
        QVERIFY2(missing.isEmpty(), qPrintable("not on the page: " + missing.join(", ")));
    }

    // Each sentence of a page begins with a capital: a lower-case word after a full
    // stop is a sentence cut in two. Option names (bold) and code may begin in lower
    // case.
    void sentencesBeginWithACapital()
    {
        // The back reference makes a bold or code run end at its own closing tag, so a <b> inside
        // <code> does not end the match early.
        const QRegularExpression marked(QStringLiteral("<pre>.*?</pre>|<(code|b)>.*?</\\1>"),
                                        QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression tag(QStringLiteral("<[^>]+>"));
        // Wants three or more lower-case letters before the full stop, so "e.g. the" passes while
        // "the file. the rest" is caught. The text on either side is captured only to make the
        // message readable.
        const QRegularExpression cut(QStringLiteral(".{0,40}\\b[a-z]{3,}\\. +[a-z].{0,20}"));
        const QDir folder(helpFilePath());
        const QStringList pages = folder.entryList({"*.html"}, QDir::Files);
        // Guards against a wrong or nearly empty folder, where there would be no sentences to
        // fault.
        QVERIFY(pages.size() > 50);
        QStringList found;
        for (const QString &name : pages) {
            QFile page(folder.filePath(name));
            QVERIFY(page.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(page.readAll());
            // Marked text goes first, while its tags can still be recognised. Its capital X
            // satisfies the pattern on both sides: "ends. <b>trim</b>" becomes "ends. X", and
            // "<b>trim</b>. then" becomes "X. then", neither of which matches.
            text.replace(marked, QStringLiteral("X")).replace(tag, QString());
            for (auto it = cut.globalMatch(text); it.hasNext();)
                found.append(name + ": " + it.next().captured(0).simplified());
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // The command-line page gives the exit codes the README gives (which the
    // command-line tests check against the program).
    void exitCodesAreTheReadmes()
    {
        QFile readme(QStringLiteral(QUARROW_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList fromReadme;
        bool inTable = false;
        for (const QString &line : QString::fromUtf8(readme.readAll()).split('\n')) {
            // Reading starts at the header row and stops at the first later line without a leading
            // bar, so other tables of the README are not taken in.
            if (line.startsWith(QLatin1String("| exit code |"))) {
                inTable = true;
            } else if (inTable && !line.startsWith('|')) {
                break;
            } else if (inTable && !line.startsWith(QLatin1String("|---"))) {
                // Cuts the outer bars and their spaces before splitting: "| 0 | Done |" becomes "0
                // | Done", then the cells "0" and "Done". The cut assumes exactly one space inside
                // each outer bar.
                const QStringList cells = line.mid(2, line.size() - 4).split(QStringLiteral(" | "));
                QCOMPARE(cells.size(), 2);
                // Joined as "0: Done", the form built from the page below. Backticks go, since the
                // page's plain text has no such marks.
                fromReadme.append(QString(cells.join(": ")).remove('`'));
            }
        }
        // Shows that the table was found and read in full; two empty lists would otherwise compare
        // equal. A new exit code needs this number raised.
        QCOMPARE(fromReadme.size(), 4);

        QFile page(QDir(helpFilePath()).filePath("Command_line_arguments.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QStringList fromPage;
        // Matches only rows of exactly two plain cells with nothing between the tags; a cell with
        // an attribute would be passed over and show up as a difference.
        const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td></tr>"));
        for (auto it = row.globalMatch(QString::fromUtf8(page.readAll())); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            QTextDocument code, meaning;
            code.setHtml(match.captured(1));
            meaning.setHtml(match.captured(2));
            fromPage.append(code.toPlainText() + ": " + meaning.toPlainText());
        }
        // Compares order as well as wording, so the two tables must list the codes in the same
        // sequence.
        QCOMPARE(fromPage, fromReadme);
    }

    void showHelpTopic_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("opens");
        QTest::newRow("page") << "Preferences_window" << true;
        QTest::newRow("transform") << "Date_Format" << true;
        QTest::newRow("no such page") << "No_such_topic" << false;
        // This path leads back into the help folder, to a page that does exist, so checking for
        // the file alone would accept it. The topic has to be refused for leaving the folder.
        QTest::newRow("path out of the folder") << "../help/Introduction" << false;
        QTest::newRow("empty") << "" << false;
    }
    void showHelpTopic()
    {
        QFETCH(QString, topic);
        QFETCH(bool, opens);
        TestSettings store;
        ScriptedDialogs dialogs;
        UrlRecorder recorder;
        // The leading colons reach the program's function; without them the name would mean this
        // test slot.
        QCOMPARE(::showHelpTopic(topic, nullptr), opens);
        if (opens) {
            QCOMPARE(recorder.urls.size(), 1);
            QCOMPARE(recorder.urls.at(0),
                     QUrl::fromLocalFile(QDir(helpFilePath()).absoluteFilePath(topic + ".html")));
            QVERIFY(dialogs.messages().isEmpty());
        } else {
            QVERIFY(recorder.urls.isEmpty());
            QCOMPARE(dialogs.messages().size(), 1);
            QCOMPARE(dialogs.messages().at(0).icon, QMessageBox::Critical);
            // The lone '%' in the text survives arg(), which replaces only a percent sign followed
            // by a number. Topic and folder are given in one call, so a marker inside the topic
            // would not be filled in by the folder.
            QCOMPARE(dialogs.messages().at(0).text,
                     QStringLiteral("Unable to display topic '%1' in Help file '%2'.\nThis can be due to unusual "
                                    "characters (such as '%') in the name of the folder where Quarrow is installed.")
                         .arg(topic, QDir::toNativeSeparators(helpFilePath())));
        }
    }

    // No program to open the address (no xdg-open on the PATH and no URL handler), or
    // an xdg-open that finds no browser or mail program and ends with an error: every
    // opener says what it could not open and why, instead of blaming the folder's
    // name or doing nothing; only a missing opener asks for xdg-utils.
    void nothingToOpenWith_data()
    {
        QTest::addColumn<bool>("failingOpener");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        const auto pagePath = [](const QString &topic) {
            return QDir(helpFilePath()).absoluteFilePath(topic + ".html");
        };
        const auto reason = [](const QString &url) {
            return QStringLiteral("xdg-open ended with exit status 3:\nxdg-open: no method available for opening '%1'")
                .arg(url);
        };
        const auto page = [&](const QString &topic, bool failing) {
            if (!failing)
                return QStringLiteral("Unable to display topic '%1': there is no program to open the help page\n"
                                      "'%2'.\nOpen the page with a web browser, or install xdg-utils and a web browser.")
                    .arg(topic, pagePath(topic));
            // The path appears as a file name in the text but as an encoded URL in the opener's
            // output. Filling all markers in one call keeps sequences such as %20 in that URL from
            // being read as markers.
            return QStringLiteral("Unable to display topic '%1': opening the help page\n'%2' failed.\n%3\n"
                                  "Open the page with a web browser.")
                .arg(topic, pagePath(topic), reason(QUrl::fromLocalFile(pagePath(topic)).toString(QUrl::FullyEncoded)));
        };
        const QString faq = webPageAddress("faq.html");
        const auto site = [&](bool failing) {
            if (!failing)
                return QStringLiteral("Unable to open the web page '%1': there is no program to open web links.\n"
                                      "Open the address with a web browser, or install xdg-utils and a web browser.")
                    .arg(faq);
            // The message names the plain address, while the opener's output shows the one really
            // passed on, with its query.
            return QStringLiteral("Unable to open the web page '%1': the program that opens web links failed.\n%2\n"
                                  "Open the address with a web browser.")
                .arg(faq, reason(faq + "?utm_source=desktop&utm_campaign=app&v=2_0_0"));
        };
        // The same text is expected in both cases, so unlike the other messages this one carries
        // no output from the opener.
        const QString mail = "Quarrow is unable to interface with your email. Please email your feedback to "
                             "support@quarrow.example.";
        for (const bool failing : {false, true}) {
            const char *opener = failing ? "failing opener" : "no opener";
            QTest::addRow("%s, help page", opener) << failing << "help" << page("Preferences_window", failing);
            QTest::addRow("%s, quick start guide", opener)
                << failing << "quick start" << page("Quick_start_guide", failing);
            QTest::addRow("%s, web page", opener) << failing << "faq" << site(failing);
            QTest::addRow("%s, e-mail", opener) << failing << "mail" << mail;
        }
    }
    void nothingToOpenWith()
    {
        QFETCH(bool, failingOpener);
        QFETCH(QString, command);
        QFETCH(QString, message);
        TestSettings store;
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        QFile opener(dir.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The shell is given by its full path and the script needs only shell commands, so it runs
        // although PATH holds nothing but its own folder. It writes to standard error, the text
        // the message has to quote.
        opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        // Closed before it is run, because Linux refuses to execute a file that is still open for
        // writing.
        opener.close();
        QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // Replaces the whole PATH instead of adding to it, so that an xdg-open installed on the
        // machine cannot be found.
        qputenv("PATH", failingOpener ? QFile::encodeName(dir.path()) : QByteArray());
        if (command == "help") {
            // With a failing opener the call still returns true: the program was found and
            // started, and its failure becomes known only later. Without one it returns false at
            // once.
            QCOMPARE(::showHelpTopic("Preferences_window", nullptr), failingOpener);
        } else if (command == "quick start") {
            // The quick start guide of the getting-started window, which has closed
            // by the time the opener fails.
            auto *window = new GettingStartedDialog(nullptr);
            window->show();
            // The window is freed once closed, so the later message has to appear without relying
            // on it as a parent.
            window->setAttribute(Qt::WA_DeleteOnClose);
            QTest::mouseClick(window->findChild<QPushButton *>("m_quickStartButton"), Qt::LeftButton);
        } else if (command == "faq") {
            openFaq(nullptr);
        } else {
            sendFeedback(nullptr);
        }
        // PATH is put back before the waiting starts, so that the rest of the run has the usual
        // one again.
        qputenv("PATH", path);
        // Polls, because the failure of a started opener is reported from the event loop, after
        // the call has returned.
        QTRY_COMPARE(dialogs.texts(), QStringList{message});
        QCOMPARE(dialogs.messages().at(0).icon, QMessageBox::Critical);
        // Waits until no opener is left before counting again, so that a second message from a
        // late one would be noticed.
        QTRY_COMPARE(runningDesktopOpeners(), 0);
        QCOMPARE(dialogs.messages().size(), 1);
    }

    void howDoIList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // "question>topic" per menu entry

        // Shows the format: tag, question and topic between carets, with blanks around each
        // trimmed, the tag's case ignored and empty lines skipped. " WIN ^  Join tables?  ^ Join "
        // gives "Join tables?>Join".
        QTest::newRow("tags and blanks") << " WIN ^  Join tables?  ^ Join \n\nall^Sort?^Sort\n"
                                         << QStringList{"Join tables?>Join", "Sort?>Sort"};
        // Left out are a line tagged for another system, lines with two or four fields instead of
        // three, and one whose topic is blank after trimming; the good line that follows is still
        // read.
        QTest::newRow("malformed lines skipped")
            << "mac^Other system?^Filter\nall^Two fields\nall^Four^fields^here\nall^Empty topic?^ \n"
               "all^Kept?^Filter"
            << QStringList{"Kept?>Filter"};
        // The question stays twice in the list, but the map holds one topic per question and the
        // later line overwrites Dedupe with Unique, so both entries lead to Unique.
        QTest::newRow("question twice keeps the last topic")
            << "all^Dupes?^Dedupe\nall^Sort?^Sort\nall^Dupes?^Unique" << QStringList{"Dupes?>Unique", "Sort?>Sort",
                                                                                  "Dupes?>Unique"};
    }
    void howDoIList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QFile file(dir.filePath("howdoi.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        QStringList questions;
        QMap<QString, QString> topics;
        HowDoIButton::readList(file.fileName(), &questions, &topics);
        QStringList entries;
        // Joins list and map in the order of the list, since the map by itself would give the
        // questions sorted and without repeats.
        for (const QString &question : questions)
            if (!topics.value(question).isEmpty())
                entries.append(question + ">" + topics.value(question));
        QCOMPARE(entries, expected);

        QStringList none;
        // A file that cannot be found adds no questions.
        HowDoIButton::readList(dir.filePath("absent.txt"), &none, &topics);
        QVERIFY(none.isEmpty());
    }

    void howDoIMenuOpensTheAnswer()
    {
        TestSettings store;
        ScriptedDialogs dialogs;
        UrlRecorder recorder;
        HowDoIButton button(nullptr);
        QCOMPARE(button.text(), QStringLiteral("How Do I?"));
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        const auto entries = button.entries();
        QVERIFY(!entries.isEmpty());

        QStringList shown;
        // Scheduled before the click, because the open menu runs an event loop of its own and the
        // click returns only when the menu has closed. A QVERIFY that fails in here leaves just
        // the lambda; shown then stays empty and the size comparison below fails the test.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *action : menu->actions())
                shown.append(action->text());
            // Triggers the second entry, so that its place in the menu has to agree with its place
            // in entries(), in both text and topic.
            menu->actions().at(1)->trigger();
            menu->close();
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shown.size(), entries.size());
        QCOMPARE(shown.at(1), entries.at(1).first);
        QCOMPARE(recorder.urls.size(), 1);
        QCOMPARE(recorder.urls.at(0).fileName(), entries.at(1).second + ".html");
        QVERIFY(dialogs.messages().isEmpty());
    }

    void gettingStartedButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");
        QTest::newRow("video") << "m_videoButton"
                               << webPageAddress("intro-video-1-25-0.html")
                                      + "?utm_source=desktop&utm_campaign=app&v=2_0_0";
        QTest::newRow("quick start") << "m_quickStartButton"
                                     << QUrl::fromLocalFile(QDir(helpFilePath()).absoluteFilePath(
                                                                "Quick_start_guide.html"))
                                            .toString();
        // No address is expected here: this button only closes the window.
        QTest::newRow("continue") << "m_continueButton" << QString();
    }
    void gettingStartedButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, opened);
        TestSettings store;
        UrlRecorder recorder;
        GettingStartedDialog dialog(nullptr);
        dialog.show();
        auto *pushButton = dialog.findChild<QPushButton *>(button);
        QVERIFY(pushButton);
        QTest::mouseClick(pushButton, Qt::LeftButton);
        // All three buttons close the window as accepted, including the two that open something.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(recorder.urls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(recorder.urls.at(0).toString(), opened);
    }

    void gettingStartedShowsOnce()
    {
        TestSettings store;
        ScriptedDialogs dialogs;
        // Starts as true, so that the test also fails if the dialog handler is never called.
        bool shownWhileSet = true;
        dialogs.handleDialog([&](QDialog *) {
            // Read while the dialog is up. The default of true makes a missing key count as still
            // set, so the program must have stored false by now.
            shownWhileSet = store.store()->QSettings::value(SettingsKey::ShowGettingStarted, true).toBool();
            return int(QDialog::Accepted);
        });
        QVERIFY(showGettingStarted(nullptr));
        // Cleared before the window shows, so that it never shows twice.
        QVERIFY(!shownWhileSet);
        QCOMPARE(dialogs.dialogs(), QStringList{"GettingStartedDialog"});
        // The second call finds the setting cleared and returns false, and the count below shows
        // that no further dialog came up.
        QVERIFY(!showGettingStarted(nullptr));
        QCOMPARE(dialogs.dialogs().size(), 1);
    }

    void aboutBox_data()
    {
        QTest::addColumn<qulonglong>("rows");
        QTest::addColumn<QDate>("since");
        QTest::addColumn<QString>("processed");
        // An invalid date formats to nothing, which leaves the text ending after "since" and a
        // blank.
        QTest::newRow("never processed") << qulonglong(0) << QDate() << "0 rows since ";
        QTest::newRow("grouped count") << qulonglong(1234567890123ull) << QDate(2026, 3, 5)
                                       << "1,234,567,890,123 rows since Thursday, March 5, 2026";
    }
    void aboutBox()
    {
        QFETCH(qulonglong, rows);
        QFETCH(QDate, since);
        QFETCH(QString, processed);
        TestSettings store;
        // Stored before the dialog is made, so that the counts are there when it fills its fields.
        store.store()->setTotalRowsProcessed(rows);
        store.store()->setTotalRowsProcessedStartDate(since);
        AboutDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About Quarrow"));
        const auto field = [&](const char *name) {
            auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name));
            // A missing field is replaced by a new line edit owned by the dialog, so that the
            // comparison fails with a message instead of the test crashing on a null pointer.
            return edit ? edit : new QLineEdit(&dialog);
        };
        QCOMPARE(field("m_productLineEdit")->text(), QStringLiteral("Quarrow for Linux (64 bit)"));
        QCOMPARE(field("m_versionLineEdit")->text(), versionString());
        QCOMPARE(field("m_buildLineEdit")->text(), buildTimestamp());
        QCOMPARE(field("m_processedLineEdit")->text(), processed);
        QLineEdit *edit = field("m_processedLineEdit");
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
        // The field has to grow with its text: the grouped count of the second row is far longer
        // than that of the first and must still be readable whole.
        QVERIFY(edit->minimumWidth() >= edit->fontMetrics().horizontalAdvance(processed));
        auto *credits = dialog.findChild<QLabel *>("m_creditsLabel");
        QVERIFY(credits);
        QVERIFY(credits->text().contains(QLatin1String(qVersion())));
        QVERIFY(credits->text().contains(excelLibraryVersionText()));
        // The layer names itself once.
        QCOMPARE(credits->text().count(QLatin1String("Excel layer")), 1);
    }

    // The counterpart of the e-mail rows of nothingToOpenWith: when the mail address can be handed
    // on, it carries the subject and no message is shown.
    void feedbackMail()
    {
        TestSettings store;
        ScriptedDialogs dialogs;
        {
            UrlRecorder recorder;
            sendFeedback(nullptr);
            QCOMPARE(recorder.urls.size(), 1);
            QCOMPARE(recorder.urls.at(0).toString(), QStringLiteral("mailto:support@quarrow.example?subject=Feedback"));
        }
        QVERIFY(dialogs.messages().isEmpty());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
