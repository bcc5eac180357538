#pragma once

#include "widgets/actionbutton.h"

class Transform;

// An action pane button that adds a transform of one kind, with the kind's help
// topic and a tool tip that describes it, shows its picture and says which
// selection it needs.
class TransformButton : public ActionButton
{
    Q_OBJECT

public:
    // The prototype is not owned; it outlives the button.
    TransformButton(QWidget *parent, Transform *transform);
    ~TransformButton() override;

    Transform *transform() const { return m_transform; }
    QString toolTipText() const override;

private:
    Transform *m_transform;
};
