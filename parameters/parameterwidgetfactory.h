#pragma once

class Parameter;
class ParameterWidget;
class QWidget;

// The editor of the parameter's kind, a child of parent (the caller owns it through
// parent); null for a null parameter.
ParameterWidget *createParameterWidget(QWidget *parent, Parameter *parameter);
