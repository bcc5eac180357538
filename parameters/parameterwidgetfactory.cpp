/*
 * Maps a parameter's kind to the class that edits it and builds that editor under the given
 * parent. One switch holds the whole mapping, and the result comes back as the common
 * ParameterWidget base, so a caller can load and read an editor without knowing its class. A kind
 * added to the enum needs a case here, or callers get null for it.
 */
#include "parameters/parameterwidgetfactory.h"

#include "parameters/boolparameterwidget.h"
#include "parameters/charparameterwidget.h"
#include "parameters/filtercolumnsparameterwidget.h"
#include "parameters/ifparameterwidget.h"
#include "parameters/intparameterwidget.h"
#include "parameters/longtextparameterwidget.h"
#include "parameters/multiplecolumnsparameterwidget.h"
#include "parameters/parameterwidget.h"
#include "parameters/realparameterwidget.h"
#include "parameters/renamecolumnsparameterwidget.h"
#include "parameters/reordercolumnsparameterwidget.h"
#include "parameters/replacetermsparameterwidget.h"
#include "parameters/scriptparameterwidget.h"
#include "parameters/selectionparameterwidget.h"
#include "parameters/singlecolumnfilteredparameterwidget.h"
#include "parameters/sortcolumnsparameterwidget.h"
#include "parameters/splitrowsparameterwidget.h"
#include "parameters/textparameterwidget.h"
#include "parameters/uniqueparameterwidget.h"
#include "parameters/verifyrulesparameterwidget.h"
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
        return new SingleColumnFilteredParameterWidget(parent, parameter);
    // Both kinds share one editor class, which is handed the parameter itself and so can still ask
    // for its kind. A change to that widget reaches both.
    case ParameterKind::MultipleColumns:
    case ParameterKind::RemoveColumns:
        return new MultipleColumnsParameterWidget(parent, parameter);
    case ParameterKind::SortColumns:
        return new SortColumnsParameterWidget(parent, parameter);
    case ParameterKind::VerifyRules:
        return new VerifyRulesParameterWidget(parent, parameter);
    case ParameterKind::Bool:
        return new BoolParameterWidget(parent, parameter);
    case ParameterKind::Selection:
        return new SelectionParameterWidget(parent, parameter);
    case ParameterKind::Text:
        return new TextParameterWidget(parent, parameter);
    case ParameterKind::Int:
        return new IntParameterWidget(parent, parameter);
    case ParameterKind::Char:
        return new CharParameterWidget(parent, parameter);
    // RealParameterWidget derives from QDoubleSpinBox first and ParameterWidget second, so the
    // pointer returned here need not hold the same address as the widget. Go from one to the other
    // with a cast that knows both types, not a reinterpret_cast.
    case ParameterKind::Real:
        return new RealParameterWidget(parent, parameter);
    case ParameterKind::LongText:
        return new LongTextParameterWidget(parent, parameter);
    case ParameterKind::FilterColumns:
        return new FilterColumnsParameterWidget(parent, parameter);
    case ParameterKind::If:
        return new IfParameterWidget(parent, parameter);
    case ParameterKind::ReplaceTerms:
        return new ReplaceTermsParameterWidget(parent, parameter);
    case ParameterKind::Script:
        return new ScriptParameterWidget(parent, parameter);
    }
    // Reached only when the value matches no case, such as an integer cast to the enum; it also
    // gives the function a result on every path.
    return nullptr;
}
