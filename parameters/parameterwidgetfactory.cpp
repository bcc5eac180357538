#include "parameters/parameterwidgetfactory.h"

#include "parameters/parameterwidget.h"
#include "transforms/framework/parameter.h"

// Every kind is listed without a default, so a new kind is flagged by the compiler.
ParameterWidget *createParameterWidget(QWidget *parent, Parameter *parameter)
{
    if (!parameter)
        return nullptr;
    Q_UNUSED(parent)
    switch (parameter->kind()) {
    case ParameterKind::SingleColumn:
    case ParameterKind::MultipleColumns:
    case ParameterKind::RemoveColumns:
    case ParameterKind::SortColumns:
    case ParameterKind::FilterColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::Bool:
    case ParameterKind::Selection:
    case ParameterKind::Text:
    case ParameterKind::Int:
    case ParameterKind::Char:
    case ParameterKind::If:
    case ParameterKind::Script:
    case ParameterKind::RenameColumns:
    case ParameterKind::SplitRows:
    case ParameterKind::Unique:
    case ParameterKind::ReplaceTerms:
    case ParameterKind::Real:
    case ParameterKind::LongText:
    case ParameterKind::VerifyRules:
        return nullptr;
    }
    return nullptr;
}
