#include "parameters/parameterwidgetfactory.h"

#include "parameters/parameterwidget.h"
#include "parameters/renamecolumnsparameterwidget.h"
#include "parameters/reordercolumnsparameterwidget.h"
#include "parameters/splitrowsparameterwidget.h"
#include "parameters/uniqueparameterwidget.h"
#include "transforms/framework/parameter.h"

// Every kind is listed without a default, so a new kind is flagged by the compiler.
ParameterWidget *createParameterWidget(QWidget *parent, Parameter *parameter)
{
    if (!parameter)
        return nullptr;
    switch (parameter->kind()) {
    case ParameterKind::ReorderColumns:
        return new ReorderColumnsParameterWidget(parent, parameter);
    case ParameterKind::RenameColumns:
        return new RenameColumnsParameterWidget(parent, parameter);
    case ParameterKind::SplitRows:
        return new SplitRowsParameterWidget(parent, parameter);
    case ParameterKind::Unique:
        return new UniqueParameterWidget(parent, parameter);
    case ParameterKind::SingleColumn:
    case ParameterKind::MultipleColumns:
    case ParameterKind::RemoveColumns:
    case ParameterKind::SortColumns:
    case ParameterKind::FilterColumns:
    case ParameterKind::Bool:
    case ParameterKind::Selection:
    case ParameterKind::Text:
    case ParameterKind::Int:
    case ParameterKind::Char:
    case ParameterKind::If:
    case ParameterKind::Script:
    case ParameterKind::ReplaceTerms:
    case ParameterKind::Real:
    case ParameterKind::LongText:
    case ParameterKind::VerifyRules:
        return nullptr;
    }
    return nullptr;
}
