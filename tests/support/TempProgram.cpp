#include "support/TempProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

// The configuration file below the programs folder of drive C.
const char* const kConfigFolder = "Common Files/Microsoft Shared/MSHelp16";
const char* const kConfigFile = "MSHelp16.cnf";

QString programsFolderName(TempProgram::ProgramsFolder programs) {
    return programs == TempProgram::ProgramsFolder::X86 ? QStringLiteral("Program Files (x86)")
                                                       : QStringLiteral("Program Files");
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create folder " + path.toStdString());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    makeFolder(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

IniEntries defaultMachineConfig() {
    return {
        {"Common", "Connector", "SQLite"},
        {"Common", "Host", ""},
        {"Common", "DBName", kCommonDBFile},
        {"Local", "Connector", "SQLite"},
        {"Local", "Host", ""},
        {"Local", "DBName", kLocalDBFile},
    };
}

IniEntries mergeIni(const IniEntries& base, const IniEntries& changes) {
    IniEntries out = base;
    for (const IniEntry& change : changes) {
        auto it = std::find_if(out.begin(), out.end(), [&](const IniEntry& e) {
            return sameName(e.section, change.section) && sameName(e.key, change.key);
        });
        if (change.value.isNull()) {
            if (it != out.end())
                out.erase(it);
        } else if (it != out.end()) {
            it->value = change.value;
        } else {
            out.push_back(change);
        }
    }
    return out;
}

QString iniText(const IniEntries& entries) {
    QStringList sections;
    for (const IniEntry& e : entries)
        if (std::none_of(sections.begin(), sections.end(), [&](const QString& s) { return sameName(s, e.section); }))
            sections << e.section;
    QString text;
    for (const QString& section : sections) {
        text += u'[' + section + QStringLiteral("]\r\n");
        for (const IniEntry& e : entries)
            if (sameName(e.section, section))
                text += e.key + u'=' + e.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return text;
}

ScopedEnv::ScopedEnv(const char* name, const QString& value) : name_(name) {
    if (qEnvironmentVariableIsSet(name))
        previous_ = qgetenv(name);
    qputenv(name, value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv() {
    if (previous_)
        qputenv(name_.constData(), *previous_);
    else
        qunsetenv(name_.constData());
}

QStringList programSubfolders() {
    return {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"};
}

TempProgram::TempProgram() : TempProgram(Options{}) {}

TempProgram::TempProgram(const Options& options) : programs_(options.programs) {
    if (!root_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    appFolder_ = root_.path() + QStringLiteral("/app/");
    driveC_ = root_.path() + QStringLiteral("/drive_c");
    makeFolder(appFolder_);
    makeFolder(driveC_ + u'/' + programsFolderName(programs_));
    if (options.subfolders)
        for (const QString& sub : programSubfolders())
            makeFolder(appFolder_ + sub);
    appEnv_.emplace("VELMORA_APP_FOLDER", appFolder_);
    driveEnv_.emplace("VELMORA_DRIVE_C", driveC_);
    if (options.writeConfig)
        writeConfig(options.config);
}

// The environment goes back before the folders are removed.
TempProgram::~TempProgram() {
    driveEnv_.reset();
    appEnv_.reset();
}

QString TempProgram::programFile(const QString& relative) const {
    QString r = relative;
    r.replace(u'\\', u'/');
    while (r.startsWith(u'/'))
        r.remove(0, 1);
    return appFolder_ + r;
}

QString TempProgram::configWindowsPath() const {
    QString path = QStringLiteral("C:\\") + programsFolderName(programs_) + u'\\' + QString::fromLatin1(kConfigFolder) +
                   u'\\' + QString::fromLatin1(kConfigFile);
    return path.replace(u'/', u'\\');
}

QString TempProgram::configPath() const {
    return driveC_ + u'/' + programsFolderName(programs_) + u'/' + QString::fromLatin1(kConfigFolder) + u'/' +
           QString::fromLatin1(kConfigFile);
}

void TempProgram::writeConfig(const IniEntries& entries) {
    writeConfigText(iniText(mergeIni(defaultMachineConfig(), entries)));
}

void TempProgram::writeConfigText(const QString& text) {
    writeFile(configPath(), text.toUtf8());
}

}  // namespace testsupport
