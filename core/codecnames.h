#pragma once

#include <QStringList>

// The text encodings the platform offers, one name per codec (the first of its
// names the platform lists), sorted. Computed once.
QStringList availableCodecNames();
