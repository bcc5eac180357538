#pragma once

// The grid the scene's items snap to and are laid out on, in scene units.
constexpr double GridColumn = 239.4;
constexpr double GridRow = 119.7;
