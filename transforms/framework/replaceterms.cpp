/*
 * Supplies the starting list of replace terms and tests whether a list could change a value,
 * stopping at the first term that could.
 */
#include "transforms/framework/replaceterms.h"

#include "core/options.h"
#include "transforms/framework/parametervalues.h"

QList<ReplaceTerm> defaultReplaceTerms()
{
    return {ReplaceTerm()};
}

bool replaceTermsHaveNoEffect(const QList<ReplaceTerm> &terms)
{
    for (const ReplaceTerm &term : terms) {
        switch (toReplaceMatchType(term.matchType)) {
        case ReplaceText:
        case ReplaceExactText:
            if (!term.replace.isEmpty() && term.replace != term.with)
                return false;
            break;
        case ReplaceRegex:
            // The replacement is not compared here, since a pattern such as "a." also matches
            // texts that differ from it.
            if (!term.replace.isEmpty())
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}
