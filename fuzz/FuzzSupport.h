#pragma once

// What the fuzz targets share: the verdict on a broken property (an abort, which libFuzzer and
// the corpus replay both count as a finding) and a scratch folder, in memory where the system
// has one.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void require(bool holds, const std::string& what) {
    if (!holds) fail(what);
}

// A folder for the files of one run, removed at exit.
inline const QString& scratchFolder() {
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/velflt-fuzz-XXXXXX")
                                                        : QDir::tempPath() + QStringLiteral("/velflt-fuzz-XXXXXX"));
    static const QString path = dir.path();
    if (!dir.isValid()) fail("no scratch folder");
    return path;
}

}  // namespace fuzz
