#pragma once

// A file written in place of a name, as Windows replaces a file: the bytes go to a new file in the
// name's own folder, and that file takes the name once it is whole and on the disk; the folder
// then goes to the disk too, so that the name keeps the file through a power loss. Whatever held
// the name before (a file, or a symbolic link, which is replaced and never followed) stays as it
// was until then; a write that fails or is given up leaves it and removes the new file.
//
// What Windows would not replace is refused before the new file is made: a folder at the name, a
// read-only file (no write permission for anyone) and a file that this user may not write.
//
// Where the file system has unnamed files, the new file has no name while it is written: it is
// given one (kStagedPrefix and random letters and digits, short whatever the name written) only
// to be renamed over the name at once, so a writer killed on the way leaves nothing. Where it has
// none (a network share), the new file has that short name from the start. Either way it carries
// this writer's mark (kMark), set when it is made and taken off just before it takes the name
// (and set again should the name be refused to it), and stays locked while its writer holds it.
// Opening also removes the new files that writers left in the folder, killed on the way or unable
// to remove a file the name was refused to (a folder that takes new names and gives up none):
// those of that form that carry the mark and that no writer holds locked, of this process or of
// another workstation, never the name written itself. A file without the mark is never removed,
// whatever its name; where the file system keeps no marks, a killed writer's named file stays.

#include <QByteArray>
#include <QString>

#include <functional>

struct stat;

namespace platform {

class ReplacingFile {
public:
    // Path: the native name to write.
    explicit ReplacingFile(const QString& path);
    // Removes the new file unless it took the name.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Checks that the name can be replaced, creates the new file (which, while it is written, this
    // user alone may open, to read and write it), and removes the folder's leftovers. A name that
    // cannot be replaced fails here, with nothing made: a folder there, a file without any write
    // permission ("The existing file is read-only."), a file this user may not write or, in a
    // folder where only owners may remove names, one of another owner ("The existing file is not
    // writable by this user."), or the system's reason the name cannot be looked at (too long, a
    // file on the way).
    bool open();
    bool write(const QByteArray& bytes);
    // The new file on the disk, whole and readable at stagedPath(); the name is not touched yet,
    // and the new file stays locked until it takes the name or this object goes.
    bool finish();
    // Checks the name again; the finished file takes the permissions of the file the name holds
    // now (a file of its own, not a link), else the user's usual ones of a new file in that folder
    // (as its default access list or the umask gives them), or where it is to be its owner's alone
    // (setOwnerOnly), those, and then the name. The folder is synced
    // then: should that fail, so does this, though the name holds the file. Where the new file's
    // own name no longer holds it (moved away, another file or a link put there), it fails with
    // kMovedAway and puts nothing at the name; should what came to the name not be this file
    // after all, it fails so too and leaves what came there.
    bool replace();
    bool commit() { return finish() && replace(); }

    // Makes the finished file its owner's alone to read and write, whatever the name held.
    void setOwnerOnly() { ownerOnly_ = true; }

    const QString& path() const { return path_; }
    // Where the new file is read, or written by a library that opens files by name, before it
    // takes the name: this process's way to the very file this writer holds, under /proc. No name
    // in the folder leads there, so what another user does with the names there meanwhile (a
    // link put at the new file's name) leads nothing of this file elsewhere.
    const QString& stagedPath() const { return via_; }
    // Why the last step failed, as the system tells it.
    const QString& errorString() const { return error_; }

