#pragma once

// Makes the compiled icons reachable under ":/icons/light/" and ":/icons/dark/".
// The resources live in a static library, so they must be registered once before
// use; later calls do nothing.
void initQuarrowResources();
