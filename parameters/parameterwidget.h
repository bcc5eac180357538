#pragma once

#include <QString>
#include <QVariant>

class Parameter;
class QWidget;

// The interface of every parameter editor, so that the transform pane can build,
// wire, query and restyle the editors without knowing their kinds.
//
// An editor derives first from a Qt widget and second from this class, which is
// not a QObject. Each editor class declares the three operations below marked as
// signals under `signals:` (with override), in that order, so that they can be
// emitted through a ParameterWidget pointer and connected by name on widget().
//
// Every edit reaches the model by one road: the editor's change slot calls
// saveToParameter(), which stores value() in one undo step, and then emits
// parameterValueChanged(true). Loading never writes back: loadFromParameter()
// fills the controls with their signals blocked.
class ParameterWidget
{
public:
    // The parameter is not owned and may be null: the editor then loads and saves
    // nothing, but its signals still fire.
    explicit ParameterWidget(Parameter *parameter) : m_parameter(parameter) {}
    virtual ~ParameterWidget();
    ParameterWidget(const ParameterWidget &) = delete;
    ParameterWidget &operator=(const ParameterWidget &) = delete;

    // Refills the controls from the parameter, silently. Each editor calls it once
    // at the end of its constructor, before it connects its own change signals.
    virtual void loadFromParameter() = 0;
    // A drop-down list of the editor is open (an automatic run then waits).
    virtual bool isPopupVisible() const = 0;
    // The icons again, after the appearance changed.
    virtual void updateIcons() = 0;
    // Signal: the parameter holds a new value; startTimer false marks the item
    // stale without restarting the processing delay.
    virtual void parameterValueChanged(bool startTimer) = 0;
    // Signal: run the pending processing at once.
    virtual void processNow() {}
    // Signal: the user is busy inside a table editor; a pending automatic run waits.
    virtual void userInteraction() = 0;
    // The current value in the form the parameter's kind stores.
    virtual QVariant value() const = 0;

    Parameter *parameter() const { return m_parameter; }
    // The parameter is about to be freed with its item while the editor waits to be
    // deleted: from now on the editor loads and stores nothing.
    void forgetParameter() { m_parameter = nullptr; }
    // Only asked of editors that have a parameter.
    QString parameterKey() const;
    // The editor's widget: its first base.
    QWidget *widget();
    const QWidget *widget() const;

    // The name of the undo step of an edit of parameter: "'%1' change" with its
    // label, the empty text for a parameter without a label.
    static QString changeText(const Parameter *parameter);

protected:
    // The shared change handler: stores value() into the parameter inside one undo
    // step, without comparing it with the old value (a step that changed nothing is
    // dropped by the undo host).
    void saveToParameter();

private:
    Parameter *m_parameter; // not owned
};