    // The start of the new files' names; the rest is kStagedRandom letters and digits.
    static constexpr const char* kStagedPrefix = ".~rf";
    static constexpr int kStagedRandom = 10;
    // The writer's mark on its new file: an extended attribute of the user's own kind.
    static constexpr const char* kMark = "user.velflt.replacing";
    // Why a new file could not take the name: its own name led elsewhere by then.
    static constexpr const char* kMovedAway = "The new file was moved or replaced meanwhile.";

private:
    bool fail(int error);
    bool fail(const QString& reason);
    // Whether what stands at the name can be replaced now, held receiving what stands there (all
    // zero for nothing); else fails with the reason.
    bool checkName(struct stat& held);
    // The new file, unnamed or with a name of its own; false with nothing made.
    bool createUnnamed(const QByteArray& folder);
    bool createNamed(const QString& folder);
    // Makes the new file just made at fd its owner's alone, locks it and marks it.
    bool hold(int fd);
    // Sets this writer's mark on the new file at fd.
    static bool mark(int fd);
    // Whether the native name holds the new file.
    bool holds(const QString& name) const;
    // Gives a new file that did not take the name what it had as a new file: its owner's alone,
    // with its mark where it had one, so that where it cannot be removed a later write removes it.
    void keepAsNew();
    // Closes a new file made at fd that could not be held, and what hold() kept of it.
    void letGo(int fd);

    QString path_;
    QString staged_;  // the new file's name in the folder, or while it has none, the way to it
    QString via_;     // this process's way to the file held
    QString error_;
    int fd_ = -1;         // the new file as written, until finish()
    int held_ = -1;       // holds the new file, and its lock, from open() on
    bool named_ = false;  // the new file has a name in the folder (staged_)
    bool placed_ = false;
    bool marked_ = false;  // the new file carried this writer's mark when it was made
    bool ownerOnly_ = false;
};

// A folder of one writer's own inside a folder, for the scratch files of its work (a library's
// that opens its files by name among them): made new with a name of its own, this user's alone, and
// reached through this process's way to it (path()), which no name in the folder around leads to,
// so that what another user does with the names there meanwhile leads nothing of the work
// elsewhere. It goes with this object where it is empty and its name still leads to it; what a
// killed writer leaves is an empty folder of that form, which nothing removes.
class WorkFolder {
public:
    // Folder: the native folder to work in; Prefix: the start of the work folder's name.
    WorkFolder(const QString& folder, const QString& prefix);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Makes the folder; false with errorString() when none can be made.
    bool make();
    // The way to the folder under /proc while it is held; empty before make().
    const QString& path() const { return via_; }
    // A new scratch file in the folder, open to read and write, which no name leads to; -1 with
    // errno set when none can be made.
    int newFile() const;
    const QString& errorString() const { return error_; }

private:
    QString folder_;
    QString prefix_;
    QString name_;
    QString via_;
    QString error_;
    int fd_ = -1;
};

// The text of a system error number as Windows words it where the suite's users read it (a full
// disk), else the system's own text.
QString fileErrorText(int error);

// For tests: a disk that fails. When set, each write of a ReplacingFile first asks it with the
// name being written; an error number other than 0 fails that write as the system would.
using WriteFault = std::function<int(const QString& path)>;
void setWriteFault(WriteFault fault);  // an empty function: writes go to the disk

// For tests: a disk that fails to keep what it was given. When set, each sync of a ReplacingFile
// first asks it with the name synced: the name being written for the new file's, its folder for
// the folder's once the file has the name. An error number other than 0 fails that sync as the
// system would.
using SyncFault = std::function<int(const QString& path)>;
void setSyncFault(SyncFault fault);  // an empty function: syncs go to the disk

// For tests: called with the new file's path (its name, or while it has none this process's way
// to it under /proc) as soon as the file is made and before anything else is done to it, so that
// a test can see what it was made as.
using NewFileMade = std::function<void(const QString& path)>;
void setNewFileMade(NewFileMade made);  // an empty function: nothing is called

// For tests: a file system without unnamed files, as a network share. While set, every new file
// has a name of its own from the start.
void setUnnamedFilesRefused(bool refused);

// For tests: called with the name of a killed writer's file once it was found to be one, just
// before it is removed, so that a test can change what stands at the name then.
using LeftoverFound = std::function<void(const QString& path)>;
void setLeftoverFound(LeftoverFound found);  // an empty function: nothing is called

}  // namespace platform
