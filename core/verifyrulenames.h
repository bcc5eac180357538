#pragma once

class QString;

// Display names of the verification rules and severities, as the failure texts of a
// verified dataset show them.

// Dataset rules 0-5; empty for any other id. withColon appends ":" to ids 1-4, the
// rules that take a value.
QString datasetRuleName(int ruleId, bool withColon);

// Column rules 0-48; empty for any other id. withColon appends ":" when the rule takes
// a value.
QString columnRuleName(int ruleId, bool withColon);

// 0 "Information" (also any unknown value), 1 "Warning", 2 "Error".
QString verifySeverityName(int severity);
