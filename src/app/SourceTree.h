#pragma once
// The source tree this build was made from: the demo maker, the tests, the benchmarks and the
// fuzz targets read data/ and test files from it. One generated unit (SourceTree.cpp.in) holds
// the folder, so no other object depends on where the tree stands and a compiler cache shared
// by checkouts in other folders serves them all.

#include <QString>

// The path of a file given relative to the top of the source tree.
QString sourceTreeFile(const QString& relative);
