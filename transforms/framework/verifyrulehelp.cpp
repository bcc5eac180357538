/*
 * Maps the number of a verification rule to the help text for it. There are two separate
 * numberings, one for rules about the dataset as a whole and one for rules about a single column,
 * each with its own constant array in which the position is the rule id. The two public functions
 * differ only in the array they pass to a shared template, which checks the id and converts the
 * text. An id without a text gives an empty string instead of an error.
 */
#include "transforms/framework/verifyrules.h"

#include <QString>

#include <cstddef>

// The help texts the rules editor shows beside each rule.

namespace {

// The position is the rule id, from 0 to 5: id 3, for example, gives the text on the minimum
// number of rows. The order must therefore stay in step with the ids that callers use, and a new
// text belongs at the end.
const char *const datasetRuleHelp[] = {
    "Verify that no 2 column names in the dataset are the same.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    "Verify the minimum number of columns in the dataset.",
    "Verify the maximum number of columns in the dataset.",
    "Verify the minimum number of rows in the dataset.",
    "Verify the maximum number of rows in the dataset.",
    "Verify that no rows in the dataset has an empty value for every column.\nA value containing whitespace is not considered empty.",
};

// The numbers in the comments only help the reader; the position alone decides, here from 0 to 48.
// A text inserted before 17 would appear for rule 17 and push every later text to the wrong rule.
// A lost comma between two texts does similar harm without a compile error: the literals join into
// one and the later texts move down by one. Some rules share their wording, 9 with 11 and 10 with
// 12, so a text does not identify its rule.
const char *const columnRuleHelp[] = {
    // 0
    "Verify that column has the expected name.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 1
    "Verify that every value in the column is a real number or belongs to the list of special values supplied.\nSeparate multiple values by Commas.\nList matching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 2
    "Verify that every value in the column is an integer (whole) number or belongs to the list of special values supplied.\nSeparate multiple values by Commas.\nList matching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 3
    "Verify that every value in the column is a valid date in the supplied date format.",
    // 4
    "Verify that no value in the column appears more than once.\nMatches as text.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 5
    "Verify every possible value between the minimum and maximum values in the column occurs at least once.\nE.g. '4','1','2','4' has a gap at '3'.",
    // 6
    "Verify every possible date between the minimum and maximum values in the column occurs at least once.\nE.g. for dd/MM/yyyy format '01/01/2000', '02/01/2000' and '04/01/2000' has a gap at '03/01/2000'.",
    // 7
    "Verify that no values in the column are empty.\nA value containing whitespace is not considered empty.",
    // 8
    "Verify that at least 1 value in the column is not empty.\nA value containing whitespace is not considered empty.",
    // 9
    "Verify the minimum value in the column. Numbers equal to this value are ok.",
    // 10
    "Verify the maximum value in the column. Numbers equal to this value are ok.",
    // 11
    "Verify the minimum value in the column. Numbers equal to this value are ok.",
    // 12
    "Verify the maximum value in the column. Numbers equal to this value are ok.",
    // 13
    "Verify the first allowed date in the column. Dates equal to this value are ok.",
    // 14
    "Verify the last allowed date in the column. Dates equal to this value are ok.",
    // 15
    "Verify the minimum number of characters in each value in the column.\nWhitespace characters are counted.",
    // 16
    "Verify the maximum number of characters in each value in the column.\nWhitespace characters are counted.",
    // 17
    "Verify that all values in the column belong to this list.\nSeparate multiple values by Commas.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 18
    "Verify that no values in the column belong to this list.\nSeparate multiple values by Commas.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 19
    "Verify that every listed value appears at least once in the column, matching as text.\nSeparate multiple values by Commas.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 20
    "Verify that every value in the column matches the regular expression supplied.\nE.g.'$x.*$' to match values that start with 'x'.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 21
    "Verify that every value in the column starts with the text supplied.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 22
    "Verify that every value in the column ends with the text supplied.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 23
    "Verify that every value in the column contains the text supplied.\nMatching is sensitive to whitespace (and case, if 'case sensitive' is checked).",
    // 24
    "Verify that any letters are lower case.",
    // 25
    "Verify that any letters are upper case.",
    // 26
    "Verify that any values are title case.\nE.g. 'Title Case.'",
    // 27
    "Verify that any values are sentence case.\nE.g. 'Sentence case.'",
    // 28
    "Verify that every value in the column is the path of an existing folder on this computer.",
    // 29
    "Verify that every value in the column is the path of an existing file on this computer.",
    // 30
    "Verify that every value in the column is a valid email address.",
    // 31
    "Verify that every value in the column is a valid telephone number. E.g.:\n1-123-456-7890\n1 (123) 456 7890\n1.123.456.7890\n+91 (123) 456-7890",
    // 32
    "Verify that every value in the column is a valid EAN13 barcode number (13 digits, including a valid checksum digit).\nWhitespace is ignored.",
    // 33
    "Verify that every value in the column is a valid UPC-A barcode number (12 digits, including a valid checksum digit).\nWhitespace is ignored.",
    // 34
    "Verify that values do not contain punctuation characters.\nE.g. '!', ';' or '.'.",
    // 35
    "Verify that values do not contain digit characters\nE.g. '0' or '9'.",
    // 36
    "Verify that values do not contain currency characters.\nE.g. '$', '£' or '€'.",
    // 37
    "Verify that values do not contain whitespace characters.\nE.g. Space, Tab, Carriage Return or Line Feed.",
    // 38
    "Verify that values do not contain leading or trailing whitespace characters.",
    // 39
    "Verify that values do not contain Tab characters.",
    // 40
    "Verify that values do not contain Carriage Return characters.",
    // 41
    "Verify that values do not contain Line Feed characters.",
    // 42
    "Verify that values do not contain consecutive Space characters.",
    // 43
    "Verify that no value is all whitespace characters.",
    // 44
    "Verify that values do not contain symbol characters.\nE.g. '$', '+', '=' or '>'.",
    // 45
    "Verify that values do not contain non-ASCII characters.",
    // 46
    "Verify that values do not contain non-printable characters.",
    // 47
    "Verify that no value in the column appears more than once.\nMatches as integers.\nE.g. '1', '+1', ' 1' and '01' are duplicates.",
    // 48
    "Verify that no value in the column appears more than once.\nMatches as dates.\nE.g. '01/01/2000' and '1/1/2000' are duplicates.",
};

// Taking the array by reference keeps its length in the type, so N is deduced at each call, 6 for
// the dataset texts and 49 for the column texts. The range check thus follows an array that grows,
// with no separate count to maintain. A plain pointer parameter would lose the length.
template <std::size_t N>
QString helpText(const char *const (&texts)[N], int ruleId)
{
    // N is converted to int so that both sides of the comparison are signed. For the dataset texts
    // -1 and 6 are rejected and 5 is the last id accepted. The result is then a null QString, for
    // which isEmpty() is true.
    if (ruleId < 0 || ruleId >= int(N))
        return QString();
    // The bytes must be read as UTF-8 because column text 36 contains '£' and '€', which take two
    // and three bytes; read as Latin-1, each would show as several wrong characters. This also
    // requires the source to stay saved as UTF-8.
    return QString::fromUtf8(texts[ruleId]);
}

} // namespace

// Dataset ids are not interchangeable with column ids: 3 means the minimum number of rows here,
// but a valid date in columnRuleHelpText(). A mixed-up call can still return a text, just the
// wrong one.
QString datasetRuleHelpText(int ruleId)
{
    return helpText(datasetRuleHelp, ruleId);
}

// Accepts 0 to 48. An id above 5 has a text only here, so passing it to the dataset function gives
// an empty string. The returned text may contain line breaks, which whatever displays it has to
// allow for.
QString columnRuleHelpText(int ruleId)
{
    return helpText(columnRuleHelp, ruleId);
}
