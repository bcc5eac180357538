#pragma once

#include "transforms/framework/transformcatalogue.h"

#include <QList>
#include <QString>

class Transform;

// The one place that knows every transform class. The application makes its
// prototypes at start-up; menus, the action pane, the document reader and the
// command line find transforms through them (prototypeByTypeName in
// transforms/framework/transform.h).

// A new transform of that type, without options; the caller owns it.
Transform *createTransform(TransformType type);
// One transform of every class, in type id order; the caller owns them.
QList<Transform *> createTransformPrototypes();
