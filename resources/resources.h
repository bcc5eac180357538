#pragma once

// Makes the compiled icons reachable under ":/icons/light/" and ":/icons/dark/",
// the program's icon as ":/icons/quarrow.svg", the pictures of the transforms' tool
// tips under ":/images/" and the dark style sheet as ":/qdarkstyle/style.qss".
// The resources live in a static library, so they must be registered once before
// use; later calls do nothing.
void initQuarrowResources();
