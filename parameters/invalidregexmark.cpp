/*
 * Switches a field between its normal look and an invalid-pattern look, keeping the state in
 * dynamic properties of the field so that repeated calls work.
 */
#include "parameters/invalidregexmark.h"

#include "transforms/framework/condition.h"
#include "widgets/warningframe.h"

#include <QColor>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVariant>

namespace {
const char *const ownToolTipProperty = "quarrowOwnToolTip";
const char *const invalidRegexProperty = "quarrowInvalidRegex";
}

void markInvalidRegex(QLineEdit *field, bool takenAsRegex)
{
    QString warning;
    if (takenAsRegex && !field->text().contains(QLatin1String("$("))) {
        const QRegularExpression regex(field->text());
        if (!regex.isValid())
            warning = invalidRegexWarning(regex);
    }
    const bool wasMarked = field->property(invalidRegexProperty).toBool();
    if (warning.isEmpty() && !wasMarked)
        return;
    // The field's own tool tip is saved only on the change from unmarked to marked. Going from "("
    // to "((" it is already marked, and saving again would take the old warning for the field's
    // own text.
    if (!wasMarked)
        field->setProperty(ownToolTipProperty, field->toolTip());
    const QString own = field->property(ownToolTipProperty).toString();
    field->setProperty(invalidRegexProperty, !warning.isEmpty());
    if (warning.isEmpty()) {
        field->setToolTip(own);
        // This clears the field's whole style sheet, not just the border.
        field->setStyleSheet(QString());
    } else {
        field->setToolTip(own.isEmpty() ? warning : warning + QLatin1Char('\n') + own);
        if (!wasMarked)
            field->setStyleSheet(QStringLiteral("QLineEdit{ border: 1px solid %1; }").arg(warningColor().name()));
    }
}
