// The text forms of transform options, as documents hold them, for every kind of
// option. Besides not crashing: once read, an option's text reads back to itself.
#include "fuzzinput.h"
#include "standins.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SourceItem source;
    FuzzInput input(data, size);
    const uchar a = input.option();
    const ParameterKind kind = ParameterKind(a % ParameterKindCount);
    const int version = (a / ParameterKindCount) % 2 ? 72 : 50; // with and without the old repairs
    const QString text = QString::fromUtf8(input.rest());

    std::unique_ptr<Parameter> parameter(parameterOfKind(kind, &source));
    parameter->setPendingText(text, version);
    parameter->applyPendingText();
    const QString once = parameter->toText();
    parameter->summaryText();
    parameter->isUnset();

    std::unique_ptr<Parameter> again(parameterOfKind(kind, &source));
    again->fromText(once, 72);
    if (again->toText() != once)
        std::abort();
    return 0;
}
