#pragma once

// A file written in place of a name, as Windows replaces a file: the bytes go to a new file beside
// the name, in the name's own folder, and that file takes the name once it is whole. Whatever
// held the name before (a file, or a symbolic link, which is replaced and never followed) stays
// as it was until then; a write that fails or is given up leaves it and removes the new file.

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

class ReplacingFile {
public:
    // Path: the native name to write.
    explicit ReplacingFile(const QString& path);
    // Removes the new file unless it took the name.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the new file beside the name, with the permissions of the file the name holds (a
    // file of its own, not a link), else the usual ones of a new file.
    bool open();
    bool write(const QByteArray& bytes);
    // The new file on the disk and closed, whole at stagedPath(); the name is not touched yet.
    bool finish();
    // The finished file takes the name.
    bool replace();
    bool commit() { return finish() && replace(); }

    const QString& path() const { return path_; }
    const QString& stagedPath() const { return staged_; }
    // Why the last step failed, as the system tells it.
    const QString& errorString() const { return error_; }

private:
    bool fail(int error);

    QString path_;
    QString staged_;
    QString error_;
    int fd_ = -1;
    bool placed_ = false;
};

// The text of a system error number as Windows words it where the suite's users read it (a full
// disk), else the system's own text.
QString fileErrorText(int error);

// For tests: a disk that fails. When set, each write of a ReplacingFile first asks it with the
// name being written; an error number other than 0 fails that write as the system would.
using WriteFault = std::function<int(const QString& path)>;
void setWriteFault(WriteFault fault);  // an empty function: writes go to the disk

}  // namespace platform
