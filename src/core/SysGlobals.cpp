/*
 * Fills the single program-wide Session record at start-up and resets its work values on request.
 * sg_InitGlobals derives the folder texts from the program folder and takes machine identity from
 * the machine routines. It gives all four connectors one connector text, sets the default format
 * and session name, and empties the lists. It then makes each working folder exist.
 * sg_ClearWorkValues resets one group of numbered work values, or all four, chosen by a kind
 * letter.
 */
#include "core/SysGlobals.h"

#include "core/SysFuncGlobal.h"
#include "core/SysMachine.h"
#include "core/SysProgram.h"
#include "platform/WindowsPaths.h"

#include <QCoreApplication>
#include <QFileInfo>

TSession Session;

void sg_InitGlobals() {
    // The program folder is the platform's (the executable's folder unless the environment names
    // another); it ends in a separator like the suite's folder texts.
    Session.AppFolder = platform::programFolder();
    Session.EXEName = QString::fromLatin1(kSuiteEXEName);  // the suite's name, not this file's

    Session.MacAddress = sm_GetMACAddress();
    Session.VolumeSerial = sm_GetVolumeSerial();
    Session.MacID = sm_GetComputerName();
    Session.WinUser = sm_GetWindowsUser();
    Session.IPAddress = sm_GetIPAddress();
    Session.EXEVersion = sm_GetEXEVersion();

    const QString connector = QStringLiteral("SQLOLEDB.1");
    // The chained assignment gives the database, till, common and local connectors the same text;
    // later configuration can set each one apart.
    Session.DBConnector = Session.TillConnector = Session.CommonConnector = Session.LocalConnector = connector;

    Session.Format = QStringLiteral("0");
    Session.SvrCat.clear();
    Session.SessionName = QStringLiteral("Default");
    Session.ReportFolder.clear();
    Session.ImageFolder.clear();

    // AppFolder ends in a separator, so an AppFolder of "C:\App\" gives "C:\App\Temp\", and each
    // folder text keeps the trailing separator too.
    Session.TempFolder = Session.AppFolder + "Temp\\";
    Session.SQLFolder = Session.AppFolder + "SQL\\";
    Session.LogsFolder = Session.AppFolder + "LOGS\\";
    Session.PDFFolder = Session.AppFolder + "PDF\\";

    Session.LogMsg.clear();
    Session.ModuleAccessNo = 1;

    // NumberedValues here are indexed from 1, so batches 1 and 2 and their secret lists are
    // cleared by those numbers.
    Session.SQLBatch[1].clear();
    Session.SQLBatch[2].clear();
    Session.SQLBatchSecrets[1].clear();
    Session.SQLBatchSecrets[2].clear();

    Session.RunningPrograms.clear();
    Session.ProgramList.clear();
    Session.SpareList.clear();
    Session.ImageStream.clear();
    Session.OpenForms.clear();
    Session.ReportCriteria[1].clear();
    Session.ReportCriteria[2].clear();
    Session.SelectionList.clear();
    Session.VatRates.clear();
    Session.Parameters.clear();
    Session.AccessRules.clear();
    Session.RepAccessRules.clear();

    Session.SvrCatList.clear();

    // Folder names resolve without letter case, so an existing "Temp" is the "TEMP" folder.
    for (const char* name : {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"}) {
        // Unlike the folder texts above, these names have no trailing separator.
        const QString folder = sg_Trim(Session.AppFolder + QString::fromLatin1(name));
        // A folder is created only when it is missing, so an existing folder and its files are
        // left as they are.
        if (!platform::pathExists(folder)) platform::ensureFolder(folder);
    }
}

void sg_ClearWorkValues(const QString& Kind) {
    const bool all = Kind.isEmpty();
    // Each kind is tested on its own, so an empty Kind passes all four tests and "S" passes only
    // this one.
    if (all || Kind == QLatin1String("S")) Session.WorkStr.fill(QString());
    if (all || Kind == QLatin1String("I")) Session.WorkInt.fill(0);
    if (all || Kind == QLatin1String("D")) Session.WorkFloat.fill(0);
    if (all || Kind == QLatin1String("B")) Session.WorkFlag.fill(false);
}
