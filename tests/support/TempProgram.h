#pragma once

// A throw-away program folder and drive C for one test, with the machine configuration file.
//
// The test's environment points at them ($VELMORA_APP_FOLDER, $VELMORA_DRIVE_C) for the object's
// lifetime; the previous values come back on destruction.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace testsupport {

// File names of the embedded databases that the default configuration names.
inline constexpr const char* kCommonDBFile = "VelmoraCommon.db";
inline constexpr const char* kCompanyDBFile = "VelmoraCompany.db";
inline constexpr const char* kLocalDBFile = "VelmoraTill.db";

// One key of the machine configuration file. A null value removes the key from the defaults.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};
using IniEntries = std::vector<IniEntry>;

// [Common] and [Local] on the embedded engine, with the database files in the program folder.
IniEntries defaultMachineConfig();

// Entries of base with those of changes laid over them (section and key without letter case);
// a change with a null value drops the key.
IniEntries mergeIni(const IniEntries& base, const IniEntries& changes);

// INI text of the entries, sections in the order they first appear.
QString iniText(const IniEntries& entries);

// Holds an environment variable at a value and gives back the previous one (or its absence).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    std::optional<QByteArray> previous_;
};

class TempProgram {
public:
    // Where the programs folder of drive C is: "Program Files (x86)" or "Program Files".
    enum class ProgramsFolder { X86, Plain };

    struct Options {
        bool subfolders = true;          // TEMP, SQL, LOGS, PDF, Upgrades, Session
        bool writeConfig = true;         // the machine configuration file
        IniEntries config;               // laid over defaultMachineConfig()
        ProgramsFolder programs = ProgramsFolder::X86;
    };

    TempProgram();
    explicit TempProgram(const Options& options);
    ~TempProgram();
    TempProgram(const TempProgram&) = delete;
    TempProgram& operator=(const TempProgram&) = delete;

    // Native folders: the program folder ends in '/', drive C does not.
    QString programFolder() const { return appFolder_; }
    QString driveC() const { return driveC_; }
    // The native path of a file in the program folder ('\' in relative accepted).
    QString programFile(const QString& relative) const;

    // The configuration file as the program names it, and where it lands here.
    QString configWindowsPath() const;
    QString configPath() const;

    // Writes the configuration file: the defaults with the entries laid over them.
    void writeConfig(const IniEntries& entries = {});
    // Writes the configuration file exactly as given.
    void writeConfigText(const QString& text);

private:
    QTemporaryDir root_;
    QString appFolder_;
    QString driveC_;
    ProgramsFolder programs_;
    std::optional<ScopedEnv> appEnv_;
    std::optional<ScopedEnv> driveEnv_;
};

// The folder names that the program creates in its program folder at start-up.
QStringList programSubfolders();

}  // namespace testsupport
