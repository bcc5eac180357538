#pragma once

class QString;

// The private memory of this process in units of 2^30 bytes; 0.0 when unknown.
double processMemoryInGiB();

// The cores this process may run on: those of its affinity mask where the system
// tells (a run under taskset gets the cores it was given), else every core.
int usableCores();

// "Mmm dd yyyy hh:mm:ss" of the build.
QString buildTimestamp();

// "v2.0.0".
QString versionString();

QString machineUniqueId();

// The name of the running operating system, with its version when known.
QString osName();
// osName from the system's answers: "Linux" when the version is empty or unknown.
QString osNameFor(const QString &productVersion, const QString &prettyProductName);

// The environment's USER, else USERNAME.
QString currentUserName();
