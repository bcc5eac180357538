#pragma once

#include <QList>
#include <QPair>

// Descriptive statistics of a list of numbers. None changes its input; ok (where
// taken) tells whether the result is defined, and an undefined result is 0.0 or
// empty.

double sumOf(const QList<double> &values);
double minOf(const QList<double> &values, bool *ok);
double maxOf(const QList<double> &values, bool *ok);
double meanOf(const QList<double> &values, bool *ok = nullptr);
double medianOf(const QList<double> &values, bool *ok = nullptr);

// Every value that occurs most often, ascending; when no value repeats, every
// distinct value.
QList<double> modesOf(const QList<double> &values, bool *ok = nullptr);

// kind 0: sample standard deviation (divisor n - 1, needs two values);
// kind 1: population standard deviation (divisor n).
double standardDeviation(int kind, const QList<double> &values, bool *ok);

// The percentile by linear interpolation between the sorted values, inclusive
// (position (n - 1) p) or exclusive (position (n + 1) p - 1). Undefined when the
// position falls outside the list.
double percentileOf(const QList<double> &values, int percent, bool inclusive, bool *ok);

// The first and third quartiles: the medians of the lower and upper halves, the
// median of an odd count belonging to neither.
QPair<double, double> quartilesOf(const QList<double> &values, bool *ok);

// 3 (mean - median) / standardDeviation; undefined for a standard deviation of 0.
double pearsonSkewness(double mean, double median, double standardDeviation, bool *ok);
