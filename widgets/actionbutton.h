#pragma once

#include <QWidget>

class HelpButton;
class HoverButton;

// A button of the action pane with its "?" help button beside it; both carry the
// same tool tip, which names the shortcut and ends with the help hint.
class ActionButton : public QWidget
{
    Q_OBJECT
public:
    // toolTip may hold "%1" for the shortcut's text; shortcut is a key sequence such
    // as "Alt+I", or empty.
    ActionButton(QWidget *parent, const QString &text, const QString &toolTip, const QString &helpTopic,
                 const QString &shortcut);

    // The tool tip of both buttons. Subclasses replace it; during construction the
    // base form is in force, and a subclass's takes effect at updateStyle.
    virtual QString toolTipText() const;
    // Sets the tool tips and the help icon again (after a change of the colour theme).
    void updateStyle();
    // The main button only: the help stays available.
    void setButtonEnabled(bool enabled);

    static QString helpHintText();

    HoverButton *mainButton() const { return m_mainButton; }
    HelpButton *helpButton() const { return m_helpButton; }

signals:
    void clicked();
    void hoverStatusChange(bool on);

private:
    void applyToolTip();

    HoverButton *m_mainButton;
    HelpButton *m_helpButton;
    QString m_toolTip;
    QString m_shortcut;
};
