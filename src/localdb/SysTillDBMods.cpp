#include "localdb/SysTillDBMods.h"

#include "core/SysGlobals.h"
#include "localdb/SysDBVod.h"
#include "localdb/SysTillCreate.h"
#include "localdb/SysTillTables.h"
#include "platform/ReplacingFile.h"
#include "platform/WindowsPaths.h"

#include <exception>
#include <utility>

namespace {

TillUpgradeSteps& upgradeSteps() {
    static TillUpgradeSteps steps = tb_DefaultUpgradeSteps();
    return steps;
}

// Counts the failures of one run and writes each, with its reason, to the run log. It listens to
// the schema routines for the run's lifetime and passes everything on to the listener before it.
class RunLog {
public:
    RunLog() {
        save();  // a run's log starts afresh
        previous_ = sdb_SetStatementObserver([this](const QString& statement, bool succeeded) {
            if (!succeeded) failed(statement);
            if (previous_) previous_(statement, succeeded);
        });
    }
    ~RunLog() { sdb_SetStatementObserver(std::move(previous_)); }
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    int failures() const { return failures_; }

    void ended(const QString& reason) {
        write("Run ended early: " + reason + "\n");
    }

    void close(const QStringList& missingSteps) {
        QString summary = QStringLiteral("Failed statements: %1\n").arg(failures_);
        if (!missingSteps.isEmpty()) summary += "Steps not run: " + missingSteps.join(", ") + "\n";
        write(summary);
    }

private:
    void failed(const QString& statement) {
        ++failures_;
        QString entry = QStringLiteral("Failed statement %1:\n").arg(failures_);
        if (!statement.isEmpty()) entry += statement + "\n";
        write(entry + "Reason: " + Session.LastError + "\n\n");
    }
    void write(const QString& entry) {
        text_ += entry;
        save();
    }
    // The log so far, written as the program writes every file: the name takes it once it is
    // whole, and a link put at the name in the shared folder leads it into no other file. A run
    // that is killed leaves the log up to its last entry.
    void save() const {
        platform::ensureFolder(Session.SQLFolder);
        platform::ReplacingFile file(platform::nativePath(tb_UpgradeLogFile()));
        if (file.open() && file.write(text_.toUtf8())) file.commit();
    }

    QString text_;
    SdbStatementObserver previous_;
    int failures_ = 0;
};

// The later steps in run order, with the names the run log gives the absent ones.
QStringList runLaterSteps() {
    const TillUpgradeSteps& steps = upgradeSteps();
    const std::pair<const std::function<void()>*, const char*> order[] = {
        {&steps.ColumnUpgrades, "ColumnUpgrades"},
        {&steps.CompanyBranchWidths, "CompanyBranchWidths"},
        {&steps.DescriptionWidths, "DescriptionWidths"},
        {&steps.NarrowDescriptionWidths, "NarrowDescriptionWidths"},
        {&steps.Indexes, "Indexes"},
        {&steps.StoredProcedure, "StoredProcedure"},
    };
    QStringList missing;
    for (const auto& [step, name] : order) {
        if (*step)
            (*step)();
        else
            missing << QString::fromLatin1(name);
    }
    return missing;
}

}  // namespace

void tb_SetUpgradeSteps(TillUpgradeSteps Steps) {
    upgradeSteps() = std::move(Steps);
}

const TillUpgradeSteps& tb_UpgradeSteps() {
    return upgradeSteps();
}

QString tb_UpgradeLogFile() {
    return Session.SQLFolder + "SQLUpgrade-TILL.log";
}

void tb_Drop_WorkTables() {
    for (std::string_view table : localdb::tb_DroppedWorkTables()) sdb_DropTable(localdb::tb_Text(table));
}

void tb_Create_FamilyTables() {
    for (const localdb::LocalFamilyDef& family : localdb::tb_LocalFamilies()) tb_CreateFamilyTables(family);
}

void tb_Create_LocalTables() {
    for (const localdb::LocalTableDef& table : localdb::tb_LocalTables())
        if (!table.family) tb_CreateLocalTable(table);
}

TillUpgradeResult tb_Upgrade_TillDB() {
    RunLog log;
    QStringList missing;
    try {
        // Families first, then every other table, all before any column changes; the indexes
        // come after the column changes, which drop the indexes of the columns they alter.
        tb_Drop_WorkTables();
        tb_Create_FamilyTables();
        tb_Create_LocalTables();
        missing = runLaterSteps();
    } catch (const std::exception& e) {
        log.ended(QString::fromUtf8(e.what()));
        throw;
    }
    log.close(missing);
    return {log.failures(), missing.isEmpty()};
}
